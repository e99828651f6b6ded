#include "Png.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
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
// No chunk we read needs more than a palette; a larger claimed length is refused at its header.
constexpr png_alloc_size_t kMaxChunkAlloc = std::size_t{1} << 20;
// Reading stops here whatever the chunks say: the largest image stored without compression
// stays below it, endless runs of skipped chunks or empty deflate blocks do not.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{80} << 20;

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

    bool read(std::uint8_t* out, std::size_t n) {
        if (file) return std::fread(out, 1, n, file) == n;
        if (n > size - pos) return false;
        if (n) std::memcpy(out, data + pos, n);
        pos += n;
        return true;
    }
    bool rewind() {
        pos = 0;
        return !file || std::fseek(file, 0, SEEK_SET) == 0;
    }
};

// libpng reports errors by calling us; we longjmp back to the setjmp of the stage that is
// running. Only plain C data lives in the stage functions, so the jump skips no destructor.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Source* src = nullptr;
    std::uint64_t consumed = 0;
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

void onRead(png_structp png, png_bytep out, png_size_t n) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    st->consumed += n;
    if (st->consumed > kMaxFileBytes) png_error(png, "file is too large");
    if (!st->src->read(out, n)) png_error(png, "file is truncated");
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
    png_set_chunk_malloc_max(st->png, kMaxChunkAlloc);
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

bool readRows(ReadState* st, png_bytepp rows) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_read_image(st->png, rows);
    png_read_end(st->png, nullptr); // checks the chunks after the pixels: a cut file fails here
    return true;
}

// Reads the whole stream to its end, each row into the same scratch row and unconverted: every
// fault that refuses an image lies in the chunks, the deflate data or the row filters. With no
// interlace handling, each Adam7 pass comes as a smaller image of its own.
bool verifyStream(ReadState* st, png_bytep scratch, png_uint_32 w, png_uint_32 h) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    bool interlaced = png_get_interlace_type(st->png, st->info) != PNG_INTERLACE_NONE;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        png_uint_32 rows = h;
        if (interlaced) rows = PNG_PASS_COLS(w, pass) == 0 ? 0 : PNG_PASS_ROWS(h, pass);
        for (png_uint_32 y = 0; y < rows; ++y)
            png_read_row(st->png, scratch, nullptr);
    }
    png_read_end(st->png, nullptr);
    return true;
}

// One decoder per pass over the file; the caller has checked the signature.
struct Pass {
    ReadState st;
    explicit Pass(Source& src) { st.src = &src; }
    ~Pass() { finish(&st); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    bool begin(png_uint_32* w, png_uint_32* h) { return start(&st) && readInfo(&st, w, h); }
    PngError failure() const { return PngError{st.error[0] ? st.error : "libpng could not start"}; }
};

PngResult readBitmap(Pass& p, png_uint_32 w, png_uint_32 h) {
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
    if (!readRows(&p.st, rows.data())) return p.failure();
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
        if (!verifyStream(&p.st, scratch.data(), w, h)) return p.failure();
    }
    // Sound to its end: decode again, for real.
    if (!src.rewind() || !readSignature(src)) return PngError{"cannot read the file again"};
    Pass p(src);
    png_uint_32 w2 = 0, h2 = 0;
    if (!p.begin(&w2, &h2)) return p.failure();
    if (w2 != w || h2 != h) return PngError{"file changed while read"};
    return readBitmap(p, w, h);
}

} // namespace

PngResult decodePng(const std::uint8_t* data, std::size_t size) {
    Source src;
    src.data = data;
    src.size = data ? size : 0;
    return decodeSource(src);
}

PngResult decodePngFile(const std::string& path) {
    // Checked before opening: opening a FIFO would wait for a writer.
    struct stat sb {};
    if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode))
        return PngError{"not a readable file"};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return PngError{"cannot open the file"};
    Source src;
    src.file = f.get();
    return decodeSource(src);
}

} // namespace gfx
