// Drawing the world: building a room's frame picture from its state (every frame, 60 times a
// second), and drawing that frame with the OpenGL renderer when there is a display.

#include "Assets.hpp"
#include "GlDraw.hpp"
#include "Puzzles.hpp"
#include "WorldRender.hpp"

#include "GlWindow.hpp"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vorn;

namespace {

const Context ctx{640, 480};

Player actor(V2 at, ActionState s, std::int64_t clock) {
    return Player{at, ActionSeq{std::move(s), Frame{clock}}};
}

template <class T> T& only(std::vector<Trap>& traps) {
    for (auto& t : traps)
        if (auto* x = std::get_if<T>(&t)) return *x;
    std::abort();
}

// Each room in the middle of an attempt, with a ghost, the thief walking and its traps set off.
Ruins busy(std::int64_t k) {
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
        only<TArrows>(traps).arrows.arrowState = Tripped{cells, 299};
        only<TBlock>(traps).block.blockState = BlockPush{Direction::LEFT, 12};
        break;
    }
    case 5:
        only<TSpikes>(traps).spikes.currentState = SpikeState::ON;
        only<TBlock>(traps).block.blockState = BlockPush{Direction::UP, 20};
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

// ---------------------------------------------------------------- with OpenGL

std::filesystem::path assetsBesideUs() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return exe.parent_path() / "assets";
}

// Builds the frame's picture and draws it, waiting for the GL to finish.
void BM_DrawRoomFrameGL(benchmark::State& state) {
    static const AssetLookup sprites = loadAssets();
    gfx::GlRenderer& gl = *benchRenderer();
    const World w = WRuins{busy(state.range(0))};
    for (auto _ : state) {
        gfx::Picture p = runRenderM(ctx, renderWorld(sprites, w));
        gl.beginFrame(640, 480, gfx::black);
        gl.draw(p);
        glFinish();
    }
}

const bool glRegistered = [] {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "worldrender_bench: no DISPLAY, OpenGL frames not measured\n");
        return false;
    }
    if (!std::filesystem::exists(assetsBesideUs() / "TitleScreen.png")) {
        std::fprintf(stderr, "worldrender_bench: no sprites beside the bench (build vorn first)\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_DrawRoomFrameGL", BM_DrawRoomFrameGL)
        ->DenseRange(1, 5)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
