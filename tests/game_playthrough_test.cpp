/*
 * Plays the whole game through stepWorld using the scripts from playthrough.hpp and checks the
 * order of rooms, the state in which room 1 is left, and that the same inputs always produce the
 * same worlds. The where helper names a world by its room key, or as the end or the title screen.
 */
#include "playthrough.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Any world that is neither WRuins nor WTheEnd is reported as the title.
std::string where(const World& w) {
    if (const auto* r = std::get_if<WRuins>(&w)) return "room " + showPuzzleKey(r->ruins.puzzleKey);
    return std::holds_alternative<WTheEnd>(w) ? "the end" : "the title";
}

} // namespace

// The whole game, one room after another: every room's script ends exactly on the tick that
// leaves it, and after room 5 comes the end screen.
TEST(Playthrough, FromTheTitleThroughEveryRoomToTheEnd) {
    playthrough::Keyboard kb;
    World w = WTitleMenu{};
    for (const auto& h : playthrough::titleScript())
        for (int i = 0; i < h.ticks; ++i)
            w = stepWorld(kb.hold(h.keys), std::move(w));
    ASSERT_EQ(where(w), "room 1");

    for (const auto& room : playthrough::roomScripts()) {
        const std::string here = "room " + std::to_string(room.room);
        const std::string next =
            room.room == 5 ? "the end" : "room " + std::to_string(room.room + 1);
        const int total = playthrough::ticksOf(room.holds);
        int tick = 0;
        for (const auto& h : room.holds) {
            const InputState& in = kb.hold(h.keys);
            for (int i = 0; i < h.ticks; ++i) {
                w = stepWorld(in, std::move(w));
                ++tick;
                // Before the room script's last tick the world must still be this room, and on
                // that exact tick it must be the next room or the end, so no script may be a tick
                // too short or too long.
                ASSERT_EQ(where(w), tick < total ? here : next) << here << ", tick " << tick;
            }
        }
    }
    // Once the end screen is reached, none of these inputs leaves it.
    for (const char* keys : {"", "x", "w"})
        EXPECT_EQ(stepWorld(kb.hold(keys), w), World{WTheEnd{}});
}

// Room 1 is left by the second attempt while its ghost holds the switch.
TEST(Playthrough, RoomOneIsLeftWithTheGhostOnTheSwitch) {
    std::optional<Ruins> last; // room 1 as the tick that leaves it found it
    World previous = WTitleMenu{};
    // previous trails one tick behind, so when a tick first takes room 1 to room 2, last keeps
    // room 1 as that tick found it; later passes never overwrite it.
    playthrough::forEachWorld([&](int, const World& w) {
        const auto* was = std::get_if<WRuins>(&previous);
        if (!last && was && was->ruins.puzzleKey.value == 1 && where(w) == "room 2")
            last = was->ruins;
        previous = w;
    });
    ASSERT_TRUE(last);
    ASSERT_EQ(last->ghosts.size(), 1u);
    EXPECT_EQ(last->ghosts[0].player.location, (V2{3, 11}));
    EXPECT_TRUE(last->room.door.open);
    EXPECT_EQ(last->player.location, (V2{10, 2}));
    EXPECT_GT(last->clock, Frame{0});
}

// Two separate runs are compared tick by tick, and the number of worlds must equal the number of
// inputs, so each input yields exactly one world.
TEST(Playthrough, TheSameScriptGivesTheSameWorldAtEveryTick) {
    std::vector<World> first;
    playthrough::forEachWorld([&](int, const World& w) { first.push_back(w); });
    std::size_t n = 0;
    playthrough::forEachWorld([&](int tick, const World& w) {
        ASSERT_LT(n, first.size());
        EXPECT_EQ(w, first[n]) << "tick " << tick;
        ++n;
    });
    EXPECT_EQ(n, first.size());
    EXPECT_EQ(first.size(), playthrough::inputs().size());
}
