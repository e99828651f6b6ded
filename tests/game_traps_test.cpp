/*
 * Tests each trap rule as a pure function of the occupied cells: spike plates, arrow paths and
 * trip wires, weak floor, hitboxes, deaths and reset. It then checks the same rules inside
 * stepRuins, where occupancy is read at the start of the tick. The spike and arrow updates are
 * also shown to return traps of other kinds unchanged.
 */
#include "game_fixtures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fixtures;
using enum Direction;
using enum HitType;
using enum SpikeState;

TEST(Traps, OccupiedCellsAreActorsDeadOrAliveAndStandingBlocks) {
    Ruins r = smallRuins({blockAt({7, 7}), blockAt({8, 2}, BlockFall{3}),
                          blockAt({2, 2}, BlockPush{LEFT, 5}), holeAt({4, 4})});
    r.player = waiting({2, 2});
    r.ghosts = {ghostAt(dead({3, 3}, ARROW)), ghostAt(walking({2, 2}, UP, true, 3))};
    // Dead and walking actors both count. The falling block at (8, 2) and the hole do not, and (2,
    // 2) appears once in the set although the player, a ghost and a pushed block share it.
    EXPECT_EQ(occupiedCells(r), (CellSet{{2, 2}, {3, 3}, {7, 7}}));
}

// Any occupied plate puts the spikes in the opposite of their default, and with no plate occupied
// they take the default; the number of pressed plates makes no difference.
TEST(Traps, SpikesSwapFromTheirDefaultWhileAnyPlateIsPressed) {
    struct Case {
        SpikeState def;
        CellSet occupied;
        SpikeState want;
    };
    const std::vector<Case> cases{
        {OFF, {}, OFF},
        {OFF, {{1, 1}}, ON},
        {OFF, {{1, 1}, {2, 1}}, ON}, // two plates swap once
        {ON, {}, ON},
        {ON, {{2, 1}}, OFF},
        {ON, {{1, 1}, {2, 1}}, OFF},
        {ON, {{5, 5}}, ON}, // the spike cells themselves do nothing
    };
    for (const auto& c : cases) {
        // The current state is the opposite of what is expected: the rule has no memory.
        SpikeState stale = c.want == ON ? OFF : ON;
        Trap t = updateSpikes(c.occupied, spikeTrap({{5, 5}}, {{1, 1}, {2, 1}}, stale, c.def));
        EXPECT_EQ(std::get<TSpikes>(t).spikes.currentState, c.want)
            << "default " << int(c.def) << ", " << c.occupied.size() << " occupied";
    }
    Trap hole = holeAt({1, 1});
    EXPECT_EQ(updateSpikes({{1, 1}}, hole), hole);
}

TEST(Traps, ArrowPathsStopAtTheFirstOccupiedCellAndHitIt) {
    struct Case {
        const char* name;
        std::vector<Arrow> arrows;
        CellSet occupied;
        std::vector<V2> want;
    };
    const std::vector<Case> cases{
        {"free run", {{{2, 3}, 4}}, {}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"cut after the occupied cell", {{{2, 3}, 4}}, {{4, 3}, {5, 3}}, {{2, 3}, {3, 3}, {4, 3}}},
        {"first cell occupied", {{{2, 3}, 4}}, {{2, 3}}, {{2, 3}}},
        {"occupied cell off the path", {{{2, 3}, 2}}, {{4, 3}, {2, 4}}, {{2, 3}, {3, 3}}},
        {"empty launcher", {{{2, 3}, 0}, {{1, 1}, -2}}, {}, {}},
        {"launchers in order, overlap kept",
         {{{3, 1}, 2}, {{2, 1}, 3}},
         {},
         {{3, 1}, {4, 1}, {2, 1}, {3, 1}, {4, 1}}},
    };
    // Each arrow runs right from its start for its length, so (2, 3) with length 4 covers x 2 to
    // 5. A path includes the first occupied cell and stops there, a length of 0 or less gives no
    // cells, and paths are joined in launcher order with repeats kept.
    for (const auto& c : cases)
        EXPECT_EQ(arrowPaths(c.occupied, c.arrows), c.want) << c.name;
    // Wire cells run right in the same way: (2, 5) with length 3 covers x 2 to 4, (3, 5) adds
    // nothing new, and the zero-length wire adds no cells.
    EXPECT_EQ(tripWireCells({{{2, 5}, 3}, {{3, 5}, 1}, {{0, 0}, 0}}),
              (CellSet{{2, 5}, {3, 5}, {4, 5}}));
}

