#include "Png.hpp"

#include <png.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace gfx {

namespace {

// Sprite files are untrusted: every limit below is checked before the memory or time it guards
// is spent. The largest sprite is 640x480; nothing we ship comes near these.
constexpr png_uint_32 kMaxSide = 4096;
// Decoding costs time in proportion to the samples (a Paeth filter over 16-bit RGBA is the
// slowest), so they are bounded too: 4096x4096 of 8-bit RGBA fits, of 16-bit RGBA does not.
constexpr std::size_t kMaxSampleBytes = std::size_t{64} << 20;
// Above this many bytes of RGBA, the stream is first read to its end into a single scratch row,
// so a file that turns out broken near its end never gets its full buffer.
constexpr std::size_t kDirectDecodeBytes = std::size_t{16} << 20;
// A larger file is refused, and no pass reads past this offset should the file grow meanwhile.
// The largest image stored without compression stays below it.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{80} << 20;

// The deflate stream may cost no more than the image it holds. libpng inflates as it is handed
// bytes, so the IDAT data handed to it is bounded by the raw rows (filter byte and samples)
// decoded so far, counting the row in progress:
// - per raw byte, 9/8: stored blocks cost a little over 1, and an encoder that only uses fixed
//   codes spends 9 bits on half of the byte values;
// - per row, 25: a flush ends the block in progress (a short stored one costs 5 bytes more than
//   its data) and adds an empty stored block (5). When that block fills zlib's output buffer,
//   the next call adds another: up to 2 a row with any buffer, 3 with 8 to 10 bytes, 4 with 7,
//   the least zlib allows. libpng takes 6 too, where up to 7 come: such rows stay refused;
// - once, libpng's read-ahead (it asks for up to PNG_IDAT_READ_SIZE bytes whenever its input is
//   used up) and the zlib header, a block's code tables and a code cut by the end of a read.
// Chunk headers and CRCs are not counted: libpng inflates none of them, and the file size limit
// bounds how many a file holds (7 million empty IDAT chunks cost a quarter of a second, as many
// as the same number of skipped chunks and about what the largest image takes).
// Sane encoders stay far below; a run of empty blocks before the pixels is refused after the
// margin, and no bytes are handed out that would only make inflate walk through them.
constexpr std::uint64_t kPerRow = 25;
constexpr std::uint64_t kMargin = PNG_IDAT_READ_SIZE + 1024;
// Once the last row is complete, only the end of the stream may follow: the end of the last
// block (2), the empty stored blocks of a flush (5 each, up to 4) and an empty final one, and
// the Adler-32 (4). libpng looks for the end of the stream by inflating whatever follows, so a
// stream that goes on is refused here rather than inflated to its end.
constexpr std::uint64_t kTail = 64;

// Byte counts cannot tell stored data from empty deflate blocks, which cost inflate time (a
// dynamic one rebuilds its code tables: some 600 ns) and give nothing. So the stream of a file
// over 1 MiB is also inflated as it is handed to libpng, into a small buffer and a block at a
// time, and its blocks are counted against the rows their output has reached (the one begun
// included):
// - per raw byte, 1/127: zlib ends a block every lit_bufsize - 1 symbols, 127 at memLevel 1
//   (the least), each symbol a byte or more; its stored blocks hold more. Other encoders
//   (libdeflate, miniz, stb, Go, zopfli) make far larger blocks;
// - per row, 5: a flush after each row ends the block in progress (one more block for the
//   row's last bytes) and adds an empty block, stored (sync or full flush) or fixed (partial);
//   zlib repeats the empty one as above, up to 4 empty blocks a row with a 7-byte buffer;
// - once, 16: the last block and the empty ones around a final flush.
// The largest image thus allows some 550 000 blocks, as many as zlib at memLevel 1 makes of it
// flushed through a 7-byte buffer. A smaller file cannot walk for long (some 50 ns a byte of
// empty blocks), so the sprites pay nothing for the check.
constexpr std::uint64_t kBlockCheckBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t kRawPerBlock = 127;
constexpr std::uint64_t kBlocksPerRow = 5;
constexpr std::uint64_t kBlocksOnce = 16;
// A large image is read twice, and only its first pass inflates to count the blocks: that costs
// the second pass a CRC of its IDAT data instead, checked at every MiB of it against the first.
// A file rewritten in between is refused within a MiB of the change: too little to walk for long.
constexpr std::uint64_t kIdatMark = std::uint64_t{1} << 20;

// What we still read: IHDR, PLTE, IDAT and IEND (critical, handled by libpng) and tRNS. The rest
// are known to libpng but change nothing in our pixels (we apply no gamma, colour profile, sBIT
// shift or background), so they are skipped unread rather than parsed and kept. Unknown chunks
// are skipped too.
constexpr png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0"
                                      "pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kSkippedCount = static_cast<int>(sizeof kSkippedChunks / 5);

// Bytes come from memory or from an open file; the verifying pass reads them twice.
struct Source {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    std::FILE* file = nullptr;
    std::uint64_t total = 0; // the file's size when opened
    PngReadCount count;      // over every pass
    // The blocks were counted by a first pass, which kept the CRC of the IDAT data at every MiB
    // of it; the second pass checks that it reads the same.
    bool blocksCounted = false;
    std::uint32_t idatMarks[kMaxFileBytes / kIdatMark + 1] = {};
    int marks = 0;

