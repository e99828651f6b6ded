#pragma once

#include "Picture.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

// PNG decoding to RGBA bitmaps. Every failure (no file, not a file, not a PNG, a broken or
// truncated stream, an image over 4096 pixels a side) comes back as a value; nothing aborts.
// Files are untrusted: a refused one costs little time and memory whatever it claims.
namespace gfx {

struct PngError {
    std::string reason;
};

using PngResult = std::variant<Bitmap, PngError>;

// Accepts grey, grey+alpha, RGB, RGBA and indexed colour (tRNS becomes alpha) at any bit depth
// libpng reads; 16-bit samples are cut to 8 and opaque images get alpha 255. Chunks other than
// IHDR, PLTE, tRNS, IDAT and IEND are skipped unread, so a fault in one does not refuse the image.
PngResult decodePng(const std::uint8_t* data, std::size_t size);
// Reads the file as a stream: the signature is checked before anything more is read.
PngResult decodePngFile(const std::string& path);

} // namespace gfx
