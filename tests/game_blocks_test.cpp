/*
 * Tests how doors, spikes, holes and blocks shape the walkable terrain, and how blocks are pushed,
 * move and fall. The table tests call getNextTerrain, startPush and moveBlock directly on
 * hand-built traps; the later tests run whole ticks through stepRuins and run and check the timing
 * that comes from combining them. A push counts ticks up to 30 and moves the block one cell on the
 * next, and a block over a broken hole falls.
 */
#include "game_fixtures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fixtures;
using enum Direction;
using enum HitType;
using enum SpikeState;

namespace {

std::vector<V2> wallsOf(const Grid<Terrain>& g) {
    // Lists wall cells row by row, top to bottom and left to right, the order every expected
    // vector uses.
    std::vector<V2> out;
    for (std::size_t y = 0; y < g.rowCount(); ++y)
        for (std::size_t x = 0; x < g.rowLength(y); ++x)
            if (g.row(y)[x] == Terrain::Wall) out.push_back({Coord(x), Coord(y)});
    return out;
}

// The smallRuins terrain without its top wall band, so that only what the rule adds shows.
Ruins bareRuins(std::vector<Trap> traps, bool doorOpen) {
    Ruins r = smallRuins(std::move(traps));
    // A 10 by 8 floor replaces the room's terrain.
    r.room.terrain = openFloor(10, 8);
    r.room.door.open = doorOpen;
    return r;
}

} // namespace

TEST(Terrain, DoorSpikesAndStandingBlocksBecomeWalls) {
    struct Case {
        const char* name;
        std::vector<Trap> traps;
        bool open;
        std::vector<V2> walls;
    };
    // The door sits at (5, 0): a closed door or anything standing in the doorway walls that cell,
    // while an open door alone leaves it floor. Spike cells are walls only in the first case's ON
    // state; falling blocks, holes broken or not, and traps outside the grid (x = -1 or y = 8) add
    // none.
    const std::vector<Case> cases{
        {"closed door on floor", {}, false, {{5, 0}}},
        {"open door", {}, true, {}},
        {"block on the open door", {blockAt({5, 0})}, true, {{5, 0}}},
        {"raised spikes on the open door",
         {spikeTrap({{5, 0}, {2, 2}}, {}, ON, ON)},
         true,
         {{5, 0}, {2, 2}}},
        {"lowered spikes", {spikeTrap({{2, 2}}, {}, OFF, ON)}, true, {}},
        {"pushed block", {blockAt({3, 4}, BlockPush{UP, 4})}, true, {{3, 4}}},
        {"falling block", {blockAt({3, 4}, BlockFall{0})}, true, {}},
        {"weak floor and holes", {holeAt({1, 1}), holeAt({2, 1}, Broken{})}, true, {}},
        {"outside the grid", {blockAt({-1, 3}), blockAt({4, 8})}, true, {}},
    };
    for (const auto& c : cases) {
        Ruins r = bareRuins(c.traps, c.open);
        EXPECT_EQ(wallsOf(getNextTerrain(r)), c.walls) << c.name;
        // getNextTerrain returns a new grid and leaves the room's own terrain unchanged.
        EXPECT_EQ(r.room.terrain, openFloor(10, 8)) << c.name;
    }
    // The room's own wall at the door gives way when the door opens.
    Ruins walled = smallRuins();
    walled.room.door.open = true;
    EXPECT_EQ(getNextTerrain(walled).ix({5, 0}), Terrain::Floor);
}

TEST(Blocks, PushStartFollowsTheFirstActorWalkingIntoTheBlock) {
    const V2 at{4, 4};
    struct Case {
        const char* name;
        BlockState before;
        std::vector<Player> actors;
        BlockState after;
    };
    // right walks into the block at (4, 4) from the west, left from the east.
    const Player right = walking({3, 4}, RIGHT, true, 3);
    const Player left = walking({5, 4}, LEFT, false, 3);
    // A push starts at 0 only from rest; an actor walking the push's way keeps its count, one
    // walking the other way cancels it to BlockWait. The first actor walking into the block
    // decides, waiting, dead or departing actors being skipped, and a falling block ignores them
    // all.
    const std::vector<Case> cases{
        {"nobody", BlockPush{RIGHT, 9}, {waiting({3, 4})}, BlockWait{}},
        {"starts", BlockWait{}, {right}, BlockPush{RIGHT, 0}},
        {"blocked flag does not matter",
         BlockWait{},
         {walking({3, 4}, RIGHT, false, 1)},
         BlockPush{RIGHT, 0}},
        {"goes on", BlockPush{RIGHT, 9}, {right}, BlockPush{RIGHT, 9}},
        {"other direction cancels", BlockPush{LEFT, 9}, {right}, BlockWait{}},
        {"walking away", BlockWait{}, {walking({3, 4}, LEFT, false, 1)}, BlockWait{}},
        {"standing on it", BlockWait{}, {walking({4, 4}, RIGHT, false, 1)}, BlockWait{}},
        {"the dead do not push", BlockWait{}, {dead({3, 4}, SPIKE)}, BlockWait{}},
        {"the thief decides", BlockPush{LEFT, 9}, {right, left}, BlockWait{}},
        {"the thief decides from rest", BlockWait{}, {right, left}, BlockPush{RIGHT, 0}},
        {"first ghost decides", BlockWait{}, {waiting({0, 0}), left, right}, BlockPush{LEFT, 0}},
        {"falling", BlockFall{2}, {right}, BlockFall{2}},
    };
    for (const auto& c : cases) {
        Trap t = startPush(c.actors, blockAt(at, c.before));
        EXPECT_EQ(t, blockAt(at, c.after)) << c.name;
    }
    Trap spikes = spikeTrap({at}, {}, ON, ON);
    // A trap that is not a block comes back unchanged.
    EXPECT_EQ(startPush({right}, spikes), spikes);
}