    bool read(std::uint8_t* out, std::size_t n) {
        if (file) {
            if (std::fread(out, 1, n, file) != n) return false;
        } else {
            if (n > size - pos) return false;
            if (n) std::memcpy(out, data + pos, n);
            pos += n;
        }
        count.bytes += n;
        return true;
    }
    bool rewind() {
        pos = 0;
        return !file || std::fseek(file, 0, SEEK_SET) == 0;
    }
};

// The stream's blocks, counted by an inflater of our own that runs just ahead of libpng's.
struct BlockCheck {
    bool on = false; // for this file, until our inflater finds the stream broken
    bool started = false;
    bool ended = false;
    bool headerDone = false;
    z_stream z{};
    std::uint64_t blocks = 0, out = 0, raw = 0, tail = 0;
    // The raw rows of each pass (one pass unless interlaced), and how far the output has got:
    // the rows reached, the pass and rows left in it, where the next row starts.
    std::uint64_t passRows[7] = {}, passRowBytes[7] = {};
    int passes = 1, pass = 0;
    std::uint64_t rowsLeft = 0, rowsReached = 0, nextRowAt = 0;
    png_byte sink[32768];
};

// libpng reports errors by calling us; we longjmp back to the setjmp of the stage that is
// running. Only plain C data lives in the stage functions, so the jump skips no destructor.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Source* src = nullptr;
    std::uint64_t consumed = 0;
    // The chunk stream as it passes to libpng: the header being read, or what is left of the
    // chunk's data and CRC.
    png_byte head[8] = {};
    int headHave = 0;
    std::uint64_t left = 0;
    bool inIdat = false;
    int chunks = 0;
    std::uint64_t idatBytes = 0; // IDAT data, without chunk headers and CRCs
    // The rows decoded so far, the one in progress included: what the IDAT data is bounded by.
    bool rowsStarted = false;
    bool interlaced = false;
    png_uint_32 height = 0;
    int pixelBits = 0;
    std::uint64_t rawBytes = 0;
    std::uint64_t rows = 0;
    std::uint64_t tailStart = 0;
    bool inTail = false;
    BlockCheck check;
    // Whether this pass keeps or checks the CRCs of the IDAT data; how far it has got.
    bool keepMarks = false, checkMarks = false;
    std::uint64_t idatData = 0;
    uLong idatCrc = 0;
    char error[200] = {};
    char warning[120] = {};
};

void onError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<ReadState*>(png_get_error_ptr(png));
    if (!msg) msg = "libpng error";
    if (st->warning[0])
        std::snprintf(st->error, sizeof st->error, "%s (%s)", msg, st->warning);
    else
        std::snprintf(st->error, sizeof st->error, "%s", msg);
    png_longjmp(png, 1);
}

// Warnings (a bad CRC in a skipped chunk and the like) are not failures and must not reach
// stderr; the last one explains a following error, such as the size limit behind a bad header.
void onWarning(png_structp png, png_const_charp msg) {
    auto* st = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(st->warning, sizeof st->warning, "%s", msg ? msg : "");
}

