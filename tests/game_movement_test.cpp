/*
 * Tests the movement rules: inputToAction turns held keys into at most one request, and stepPlayer
 * takes the terrain, that request and a player and returns the action to record with the next
 * player. The cases fix the step timing: a step begun from waiting moves on its eighth tick and
 * chained steps every seventh. They also fix the blocked flag and whether it is recorded as Walk
 * or Push, the grid edge, and that tickPlayer gives the same result as stepPlayer. The local show
 * helper turns optional actions into strings so that a failing comparison prints something
 * readable.
 */
#include "game_fixtures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace fixtures;
using enum Direction;

namespace {

// Anything that is not a Walk is read as a Push, and each label is picked by the direction's
// integer value, so a mismatch prints text such as "Push LEFT" rather than an opaque variant.
std::string show(const std::optional<Action>& a) {
    if (!a) return "none";
    const char* names[] = {"UP", "DOWN", "LEFT", "RIGHT"};
    if (const auto* w = std::get_if<Walk>(&*a)) return std::string("Walk ") + names[int(w->dir)];
    return std::string("Push ") + names[int(std::get<Push>(*a).dir)];
}

} // namespace

// Opposite keys on one axis cancel, a live vertical key beats a horizontal one, and when one axis
// cancels the other axis still counts; keys outside lower-case w, a, s and d give nothing.
TEST(Movement, KeysMapToOneWalkWithVerticalPrecedence) {
    struct Case {
        std::string held;
        std::optional<Action> want;
    };
    const std::vector<Case> cases{
        {"", std::nullopt},    {"w", Walk{UP}},        {"s", Walk{DOWN}},      {"a", Walk{LEFT}},
        {"d", Walk{RIGHT}},    {"ws", std::nullopt}, // opposites cancel
        {"ad", std::nullopt},  {"wd", Walk{UP}},     // vertical first
        {"sa", Walk{DOWN}},    {"wsd", Walk{RIGHT}}, // a cancelled axis leaves the other
        {"wsa", Walk{LEFT}},   {"wsad", std::nullopt}, {"WASD", std::nullopt}, // upper case is
                                                                               // another key
        {"xyz", std::nullopt},
    };
    // Both sides go through show, so a failure prints the two actions as text along with the keys
    // that were held.
    for (const auto& c : cases)
        EXPECT_EQ(show(inputToAction(keysDown(c.held))), show(c.want)) << "held: " << c.held;

    // The key stays in the map but is marked Up, so being present in the map is not enough; only
    // Down counts as held.
    InputState released = keysDown("w");
    released.keys[gfx::Key{gfx::CharKey{'w'}}] = gfx::KeyState::Up;
    EXPECT_EQ(inputToAction(released), std::nullopt);
}

