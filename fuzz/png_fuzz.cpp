// libFuzzer target for the PNG decoder: any bytes at all must come back as a bitmap within the
// size limit or as an error value, never as a crash, a leak or undefined behaviour.
//
// libpng is the system's uninstrumented library, so coverage only grows inside our wrapper. To
// get mutations past the chunk CRCs into libpng's deeper paths all the same, the mutator
// recomputes them, except now and then so that bad CRCs stay covered.

#include "Png.hpp"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <variant>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

std::uint32_t load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void fixCrcs(std::uint8_t* data, std::size_t size) {
    std::size_t pos = 8;
    while (pos + 12 <= size) {
        std::uint32_t length = load32(data + pos);
        if (length > size - pos - 12) return;
        auto crc = static_cast<std::uint32_t>(crc32(0, data + pos + 4, length + 4));
        std::uint8_t* out = data + pos + 8 + length;
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        pos += 12 + std::size_t{length};
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 != 0) fixCrcs(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gfx::PngResult r = gfx::decodePng(data, size);
    if (const auto* b = std::get_if<gfx::Bitmap>(&r)) {
        bool sane = b->width >= 1 && b->height >= 1 && b->width <= 4096 && b->height <= 4096 &&
                    b->rgba.size() == static_cast<std::size_t>(b->width) * b->height * 4;
        if (!sane) __builtin_trap();
    }
    return 0;
}
