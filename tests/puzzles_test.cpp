/*
 * Checks the six-room catalogue that puzzles() returns against a copy written out by hand: each
 * room's start, door switch, door state, time limit, portrait and traps, with traps compared by
 * position in the list. Small builders turn cell runs into spike, block and hole traps so the
 * expected rooms read cell by cell. wallMap flattens a terrain grid into rows of '#' and '.' so
 * carved terrain can be compared as one string. Further tests fix the spike counts, the walled 20
 * by 12 base terrain, that the plain rooms share rows with it, and the bounds of puzzleFor.
 */
#include "Puzzles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

using enum Portrait;

// Cells of row y from x0 to x1 inclusive, left to right; e.g. rowCells(3, 9, 11) gives (9,3),
// (10,3), (11,3). Empty when x0 > x1.
std::vector<V2> rowCells(Coord y, Coord x0, Coord x1) {
    std::vector<V2> cs;
    for (Coord x = x0; x <= x1; ++x)
        cs.push_back({x, y});
    return cs;
}

// One plate cell is the switch, and s fills both trailing state fields of Spikes.
Trap spikeTrap(std::vector<V2> spikes, V2 plate, SpikeState s) {
    return TSpikes{Spikes{CellSet(std::move(spikes)), CellSet{plate}, s, s}};
}
// A block waiting at p; p is given again as its last field.
Trap blockAt(V2 p) {
    return TBlock{Block{p, BlockWait{}, p}};
}
Trap holeAt(V2 p) {
    return THole{Hole{p, Unbroken{}}};
}

// One expected room; index picks the room in puzzles(), and traps must match that room's traps in
// order.
struct RoomCase {
    std::int64_t index;
    V2 start;
    V2 switchAt;
    bool open;
    std::int64_t timeLimit;
    Portrait portrait;
    std::vector<Trap> traps;
};

// The catalogue written out cell by cell, independently of how Puzzles.cpp builds it.
std::vector<RoomCase> catalogue() {
    // Room 5's trap order: holes on row 2 for x 2..17 are traps 0..15, the block is trap 16 and
    // the spike field is trap 17.
    std::vector<Trap> room5;
    for (Coord x = 2; x <= 17; ++x)
        room5.push_back(holeAt({x, 2}));
    room5.push_back(blockAt({12, 11}));
    // Rows 3..9, columns 2..17: 7 x 16 = 112 spikes, the count SpikeAndPlateCounts expects.
    std::vector<V2> field;
    for (Coord y = 3; y <= 9; ++y)
        for (V2 c : rowCells(y, 2, 17))
            field.push_back(c);
    room5.push_back(spikeTrap(field, {17, 11}, SpikeState::OFF));

    // Rows 3, 5, 7 and 9, columns 9..11: 4 x 3 = 12 spikes, on the open rows of room 3's carved
    // corridor.
    std::vector<V2> corridor;
    for (Coord y : {3, 5, 7, 9})
        for (V2 c : rowCells(y, 9, 11))
            corridor.push_back(c);

    // Room 2's ring is the border of the square x 13..17, y 2..6, 16 cells, with its door switch
    // (15,4) at the centre.
    return {
        {0,
         {3, 10},
         {3, 11},
         true,
         6000,
         PortraitGrin,
         {spikeTrap({{6, 6}}, {5, 5}, SpikeState::OFF), blockAt({4, 4}),
          TArrows{Arrows{{Arrow{{3, 9}, 10}}, {TripWire{{3, 11}, 15}}, Untripped{}}},
          holeAt({11, 11}), holeAt({5, 4})}},
        {1, {3, 10}, {3, 11}, false, 600, PortraitShock, {}},
        {2,
         {7, 10},
         {15, 4},
         false,
         600,
         PortraitNormal,
         {spikeTrap({{13, 2},
                     {13, 3},
                     {13, 4},
                     {13, 5},
                     {13, 6},
                     {14, 6},
                     {15, 6},
                     {16, 6},
                     {17, 6},
                     {17, 5},
                     {17, 4},
                     {17, 3},
                     {17, 2},
                     {16, 2},
                     {15, 2},
                     {14, 2}},
                    {4, 9}, SpikeState::ON)}},
        {3,
         {10, 11},
         {10, 10},
         false,
         600,
         PortraitMad,
         {spikeTrap(corridor, {9, 10}, SpikeState::ON)}},
        {4,
         {10, 11},
         {2, 2},
         false,
         600,
         PortraitShock,
         {blockAt({10, 9}),
          TArrows{Arrows{
              {Arrow{{2, 2}, 16}, Arrow{{2, 6}, 16}}, {TripWire{{2, 10}, 16}}, Untripped{}}}}},
        {5, {10, 11}, {16, 11}, false, 600, PortraitGrin, room5},
    };
}

// One text line per grid row, '#' for Wall and '.' for any other terrain, each line ending in
// '\n'.
std::string wallMap(const Grid<Terrain>& g) {
    std::string out;
    for (const auto& row : g.tiles()) {
        for (Terrain t : row)
            out += t == Terrain::Wall ? '#' : '.';
        out += '\n';
    }
    return out;
}

} // namespace