std::uint32_t load32(const png_byte* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool isLetter(png_byte c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A well-formed chunk type that libpng would have to understand but does not. Malformed types
// are left to libpng, which refuses them itself.
bool unknownCritical(const png_byte* t) {
    if (!std::all_of(t, t + 4, isLetter) || (t[0] & 0x20) != 0) return false;
    for (const char* known : {"IHDR", "PLTE", "IDAT", "IEND"})
        if (std::memcmp(t, known, 4) == 0) return false;
    return true;
}

// The image's raw rows, by Adam7 pass (a single pass without interlace): how many passes, the
// columns and rows of one, and the bytes of a row (its filter byte and samples).
int passCount(bool interlaced) {
    return interlaced ? 7 : 1;
}
png_uint_32 passCols(bool interlaced, png_uint_32 w, int pass) {
    return interlaced ? PNG_PASS_COLS(w, pass) : w;
}
png_uint_32 passRows(bool interlaced, png_uint_32 w, png_uint_32 h, int pass) {
    if (!interlaced) return h;
    return PNG_PASS_COLS(w, pass) == 0 ? 0 : PNG_PASS_ROWS(h, pass);
}
std::uint64_t rawRowBytes(png_uint_32 cols, int pixelBits) {
    return 1 + (std::uint64_t{cols} * static_cast<unsigned>(pixelBits) + 7) / 8;
}

// libpng's own row and pass counters say when it is past the last row and looking for the end
// of the stream; that happens inside the call that reads the last row.
bool pastLastRow(const ReadState* st) {
    if (!st->rowsStarted) return false;
    return png_get_current_pass_number(st->png) >= 7 ||
           (!st->interlaced && png_get_current_row_number(st->png) >= st->height);
}

// Moves on to the next pass that has rows.
void enterNextPass(BlockCheck& c) {
    while (++c.pass < c.passes && c.passRows[c.pass] == 0) {
    }
    if (c.pass < c.passes) c.rowsLeft = c.passRows[c.pass];
}

// Counts the rows whose first byte the output has reached.
void reachRows(BlockCheck& c) {
    while (c.pass < c.passes && c.nextRowAt <= c.out) {
        ++c.rowsReached;
        c.nextRowAt += c.passRowBytes[c.pass];
        if (--c.rowsLeft == 0) enterNextPass(c);
    }
}

void startRows(ReadState* st, png_uint_32 h);

// At the first IDAT data byte, when libpng has read the header. The rows' sizes are the file's
// own, taken before the conversions to RGBA are set up.
void startCheck(ReadState* st) {
    BlockCheck& c = st->check;
    c.started = true;
    if (st->pixelBits == 0) startRows(st, png_get_image_height(st->png, st->info));
    png_uint_32 w = png_get_image_width(st->png, st->info), h = st->height;
    c.passes = passCount(st->interlaced);
    for (int p = 0; p < c.passes; ++p) {
        c.passRows[p] = passRows(st->interlaced, w, h, p);
        c.passRowBytes[p] = rawRowBytes(passCols(st->interlaced, w, p), st->pixelBits);
        c.raw += c.passRows[p] * c.passRowBytes[p];
    }
    c.pass = -1;
    enterNextPass(c);
    reachRows(c);
    if (inflateInit(&c.z) != Z_OK) png_error(st->png, "out of memory");
}

// Inflates IDAT data just before libpng gets it, a block at a time and into a scratch buffer,
// and refuses the file at the first block more than its output needs, or at output past the
// image. A stream our inflater finds broken is left to libpng, which stops no later.
void inflateChecked(ReadState* st, const png_byte* p, std::size_t n) {
    BlockCheck& c = st->check;
    if (!c.started) startCheck(st);
    c.z.next_in = const_cast<png_bytep>(p);
    c.z.avail_in = static_cast<uInt>(n);
    while (c.z.avail_in > 0) {
        if (c.ended) {
            c.tail += c.z.avail_in;
            if (c.tail > kTail) png_error(st->png, "compressed data goes on after the image");
            return;
        }
        // One byte past the image is enough to know it goes on.
        auto room = static_cast<uInt>(std::min<std::uint64_t>(sizeof c.sink, c.raw - c.out + 1));
        c.z.next_out = c.sink;
        c.z.avail_out = room;
        uInt inBefore = c.z.avail_in;
        int r = inflate(&c.z, Z_BLOCK);
        c.out += room - c.z.avail_out;
        if (c.out > c.raw) png_error(st->png, "compressed data goes on after the image");
        if (r == Z_MEM_ERROR) png_error(st->png, "out of memory");
        if (r == Z_STREAM_END) {
            c.ended = true;
            continue;
        }
        if (r != Z_OK) {
            c.on = false;
            return;
        }
        if (c.z.data_type & 128) {
            // The first stop is after the zlib header; each later one ends a block.
            if (!c.headerDone) {
                c.headerDone = true;
            } else {
                ++c.blocks;
                ++st->src->count.blocks;
                reachRows(c);
                if (c.blocks > c.out / kRawPerBlock + kBlocksPerRow * c.rowsReached + kBlocksOnce)
                    png_error(st->png, "more deflate blocks than the image needs");
            }
        } else if (c.z.avail_in == inBefore && c.z.avail_out == room) {
            return;
        }
    }
}

// Keeps, or checks against those kept, the CRC of the IDAT data at every MiB of it.
void markIdat(ReadState* st, const png_byte* p, std::size_t n) {
    Source& src = *st->src;
    while (n > 0) {
        std::uint64_t toMark = kIdatMark - st->idatData % kIdatMark;
        auto k = static_cast<std::size_t>(std::min<std::uint64_t>(n, toMark));
        st->idatCrc = crc32(st->idatCrc, p, static_cast<uInt>(k));
        st->idatData += k;
        p += k;
        n -= k;
        if (st->idatData % kIdatMark != 0) break;
        auto i = static_cast<int>(st->idatData / kIdatMark) - 1;
        if (i >= static_cast<int>(std::size(src.idatMarks))) break;
        if (st->keepMarks) {
            src.idatMarks[i] = static_cast<std::uint32_t>(st->idatCrc);
            src.marks = i + 1;
        } else if (i >= src.marks || src.idatMarks[i] != static_cast<std::uint32_t>(st->idatCrc)) {
            png_error(st->png, "file changed while read");
        }
    }
}

// Follows the chunks in the bytes just handed to libpng and refuses the file as soon as they
// cost more than the image: libpng has not seen them yet.
void observe(ReadState* st, const png_byte* p, std::size_t n) {
    if (!st->inTail && pastLastRow(st)) {
        st->inTail = true;
        st->tailStart = st->idatBytes;
    }
    std::uint64_t idatBefore = st->idatBytes;
    while (n > 0) {
        if (st->left == 0) {
            std::size_t k = std::min<std::size_t>(n, sizeof st->head - st->headHave);
            std::memcpy(st->head + st->headHave, p, k);
            st->headHave += static_cast<int>(k);
            p += k;
            n -= k;
            if (st->headHave < 8) break;
            st->headHave = 0;
            // The first chunk has passed libpng's checks: a file of the wrong kind is refused
            // for what it is, a PNG over the size limit before any more of it is read.
            if (++st->chunks == 2 && st->src->total > kMaxFileBytes)
                png_error(st->png, "file is too large");
            if (unknownCritical(st->head + 4)) png_error(st->png, "unhandled critical chunk");
            st->inIdat = std::memcmp(st->head + 4, "IDAT", 4) == 0;
            st->left = std::uint64_t{load32(st->head)} + 4;
            continue;
        }
        std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, st->left));
        if (st->inIdat && st->left > 4) {
            auto data = static_cast<std::size_t>(std::min<std::uint64_t>(k, st->left - 4));
            st->idatBytes += data;
            if (st->check.on) inflateChecked(st, p, data);
            if (st->keepMarks || st->checkMarks) markIdat(st, p, data);
        }
        st->left -= k;
        p += k;
        n -= k;
    }
    st->src->count.idatBytes += st->idatBytes - idatBefore;
    if (st->inTail) {
        if (st->idatBytes - st->tailStart > kTail)
            png_error(st->png, "compressed data goes on after the image");
    } else if (st->idatBytes > st->rawBytes + st->rawBytes / 8 + kPerRow * st->rows + kMargin) {
        png_error(st->png, "compressed data larger than the image needs");
    }
}

