// The per-frame cost of building a room-sized layered scene and flattening it. Drawing it with
// OpenGL is in window/draw_bench.cpp.

#include "Render.hpp"
#include "room_scenes.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using benchscenes::roomScene;
using benchscenes::sprites;

void BM_BuildAndFlattenScene(benchmark::State& state) {
    auto ps = sprites();
    const vorn::Context ctx{640, 480};
    auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto picture = vorn::renderScene(vorn::runRenderM(ctx, roomScene(n, ps)));
        benchmark::DoNotOptimize(picture);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildAndFlattenScene)->Arg(100)->Arg(300)->Arg(1000);

} // namespace
