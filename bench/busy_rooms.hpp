/*
 * Builds each room's Ruins mid-attempt for drawing benchmarks: the thief walking right from the
 * start, one ghost waiting on the door switch, frame 300 and the door open. Rooms 2 to 5 then get
 * trap states set by hand, and other keys keep the room's traps.
 */
#pragma once

// Rooms in a busy moment, for the benchmarks that draw them with and without OpenGL.

#include "Model.hpp"
#include "Puzzles.hpp"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <variant>
#include <vector>

namespace benchrooms {

using namespace vorn;

inline Player actor(V2 at, ActionState s, std::int64_t clock) {
    return Player{at, ActionSeq{std::move(s), Frame{clock}}};
}

// Returns the first trap holding alternative T and aborts when there is none, so each case below
// needs its room to hold that trap kind.
template <class T> T& only(std::vector<Trap>& traps) {
    for (auto& t : traps)
        if (auto* x = std::get_if<T>(&t)) return *x;
    std::abort();
}

// Each room in the middle of an attempt, with a ghost, the thief walking and its traps set off.
inline Ruins busy(std::int64_t k) {
    // k both indexes puzzles() and becomes the PuzzleKey.
    const Room& room = puzzles()[static_cast<std::size_t>(k)];
    Ruins r{actor(room.start, Walking{Direction::RIGHT, false}, 3),
            {Ghost{actor(room.door.switch_, Waiting{}, 0), {}}},
            {},
            Frame{300},
            PuzzleKey{k},
            room};
    r.room.door.open = true;
    auto& traps = r.room.traps;
    switch (k) {
    case 2:
        only<TSpikes>(traps).spikes.currentState = SpikeState::OFF;
        break;
    case 3:
        r.ghosts.front().player = actor({10, 9}, Dead{HitType::SPIKE}, 40);
        break;
    case 4: {
        std::vector<V2> cells;
        for (Coord x = 2; x <= 17; ++x)
            for (Coord y : {2, 6})
                cells.push_back({x, y});
        // 32 cells, x 2 to 17 on rows 2 and 6, tripped at frame 299, one before the ruins' frame.
        only<TArrows>(traps).arrows.arrowState = Tripped{cells, 299};
        only<TBlock>(traps).block.blockState = BlockPush{Direction::LEFT, 12};
        break;
    }
    case 5:
        only<TSpikes>(traps).spikes.currentState = SpikeState::ON;
        only<TBlock>(traps).block.blockState = BlockPush{Direction::UP, 20};
        // Holes at trap indices 0, 3, 6… are broken; the rest are breaking at 10.
        for (std::size_t i = 0; i < traps.size(); ++i)
            if (auto* h = std::get_if<THole>(&traps[i]))
                h->hole.holeState = i % 3 == 0 ? HoleState{Broken{}} : HoleState{Breaking{10}};
        r.ghosts.front().player = actor({12, 11}, Walking{Direction::UP, true}, 5);
        break;
    default:
        break;
    }
    return r;
}

} // namespace benchrooms
