#include "game_fixtures.hpp"

#include "Puzzles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

// Random keys held for random stretches, mostly one walk key at a time, sometimes several.
class RandomKeys {
public:
    explicit RandomKeys(std::uint32_t seed) : gen_(seed) {}
    InputState next() {
        if (gen_() % 12 == 0) {
            static const std::vector<std::string> choices{"",   "w",    "a", "s",  "d",  "w",
                                                          "a",  "s",    "d", "wd", "as", "ws",
                                                          "ad", "wsad", "x", "W"};
            held_ = keysDown(choices[gen_() % choices.size()]);
            // Released keys stay in the map, as they do in play.
            for (char c : std::string("wasd"))
                held_.keys.try_emplace(gfx::Key{gfx::CharKey{c}}, gfx::KeyState::Up);
        }
        return held_;
    }

private:
    std::mt19937 gen_;
    InputState held_;
};

bool keysWithin(const FrameMap<Action>& m, std::int64_t lo, std::int64_t hi) {
    const auto& f = m.frames();
    return f.empty() || (f.begin()->first >= lo && f.rbegin()->first <= hi);
}

void playRandomly(std::int64_t key, std::int64_t ghostLimit, int ticks, std::uint32_t seed) {
    Ruins r = std::get<WRuins>(ruinsFor(PuzzleKey{key})).ruins;
    r.room.ghostLimit = ghostLimit;
    const std::int64_t limit = r.room.timeLimit.unFrame;
    const auto maxGhosts = static_cast<std::size_t>(std::max<std::int64_t>(ghostLimit, 0));
    RandomKeys keys(seed);
    int restarts = 0;
    for (int t = 0; t < ticks; ++t) {
        // What the tick must keep. The recording under way is copied only before a restart: a
        // copy that shared it would make every tick copy it on write.
        const Frame clockBefore = r.clock;
        std::vector<FrameMap<Action>> ghostsBefore;
        for (const Ghost& g : r.ghosts)
            ghostsBefore.push_back(g.actions);
        FrameMap<Action>::Map played;
        if (clockBefore.unFrame == limit) played = r.actions.frames();

        r = stepRuins(keys.next(), std::move(r)).second;
        const std::string at = "room " + std::to_string(key) + ", limit " +
                               std::to_string(ghostLimit) + ", tick " + std::to_string(t);

        ASSERT_LE(r.ghosts.size(), maxGhosts) << at;
        ASSERT_GE(r.clock.unFrame, 0) << at;
        ASSERT_LE(r.clock, r.room.timeLimit) << at;
        // This attempt's keys lie below the clock; every ghost's within the attempt.
        ASSERT_TRUE(keysWithin(r.actions, 0, r.clock.unFrame - 1)) << at;
        for (const Ghost& g : r.ghosts)
            ASSERT_TRUE(keysWithin(g.actions, 0, limit)) << at;

        if (clockBefore.unFrame == limit) {
            ++restarts;
            ASSERT_EQ(r.clock, Frame{0}) << at;
            if (maxGhosts == 0) continue;
            // The newest ghost holds the attempt just played, plus its last tick.
            const auto& newest = r.ghosts[0].actions.frames();
            auto upToLast = newest;
            upToLast.erase(limit);
            ASSERT_EQ(upToLast, played) << at;
            for (std::size_t i = 1; i < r.ghosts.size(); ++i)
                ASSERT_EQ(r.ghosts[i].actions, ghostsBefore[i - 1]) << at;
        } else {
            ASSERT_EQ(r.clock, clockBefore.succ()) << at;
            ASSERT_EQ(r.ghosts.size(), ghostsBefore.size()) << at;
            for (std::size_t i = 0; i < r.ghosts.size(); ++i)
                ASSERT_EQ(r.ghosts[i].actions, ghostsBefore[i]) << at;
        }
    }
    EXPECT_EQ(restarts, ticks / int(limit + 1)) << "room " << key;
}

} // namespace

TEST(Property, EveryRoomSurvivesRandomKeysWithinItsLimits) {
    for (std::int64_t key = 0; key <= 5; ++key)
        playRandomly(key, puzzles()[std::size_t(key)].ghostLimit, 30000,
                     0x5eed0000u + std::uint32_t(key));
}

TEST(Property, OtherGhostLimitsHoldToo) {
    for (std::int64_t key = 1; key <= 5; ++key)
        for (std::int64_t ghostLimit : {0, 3})
            playRandomly(key, ghostLimit, 8000, 0xab5e0000u + std::uint32_t(key * 7 + ghostLimit));
}
