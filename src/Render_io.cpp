#include "Png.hpp"
#include "Render.hpp"

#include <memory>
#include <variant>

namespace vorn {

gfx::Picture loadPng(const std::string& path) {
    auto decoded = gfx::decodePngFile(path);
    auto* bmp = std::get_if<gfx::Bitmap>(&decoded);
    if (!bmp) fatal("Unable to find file: " + path);
    auto shared = std::make_shared<const gfx::Bitmap>(std::move(*bmp));
    // The facility centres bitmaps; moving by half the size puts the top-left corner at the origin.
    float w = static_cast<float>(shared->width);
    float h = static_cast<float>(shared->height);
    return gfx::translate(w / 2, -(h / 2), gfx::bitmap(std::move(shared)));
}

} // namespace vorn
