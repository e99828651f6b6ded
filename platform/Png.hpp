#pragma once

#include "Picture.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

// PNG decoding to RGBA bitmaps. Every failure (no file, not a file, not a PNG, a broken or
// truncated stream, an image too large to hold) comes back as a value; nothing aborts.
namespace gfx {

struct PngError {
    std::string reason;
};

using PngResult = std::variant<Bitmap, PngError>;

// Accepts grey, grey+alpha, RGB, RGBA and indexed colour (tRNS becomes alpha) at any bit depth
// libpng reads; 16-bit samples are cut to 8 and opaque images get alpha 255.
PngResult decodePng(const std::uint8_t* data, std::size_t size);
PngResult decodePngFile(const std::string& path);

} // namespace gfx
