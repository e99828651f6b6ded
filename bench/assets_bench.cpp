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

// Files whose deflate stream costs far more than their image, at the sizes of the sprite limit
// (range 0: the file's MiB, range 1: which of craft::costly's files). Each is refused after
// what its image needs, so the time should not grow with the file.
void BM_RefuseCostlyStream(benchmark::State& state) {
    auto all = craft::costly(static_cast<std::uint32_t>(state.range(0)));
    const auto& c = all[static_cast<std::size_t>(state.range(1))];
    state.SetLabel(c.name);
    for (auto _ : state) {
        auto r = gfx::decodePng(c.bytes.data(), c.bytes.size());
        if (!std::holds_alternative<gfx::PngError>(r)) state.SkipWithError("accepted");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RefuseCostlyStream)
    ->Args({1, 0})  // 8x8 zeros, the stream holds 1 GiB of zeros
    ->Args({20, 0}) // 20 GiB
    ->Args({79, 0}) // 79 GiB
    ->Args({1, 1})  // the same behind a 4096x4096 image
    ->Args({1, 2})  // 8x8 zeros, the stream in 64 KiB IDAT chunks
    ->Args({20, 3}) // empty blocks before a sound 8x8 image
    ->Args({79, 3})
    ->Args({79, 4}) // 59 MiB of empty blocks before a sound 4096x4096 image
    ->Unit(benchmark::kMillisecond);

// What the bound lets through: the largest image with 18000 bytes of empty blocks between every
// two rows, as much as fits under the bound and the file limit. Accepted, and slow.
void BM_DecodeEmptyBlocksBetweenRows(benchmark::State& state) {
    craft::Bytes png = craft::emptyBlocksBetweenRows(18000);
    for (auto _ : state) {
        auto r = gfx::decodePng(png.data(), png.size());
        if (!std::holds_alternative<gfx::Bitmap>(r)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeEmptyBlocksBetweenRows)->Unit(benchmark::kMillisecond)->Iterations(2);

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
