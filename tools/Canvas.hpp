#pragma once

// A tiny RGBA raster and the handful of drawing operations the sprites are made of. Everything
// is integer pixels and deterministic: texture "noise" is a hash of the position, never a
// random generator, so the tool writes the same bytes every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr Rgba rgb(std::uint32_t hex, std::uint8_t a = 255) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), a};
}
inline Rgba withAlpha(Rgba c, int a) {
    c.a = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
    return c;
}
// Linear mix of two colours, t in [0, 1] from a to b.
inline Rgba mix(Rgba a, Rgba b, float t) {
    auto m = [t](int x, int y) {
        return static_cast<std::uint8_t>(
            std::lround(static_cast<float>(x) + (static_cast<float>(y - x)) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
// Brighter (k > 1) or darker (k < 1) without touching alpha.
inline Rgba shade(Rgba c, float k) {
    auto s = [k](int x) {
        return static_cast<std::uint8_t>(
            std::clamp(std::lround(static_cast<float>(x) * k), 0L, 255L));
    };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// Position hash in [0, 1): the grain of stone, moss and sand.
inline float hash01(int x, int y, int seed = 0) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}
// Smooth value noise over cells of the given size, in [0, 1).
inline float noise(int x, int y, int cell, int seed = 0) {
    int cx = x >= 0 ? x / cell : (x - cell + 1) / cell;
    int cy = y >= 0 ? y / cell : (y - cell + 1) / cell;
    float fx = static_cast<float>(x - cx * cell) / static_cast<float>(cell);
    float fy = static_cast<float>(y - cy * cell) / static_cast<float>(cell);
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = hash01(cx, cy, seed), b = hash01(cx + 1, cy, seed);
    float c = hash01(cx, cy + 1, seed), d = hash01(cx + 1, cy + 1, seed);
    float top = a + (b - a) * s(fx), bot = c + (d - c) * s(fx);
    return top + (bot - top) * s(fy);
}
// 4x4 ordered dither threshold in (0, 1): soft shading with crisp pixels.
inline float bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (static_cast<float>(m[y & 3][x & 3]) + 0.5f) / 16.0f;
}

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Rgba fill = {})
        : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), fill) {}

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgba get(int x, int y) const { return inside(x, y) ? px_[idx(x, y)] : Rgba{}; }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) px_[idx(x, y)] = c;
    }
    // Source-over compositing.
    void blend(int x, int y, Rgba c) {
        if (!inside(x, y) || c.a == 0) return;
        Rgba& d = px_[idx(x, y)];
        if (c.a == 255 || d.a == 0) {
            d = c;
            return;
        }
        float sa = c.a / 255.0f, da = d.a / 255.0f;
        float oa = sa + da * (1 - sa);
        auto ch = [&](int s, int dd) {
            return static_cast<std::uint8_t>(std::lround(
                (static_cast<float>(s) * sa + static_cast<float>(dd) * da * (1 - sa)) / oa));
        };
        d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b),
             static_cast<std::uint8_t>(std::lround(oa * 255))};
    }
    const std::vector<Rgba>& pixels() const { return px_; }
    std::vector<Rgba>& pixels() { return px_; }

    // ---- shapes (all blend)
    void fillRect(int x, int y, int w, int h, Rgba c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                blend(i, j, c);
    }
    void hline(int x0, int x1, int y, Rgba c) {
        for (int i = std::min(x0, x1); i <= std::max(x0, x1); ++i)
            blend(i, y, c);
    }
    void vline(int x, int y0, int y1, Rgba c) {
        for (int j = std::min(y0, y1); j <= std::max(y0, y1); ++j)
            blend(x, j, c);
    }
    void rectOutline(int x, int y, int w, int h, Rgba c) {
        hline(x, x + w - 1, y, c);
        hline(x, x + w - 1, y + h - 1, c);
        vline(x, y + 1, y + h - 2, c);
        vline(x + w - 1, y + 1, y + h - 2, c);
    }
    // Bresenham, end points included.
    void line(int x0, int y0, int x1, int y1, Rgba c) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        while (true) {
            blend(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // Filled ellipse centred on (cx, cy) with half-axes rx, ry (pixel centres inside).
    void fillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
        for (int j = static_cast<int>(std::floor(cy - ry));
             j <= static_cast<int>(std::ceil(cy + ry)); ++j)
            for (int i = static_cast<int>(std::floor(cx - rx));
                 i <= static_cast<int>(std::ceil(cx + rx)); ++i) {
                float u = (static_cast<float>(i) + 0.5f - cx) / rx,
                      v = (static_cast<float>(j) + 0.5f - cy) / ry;
                if (u * u + v * v <= 1.0f) blend(i, j, c);
            }
    }
    void ellipseOutline(float cx, float cy, float rx, float ry, Rgba c) {
        for (int j = static_cast<int>(std::floor(cy - ry)) - 1;
             j <= static_cast<int>(std::ceil(cy + ry)) + 1; ++j)
            for (int i = static_cast<int>(std::floor(cx - rx)) - 1;
                 i <= static_cast<int>(std::ceil(cx + rx)) + 1; ++i) {
                auto in = [&](int a, int b) {
                    float u = (static_cast<float>(a) + 0.5f - cx) / rx,
                          v = (static_cast<float>(b) + 0.5f - cy) / ry;
                    return u * u + v * v <= 1.0f;
                };
                if (in(i, j) && (!in(i - 1, j) || !in(i + 1, j) || !in(i, j - 1) || !in(i, j + 1)))
                    blend(i, j, c);
            }
    }
    // Filled polygon by even-odd scanlines through pixel centres.
    void fillPolygon(const std::vector<std::pair<float, float>>& pts, Rgba c) {
        if (pts.size() < 3) return;
        float minY = pts[0].second, maxY = pts[0].second;
        for (auto& p : pts) {
            minY = std::min(minY, p.second);
            maxY = std::max(maxY, p.second);
        }
        for (int j = static_cast<int>(std::floor(minY)); j <= static_cast<int>(std::ceil(maxY));
             ++j) {
            float yc = static_cast<float>(j) + 0.5f;
            std::vector<float> xs;
            for (std::size_t k = 0; k < pts.size(); ++k) {
                auto [x0, y0] = pts[k];
                auto [x1, y1] = pts[(k + 1) % pts.size()];
                if ((y0 <= yc && y1 > yc) || (y1 <= yc && y0 > yc))
                    xs.push_back(x0 + (yc - y0) / (y1 - y0) * (x1 - x0));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
                for (int i = static_cast<int>(std::ceil(xs[k] - 0.5f));
                     i <= static_cast<int>(std::floor(xs[k + 1] - 0.5f)); ++i)
                    blend(i, j, c);
        }
    }
    // Another canvas composited at (x, y).
    void draw(const Canvas& src, int x, int y) {
        for (int j = 0; j < src.h_; ++j)
            for (int i = 0; i < src.w_; ++i)
                blend(x + i, y + j, src.px_[src.idx(i, j)]);
    }
    // Mirror left to right.
    Canvas flipped() const {
        Canvas out(w_, h_);
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i)
                out.set(w_ - 1 - i, j, get(i, j));
        return out;
    }
    // A dark rim around every opaque shape: keeps sprites readable on any floor.
    void outline(Rgba c) {
        Canvas src = *this;
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i) {
                if (src.get(i, j).a != 0) continue;
                if (src.get(i - 1, j).a > 128 || src.get(i + 1, j).a > 128 ||
                    src.get(i, j - 1).a > 128 || src.get(i, j + 1).a > 128)
                    set(i, j, c);
            }
    }

private:
    std::size_t idx(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
};

// A pixel map written as text: one character per pixel, looked up in a legend; '.' and ' ' are
// transparent. Used for the hand-placed pixels of actors and faces.
struct Legend {
    std::vector<std::pair<char, Rgba>> entries;
    const Rgba* find(char ch) const {
        for (auto& [k, c] : entries)
            if (k == ch) return &c;
        return nullptr;
    }
};
void stamp(Canvas& c, int x, int y, const std::vector<std::string>& rows, const Legend& legend,
           int scale = 1);

bool writePng(const Canvas& c, const std::string& path); // deterministic bytes

} // namespace art
