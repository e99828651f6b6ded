/*
 * Tests the model's pure helpers: hitbox ordering, the seconds-left countdown, which way a player
 * pushes a cell, spike switching, direction vectors, state predicates and field extractors, text
 * names, puzzle keys and structural equality. Each test builds small values directly, often
 * through the two local helpers, and checks one function against a table of cases. No test shares
 * state with another, so they may run in any order.
 */
#include "Model.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace vorn;
using enum Direction;
using enum HitType;

namespace {

// An otherwise default Ruins with only the two fields the countdown cases vary: the room's time
// limit and the clock.
Ruins ruinsAt(std::int64_t timeLimit, std::int64_t clock) {
    Ruins r;
    r.room.timeLimit = Frame{timeLimit};
    r.clock = Frame{clock};
    return r;
}

// A player at p whose action sequence starts in state s at frame 0.
Player at(V2 p, ActionState s) {
    return Player{p, ActionSeq{s, Frame{0}}};
}

} // namespace

// Kind decides first, then x, then y. For example {HOLE,{-2,7}} < {HOLE,{-1,5}} because -2 < -1,
// even though 7 > 5, and {SPIKE,{9,9}} < {ARROW,{0,0}} whatever the coordinates.
TEST(Model, HitboxesOrderByKindThenXThenY) {
    struct Case {
        Hitbox lo, hi;
    };
    for (auto [lo, hi] : {
             Case{{SPIKE, {9, 9}}, {ARROW, {0, 0}}},
             Case{{ARROW, {9, 9}}, {HOLE, {-5, -5}}},
             Case{{ARROW, {2, 9}}, {ARROW, {3, 0}}},
             Case{{HOLE, {-1, 5}}, {HOLE, {-1, 6}}},
             Case{{HOLE, {-2, 7}}, {HOLE, {-1, 5}}},
         }) {
        EXPECT_LT(lo, hi) << static_cast<int>(lo.hitType) << " " << lo.loc.x << "," << lo.loc.y;
        // Checking the reverse as well catches an ordering that reports less-than both ways.
        EXPECT_FALSE(hi < lo);
    }
    EXPECT_LT(SPIKE, ARROW);
    EXPECT_LT(ARROW, HOLE);
}

TEST(Model, ASetOfHitboxesOnOneCellIteratesSpikeArrowHole) {
    // The duplicate HOLE at (4,4) collapses, so three elements remain, and they come out in kind
    // order.
    Set<Hitbox> s{{HOLE, {4, 4}}, {SPIKE, {4, 4}}, {ARROW, {4, 4}}, {HOLE, {4, 4}}};
    std::vector<HitType> kinds;
    for (const Hitbox& h : s)
        kinds.push_back(h.hitType);
    EXPECT_EQ(kinds, (std::vector<HitType>{SPIKE, ARROW, HOLE}));
}

TEST(Model, SecondsLeftIsTheCeilingOfAFloatDivision) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t limit, clock, want;
    };
    for (auto [limit, clock, want] : {
             // The table implies 60 ticks per second. With 600 and 0 there are 600 ticks left, so
             // 10 seconds. With 600 and 541 there are 59 ticks, 59/60 ≈ 0.98, which rounds up to
             // 1. With 600 and 661 there are -61 ticks, about -1.02, which rounds up to -1.
             Case{600, 0, 10},
             Case{600, 1, 10},
             Case{600, 540, 1},
             Case{600, 541, 1},
             Case{600, 599, 1},
             Case{600, 600, 0},
             Case{6000, 0, 100},
             Case{600, 630, 0},  // -30 ticks
             Case{600, 660, -1}, // -60
             Case{600, 661, -1}, // -61
             Case{0, 120, -2},
             // 60 * 2^20 + 1 ticks: the float step rounds away the extra tick.
             Case{62914561, 0, 1048576},
             // The clock past either end of the range: the difference wraps like Frame's.
             Case{kMin, 1, 153722875298185216},
             Case{kMax, -1, -153722875298185216},
         }) {
        // The streamed limit and clock name the failing case.
        EXPECT_EQ(secondsLeft(ruinsAt(limit, clock)), want) << limit << " - " << clock;
    }
}

