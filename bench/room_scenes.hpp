#pragma once

// A room-sized layered scene of plain tiles, for the benchmarks that build, flatten and draw it.

#include "Render.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace benchscenes {

enum class Layer { Base, Prone, Upright, Air, Hud };

inline std::shared_ptr<const gfx::Bitmap> tile(std::uint8_t shade) {
    auto b = std::make_shared<gfx::Bitmap>();
    b->width = 32;
    b->height = 32;
    b->rgba.assign(32 * 32 * 4, shade);
    return b;
}

// n pictures over the 20 x 12 grid of a room, spread over the layers like a room's drawing.
inline vorn::RenderM<vorn::Scene<Layer>> roomScene(int n,
                                                   const std::vector<gfx::Picture>& sprites) {
    using M = vorn::Monoid<vorn::RenderM<vorn::Scene<Layer>>>;
    auto scene = M::empty();
    for (int i = n; i-- > 0;) {
        int x = 32 * (i % 20), y = 32 * ((i / 20) % 12);
        auto layer = static_cast<Layer>(i % 5);
        scene =
            M::combine(vorn::sceneAt(layer, x, y, sprites[i % sprites.size()]), std::move(scene));
    }
    return scene;
}

inline std::vector<gfx::Picture> sprites() {
    std::vector<gfx::Picture> ps;
    for (std::uint8_t s = 0; s < 8; ++s)
        ps.push_back(gfx::translate(16, -16, gfx::bitmap(tile(static_cast<std::uint8_t>(30 * s)))));
    return ps;
}

} // namespace benchscenes
