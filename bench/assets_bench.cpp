// Start-up cost of the sprites: decoding every committed file, and finding a sprite by name.

#include "Assets.hpp"
#include "Png.hpp"
#include "Render.hpp"
#include "png_craft.hpp"

#include <benchmark/benchmark.h>

#include <random>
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

// Empty blocks between the rows, as many bytes as the bound on bytes lets through (18000 a
// gap at 4096x4096, a 74 MB file; 9000 at 2048x2048), of each kind (range 0: the side, range
// 1: dynamic, fixed, stored). Refused by their count at the first gap.
void BM_RefuseEmptyBlocksBetweenRows(benchmark::State& state) {
    auto side = static_cast<std::uint32_t>(state.range(0));
    auto kind = static_cast<craft::Empty>(state.range(1));
    std::size_t bytes = side == 4096 ? 18000 : 9000;
    std::size_t blocks = kind == craft::Empty::Dynamic ? bytes * 8 / 90
                         : kind == craft::Empty::Fixed ? bytes * 8 / 10
                                                       : bytes / 5;
    craft::Bytes png = craft::emptyBlocksBetweenRows(side, kind, blocks);
    for (auto _ : state) {
        auto r = gfx::decodePng(png.data(), png.size());
        if (!std::holds_alternative<gfx::PngError>(r)) state.SkipWithError("accepted");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RefuseEmptyBlocksBetweenRows)
    ->ArgsProduct({{2048, 4096}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The most empty dynamic blocks the count lets through, 131 between every two rows of the
// largest image (each row allows 16385 / 127 + 5, and takes 3 of its own): accepted, and the
// slowest a stream of that image gets for its blocks.
void BM_DecodeAtTheBlockBound(benchmark::State& state) {
    craft::Bytes png = craft::emptyBlocksBetweenRows(4096, craft::Empty::Dynamic, 131);
    for (auto _ : state) {
        auto r = gfx::decodePng(png.data(), png.size());
        if (!std::holds_alternative<gfx::Bitmap>(r)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeAtTheBlockBound)->Unit(benchmark::kMillisecond)->Iterations(3);

// Unfiltered rows of a photograph-like image: smooth gradients under a little noise.
std::vector<craft::Bytes> photoRows(std::uint32_t w, std::uint32_t h, std::size_t channels) {
    std::mt19937 rng(5);
    std::vector<craft::Bytes> rows;
    for (std::uint32_t y = 0; y < h; ++y) {
        craft::Bytes row = {0};
        for (std::uint32_t x = 0; x < w; ++x)
            for (std::size_t c = 0; c < channels; ++c)
                row.push_back(
                    static_cast<std::uint8_t>(x * (c + 1) / 4 + y * (3 - c) / 3 + rng() % 12));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A 768x512 RGB photograph in IDAT chunks of range(0) bytes: the chunks' headers and CRCs are
// read, not inflated.
void BM_DecodeSmallChunks(benchmark::State& state) {
    craft::Bytes stream =
        craft::flushedStream(photoRows(768, 512, 3), 6, Z_DEFAULT_STRATEGY, 8, Z_NO_FLUSH, 1 << 16);
    craft::Bytes png =
        craft::wrap(768, 512, 8, craft::Rgb, stream, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto r = gfx::decodePng(png.data(), png.size());
        if (!std::holds_alternative<gfx::Bitmap>(r)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeSmallChunks)->Arg(1)->Arg(12)->Arg(8192)->Unit(benchmark::kMillisecond);

// zlib's smallest blocks with a sync flush after every row: 16-bit RGBA noise 4096 pixels
// wide, Huffman codes only at memLevel 1, 260 blocks a row.
void BM_DecodeFlushedMemLevel1(benchmark::State& state) {
    std::mt19937 rng(3);
    std::vector<craft::Bytes> rows(64, craft::Bytes(1 + 4096 * 8));
    for (auto& row : rows)
        for (std::size_t i = 1; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(rng());
    craft::Bytes png =
        craft::wrap(4096, 64, 16, craft::Rgba,
                    craft::flushedStream(rows, 6, Z_HUFFMAN_ONLY, 1, Z_SYNC_FLUSH, 1 << 16));
    for (auto _ : state) {
        auto r = gfx::decodePng(png.data(), png.size());
        if (!std::holds_alternative<gfx::Bitmap>(r)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeFlushedMemLevel1)->Unit(benchmark::kMillisecond);

// The photograph as libpng writes it with a flush after every row, Huffman codes only at memLevel
// 1 and an output buffer of range(0) bytes, which is also its IDAT chunk size: at 7 bytes, the
// least zlib allows, each flush's empty block comes up to 4 times, and the 2 MiB file has its
// blocks counted.
void BM_DecodeFlushedPhotograph(benchmark::State& state) {
    auto buffer = static_cast<std::size_t>(state.range(0));
    craft::Bytes stream =
        craft::flushedStream(photoRows(768, 512, 3), 6, Z_HUFFMAN_ONLY, 1, Z_SYNC_FLUSH, buffer);
    craft::Bytes png = craft::wrap(768, 512, 8, craft::Rgb, stream, buffer);
    for (auto _ : state) {
        auto r = gfx::decodePng(png.data(), png.size());
        if (!std::holds_alternative<gfx::Bitmap>(r)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DecodeFlushedPhotograph)->Arg(7)->Arg(8192)->Unit(benchmark::kMillisecond);

// An 8x8 image behind 80 MiB of empty chunks, some 7 million: the most a file within the size
// limit holds, each a header and a CRC for libpng. Range 0: IDAT chunks, or skipped ones.
void BM_DecodeBehindEmptyChunks(benchmark::State& state) {
    craft::Bytes png =
        craft::emptyChunksThen8x8(state.range(0) ? "vrNm" : "IDAT", (std::size_t{80} << 20) - 1);
    state.SetLabel(state.range(0) ? "skipped" : "IDAT");
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::decodePng(png.data(), png.size()));
}
BENCHMARK(BM_DecodeBehindEmptyChunks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
