// What the room tick leans on every tick: single-cell terrain writes, recording the thief's
// action, and copying the whole state of play.

#include "Model.hpp"
#include "Puzzles.hpp"

#include <benchmark/benchmark.h>

using namespace vorn;

namespace {

FrameMap<Action> recording(std::int64_t ticks) {
    FrameMap<Action> m;
    for (std::int64_t t = 0; t < ticks; ++t)
        m = std::move(m).setAt(Frame{t}, Action(Walk{Direction::RIGHT}));
    return m;
}

// Room 5 near the end of an attempt, with one ghost that played it all the way through.
Ruins room5Ruins() {
    const Room& room = puzzles()[5];
    Player thief{room.start, ActionSeq{Walking{Direction::UP, false}, Frame{3}}};
    return Ruins{thief, {Ghost{thief, recording(600)}}, recording(599), Frame{599}, PuzzleKey{5},
                 room};
}

// The old grid stays alive, as when the rules keep the terrain they started the tick from.
void BM_TerrainWriteLvalue(benchmark::State& state) {
    const Grid<Terrain> g = baseTerrain();
    Coord i = 0;
    for (auto _ : state) {
        auto h = g.setIx({2 + i % 16, 2 + i % 10}, Terrain::Wall);
        benchmark::DoNotOptimize(h);
        ++i;
    }
}
BENCHMARK(BM_TerrainWriteLvalue);

// A chain of writes into a grid that nobody else holds.
void BM_TerrainWriteRvalue(benchmark::State& state) {
    Grid<Terrain> g = baseTerrain();
    Coord i = 0;
    for (auto _ : state) {
        g = std::move(g).setIx({2 + i % 16, 2 + i % 10},
                               i % 2 != 0 ? Terrain::Wall : Terrain::Floor);
        benchmark::DoNotOptimize(g);
        ++i;
    }
}
BENCHMARK(BM_TerrainWriteRvalue);

// A whole attempt: one action recorded per tick, 600 ticks.
void BM_RecordAttempt(benchmark::State& state) {
    for (auto _ : state) {
        auto m = recording(600);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(BM_RecordAttempt);

// One more action into a 600-entry recording while the previous tick's copy stays alive.
void BM_RecordIntoSharedRecording(benchmark::State& state) {
    const auto m = recording(600);
    for (auto _ : state) {
        auto n = m.setAt(Frame{600}, Action(Walk{Direction::LEFT}));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RecordIntoSharedRecording);

void BM_CopyRoom5Ruins(benchmark::State& state) {
    const Ruins r = room5Ruins();
    for (auto _ : state) {
        Ruins copy = r;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyRoom5Ruins);

} // namespace