TEST(Blocks, MotionTable) {
    const V2 at{4, 4};
    // The wall at (4, 3) is directly above the block at (4, 4).
    const auto terrain = withWalls(openFloor(6, 6), {{4, 3}});
    struct Case {
        const char* name;
        V2 at;
        BlockState before;
        std::vector<V2> actors;
        Set<Hitbox> hits;
        V2 afterAt;
        BlockState after;
    };
    // A falling count goes up by one; a HOLE hit on the block's own cell starts a fall from rest
    // or mid-push unless a SPIKE or ARROW hit shares it. A push counts each tick and, once at 30,
    // moves one cell and rests, or rests in place when an actor or wall holds the target; the
    // cases expect moves past the grid's edge to go through.
    const std::vector<Case> cases{
        {"falling goes on", at, BlockFall{3}, {}, {}, at, BlockFall{4}},
        {"falls into a hole", at, BlockPush{RIGHT, 30}, {}, {{HOLE, at}}, at, BlockFall{0}},
        {"resting falls too", at, BlockWait{}, {}, {{HOLE, at}}, at, BlockFall{0}},
        {"spikes over the hole hold it",
         at,
         BlockWait{},
         {},
         {{SPIKE, at}, {HOLE, at}},
         at,
         BlockWait{}},
        {"arrows over the hole hold it",
         at,
         BlockWait{},
         {},
         {{ARROW, at}, {HOLE, at}},
         at,
         BlockWait{}},
        {"a hole next door is nothing", at, BlockWait{}, {}, {{HOLE, {5, 4}}}, at, BlockWait{}},
        {"rests", at, BlockWait{}, {}, {}, at, BlockWait{}},
        {"counts", at, BlockPush{RIGHT, 0}, {}, {}, at, BlockPush{RIGHT, 1}},
        {"counts to the end", at, BlockPush{RIGHT, 29}, {}, {}, at, BlockPush{RIGHT, 30}},
        {"moves", at, BlockPush{RIGHT, 30}, {}, {}, {5, 4}, BlockWait{}},
        {"an actor in the way", at, BlockPush{RIGHT, 30}, {{5, 4}}, {}, at, BlockWait{}},
        {"a wall in the way", at, BlockPush{UP, 12}, {}, {}, at, BlockWait{}},
        {"slides out of the grid", {5, 5}, BlockPush{DOWN, 30}, {}, {}, {5, 6}, BlockWait{}},
        {"and on outside it", {5, 6}, BlockPush{RIGHT, 30}, {}, {}, {6, 6}, BlockWait{}},
    };
    for (const auto& c : cases) {
        // moveBlock leaves the third Block field as given, {0, 0} here, even when the block moves.
        Trap t = moveBlock(c.actors, c.hits, terrain, TBlock{Block{c.at, c.before, {0, 0}}});
        EXPECT_EQ(t, (Trap{TBlock{Block{c.afterAt, c.after, {0, 0}}}})) << c.name;
    }
    Trap hole = holeAt(at);
    EXPECT_EQ(moveBlock({}, {{HOLE, at}}, terrain, hole), hole);
}

