#pragma once

#include "Picture.hpp"

#include <cstddef>
#include <memory>
#include <unordered_map>

// Draws pictures with fixed-function OpenGL into the current context. Facility coordinates:
// origin at the centre of the drawing area, x right, y up, one unit per pixel.
namespace gfx {

class GlRenderer {
public:
    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Sets the viewport to the whole window and a projection that keeps pixels 1:1 with the
    // origin at the window centre, whatever the window's size.
    void beginFrame(int windowWidth, int windowHeight, Color background);
    void draw(const Picture& p);

    std::size_t uploads() const { return uploads_; }
    std::size_t cachedTextures() const { return textures_.size(); }

private:
    struct Texture {
        std::weak_ptr<const Bitmap> owner; // a dead owner means the address may be reused
        unsigned int id = 0;
    };

    void drawNode(const Picture& p, float ox, float oy, const Color& c);
    unsigned int textureFor(const std::shared_ptr<const Bitmap>& b);
    void dropDeadTextures();

    std::unordered_map<const Bitmap*, Texture> textures_;
    std::size_t uploads_ = 0;
    std::size_t frames_ = 0;
};

} // namespace gfx