// One row per line of the movement transition table. The target cell is (3, 2) for a walk to
// the right from (2, 2); "open" says whether it is floor in the tick's terrain.
TEST(Movement, TransitionTable) {
    struct Case {
        const char* name;
        Player before;
        std::optional<Action> request;
        bool open;
        Player after;
        std::optional<Action> recorded;
    };
    const V2 here{2, 2};
    const V2 there{3, 2};
    // Worked rows: a waiting clock counts up (4 to 5); a new step starts at frame 1; a step at
    // frame 7 completes on this tick, moving to (3, 2) only if that cell is open. A push always
    // carries a true blocked flag, and a dead actor only ages while its request is still returned
    // for recording.
    const std::vector<Case> cases{
        {"waiting, no request", waiting(here, 4), std::nullopt, true, waiting(here, 5),
         std::nullopt},
        {"waiting, walk, open", waiting(here, 4), Walk{RIGHT}, true, walking(here, RIGHT, false, 1),
         Walk{RIGHT}},
        {"waiting, push, open", waiting(here, 4), Push{RIGHT}, true, walking(here, RIGHT, false, 1),
         Push{RIGHT}},
        {"waiting, walk, shut", waiting(here, 4), Walk{RIGHT}, false, walking(here, RIGHT, true, 1),
         Push{RIGHT}},
        {"mid-step, open", walking(here, RIGHT, true, 3), Walk{UP}, true,
         walking(here, RIGHT, false, 4), Walk{UP}},
        {"mid-step, shut", walking(here, RIGHT, false, 3), Walk{UP}, false,
         walking(here, RIGHT, true, 4), Push{UP}},
        {"mid-step, no request", walking(here, RIGHT, false, 6), std::nullopt, true,
         walking(here, RIGHT, false, 7), std::nullopt},
        {"completes, no request", walking(here, RIGHT, false, 7), std::nullopt, true,
         waiting(there, 1), std::nullopt},
        {"completes against a wall, no request", walking(here, RIGHT, false, 7), std::nullopt,
         false, waiting(here, 1), std::nullopt},
        {"completes, walk on", walking(here, RIGHT, false, 7), Walk{DOWN}, true,
         walking(there, DOWN, false, 1), Walk{DOWN}},
        {"completes blocked, walk on", walking(here, RIGHT, false, 7), Walk{DOWN}, false,
         walking(here, DOWN, true, 1), Push{DOWN}},
        {"completes, push on", walking(here, RIGHT, false, 7), Push{LEFT}, true,
         walking(there, LEFT, true, 1), Push{LEFT}},
        {"dead", dead(here, HitType::ARROW, 9), Walk{RIGHT}, true, dead(here, HitType::ARROW, 10),
         Walk{RIGHT}},
    };
    for (const auto& c : cases) {
        auto terrain = openFloor(6, 6);
        // Only the target cell (3, 2) is walled, so the open flag decides nothing else in the 6 by
        // 6 floor.
        if (!c.open) terrain = withWalls(terrain, {there});
        auto [recorded, after] = stepPlayer(terrain, c.request, c.before);
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(show(recorded), show(c.recorded)) << c.name;
    }
}

TEST(Movement, HeldKeyMovesOnTheEighthTickThenEverySeventh) {
    const auto terrain = openFloor(10, 3);
    Player p = waiting({0, 1});
    std::vector<int> moves;
    for (int tick = 1; tick <= 30; ++tick) {
        V2 before = p.location;
        p = stepPlayer(terrain, Walk{RIGHT}, p).second;
        if (p.location != before) moves.push_back(tick);
    }
    // Tick 1 starts the step at frame 1 and tick 7 reaches frame 7, so tick 8 completes it and
    // chains a new step at frame 1; after that each move takes 7 ticks (8, 15, 22, 29), which
    // gives four cells in 30 ticks.
    EXPECT_EQ(moves, (std::vector<int>{8, 15, 22, 29}));
    EXPECT_EQ(p.location, (V2{4, 1}));
}

TEST(Movement, ReleasedBeforeCompletionStillMovesThenWaits) {
    const auto terrain = openFloor(5, 5);
    Player p = waiting({1, 1});
    // This tick starts the step; the six empty ticks after it bring it to frame 7 without moving,
    // and the seventh completes the move even though nothing is requested.
    p = stepPlayer(terrain, Walk{DOWN}, p).second; // one tick of holding
    for (int i = 0; i < 6; ++i)
        p = stepPlayer(terrain, std::nullopt, p).second;
    EXPECT_EQ(p.location, (V2{1, 1}));
    p = stepPlayer(terrain, std::nullopt, p).second;
    EXPECT_EQ(p, waiting({1, 2}, 1));
}