// The thief walks into a resting block and keeps walking: the block moves in the 31st tick of
// pushing. The thief's step that completes in that same tick still meets the block's old cell
// as a wall; the next one goes through.
TEST(Blocks, APushMovesTheBlockInTheThirtyFirstTick) {
    Ruins r = smallRuins({blockAt({5, 3})});
    r.player = walking({5, 4}, UP, true, 5); // completes at T + 2, T + 9, ..., T + 30, T + 37
    const InputState up = keysDown("w");

    r = stepRuins(up, r).second; // tick T
    // startPush makes the count 0 and the same tick's motion raises it to 1.
    EXPECT_EQ(blockOf(r, 0).blockState, (BlockState{BlockPush{UP, 1}}));
    r = run(r, up, 29); // T + 29
    // The third field holds the block's former cell, (5, 3), before and after the move.
    EXPECT_EQ(blockOf(r, 0), (Block{{5, 3}, BlockPush{UP, 30}, {5, 3}}));
    r = stepRuins(up, r).second; // T + 30
    EXPECT_EQ(blockOf(r, 0), (Block{{5, 2}, BlockWait{}, {5, 3}}));
    // The thief is still at (5, 4), walking up.
    EXPECT_EQ(r.player, walking({5, 4}, UP, true, 1));
    r = run(r, up, 7); // T + 37
    EXPECT_EQ(r.player.location, (V2{5, 3}));
    // While it followed into the old cell it pushed nothing.
    EXPECT_EQ(blockOf(r, 0).blockState, BlockState{BlockWait{}});
}

TEST(Blocks, APushIsCancelledWhenThePusherStops) {
    Ruins r = smallRuins({blockAt({5, 3})});
    r.player = walking({5, 4}, UP, true, 1);
    // Six ticks with 'w' held keep the thief walking into the block.
    r = run(r, keysDown("w"), 6);
    r = run(r, InputState{}, 1); // the step completes and the thief stops
    // The push still counted in the tick the thief stopped, reaching 7 after seven ticks; the
    // cancel shows only in the next tick.
    EXPECT_EQ(blockOf(r, 0).blockState, (BlockState{BlockPush{UP, 7}}));
    EXPECT_EQ(r.player, waiting({5, 4}, 1));
    r = run(r, InputState{}, 1);
    EXPECT_EQ(blockOf(r, 0).blockState, BlockState{BlockWait{}});
}

TEST(Blocks, AnActorOnTheTargetStopsThePush) {
    Ruins r = smallRuins({blockAt({5, 3}, BlockPush{UP, 30})});
    r.player = walking({5, 4}, UP, true, 1);
    // Even a dead ghost on the target (5, 2) holds the block.
    r.ghosts = {ghostAt(dead({5, 2}, SPIKE))};
    r = stepRuins(keysDown("w"), r).second;
    // At a count of 30 it would move now, but it rests in place instead.
    EXPECT_EQ(blockOf(r, 0), (Block{{5, 3}, BlockWait{}, {5, 3}}));
}

TEST(Blocks, ABlockOnWeakFloorFallsWhenItBreaksAndIsNoWallFromTheNextTick) {
    Ruins r = smallRuins({holeAt({3, 3}), blockAt({3, 3})});
    // With nothing pushing, the weak floor holds through 46 ticks.
    r = run(r, InputState{}, 46);
    EXPECT_EQ(blockOf(r, 1).blockState, BlockState{BlockWait{}});
    r = run(r, InputState{}, 1); // T + 46: the floor breaks and the block falls at once
    EXPECT_EQ(blockOf(r, 1).blockState, BlockState{BlockFall{0}});
    EXPECT_EQ(getNextTerrain(r).ix({3, 3}), Terrain::Floor);
    // The falling block is neither a wall nor an occupied cell in the very tick it starts to fall.
    EXPECT_FALSE(occupiedCells(r).contains({3, 3}));
    r = run(r, InputState{}, 2);
    // The fall count then climbs by one each tick: 2 after two more.
    EXPECT_EQ(blockOf(r, 1).blockState, BlockState{BlockFall{2}});
}

TEST(Blocks, ABlockPushedOntoAHoleFallsTheNextTick) {
    Ruins r = smallRuins({holeAt({4, 3}, Broken{}), blockAt({3, 3}, BlockPush{RIGHT, 30})});
    r.player = walking({2, 3}, RIGHT, true, 2);
    r = stepRuins(keysDown("d"), r).second;
    // With the count at 30 the block moves onto the broken hole in the first tick and starts
    // falling only in the second.
    EXPECT_EQ(blockOf(r, 1), (Block{{4, 3}, BlockWait{}, {3, 3}}));
    r = stepRuins(keysDown("d"), r).second;
    EXPECT_EQ(blockOf(r, 1).blockState, BlockState{BlockFall{0}});
}

TEST(Blocks, TwoPushesIntoOneCellBothLand) {
    Ruins r =
        smallRuins({blockAt({3, 3}, BlockPush{RIGHT, 30}), blockAt({5, 3}, BlockPush{LEFT, 30})});
    r.player = walking({2, 3}, RIGHT, true, 2);
    r.ghosts = {
        ghostAt(walking({6, 3}, LEFT, true, 2), FrameMap<Action>{}.setAt(Frame{0}, Push{LEFT}))};
    r = stepRuins(keysDown("d"), r).second;
    EXPECT_EQ(blockOf(r, 0).location, (V2{4, 3}));
    // Both pushes target (4, 3) in the same tick, and both blocks are expected to land there.
    EXPECT_EQ(blockOf(r, 1).location, (V2{4, 3}));
}
