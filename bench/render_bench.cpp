// The per-frame cost of drawing: building a room-sized layered scene and flattening it, and
// drawing a frame of a few hundred bitmaps with the OpenGL renderer (this one needs a display).

#include "GlDraw.hpp"
#include "Render.hpp"

#include "GlWindow.hpp"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

enum class Layer { Base, Prone, Upright, Air, Hud };

std::shared_ptr<const gfx::Bitmap> tile(std::uint8_t shade) {
    auto b = std::make_shared<gfx::Bitmap>();
    b->width = 32;
    b->height = 32;
    b->rgba.assign(32 * 32 * 4, shade);
    return b;
}

// n pictures over the 20 x 12 grid of a room, spread over the layers like a room's drawing.
vorn::RenderM<vorn::Scene<Layer>> roomScene(int n, const std::vector<gfx::Picture>& sprites) {
    using M = vorn::Monoid<vorn::RenderM<vorn::Scene<Layer>>>;
    auto scene = M::empty();
    for (int i = n; i-- > 0;) {
        int x = 32 * (i % 20), y = 32 * ((i / 20) % 12);
        auto layer = static_cast<Layer>(i % 5);
        scene =
            M::combine(vorn::sceneAt(layer, x, y, sprites[i % sprites.size()]), std::move(scene));
    }
    return scene;
}

std::vector<gfx::Picture> sprites() {
    std::vector<gfx::Picture> ps;
    for (std::uint8_t s = 0; s < 8; ++s)
        ps.push_back(gfx::translate(16, -16, gfx::bitmap(tile(static_cast<std::uint8_t>(30 * s)))));
    return ps;
}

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

void BM_DrawFrameOfBitmaps(benchmark::State& state) {
    gfx::GlRenderer* gl = benchRenderer();
    if (!gl) {
        state.SkipWithError("no DISPLAY: the OpenGL frame needs a window (run under xvfb-run)");
        return;
    }
    gfx::GlRenderer& renderer = *gl;
    auto ps = sprites();
    auto n = static_cast<int>(state.range(0));
    auto picture = vorn::renderScene(vorn::runRenderM(vorn::Context{640, 480}, roomScene(n, ps)));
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

} // namespace
