#include "game_fixtures.hpp"

#include "Puzzles.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace fixtures;
using enum Direction;
using enum HitType;
using enum SpikeState;

namespace {

std::vector<std::int64_t> keysOf(const FrameMap<Action>& m) {
    std::vector<std::int64_t> out;
    for (const auto& [k, v] : m.frames())
        out.push_back(k);
    return out;
}

std::vector<std::int64_t> upTo(std::int64_t n) {
    std::vector<std::int64_t> out;
    for (std::int64_t i = 0; i <= n; ++i)
        out.push_back(i);
    return out;
}

} // namespace

TEST(Tick, RecordsEachRequestUnderTheStartOfTickClockInPushFormAgainstAWall) {
    Ruins r = smallRuins();
    r.player = waiting({5, 1});
    r = stepRuins(keysDown("d"), r).second;
    r = stepRuins(InputState{}, r).second;
    r = stepRuins(keysDown("w"), r).second; // mid-step: recorded all the same
    r.player = waiting({5, 1});
    r = stepRuins(keysDown("w"), r).second; // into the top wall
    EXPECT_EQ(r.clock, Frame{4});
    EXPECT_EQ(r.actions.frames(),
              (FrameMap<Action>::Map{{0, Walk{RIGHT}}, {2, Walk{UP}}, {3, Push{UP}}}));
}

// The tick that begins at the time limit is played in full, recorded at key timeLimit, and
// then the attempt starts over with a ghost that holds the whole recording.
TEST(Tick, TheRestartTick) {
    const std::int64_t limit = 10;
    Ruins r = smallRuins({spikeTrap({{8, 1}}, {{7, 5}}, OFF, OFF),
                          arrowTrap({{{1, 3}, 8}}, {{{5, 5}, 1}}), blockAt({6, 5}), holeAt({5, 5})},
                         limit);
    // Ten ticks of pushing the block right and standing on the wire and the weak floor.
    r = run(r, keysDown("d"), int(limit));
    ASSERT_EQ(r.clock, Frame{limit});
    ASSERT_TRUE(isTripped(std::get<TArrows>(r.room.traps[1]).arrows.arrowState));
    ASSERT_EQ(std::get<THole>(r.room.traps[3]).hole.holeState, HoleState{Breaking{9}});
    const auto before = r;

    auto [left, next] = stepRuins(keysDown("d"), r);
    EXPECT_FALSE(left);
    EXPECT_EQ(next.clock, Frame{0});
    EXPECT_EQ(next.player, waiting({5, 5}));
    EXPECT_EQ(next.actions.size(), 0u);
    ASSERT_EQ(next.ghosts.size(), 1u);
    EXPECT_EQ(next.ghosts[0].player, waiting({5, 5}));
    EXPECT_EQ(keysOf(next.ghosts[0].actions), upTo(limit));
    EXPECT_EQ(next.ghosts[0].actions.at(Frame{limit}), Action{Push{RIGHT}});
    EXPECT_FALSE(next.room.door.open);
    std::vector<Trap> rest;
    for (const Trap& t : before.room.traps)
        rest.push_back(resetTrap(t));
    EXPECT_EQ(next.room.traps, rest);
    EXPECT_EQ(next.room.terrain, before.room.terrain);
    EXPECT_EQ(next.room.start, before.room.start);
}

