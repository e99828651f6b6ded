#pragma once

// Small hand-built rooms and actors for the rule tests.

#include "Game.hpp"
#include "Input.hpp"

#include <string>
#include <vector>

namespace fixtures {

using namespace vorn;

// Character keys held down; everything else released or never seen.
inline InputState keysDown(const std::string& keys) {
    InputState s;
    for (char c : keys)
        s.keys[gfx::Key{gfx::CharKey{c}}] = gfx::KeyState::Down;
    return s;
}

inline Grid<Terrain> openFloor(std::int64_t w, std::int64_t h) {
    return gridFill(Terrain::Floor, w, h);
}

inline Grid<Terrain> withWalls(Grid<Terrain> g, const std::vector<V2>& walls) {
    for (V2 c : walls)
        g = std::move(g).setIx(c, Terrain::Wall);
    return g;
}

inline Player waiting(V2 at, std::int64_t clock = 0) {
    return Player{at, ActionSeq{Waiting{}, Frame{clock}}};
}
inline Player walking(V2 at, Direction d, bool blocked, std::int64_t clock) {
    return Player{at, ActionSeq{Walking{d, blocked}, Frame{clock}}};
}
inline Player dead(V2 at, HitType h, std::int64_t clock = 0) {
    return Player{at, ActionSeq{Dead{h}, Frame{clock}}};
}

inline Trap spikeTrap(std::vector<V2> spikes, std::vector<V2> plates, SpikeState current,
                      SpikeState def) {
    return TSpikes{Spikes{CellSet(std::move(spikes)), CellSet(std::move(plates)), current, def}};
}
inline Trap blockAt(V2 at, BlockState s = BlockWait{}) {
    return TBlock{Block{at, s, at}};
}
inline Trap holeAt(V2 at, HoleState s = Unbroken{}) {
    return THole{Hole{at, s}};
}
inline Trap arrowTrap(std::vector<Arrow> arrows, std::vector<TripWire> wires,
                      ArrowState s = Untripped{}) {
    return TArrows{Arrows{std::move(arrows), std::move(wires), std::move(s)}};
}

// A 10 by 8 room of open floor with a wall band along the top row; the door is (5, 0), its
// switch (1, 6), the start (5, 5).
inline Ruins smallRuins(std::vector<Trap> traps = {}, std::int64_t timeLimit = 600,
                        std::int64_t ghostLimit = 1) {
    auto terrain = openFloor(10, 8);
    for (Coord x = 0; x < 10; ++x)
        terrain = std::move(terrain).setIx({x, 0}, Terrain::Wall);
    Room room{terrain,    V2{5, 5},         Door{V2{5, 0}, V2{1, 6}, false}, std::move(traps),
              ghostLimit, Frame{timeLimit}, Portrait::PortraitGrin};
    return Ruins{waiting(room.start), {}, FrameMap<Action>{}, Frame{0}, PuzzleKey{1}, room};
}

inline Ghost ghostAt(Player p, FrameMap<Action> recording = {}) {
    return Ghost{std::move(p), std::move(recording)};
}

// Runs n ticks of the room with the same keys held.
inline Ruins run(Ruins r, const InputState& in, int n) {
    for (int i = 0; i < n; ++i)
        r = stepRuins(in, std::move(r)).second;
    return r;
}

inline const Block& blockOf(const Ruins& r, std::size_t trap) {
    return std::get<TBlock>(r.room.traps.at(trap)).block;
}

} // namespace fixtures
