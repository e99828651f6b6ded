// Drawing with the OpenGL renderer in a hidden window: a frame of a few hundred plain bitmaps,
// and each room's real frame from its sprites.

#include "Assets.hpp"
#include "GlDraw.hpp"
#include "GlWindow.hpp"
#include "WorldRender.hpp"
#include "busy_rooms.hpp"
#include "room_scenes.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_DrawFrameOfBitmaps(benchmark::State& state) {
    gfx::GlRenderer* gl = benchRenderer();
    if (!gl) {
        state.SkipWithError("no DISPLAY: the OpenGL frame needs a window");
        return;
    }
    gfx::GlRenderer& renderer = *gl;
    auto ps = benchscenes::sprites();
    auto n = static_cast<int>(state.range(0));
    auto picture =
        vorn::renderScene(vorn::runRenderM(vorn::Context{640, 480}, benchscenes::roomScene(n, ps)));
    auto before = renderer.uploads();
    for (auto _ : state) {
        renderer.beginFrame(640, 480, gfx::black);
        renderer.draw(picture);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Each of the 8 distinct bitmaps goes to the GPU once, however many frames ran.
    state.counters["uploads"] = static_cast<double>(renderer.uploads() - before);
}
BENCHMARK(BM_DrawFrameOfBitmaps)->Arg(300)->Unit(benchmark::kMicrosecond);

std::filesystem::path assetsBesideUs() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return exe.parent_path() / "assets";
}

// Builds the frame's picture and draws it, waiting for the GL to finish.
void BM_DrawRoomFrameGL(benchmark::State& state) {
    gfx::GlRenderer* gl = benchRenderer();
    if (!gl) {
        state.SkipWithError("no DISPLAY: the OpenGL frame needs a window");
        return;
    }
    if (!std::filesystem::exists(assetsBesideUs() / "TitleScreen.png")) {
        state.SkipWithError("no sprites beside the benchmark: build vorn first");
        return;
    }
    static const vorn::AssetLookup sprites = vorn::loadAssets();
    const vorn::World w = vorn::WRuins{benchrooms::busy(state.range(0))};
    const vorn::Context ctx{640, 480};
    for (auto _ : state) {
        gfx::Picture p = vorn::runRenderM(ctx, vorn::renderWorld(sprites, w));
        gl->beginFrame(640, 480, gfx::black);
        gl->draw(p);
        glFinish();
    }
}
BENCHMARK(BM_DrawRoomFrameGL)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

} // namespace
