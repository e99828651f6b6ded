#pragma once

#include "Picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

// A CPU stand-in for the OpenGL renderer, for tests: flattens a picture of bitmaps, translations
// and groups into an RGB frame, bitmaps blended with their alpha over a black background.
// Facility coordinates as the window uses them: origin at the centre, y up, bitmaps centred on
// their origin. Pixels are sampled at their centres with nearest texels, like GL_NEAREST.
namespace compose {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3, top row first

    const std::uint8_t* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    3];
    }
};

namespace detail {

inline std::uint8_t blend(std::uint8_t src, std::uint8_t dst, std::uint8_t alpha) {
    float a = static_cast<float>(alpha) / 255.0f;
    float v = static_cast<float>(src) * a + static_cast<float>(dst) * (1.0f - a);
    return static_cast<std::uint8_t>(std::lround(v));
}

inline void blit(Frame& f, const gfx::Bitmap& b, float ox, float oy) {
    // The bitmap's left and top edges in window pixels (x right, y down).
    float left = ox - static_cast<float>(b.width) / 2 + static_cast<float>(f.width) / 2;
    float top = static_cast<float>(f.height) / 2 - (oy + static_cast<float>(b.height) / 2);
    int x0 = std::max(0, static_cast<int>(std::floor(left)));
    int y0 = std::max(0, static_cast<int>(std::floor(top)));
    int x1 = std::min(f.width, static_cast<int>(std::ceil(left + static_cast<float>(b.width))));
    int y1 = std::min(f.height, static_cast<int>(std::ceil(top + static_cast<float>(b.height))));
    for (int y = y0; y < y1; ++y) {
        float v = static_cast<float>(y) + 0.5f - top;
        if (v < 0 || v >= static_cast<float>(b.height)) continue;
        auto ty = static_cast<std::size_t>(v);
        for (int x = x0; x < x1; ++x) {
            float u = static_cast<float>(x) + 0.5f - left;
            if (u < 0 || u >= static_cast<float>(b.width)) continue;
            auto tx = static_cast<std::size_t>(u);
            const std::uint8_t* s = &b.rgba[(ty * static_cast<std::size_t>(b.width) + tx) * 4];
            std::uint8_t* d =
                &f.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) +
                        static_cast<std::size_t>(x)) *
                       3];
            for (int c = 0; c < 3; ++c)
                d[c] = blend(s[c], d[c], s[3]);
        }
    }
}

inline void draw(Frame& f, const gfx::Picture& p, float ox, float oy) {
    std::visit(
        [&](const auto& n) {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, gfx::Blank>) {
            } else if constexpr (std::is_same_v<N, gfx::Translate>) {
                draw(f, n.picture, ox + n.dx, oy + n.dy);
            } else if constexpr (std::is_same_v<N, gfx::Pictures>) {
                for (const auto& q : n.pictures)
                    draw(f, q, ox, oy);
            } else if constexpr (std::is_same_v<N, gfx::BitmapPic>) {
                if (n.bitmap) blit(f, *n.bitmap, ox, oy);
            } else {
                throw std::invalid_argument("compose: only bitmaps, translations and groups");
            }
        },
        p.node());
}

} // namespace detail

inline Frame composeFrame(const gfx::Picture& p, int width = 640, int height = 480) {
    Frame f{width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 3, 0)};
    detail::draw(f, p, 0, 0);
    return f;
}

// The largest difference of one channel between two frames of equal size.
inline int maxChannelDifference(const Frame& a, const Frame& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return worst;
}

// Window pixels (x right, y down) where two frames differ by more than `tolerance`, as a
// bounding box {x0, y0, x1, y1} (x1, y1 exclusive); all -1 when they agree.
struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool empty() const { return x0 < 0; }
};
inline Box differenceBox(const Frame& a, const Frame& b, int tolerance = 1) {
    Box box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = b.at(x, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(int(p[c]) - int(q[c])) > tolerance;
            if (!differs) continue;
            if (box.empty()) box = {x, y, x + 1, y + 1};
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    return box;
}

} // namespace compose