void onRead(png_structp png, png_bytep out, png_size_t n) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    st->consumed += n;
    if (st->consumed > kMaxFileBytes) png_error(png, "file is too large");
    if (!st->src->read(out, n)) png_error(png, "file is truncated");
    observe(st, out, n);
}

bool start(ReadState* st) {
    st->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, st, onError, onWarning);
    if (!st->png) return false;
    st->info = png_create_info_struct(st->png);
    if (!st->info) return false;
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_set_read_fn(st->png, st, onRead);
    png_set_sig_bytes(st->png, 8); // the caller has read and checked them
    png_set_user_limits(st->png, kMaxSide, kMaxSide);
    // libpng refuses a chunk longer than this at its header, even one it would skip unread. The
    // chunks it does read check their own lengths (IHDR, PLTE, tRNS), so a skipped chunk of any
    // size within the file does not refuse a sound image.
    png_set_chunk_malloc_max(st->png, kMaxFileBytes);
    png_set_chunk_cache_max(st->png, 8);
    // On read, libpng only warns about "benign" faults by default, and then goes on: an
    // over-long chunk would still be read. Here every such fault refuses the file. A bad CRC in
    // an ancillary chunk stays a warning: the chunk is skipped either way.
    png_set_benign_errors(st->png, 0);
    png_set_keep_unknown_chunks(st->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(st->png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedCount);
    return true;
}

