// Start-up cost of the sprites: decoding every committed file, and finding a sprite by name.

#include "Assets.hpp"
#include "Png.hpp"
#include "Render.hpp"
#include "png_craft.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string committed(const std::string& name) {
    return std::string(VORN_SOURCE_DIR) + "/assets/" + name + ".png";
}

// What loadAssets does, minus finding the executable: decode all 81 files in table order.
void BM_DecodeAllSprites(benchmark::State& state) {
    std::vector<std::string> paths;
    for (const auto& a : vorn::spriteNames())
        paths.push_back(committed(a.name));
    for (auto _ : state) {
        for (const auto& p : paths)
            benchmark::DoNotOptimize(vorn::loadPng(p));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}
BENCHMARK(BM_DecodeAllSprites)->Unit(benchmark::kMillisecond);

// The largest image accepted, whole and cut near its end: both first read the stream to its
// end into one row; only the whole one is then decoded again into its 64 MiB.
void BM_DecodeLargestImage(benchmark::State& state) {
    craft::Bytes png = craft::image(4096, 4096, 8, craft::Rgba);
    bool whole = state.range(0) != 0;
    if (!whole) png = craft::cut(png, 20);
    for (auto _ : state) {
        auto r = gfx::decodePng(png.data(), png.size());
        if (std::holds_alternative<gfx::Bitmap>(r) != whole) state.SkipWithError("wrong verdict");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeLargestImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The per-frame side: one lookup of a name among the 81.
void BM_LookupSprite(benchmark::State& state) {
    std::vector<std::pair<vorn::Asset, gfx::Picture>> loaded;
    for (const auto& a : vorn::spriteNames())
        loaded.emplace_back(a, gfx::blank());
    auto lookup = vorn::makeAssetLookup(loaded);
    const std::string names[] = {"ThiefStepE", "Wall", "SpikesUp", "Device7", "HUDBorder"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup(names[i++ % 5]));
}
BENCHMARK(BM_LookupSprite);

} // namespace