TEST(Model, PlayerPushing) {
    // The pushed cell. The cases show a push only from a neighbouring cell, walking toward it; the
    // blocked flag makes no difference. Standing on the cell, two cells away, walking away,
    // waiting or dead all give nullopt.
    const V2 cell{5, 4};
    struct Case {
        Player p;
        std::optional<Direction> want;
    };
    for (const auto& [p, want] : std::vector<Case>{
             {at({4, 4}, Walking{RIGHT, false}), RIGHT},
             {at({4, 4}, Walking{RIGHT, true}), RIGHT},
             {at({4, 4}, Walking{LEFT, false}), std::nullopt},
             {at({4, 4}, Waiting{}), std::nullopt},
             {at({4, 4}, Dead{SPIKE}), std::nullopt},
             {at({5, 5}, Walking{UP, false}), UP},
             {at({5, 3}, Walking{DOWN, true}), DOWN},
             {at({6, 4}, Walking{LEFT, false}), LEFT},
             {at({5, 4}, Walking{RIGHT, false}), std::nullopt},
             {at({3, 4}, Walking{RIGHT, false}), std::nullopt},
         }) {
        EXPECT_EQ(playerPushing(cell, p), want) << p.location.x << "," << p.location.y;
    }
}

TEST(Model, SwitchSpikeStateIsOnWhenBothAgree) {
    using enum SpikeState;
    struct Case {
        SpikeState s, t, want;
    };
    // The result is ON exactly when both inputs are the same, OFF when they differ.
    for (auto [s, t, want] :
         {Case{ON, ON, ON}, Case{ON, OFF, OFF}, Case{OFF, ON, OFF}, Case{OFF, OFF, ON}}) {
        EXPECT_EQ(switchSpikeState(s, t), want);
    }
    // These two cases do not follow the table above: ON then OFF reports spikes on, OFF then ON
    // reports them off.
    EXPECT_TRUE(spikesOn(Spikes{{}, {}, ON, OFF}));
    EXPECT_FALSE(spikesOn(Spikes{{}, {}, OFF, ON}));
}

TEST(Model, DirectionsAndPushForms) {
    // y grows downward, so UP is (0,-1).
    EXPECT_EQ(dirToCoords(UP), (V2{0, -1}));
    EXPECT_EQ(dirToCoords(DOWN), (V2{0, 1}));
    EXPECT_EQ(dirToCoords(LEFT), (V2{-1, 0}));
    EXPECT_EQ(dirToCoords(RIGHT), (V2{1, 0}));
    // actionToPush leaves a Push as it is and turns a Walk into a Push of the same direction; the
    // last check keeps Walk and Push distinct even with the same direction.
    EXPECT_EQ(actionToPush(Push{DOWN}), Action(Push{DOWN}));
    EXPECT_EQ(actionToPush(Walk{DOWN}), Action(Push{DOWN}));
    EXPECT_EQ(actionToPush(Walk{LEFT}), Action(Push{LEFT}));
    EXPECT_NE(Action(Walk{UP}), Action(Push{UP}));
}

TEST(Model, StateTests) {
    EXPECT_TRUE(isDead(Dead{HOLE}));
    EXPECT_FALSE(isDead(Walking{UP, false}));
    EXPECT_FALSE(isDead(Waiting{}));

    EXPECT_TRUE(isBlockFalling(Block{{1, 1}, BlockFall{0}, {1, 1}}));
    EXPECT_FALSE(isBlockFalling(Block{{1, 1}, BlockPush{UP, 3}, {1, 1}}));
    EXPECT_FALSE(isBlockFalling(Block{{1, 1}, BlockWait{}, {1, 1}}));
    EXPECT_TRUE(isBlockFall(BlockFall{12}));
    EXPECT_FALSE(isBlockFall(BlockWait{}));

    // For each state exactly one of the two predicates holds, including a Tripped with no cells.
    for (const ArrowState& s :
         {ArrowState(Untripped{}), ArrowState(Tripped{{}, 0}), ArrowState(Tripped{{{1, 1}}, 9})})
        EXPECT_NE(isTripped(s), isntTripped(s));
    EXPECT_TRUE(isntTripped(Untripped{}));
    // Pins the constant, so any change to it shows up here.
    EXPECT_EQ(holeBreakTime, 45);
}