TEST(Tick, GhostsAreKeptNewestFirstUpToTheLimit) {
    struct Case {
        std::int64_t limit;
        std::vector<const char*> want; // the keys each kept ghost replays, newest first
    };
    const std::vector<Case> cases{
        {-1, {}}, {0, {}}, {1, {"a"}}, {2, {"a", "s"}}, {5, {"a", "s", "d"}}};
    for (const auto& c : cases) {
        Ruins r = smallRuins({}, 2, c.limit);
        for (const char* keys : {"d", "s", "a"})
            r = run(r, keysDown(keys), 3);
        ASSERT_EQ(r.ghosts.size(), c.want.size()) << "limit " << c.limit;
        for (std::size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(r.ghosts[i].actions.at(Frame{0}), inputToAction(keysDown(c.want[i])))
                << "limit " << c.limit << ", ghost " << i;
    }
}

TEST(Tick, AGhostReplaysTheAttemptTickForTick) {
    Ruins r = smallRuins({}, 40);
    std::vector<Player> thief;
    for (int t = 0; t <= 40; ++t) {
        r = stepRuins(keysDown(t < 9 ? "d" : t < 20 ? "s" : t < 24 ? "" : "a"), r).second;
        thief.push_back(r.player);
    }
    ASSERT_EQ(r.ghosts.size(), 1u);
    const auto recording = r.ghosts[0].actions;
    for (int t = 0; t < 40; ++t) {
        r = stepRuins(InputState{}, r).second;
        EXPECT_EQ(r.ghosts[0].player, thief[std::size_t(t)]) << "tick " << t;
        EXPECT_EQ(r.ghosts[0].actions, recording);
    }
}

TEST(Tick, AGhostReplaysRequestsNotPositions) {
    // The ghost walked into an open door; now the door is closed and it walks on the spot.
    Ruins r = smallRuins();
    r.player = waiting({1, 5});
    FrameMap<Action> rec;
    for (std::int64_t k = 0; k < 20; ++k)
        rec = std::move(rec).setAt(Frame{k}, Walk{UP});
    r.ghosts = {ghostAt(waiting({5, 1}), rec)};
    r = run(r, InputState{}, 20);
    EXPECT_EQ(r.ghosts[0].player.location, (V2{5, 1}));
    EXPECT_EQ(blocked(r.ghosts[0].player.actionSeq.actionState), true);
}

TEST(Tick, AKilledActorDoesNotMoveButItsRequestsAreRecorded) {
    Ruins r = smallRuins({spikeTrap({{3, 3}}, {}, ON, ON)});
    r.player = walking({3, 3}, RIGHT, false, 7);
    r.ghosts = {ghostAt(walking({3, 3}, DOWN, false, 7))};
    r = stepRuins(keysDown("d"), r).second;
    EXPECT_EQ(r.player, dead({3, 3}, SPIKE, 1));
    EXPECT_EQ(r.ghosts[0].player, dead({3, 3}, SPIKE, 1));
    r = stepRuins(keysDown("w"), r).second;
    EXPECT_EQ(r.actions.frames(), (FrameMap<Action>::Map{{0, Walk{RIGHT}}, {1, Walk{UP}}}));
}

// Plates and switches react in the tick after something arrives: presence is read when the
// tick begins, movement happens late in the tick.
TEST(Tick, PlatesAndTheSwitchReactTheTickAfterAnArrival) {
    Ruins r = smallRuins({spikeTrap({{8, 3}}, {{2, 6}}, OFF, OFF)});
    r.player = walking({1, 5}, DOWN, false, 7);            // onto the switch (1, 6)
    r.ghosts = {ghostAt(walking({3, 6}, LEFT, false, 7))}; // onto the plate (2, 6)
    r = stepRuins(InputState{}, r).second;
    EXPECT_EQ(r.player.location, (V2{1, 6}));
    EXPECT_EQ(r.ghosts[0].player.location, (V2{2, 6}));
    EXPECT_FALSE(r.room.door.open);
    EXPECT_EQ(std::get<TSpikes>(r.room.traps[0]).spikes.currentState, OFF);
    r = stepRuins(InputState{}, r).second;
    EXPECT_TRUE(r.room.door.open);
    EXPECT_EQ(std::get<TSpikes>(r.room.traps[0]).spikes.currentState, ON);
}

TEST(Tick, TheThiefLeavesByTheOpenDoor) {
    struct Case {
        std::int64_t key;
        World next;
    };
    for (const auto& c : {Case{1, ruinsFor(PuzzleKey{2})}, Case{4, ruinsFor(PuzzleKey{5})},
                          Case{5, World{WTheEnd{}}}}) {
        Ruins r = smallRuins();
        r.puzzleKey = PuzzleKey{c.key};
        r.player = walking({5, 1}, UP, false, 7);
        r.ghosts = {ghostAt(dead({1, 6}, HOLE))}; // a body on the switch
        auto [left, next] = stepRuins(InputState{}, r);
        ASSERT_TRUE(left) << c.key;
        EXPECT_EQ(*left, c.next) << c.key;
        EXPECT_EQ(next.player.location, (V2{5, 0}));
    }
}

// Arriving on the switch and stepping onto the door in the same tick: the door was shut when
// the tick began, so the thief walks on the spot and leaves at its next completed step.
TEST(Tick, TheDoorOpensForTheStepAfterTheSwitchIsReached) {
    Ruins r = smallRuins();
    r.player = walking({5, 1}, UP, false, 7);
    r.ghosts = {ghostAt(walking({1, 5}, DOWN, false, 7))};
    auto [left, next] = stepRuins(keysDown("w"), r);
    EXPECT_FALSE(left);
    EXPECT_EQ(next.player, walking({5, 1}, UP, true, 1));
    next = run(next, keysDown("w"), 6);
    auto [out, last] = stepRuins(keysDown("w"), next);
    EXPECT_TRUE(out);
    EXPECT_EQ(last.player.location, (V2{5, 0}));
}

TEST(Tick, TheRestartTickNeverLeaves) {
    for (std::int64_t clock : {9, 10}) {
        Ruins r = smallRuins({}, 10);
        r.clock = Frame{clock};
        r.player = walking({5, 1}, UP, false, 7);
        r.ghosts = {ghostAt(dead({1, 6}, HOLE))};
        auto [left, next] = stepRuins(InputState{}, r);
        EXPECT_EQ(left.has_value(), clock == 9) << "clock " << clock;
        if (clock == 10) {
            EXPECT_EQ(next.player, waiting({5, 5}));
        }
    }
}

TEST(Tick, TheEngineFormAgreesWithThePureForm) {
    Ruins r = smallRuins({blockAt({5, 3})});
    r.player = walking({5, 4}, UP, true, 2);
    for (int i = 0; i < 40; ++i) {
        auto viaEngine = tickRuins(keysDown("w"))(r);
        auto pure = stepRuins(keysDown("w"), r);
        ASSERT_EQ(viaEngine, pure) << "tick " << i;
        r = pure.second;
    }
}

TEST(Tick, RoomZeroOpensItsStoredDoorOnlyUntilTheFirstTick) {
    const auto& zero = puzzles()[0];
    ASSERT_TRUE(zero.door.open);
    Ruins r = std::get<WRuins>(ruinsFor(PuzzleKey{0})).ruins;
    EXPECT_FALSE(stepRuins(InputState{}, r).second.room.door.open);
}
