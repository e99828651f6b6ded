/*
 * Writes canvases out as PNG files through libpng, and paints character-grid art onto canvases
 * through a legend. writePng reports every failure by returning false rather than throwing.
 */
#include "Canvas.hpp"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <memory>

namespace art {

// Each character of row j becomes a scale by scale block at column i. Characters that the legend
// gives no colour for leave the canvas untouched.
void stamp(Canvas& c, int x, int y, const std::vector<std::string>& rows, const Legend& legend,
           int scale) {
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < rows[j].size(); ++i) {
            const Rgba* col = legend.find(rows[j][i]);
            if (!col) continue;
            c.fillRect(x + static_cast<int>(i) * scale, y + static_cast<int>(j) * scale, scale,
                       scale, *col);
        }
}

// Always 8-bit RGBA, fixed filters and zlib level, no time or text chunks: the same canvas
// gives the same file on every run.
bool writePng(const Canvas& c, const std::string& path) {
    // The file is closed by fclose on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The row pointers aim straight into the canvas's pixel storage, one per row at offset j *
    // width, so no copy is made.
    std::vector<png_bytep> rows(static_cast<std::size_t>(c.height()));
    auto& px = const_cast<std::vector<Rgba>&>(c.pixels());
    for (int j = 0; j < c.height(); ++j)
        rows[static_cast<std::size_t>(j)] =
            reinterpret_cast<png_bytep>(px.data() + static_cast<std::size_t>(j * c.width()));
    // libpng reports errors by jumping back here with a nonzero value; the structs are then freed
    // and false is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_compression_level(png, Z_BEST_COMPRESSION);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(c.width()),
                 static_cast<png_uint_32>(c.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace art
