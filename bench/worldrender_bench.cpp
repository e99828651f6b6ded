// Drawing the world: building a room's frame picture from its state (every frame, 60 times a
// second). Drawing it with OpenGL is in window/draw_bench.cpp.

#include "Assets.hpp"
#include "Puzzles.hpp"
#include "WorldRender.hpp"
#include "busy_rooms.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

using benchrooms::busy;

const Context ctx{640, 480};

// Every table name drawn as its name: the lookup costs what the game's does.
const AssetLookup& textSprites() {
    static const AssetLookup lookup = [] {
        std::vector<std::pair<Asset, gfx::Picture>> loaded;
        for (const Asset& a : spriteNames())
            loaded.emplace_back(a, gfx::text(a.name));
        return makeAssetLookup(loaded);
    }();
    return lookup;
}

void BM_RenderWorld(benchmark::State& state) {
    const World w = WRuins{busy(state.range(0))};
    for (auto _ : state) {
        gfx::Picture p = runRenderM(ctx, renderWorld(textSprites(), w));
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RenderWorld)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

void BM_RenderTitle(benchmark::State& state) {
    const World w = WTitleMenu{};
    for (auto _ : state) {
        gfx::Picture p = runRenderM(ctx, renderWorld(textSprites(), w));
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RenderTitle)->Unit(benchmark::kMicrosecond);

} // namespace