TEST(Model, VariantTestsYieldTheFields) {
    Ruins r = ruinsAt(600, 7);
    // Each extractor named after an alternative yields that alternative's fields, or true for one
    // without fields, and nullopt or false for any other alternative.
    EXPECT_EQ(WRuins_(World(WRuins{r})), r);
    EXPECT_EQ(WRuins_(World(WTitleMenu{})), std::nullopt);
    EXPECT_TRUE(WTitleMenu_(WTitleMenu{}));
    EXPECT_FALSE(WTitleMenu_(WTheEnd{}));
    EXPECT_TRUE(WTheEnd_(WTheEnd{}));
    EXPECT_FALSE(WTheEnd_(WRuins{r}));

    EXPECT_TRUE(Waiting_(Waiting{}));
    EXPECT_FALSE(Waiting_(Dead{ARROW}));
    EXPECT_EQ(Walking_(Walking{LEFT, true}), (std::pair{LEFT, true}));
    EXPECT_EQ(Walking_(Waiting{}), std::nullopt);
    EXPECT_EQ(Dead_(Dead{ARROW}), ARROW);
    EXPECT_EQ(Dead_(Walking{LEFT, true}), std::nullopt);

    Spikes sp{{{1, 1}}, {{2, 2}}, SpikeState::ON, SpikeState::ON};
    Block bl{{3, 3}, BlockWait{}, {3, 3}};
    EXPECT_EQ(TSpikes_(TSpikes{sp}), sp);
    EXPECT_EQ(TSpikes_(TBlock{bl}), std::nullopt);
    EXPECT_EQ(TBlock_(TBlock{bl}), bl);
    EXPECT_EQ(THole_(THole{Hole{{1, 2}, Breaking{4}}}), (Hole{{1, 2}, Breaking{4}}));
    EXPECT_EQ(THole_(TBlock{bl}), std::nullopt);
    Arrows ar{{Arrow{{2, 2}, 3}}, {TripWire{{2, 4}, 3}}, Untripped{}};
    EXPECT_EQ(TArrows_(TArrows{ar}), ar);
    EXPECT_EQ(TArrows_(TSpikes{sp}), std::nullopt);

    EXPECT_TRUE(Untripped_(Untripped{}));
    EXPECT_FALSE(Untripped_(Tripped{{}, 0}));
    EXPECT_EQ(Tripped_(Untripped{}), std::nullopt);
    std::vector<V2> cells{{4, 9}, {5, 9}};
    // The int64 count keeps the pair's type equal to what Tripped_ returns.
    EXPECT_EQ(Tripped_(Tripped{cells, 12}), (std::pair{cells, std::int64_t{12}}));

    EXPECT_TRUE(SPIKE_(SPIKE));
    EXPECT_FALSE(SPIKE_(HOLE));
    EXPECT_TRUE(ARROW_(ARROW));
    EXPECT_TRUE(HOLE_(HOLE));
    EXPECT_FALSE(HOLE_(ARROW));
    EXPECT_TRUE(HORIZONTAL_(Orientation::HORIZONTAL));
    EXPECT_FALSE(HORIZONTAL_(Orientation::VERTICAL));
    EXPECT_TRUE(VERTICAL_(Orientation::VERTICAL));
}

TEST(Model, OptionalDirAndBlockedOnlyReachWalking) {
    // dir and blocked answer only for Walking; setBlocked and setDir return any other state
    // unchanged.
    EXPECT_EQ(dir(Waiting{}), std::nullopt);
    EXPECT_EQ(dir(Dead{SPIKE}), std::nullopt);
    EXPECT_EQ(dir(Walking{DOWN, false}), DOWN);
    EXPECT_EQ(blocked(Dead{SPIKE}), std::nullopt);
    EXPECT_EQ(blocked(Walking{DOWN, true}), true);

    EXPECT_EQ(setBlocked(Dead{HOLE}, true), ActionState(Dead{HOLE}));
    EXPECT_EQ(setBlocked(Walking{LEFT, false}, true), ActionState(Walking{LEFT, true}));
    EXPECT_EQ(setDir(Waiting{}, UP), ActionState(Waiting{}));
    EXPECT_EQ(setDir(Walking{LEFT, true}, UP), ActionState(Walking{UP, true}));
}

