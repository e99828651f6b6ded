#include "Puzzles.hpp"

#include <vector>

namespace vorn {

namespace {

constexpr V2 doorLocation{10, 1};

// Writes t into the cells (x, y) for x = x0..x1, one cell at a time.
Grid<Terrain> rowRun(Grid<Terrain> g, Terrain t, Coord y, Coord x0, Coord x1) {
    for (Coord x = x0; x <= x1; ++x)
        g = std::move(g).setIx({x, y}, t);
    return g;
}

// Writes t into the cells (x, y) for y = y0..y1, one cell at a time.
Grid<Terrain> columnRun(Grid<Terrain> g, Terrain t, Coord x, Coord y0, Coord y1) {
    for (Coord y = y0; y <= y1; ++y)
        g = std::move(g).setIx({x, y}, t);
    return g;
}

Grid<Terrain> makeBaseTerrain() {
    auto g = gridFill(Terrain::Floor, 20, 12);
    g = rowRun(std::move(g), Terrain::Wall, 0, 0, 18);
    g = rowRun(std::move(g), Terrain::Wall, 1, 0, 18);
    // The column runs reach y = 12, one below the grid: those writes fall outside and are dropped.
    for (Coord x : {0, 1, 18, 19})
        g = columnRun(std::move(g), Terrain::Wall, x, 0, 12);
    return g;
}

// The corridor x = 9..11 stays open through the four wall rows.
Grid<Terrain> room3Terrain() {
    auto g = baseTerrain();
    for (auto [x0, x1] : {std::pair<Coord, Coord>{2, 8}, {12, 17}})
        for (Coord y : {8, 6, 4, 2})
            g = rowRun(std::move(g), Terrain::Wall, y, x0, x1);
    return g;
}

// Row 10 walls the room off except for a three-cell gap in the middle.
Grid<Terrain> room5Terrain() {
    auto g = rowRun(baseTerrain(), Terrain::Wall, 10, 2, 17);
    return rowRun(std::move(g), Terrain::Floor, 10, 9, 11);
}

Trap spikes(std::vector<V2> spikeLocs, std::vector<V2> switchLocs, SpikeState s) {
    return TSpikes{Spikes{CellSet(std::move(spikeLocs)), CellSet(std::move(switchLocs)), s, s}};
}

Trap block(V2 at) {
    return TBlock{Block{at, BlockWait{}, at}};
}

Trap hole(V2 at) {
    return THole{Hole{at, Unbroken{}}};
}

Trap arrows(std::vector<Arrow> as, std::vector<TripWire> ws) {
    return TArrows{Arrows{std::move(as), std::move(ws), Untripped{}}};
}

Room room(Grid<Terrain> terrain, V2 start, V2 switchAt, bool open, std::int64_t timeLimit,
          Portrait portrait, std::vector<Trap> traps) {
    return Room{
        std::move(terrain), start,   Door{doorLocation, switchAt, open}, std::move(traps), 1,
        Frame{timeLimit},   portrait};
}

std::vector<Trap> room0Traps() {
    return {
        spikes({{6, 6}}, {{5, 5}}, SpikeState::OFF),
        block({4, 4}),
        arrows({Arrow{{3, 9}, 10}}, {TripWire{{3, 11}, 15}}),
        hole({11, 11}),
        hole({5, 4}),
    };
}

// A ring of spikes around the switch; the plate far away lowers them.
std::vector<Trap> room2Traps() {
    std::vector<V2> ring{{13, 2}, {13, 3}, {13, 4}, {13, 5}, {13, 6}, {14, 6}, {15, 6}, {16, 6},
                         {17, 6}, {17, 5}, {17, 4}, {17, 3}, {17, 2}, {16, 2}, {15, 2}, {14, 2}};
    return {spikes(std::move(ring), {{4, 9}}, SpikeState::ON)};
}

std::vector<Trap> room3Traps() {
    std::vector<V2> cells;
    for (Coord y : {9, 7, 5, 3})
        for (Coord x = 9; x <= 11; ++x)
            cells.push_back({x, y});
    return {spikes(std::move(cells), {{9, 10}}, SpikeState::ON)};
}

std::vector<Trap> room4Traps() {
    return {
        block({10, 9}),
        arrows({Arrow{{2, 2}, 16}, Arrow{{2, 6}, 16}}, {TripWire{{2, 10}, 16}}),
    };
}

std::vector<Trap> room5Traps() {
    std::vector<Trap> traps;
    for (Coord x = 2; x <= 17; ++x)
        traps.push_back(hole({x, 2}));
    traps.push_back(block({12, 11}));
    std::vector<V2> field;
    for (Coord x = 2; x <= 17; ++x)
        for (Coord y = 3; y <= 9; ++y)
            field.push_back({x, y});
    traps.push_back(spikes(std::move(field), {{17, 11}}, SpikeState::OFF));
    return traps;
}

std::array<Room, 6> makePuzzles() {
    using enum Portrait;
    const auto& base = baseTerrain();
    return {
        room(base, {3, 10}, {3, 11}, true, 6000, PortraitGrin, room0Traps()),
        room(base, {3, 10}, {3, 11}, false, 600, PortraitShock, {}),
        room(base, {7, 10}, {15, 4}, false, 600, PortraitNormal, room2Traps()),
        room(room3Terrain(), {10, 11}, {10, 10}, false, 600, PortraitMad, room3Traps()),
        room(base, {10, 11}, {2, 2}, false, 600, PortraitShock, room4Traps()),
        room(room5Terrain(), {10, 11}, {16, 11}, false, 600, PortraitGrin, room5Traps()),
    };
}

} // namespace

const Grid<Terrain>& baseTerrain() {
    static const Grid<Terrain> g = makeBaseTerrain();
    return g;
}

const std::array<Room, 6>& puzzles() {
    static const std::array<Room, 6> ps = makePuzzles();
    return ps;
}

std::optional<Room> puzzleFor(PuzzleKey k) {
    const auto& ps = puzzles();
    if (k.value < 0 || k.value >= static_cast<std::int64_t>(ps.size())) return std::nullopt;
    return ps[static_cast<std::size_t>(k.value)];
}

} // namespace vorn