void finish(ReadState* st) {
    if (st->check.started) inflateEnd(&st->check.z);
    st->check.started = false;
    if (st->png) png_destroy_read_struct(&st->png, st->info ? &st->info : nullptr, nullptr);
    st->png = nullptr;
    st->info = nullptr;
}

bool readInfo(ReadState* st, png_uint_32* w, png_uint_32* h) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_read_info(st->png, st->info);
    *w = png_get_image_width(st->png, st->info);
    *h = png_get_image_height(st->png, st->info);
    return true;
}

// Sets up the conversion to 8-bit RGBA.
bool convertToRgba(ReadState* st) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    int depth = png_get_bit_depth(st->png, st->info);
    int type = png_get_color_type(st->png, st->info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st->png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(st->png);
    if (png_get_valid(st->png, st->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(st->png);
    if (depth == 16) png_set_strip_16(st->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(st->png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(st->png, st->info, PNG_INFO_tRNS))
        png_set_filler(st->png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(st->png);
    png_read_update_info(st->png, st->info);
    png_uint_32 w = png_get_image_width(st->png, st->info);
    if (png_get_rowbytes(st->png, st->info) != static_cast<png_size_t>(w) * 4)
        png_error(st->png, "cannot convert the image to RGBA");
    return true;
}

// Before the conversions are set up, so that the channels and depth are the file's own.
void startRows(ReadState* st, png_uint_32 h) {
    st->interlaced = png_get_interlace_type(st->png, st->info) != PNG_INTERLACE_NONE;
    st->height = h;
    st->pixelBits = png_get_channels(st->png, st->info) * png_get_bit_depth(st->png, st->info);
}

// Counts a row of `cols` pixels in the bound, before libpng reads it.
void beginRow(ReadState* st, png_uint_32 cols) {
    st->rawBytes += rawRowBytes(cols, st->pixelBits);
    ++st->rows;
    st->rowsStarted = true;
}

// Row by row, as png_read_image would, so that the bound knows each row before libpng reads it.
// Rows outside an Adam7 pass are filled in by libpng without reading anything.
bool readRows(ReadState* st, png_bytepp rows, png_uint_32 w, png_uint_32 h) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    for (int pass = 0; pass < passCount(st->interlaced); ++pass) {
        png_uint_32 cols = passCols(st->interlaced, w, pass);
        for (png_uint_32 y = 0; y < h; ++y) {
            if (cols != 0 && (!st->interlaced || PNG_ROW_IN_INTERLACE_PASS(y, pass)))
                beginRow(st, cols);
            png_read_row(st->png, rows[y], nullptr);
        }
    }
    png_read_end(st->png, nullptr); // checks the chunks after the pixels: a cut file fails here
    return true;
}

// Reads the whole stream to its end, each row into the same scratch row and unconverted: every
// fault that refuses an image lies in the chunks, the deflate data or the row filters. With no
// interlace handling, each Adam7 pass comes as a smaller image of its own.
bool verifyStream(ReadState* st, png_bytep scratch, png_uint_32 w, png_uint_32 h) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    startRows(st, h);
    for (int pass = 0; pass < passCount(st->interlaced); ++pass) {
        png_uint_32 rows = passRows(st->interlaced, w, h, pass);
        for (png_uint_32 y = 0; y < rows; ++y) {
            beginRow(st, passCols(st->interlaced, w, pass));
            png_read_row(st->png, scratch, nullptr);
        }
    }
    png_read_end(st->png, nullptr);
    return true;
}

// One decoder per pass over the file; the caller has checked the signature.
struct Pass {
    ReadState st;
    explicit Pass(Source& src) {
        st.src = &src;
        st.check.on = src.total > kBlockCheckBytes && !src.blocksCounted;
        st.checkMarks = src.blocksCounted;
    }
    ~Pass() { finish(&st); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    bool begin(png_uint_32* w, png_uint_32* h) { return start(&st) && readInfo(&st, w, h); }
    PngError failure() const { return PngError{st.error[0] ? st.error : "libpng could not start"}; }
};

PngResult readBitmap(Pass& p, png_uint_32 w, png_uint_32 h) {
    startRows(&p.st, h);
    if (!convertToRgba(&p.st)) return p.failure();
    Bitmap out;
    std::vector<png_bytep> rows;
    try {
        out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        rows.resize(h);
    } catch (const std::bad_alloc&) {
        return PngError{"image too large"};
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = out.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    if (!readRows(&p.st, rows.data(), w, h)) return p.failure();
    return out;
}

bool readSignature(Source& src) {
    std::uint8_t sig[8];
    return src.read(sig, sizeof sig) && png_sig_cmp(sig, 0, sizeof sig) == 0;
}

PngResult decodeSource(Source& src) {
    if (!readSignature(src)) return PngError{"not a PNG file"};
    png_uint_32 w = 0, h = 0;
    {
        Pass p(src);
        if (!p.begin(&w, &h)) return p.failure();
        // libpng has refused larger sides by now; this is what the rest relies on.
        if (w > kMaxSide || h > kMaxSide) return PngError{"image larger than 4096 pixels"};
        std::size_t rowBytes = png_get_rowbytes(p.st.png, p.st.info);
        if (rowBytes * h > kMaxSampleBytes) return PngError{"image data larger than 64 MiB"};
        if (static_cast<std::size_t>(w) * h * 4 <= kDirectDecodeBytes) return readBitmap(p, w, h);
        std::vector<png_byte> scratch(rowBytes);
        p.st.keepMarks = p.st.check.on;
        if (!verifyStream(&p.st, scratch.data(), w, h)) return p.failure();
        src.blocksCounted = p.st.check.on;
    }
    // Sound to its end: decode again, for real.
    if (!src.rewind() || !readSignature(src)) return PngError{"cannot read the file again"};
    Pass p(src);
    png_uint_32 w2 = 0, h2 = 0;
    if (!p.begin(&w2, &h2)) return p.failure();
    if (w2 != w || h2 != h) return PngError{"file changed while read"};
    return readBitmap(p, w, h);
}

PngResult decodeCounted(Source& src, PngReadCount* count) {
    PngResult r = decodeSource(src);
    if (count) *count = src.count;
    return r;
}

} // namespace

PngResult decodePng(const std::uint8_t* data, std::size_t size, PngReadCount* count) {
    Source src;
    src.data = data;
    src.size = data ? size : 0;
    src.total = src.size;
    return decodeCounted(src, count);
}

PngResult decodePngFile(const std::string& path, PngReadCount* count) {
    // Opened without waiting (a FIFO would wait for a writer), then checked as opened: whatever
    // the path names by now, only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return PngError{"not a readable file"};
    struct stat sb {};
    int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = nullptr;
    if (::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && flags != -1 &&
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return PngError{"not a readable file"};
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(file, &std::fclose);
    Source src;
    src.file = f.get();
    src.total = static_cast<std::uint64_t>(sb.st_size);
    return decodeCounted(src, count);
}

} // namespace gfx
