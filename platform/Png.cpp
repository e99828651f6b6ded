#include "Png.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

namespace gfx {

namespace {

// libpng reports errors by calling us; we longjmp back to the setjmp of the stage that is
// running. Only plain C data lives in the stage functions, so the jump skips no destructor.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    char error[200] = {};
};

void onError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(st->error, sizeof st->error, "%s", msg ? msg : "libpng error");
    png_longjmp(png, 1);
}

// Warnings (odd colour profiles and the like) are not failures and must not reach stderr.
void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t n) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    if (n > st->size - st->pos) png_error(png, "file is truncated");
    std::memcpy(out, st->data + st->pos, n);
    st->pos += n;
}

// Reads the header and sets up the conversion to 8-bit RGBA.
bool readHeader(ReadState* st, png_uint_32* w, png_uint_32* h) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_set_read_fn(st->png, st, onRead);
    png_read_info(st->png, st->info);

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

    *w = png_get_image_width(st->png, st->info);
    *h = png_get_image_height(st->png, st->info);
    if (png_get_rowbytes(st->png, st->info) != static_cast<png_size_t>(*w) * 4)
        png_error(st->png, "cannot convert the image to RGBA");
    return true;
}

bool readRows(ReadState* st, png_bytepp rows) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_read_image(st->png, rows);
    png_read_end(st->png, nullptr); // checks the chunks after the pixels: a cut file fails here
    return true;
}

PngResult decodeWith(ReadState& st) {
    png_uint_32 w = 0, h = 0;
    if (!readHeader(&st, &w, &h)) return PngError{st.error};

    Bitmap out;
    std::vector<png_bytep> rows;
    try {
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        rows.resize(h);
    } catch (const std::bad_alloc&) {
        return PngError{"image too large"};
    }
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = out.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    if (!readRows(&st, rows.data())) return PngError{st.error};
    return out;
}

} // namespace

PngResult decodePng(const std::uint8_t* data, std::size_t size) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return PngError{"not a PNG file"};
    ReadState st;
    st.data = data;
    st.size = size;
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, onError, onWarning);
    if (!st.png) return PngError{"libpng could not start"};
    st.info = png_create_info_struct(st.png);
    if (!st.info) {
        png_destroy_read_struct(&st.png, nullptr, nullptr);
        return PngError{"libpng could not start"};
    }
    PngResult r = decodeWith(st);
    png_destroy_read_struct(&st.png, &st.info, nullptr);
    return r;
}

PngResult decodePngFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return PngError{"not a readable file"};
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return PngError{"not a readable file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return PngError{"cannot open the file"};
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::exception&) {
        return PngError{"file too large"};
    }
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return PngError{"cannot read the file"};
    return decodePng(bytes.data(), bytes.size());
}

} // namespace gfx