// A chained step keeps the finished step's flag for one tick; the next tick tests its own
// target.
TEST(Movement, ChainedStepKeepsBlockedForOneTick) {
    const auto terrain = withWalls(openFloor(6, 6), {{2, 1}});
    // Completing a free step to the right, then asking to walk up into a wall.
    auto [r1, p1] = stepPlayer(terrain, Walk{UP}, walking({1, 2}, RIGHT, false, 7));
    // The wall at (2, 1) is directly above (2, 2), yet the chained step still carries the finished
    // step's false flag and records Walk UP.
    EXPECT_EQ(p1, walking({2, 2}, UP, false, 1));
    EXPECT_EQ(show(r1), "Walk UP");
    // On its second tick the step tests its own target, finds the wall, and from then on records
    // Push.
    auto [r2, p2] = stepPlayer(terrain, Walk{UP}, p1);
    EXPECT_EQ(p2, walking({2, 2}, UP, true, 2));
    EXPECT_EQ(show(r2), "Push UP");

    // Completing a blocked step, then asking to walk into the open.
    auto [r3, p3] = stepPlayer(terrain, Walk{LEFT}, walking({2, 2}, UP, true, 7));
    // Here the stale flag is true, so the first tick records Push LEFT although (1, 2) is open.
    EXPECT_EQ(p3, walking({2, 2}, LEFT, true, 1));
    EXPECT_EQ(show(r3), "Push LEFT");
    EXPECT_EQ(stepPlayer(terrain, Walk{LEFT}, p3).second, walking({2, 2}, LEFT, false, 2));
}

TEST(Movement, AWallThatOpensDuringTheStepLetsTheActorThrough) {
    const auto shut = withWalls(openFloor(4, 4), {{2, 1}});
    const auto open = openFloor(4, 4);
    Player p = waiting({1, 1});
    for (int i = 0; i < 7; ++i)
        p = stepPlayer(shut, Walk{RIGHT}, p).second;
    // After seven ticks against the wall the step is at frame 7 with blocked set.
    EXPECT_EQ(p, walking({1, 1}, RIGHT, true, 7));
    // The completing tick checks the terrain it is given, not the flag left from earlier ticks, so
    // the move goes through.
    p = stepPlayer(open, Walk{RIGHT}, p).second;
    EXPECT_EQ(p.location, (V2{2, 1}));
}

// Cells outside the rows, such as (3, 1) or anything below row 1, count as not walkable; every
// attempt records Push and the actor never moves, even over 30 ticks.
TEST(Movement, NeverLeavesTheGrid) {
    // A ragged grid: row 1 is shorter than row 0, so (3, 1) lies outside.
    auto ragged = gridOf<Terrain>({{Terrain::Floor, Terrain::Floor, Terrain::Floor, Terrain::Floor},
                                   {Terrain::Floor, Terrain::Floor}});
    struct Case {
        V2 at;
        Direction d;
    };
    for (auto [at, d] : {Case{{0, 0}, UP}, Case{{0, 0}, LEFT}, Case{{3, 0}, RIGHT},
                         Case{{3, 0}, DOWN}, Case{{1, 1}, DOWN}}) {
        Player p = waiting(at);
        for (int i = 0; i < 30; ++i) {
            auto [rec, next] = stepPlayer(ragged, Walk{d}, p);
            EXPECT_EQ(show(rec), show(Push{d}));
            p = next;
        }
        EXPECT_EQ(p.location, at) << at.x << "," << at.y;
        EXPECT_EQ(blocked(p.actionSeq.actionState), true);
    }
}

// tickPlayer returns a callable that is then applied to a player; the cases cover waiting, two
// steps about to complete, and a dead actor.
TEST(Movement, EngineFormAgreesWithThePureForm) {
    const auto terrain = withWalls(openFloor(4, 4), {{2, 1}});
    for (const Player& p : {waiting({1, 1}), walking({1, 1}, RIGHT, false, 7),
                            walking({1, 2}, UP, false, 7), dead({0, 0}, HitType::HOLE)}) {
        auto [a, q] = tickPlayer(terrain, Walk{RIGHT})(p);
        auto [b, r] = stepPlayer(terrain, Walk{RIGHT}, p);
        EXPECT_EQ(a, b);
        EXPECT_EQ(q, r);
    }
}