TEST(Model, TextNames) {
    using enum Portrait;
    EXPECT_EQ(portraitName(PortraitGrin), "PortraitGrin");
    EXPECT_EQ(portraitName(PortraitNormal), "PortraitNormal");
    EXPECT_EQ(portraitName(PortraitMad), "PortraitMad");
    EXPECT_EQ(portraitName(PortraitShock), "PortraitShock");
    EXPECT_EQ(showPuzzleKey({3}), "3");
    EXPECT_EQ(showPuzzleKey({-1}), "-1");
    EXPECT_EQ(showPuzzleKey({0}), "0");
    // The most negative value prints in full.
    EXPECT_EQ(showPuzzleKey({INT64_MIN}), "-9223372036854775808");
}

TEST(Model, PuzzleKeyIsAnInteger) {
    // PuzzleKey acts as an integer: succ adds one, + adds n, and ordering is numeric.
    EXPECT_EQ(PuzzleKey{3}.succ(), PuzzleKey{4});
    EXPECT_EQ(PuzzleKey{3} + 2, PuzzleKey{5});
    EXPECT_LT(PuzzleKey{-1}, PuzzleKey{0});
}

TEST(Model, EqualityIsStructural) {
    Spikes a{CellSet{{3, 1}, {1, 2}, {2, 2}}, CellSet{{0, 0}}, SpikeState::ON, SpikeState::ON};
    // b lists the cells in another order with (2,2) twice, yet equals a, so a CellSet compares its
    // contents and not the way it was built.
    Spikes b{CellSet{{2, 2}, {3, 1}, {1, 2}, {2, 2}}, CellSet{{0, 0}}, SpikeState::ON,
             SpikeState::ON};
    EXPECT_EQ(a, b);
    EXPECT_EQ(Trap(TSpikes{a}), Trap(TSpikes{b}));
    // A change in currentState alone is enough to make the two unequal.
    b.currentState = SpikeState::OFF;
    EXPECT_NE(a, b);

    // Rooms compare their grids cell by cell, however the grids were built.
    Room r1;
    // Both grids are 3 wide and 2 high with a wall at (1,1). In gridOf each inner list is a row,
    // so the wall, second in the second row, lands at x=1, y=1.
    r1.terrain = gridFill(Terrain::Floor, 3, 2).setIx({1, 1}, Terrain::Wall);
    Room r2 = r1;
    r2.terrain = gridOf<Terrain>({{Terrain::Floor, Terrain::Floor, Terrain::Floor},
                                  {Terrain::Floor, Terrain::Wall, Terrain::Floor}});
    EXPECT_EQ(r1, r2);
    // The door's open flag takes part in Room equality.
    r2.door.open = true;
    EXPECT_NE(r1, r2);

    // Same fields, different alternative: never equal.
    EXPECT_NE(ActionState(Walking{UP, false}), ActionState(Waiting{}));
    // Both alternatives hold the same 0, yet they compare unequal because the alternative differs.
    EXPECT_NE(BlockState(BlockFall{0}), BlockState(BlockPush{UP, 0}));
    EXPECT_NE(HoleState(Unbroken{}), HoleState(Broken{}));

    // The two ghosts differ only in the action stored at frame 0, and that alone makes them
    // unequal.
    Ghost g1{at({1, 1}, Waiting{}), FrameMap<Action>().setAt({0}, Walk{UP})};
    Ghost g2{at({1, 1}, Waiting{}), FrameMap<Action>().setAt({0}, Push{UP})};
    EXPECT_NE(g1, g2);
    EXPECT_EQ(g1, (Ghost{at({1, 1}, Waiting{}), FrameMap<Action>().setAt({0}, Walk{UP})}));
}