TEST(Puzzles, EveryRoomMatchesTheCatalogue) {
    const auto& ps = puzzles();
    auto cases = catalogue();
    // Stops the test here, so the indexed lookups below stay in range.
    ASSERT_EQ(ps.size(), cases.size());
    for (const auto& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.index));
        const Room& r = ps[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(r.start, c.start);
        EXPECT_EQ(r.door.location, (V2{10, 1}));
        EXPECT_EQ(r.door.switch_, c.switchAt);
        EXPECT_EQ(r.door.open, c.open);
        EXPECT_EQ(r.ghostLimit, 1);
        // The catalogue gives the limit as a raw count, wrapped in Frame for the comparison.
        EXPECT_EQ(r.timeLimit, Frame{c.timeLimit});
        EXPECT_EQ(r.portrait, c.portrait);
        // Fatal on a count mismatch, so r.traps[i] below is always in range.
        ASSERT_EQ(r.traps.size(), c.traps.size());
        for (std::size_t i = 0; i < c.traps.size(); ++i)
            EXPECT_EQ(r.traps[i], c.traps[i]) << "trap " << i;
        // The door sits in the wall band whatever the room.
        EXPECT_EQ(r.terrain.ix({10, 1}), Terrain::Wall);
    }
}

TEST(Puzzles, SpikeAndPlateCounts) {
    const auto& ps = puzzles();
    struct Case {
        std::size_t room, trap, spikes;
    };
    // Each case names a room, the index of its spike trap and the expected spike count.
    for (auto [room, trap, spikes] : {Case{2, 0, 16}, Case{3, 0, 12}, Case{5, 17, 112}}) {
        // Empty when the trap is not a spike trap, which the ASSERT_TRUE below catches before
        // dereferencing.
        auto s = TSpikes_(ps[room].traps[trap]);
        ASSERT_TRUE(s) << "room " << room;
        EXPECT_EQ(s->spikeLocs.size(), spikes) << "room " << room;
        EXPECT_EQ(s->switchLocs.size(), 1u) << "room " << room;
    }
    // The door switch of room 2 is the middle of its ring, not a spike.
    auto ring = *TSpikes_(ps[2].traps[0]);
    EXPECT_FALSE(ring.spikeLocs.contains(ps[2].door.switch_));
}

TEST(Puzzles, BaseTerrainIsTheWalledBand) {
    const auto& g = baseTerrain();
    ASSERT_EQ(g.rowCount(), 12u);
    for (std::size_t y = 0; y < 12; ++y)
        EXPECT_EQ(g.rowLength(y), 20u) << "row " << y;
    for (Coord y = 0; y < 12; ++y)
        for (Coord x = 0; x < 20; ++x) {
            // Walls are rows 0 and 1 and columns 0, 1, 18 and 19; floor is x 2..17, y 2..11.
            bool wall = y <= 1 || x <= 1 || x >= 18;
            EXPECT_EQ(g.ix({x, y}), wall ? Terrain::Wall : Terrain::Floor) << x << "," << y;
        }
    // The column runs that reach y = 12 did not grow the grid.
    EXPECT_EQ(g.ix({0, 12}), std::nullopt);
}

// Room 3 walls rows 2, 4, 6 and 8 except columns 9..11, leaving the corridor; room 5 walls row 10
// the same way.
TEST(Puzzles, Room3CorridorAndRoom5Gap) {
    const auto& ps = puzzles();
    EXPECT_EQ(wallMap(ps[3].terrain), "####################\n"
                                      "####################\n"
                                      "#########...########\n"
                                      "##................##\n"
                                      "#########...########\n"
                                      "##................##\n"
                                      "#########...########\n"
                                      "##................##\n"
                                      "#########...########\n"
                                      "##................##\n"
                                      "##................##\n"
                                      "##................##\n");
    EXPECT_EQ(wallMap(ps[5].terrain), "####################\n"
                                      "####################\n"
                                      "##................##\n"
                                      "##................##\n"
                                      "##................##\n"
                                      "##................##\n"
                                      "##................##\n"
                                      "##................##\n"
                                      "##................##\n"
                                      "##................##\n"
                                      "#########...########\n"
                                      "##................##\n");
}

// Equal rowIdentity for every row is taken as sharing the base rows; the address checks show
// repeated calls return the same object.
TEST(Puzzles, PlainRoomsShareTheBaseTerrainAndTheCatalogueIsBuiltOnce) {
    const auto& base = baseTerrain();
    const auto& ps = puzzles();
    for (std::size_t i : {0u, 1u, 2u, 4u})
        for (std::size_t y = 0; y < base.rowCount(); ++y)
            EXPECT_EQ(ps[i].terrain.rowIdentity(y), base.rowIdentity(y)) << i << "," << y;
    EXPECT_EQ(&puzzles(), &ps);
    EXPECT_EQ(&baseTerrain(), &base);
}

// Valid keys are 0..5; -1 and 6 fall outside and give nullopt.
TEST(Puzzles, PuzzleForChecksBounds) {
    EXPECT_EQ(puzzleFor({-1}), std::nullopt);
    EXPECT_EQ(puzzleFor({6}), std::nullopt);
    ASSERT_TRUE(puzzleFor({0}));
    EXPECT_EQ(puzzleFor({0})->timeLimit, Frame{6000});
    for (std::int64_t k = 0; k < 6; ++k)
        EXPECT_EQ(puzzleFor({k}), puzzles()[static_cast<std::size_t>(k)]) << k;
}