TEST(Traps, ArrowsTripOnTheWireAndStayTripped) {
    const Trap fresh = arrowTrap({{{2, 1}, 5}}, {{{2, 4}, 3}, {{8, 8}, 0}});
    auto state = [](const Trap& t) { return std::get<TArrows>(t).arrows.arrowState; };

    // Someone on the path but not on the wire sets nothing off.
    EXPECT_EQ(state(updateArrows({{3, 1}}, Frame{5}, fresh)), ArrowState{Untripped{}});
    // A wire of length 0 has no cell.
    EXPECT_EQ(state(updateArrows({{8, 8}}, Frame{5}, fresh)), ArrowState{Untripped{}});

    // Set off: the paths are already filled in that tick, with the tick's clock.
    Trap t = updateArrows({{3, 4}, {4, 1}}, Frame{5}, fresh);
    // (3, 4) is on the wire and (4, 1) is on the path, so the path stops at (4, 1), the cell that
    // will be hit, and the trap stores the clock of this tick, 5.
    EXPECT_EQ(state(t), (ArrowState{Tripped{{{2, 1}, {3, 1}, {4, 1}}, 5}}));

    // The wire is free again: still tripped, paths and clock fresh.
    t = updateArrows({}, Frame{6}, t);
    // Once tripped the trap stays tripped; with nothing in the way the path runs its full length
    // from x 2 to 6 and the stored clock becomes 6.
    EXPECT_EQ(state(t), (ArrowState{Tripped{{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, 6}}));

    Trap block = blockAt({2, 4});
    EXPECT_EQ(updateArrows({{2, 4}}, Frame{1}, block), block);
}

TEST(Traps, WeakFloorBreaksFortySixTicksAfterItIsFirstStoodOn) {
    const V2 at{3, 3};
    Trap t = holeAt(at);
    t = updateWeakFloor({}, t);
    EXPECT_EQ(std::get<THole>(t).hole.holeState, HoleState{Unbroken{}});

    // Tick T finds the cell occupied; from then on it is free.
    t = updateWeakFloor({at}, t);
    // Breaking starts at 0 on the tick the cell is first occupied and then counts up every tick
    // whether or not anyone is there, so 0 at T gives 45 at T + 45 and Broken at T + 46.
    EXPECT_EQ(std::get<THole>(t).hole.holeState, HoleState{Breaking{0}});
    for (int k = 1; k <= 45; ++k) {
        t = updateWeakFloor({}, t);
        EXPECT_EQ(std::get<THole>(t).hole.holeState, HoleState{Breaking{k}}) << "T + " << k;
    }
    t = updateWeakFloor({}, t); // T + 46
    EXPECT_EQ(std::get<THole>(t).hole.holeState, HoleState{Broken{}});
    t = updateWeakFloor({at}, t);
    // A broken hole stays broken when the cell is occupied again.
    EXPECT_EQ(std::get<THole>(t).hole.holeState, HoleState{Broken{}});
}

TEST(Traps, HitboxesOfEachTrapState) {
    struct Case {
        const char* name;
        Trap trap;
        Set<Hitbox> want;
    };
    const std::vector<Case> cases{
        {"spikes raised",
         spikeTrap({{1, 1}, {2, 1}}, {{5, 5}}, ON, OFF),
         {{SPIKE, {1, 1}}, {SPIKE, {2, 1}}}},
        {"spikes lowered", spikeTrap({{1, 1}}, {{5, 5}}, OFF, ON), {}},
        {"arrows untripped", arrowTrap({{{1, 1}, 3}}, {}), {}},
        {"arrows flying, overlap once",
         arrowTrap({}, {}, Tripped{{{1, 1}, {2, 1}, {1, 1}}, 3}),
         {{ARROW, {1, 1}}, {ARROW, {2, 1}}}},
        {"block", blockAt({1, 1}, BlockPush{UP, 3}), {}},
        {"weak floor", holeAt({1, 1}), {}},
        {"breaking floor", holeAt({1, 1}, Breaking{45}), {}},
        {"hole", holeAt({1, 1}, Broken{}), {{HOLE, {1, 1}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getTrapHitboxes(c.trap), c.want) << c.name;

    std::vector<Trap> traps;
    for (const auto& c : cases)
        traps.push_back(c.trap);
    // Comparing as a vector fixes the Set's order: by kind first, with SPIKE, ARROW and HOLE in
    // that order, then by cell.
    const auto all = roomHitboxes(traps);
    EXPECT_EQ(
        std::vector<Hitbox>(all.begin(), all.end()),
        (std::vector<Hitbox>{
            {SPIKE, {1, 1}}, {SPIKE, {2, 1}}, {ARROW, {1, 1}}, {ARROW, {2, 1}}, {HOLE, {1, 1}}}));
}

TEST(Traps, DeathTakesTheFirstKindOnTheCell) {
    struct Case {
        std::vector<HitType> kinds;
        std::optional<HitType> want;
    };
    const std::vector<Case> cases{
        {{HOLE, ARROW, SPIKE}, SPIKE},
        {{HOLE, ARROW}, ARROW},
        {{HOLE, SPIKE}, SPIKE},
        {{HOLE}, HOLE},
        {{}, std::nullopt},
    };
    const V2 cell{4, 2};
    for (const auto& c : cases) {
        std::vector<Hitbox> hs{{SPIKE, {4, 3}}, {SPIKE, {3, 2}}}; // neighbours never count
        for (HitType h : c.kinds)
            hs.push_back({h, cell});
        const Player before = walking(cell, LEFT, false, 5);
        // On its own cell, raised spikes beat arrows and arrows beat a hole; a death keeps the
        // location and sets the clock to 0, and hitboxes on neighbouring cells are ignored.
        const Player after = killIfHit(Set<Hitbox>(hs), before);
        if (c.want)
            EXPECT_EQ(after, dead(cell, *c.want, 0));
        else
            EXPECT_EQ(after, before);
    }
}

TEST(Traps, ADeadActorHitAgainTakesTheNewCauseAndStartsItsClockOver) {
    const Set<Hitbox> spikes{{SPIKE, {1, 1}}};
    // The actor at (1, 1) dies again with the new cause and clock 0, while the one at (2, 1) has
    // no hitbox on its cell and is left as it was.
    EXPECT_EQ(killIfHit(spikes, dead({1, 1}, ARROW, 30)), dead({1, 1}, SPIKE, 0));
    EXPECT_EQ(killIfHit(spikes, dead({2, 1}, ARROW, 30)), dead({2, 1}, ARROW, 30));
}

TEST(Traps, ResetPutsEveryTrapBackAtRest) {
    struct Case {
        Trap before, after;
    };
    // Spikes go back to their default, arrows to untripped with launchers and wires kept, a block
    // returns to the cell in its third field with BlockWait, and a hole becomes unbroken.
    const std::vector<Case> cases{
        {spikeTrap({{1, 1}}, {{2, 2}}, ON, OFF), spikeTrap({{1, 1}}, {{2, 2}}, OFF, OFF)},
        {arrowTrap({{{1, 1}, 2}}, {{{3, 3}, 1}}, Tripped{{{1, 1}}, 9}),
         arrowTrap({{{1, 1}, 2}}, {{{3, 3}, 1}})},
        {TBlock{Block{{5, 9}, BlockFall{4}, {2, 2}}}, TBlock{Block{{2, 2}, BlockWait{}, {2, 2}}}},
        {TBlock{Block{{3, 2}, BlockPush{UP, 7}, {2, 2}}},
         TBlock{Block{{2, 2}, BlockWait{}, {2, 2}}}},
        {holeAt({1, 1}, Broken{}), holeAt({1, 1})},
        {holeAt({1, 1}, Breaking{3}), holeAt({1, 1})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resetTrap(c.before), c.after);
}

// The rules above at work inside a tick, where presence is read at the start of the tick.
TEST(Traps, InATickArrowsHitTheFirstActorInLineAndSpareThoseBehind) {
    Ruins r = smallRuins({arrowTrap({{{1, 2}, 8}}, {{{1, 6}, 1}})});
    r.player = waiting({6, 2});
    // The dead ghost at (1, 6) stands on the one-cell wire, so the arrows trip in this tick; the
    // path from (1, 2) stops at the first actor, at (3, 2).
    r.ghosts = {ghostAt(waiting({3, 2})), ghostAt(dead({1, 6}, HOLE, 4)), // a body on the wire
                ghostAt(waiting({8, 2}))};
    auto [left, next] = stepRuins(InputState{}, r);
    EXPECT_FALSE(left);
    // The kill sets the clock to 0 and the movement step later in the same tick ages it to 1; the
    // actors at (6, 2) and (8, 2) stand behind the stopped arrow and only wait.
    EXPECT_EQ(next.ghosts[0].player, dead({3, 2}, ARROW, 1)); // killed, then a tick older
    EXPECT_EQ(next.player, waiting({6, 2}, 1));
    EXPECT_EQ(next.ghosts[2].player, waiting({8, 2}, 1));
    EXPECT_EQ(std::get<TArrows>(next.room.traps[0]).arrows.arrowState,
              (ArrowState{Tripped{{{1, 2}, {2, 2}, {3, 2}}, 0}}));
}

TEST(Traps, InATickABlockOnThePathStopsTheArrowsAndTakesTheHit) {
    // The waiting block at (4, 2) counts as occupied, so the path ends on it and the player at (6,
    // 2) survives. The trap records the tick's starting clock of 12, and the block, which cannot
    // die, is left as it was.
    Ruins r = smallRuins({blockAt({4, 2}), arrowTrap({{{1, 2}, 8}}, {}, Tripped{{}, 0})});
    r.player = waiting({6, 2});
    r.clock = Frame{12};
    auto next = stepRuins(InputState{}, r).second;
    EXPECT_EQ(next.player.actionSeq.actionState, ActionState{Waiting{}});
    EXPECT_EQ(roomHitboxes(next.room.traps),
              (Set<Hitbox>{{ARROW, {1, 2}}, {ARROW, {2, 2}}, {ARROW, {3, 2}}, {ARROW, {4, 2}}}));
    EXPECT_EQ(std::get<TArrows>(next.room.traps[1]).arrows.arrowState,
              (ArrowState{Tripped{{{1, 2}, {2, 2}, {3, 2}, {4, 2}}, 12}}));
    EXPECT_EQ(blockOf(next, 0), blockOf(r, 0));
}

TEST(Traps, InATickDeathPrecedenceOnOneCell) {
    // Raised spikes, a flying arrow and a hole on the thief's cell: spikes kill.
    Ruins r = smallRuins({holeAt({3, 3}, Broken{}), arrowTrap({{{3, 3}, 1}}, {}, Tripped{{}, 0}),
                          spikeTrap({{3, 3}}, {{9, 9}}, ON, ON)});
    r.player = waiting({3, 3});
    EXPECT_EQ(stepRuins(InputState{}, r).second.player, dead({3, 3}, SPIKE, 1));
    // With a body on the plate the spikes drop, and the arrow kills.
    r.ghosts = {ghostAt(dead({9, 9}, HOLE, 50))};
    // The body on plate (9, 9) drops the spikes, whose default is ON, before any hitboxes are
    // applied, so in the same tick the arrow is the highest kind left on the cell.
    EXPECT_EQ(stepRuins(InputState{}, r).second.player, dead({3, 3}, ARROW, 1));
}

TEST(Traps, InATickWeakFloorKillsWhoeverStandsOnItWhenItBreaks) {
    Ruins r = smallRuins({holeAt({2, 3})});
    r.player = waiting({2, 3});
    // Tick 1 finds the player on the cell and starts Breaking at 0, so after 46 ticks the count is
    // 45.
    r = run(r, InputState{}, 46);
    EXPECT_EQ(std::get<THole>(r.room.traps[0]).hole.holeState, HoleState{Breaking{45}});
    EXPECT_FALSE(isDead(r.player.actionSeq.actionState));
    r = run(r, InputState{}, 1);
    // Tick 47 breaks the floor, the HOLE hitbox kills the player in the same tick, and the death
    // clock is then aged to 1.
    EXPECT_EQ(r.player, dead({2, 3}, HOLE, 1));
}
