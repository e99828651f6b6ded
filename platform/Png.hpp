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

// What a decode read, over all its passes: every byte (signatures included), the data of IDAT
// chunks among them (the deflate stream, without chunk headers and CRCs), and the deflate
// blocks the block check walked (files over 1 MiB only).
struct PngReadCount {
    std::uint64_t bytes = 0;
    std::uint64_t idatBytes = 0;
    std::uint64_t blocks = 0;
};

// Accepts grey, grey+alpha, RGB, RGBA and indexed colour (tRNS becomes alpha) at any bit depth
// libpng reads; 16-bit samples are cut to 8 and opaque images get alpha 255. Chunks other than
// IHDR, PLTE, tRNS, IDAT and IEND are skipped unread, whatever their size, so a fault in one does
// not refuse the image; an unknown critical chunk anywhere does.
//
// The work is bounded by the image, not by the file: a file over 80 MiB is refused (which also
// bounds how many chunks it holds), and so is a deflate stream larger than any sane encoder
// makes of the rows decoded so far (about 9/8 of their bytes, plus 25 bytes a row and 9 KiB),
// or one that goes on after the last row. Only the stream counts, not how it is cut into IDAT
// chunks; both are seen as the bytes are handed to libpng, before it inflates them; `count`
// reports them. In a file over 1 MiB the stream's deflate blocks are counted too, just ahead of
// libpng: more than one per 127 bytes of the rows reached, 5 per row and 16 (empty blocks cost
// inflate time and fit the byte bound) refuse the file at once. An image read twice is counted
// once.
PngResult decodePng(const std::uint8_t* data, std::size_t size, PngReadCount* count = nullptr);
// Reads the file as a stream: the signature is checked before anything more is read. A path that
// is not a regular file when opened (a folder, a FIFO) is refused without waiting.
PngResult decodePngFile(const std::string& path, PngReadCount* count = nullptr);

} // namespace gfx
