/*
 * Draws Picture trees into the current OpenGL context with the fixed-function pipeline. beginFrame
 * must come first in each frame: it resets both matrices to a pixel-for-pixel projection centred
 * on the window, clears, and sets the blending and texture mode that drawing relies on. draw then
 * walks the tree recursively, carrying the summed translation and the colour of the innermost
 * Colored above each node, white at the root. Bitmaps become textures cached by the bitmap's
 * address, with a weak owner to tell a live entry from a stale one.
 */
#include "GlDraw.hpp"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

namespace gfx {

namespace {

// Enough segments that a circle looks round at its size, without wasting vertices on dots.
int segmentsFor(float radius) {
    float r = std::fabs(radius);
    // One segment per two-thirds of a pixel of radius, kept within 16 to 256: radius 10 gives 15,
    // raised to 16; radius 100 gives 150; radius 200 gives 300, cut to 256. A negative radius gets
    // the count of its positive one.
    return std::clamp(static_cast<int>(r * 1.5f), 16, 256);
}

void vertex(float x, float y) {
    glVertex2f(x, y);
}

void circleOutline(float ox, float oy, float r) {
    int n = segmentsFor(r);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        vertex(ox + r * std::cos(a), oy + r * std::sin(a));
    }
    glEnd();
}

// The band from r - t/2 to r + t/2. A negative inner radius would fold the band over the
// centre and blend parts twice; we draw it as the full disk it covers.
void band(float ox, float oy, float r, float t) {
    // A zero thickness falls back to the thin outline, since a band of zero width would cover
    // nothing.
    if (t == 0) return circleOutline(ox, oy, r);
    float inner = std::max(0.0f, r - t / 2);
    float outer = std::max(0.0f, r + t / 2);
    // A negative thickness draws nothing: radius 10, thickness -4 gives inner 12 and outer 8.
    // Radius 10, thickness 30 gives inner 0 (from -5) and outer 25, a disk.
    if (outer <= inner) return;
    int n = segmentsFor(outer);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= n; ++i) {
        // i runs to n inclusive and wraps to 0, so the last pair of vertices is exactly the first
        // and the strip closes without a rounding gap.
        float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i % n) / static_cast<float>(n);
        float c = std::cos(a), s = std::sin(a);
        vertex(ox + outer * c, oy + outer * s);
        vertex(ox + inner * c, oy + inner * s);
    }
    glEnd();
}

void strokeText(float ox, float oy, const std::string& s) {
    glPushMatrix();
    glTranslatef(ox, oy, 0);
    // Each stroke character moves the modelview matrix on by its advance, hence the push and pop
    // around the string.
    for (unsigned char ch : s)
        glutStrokeCharacter(GLUT_STROKE_ROMAN, ch);
    glPopMatrix();
}

} // namespace

void GlRenderer::beginFrame(int windowWidth, int windowHeight, Color background) {
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Whole-pixel edges even for odd sizes, so texels map one to one onto pixels.
    double left = -std::floor(windowWidth / 2.0);
    double bottom = -std::floor(windowHeight / 2.0);
    glOrtho(left, left + windowWidth, bottom, bottom + windowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Replace shows a texture's own colours, so Colored has no effect on bitmaps.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // Textures of bitmaps that are gone stay on the GPU until this sweep, or until textureFor
    // meets their address again.
    if (++frames_ % 600 == 0) dropDeadTextures();
}

void GlRenderer::draw(const Picture& p) {
    drawNode(p, 0, 0, white);
}

unsigned int GlRenderer::textureFor(const std::shared_ptr<const Bitmap>& b) {
    auto it = textures_.find(b.get());
    if (it != textures_.end()) {
        // A live owner at this address is this same bitmap. An expired one means a new bitmap took
        // the address, so the old texture is deleted and a fresh one uploaded.
        if (it->second.owner.lock() == b) return it->second.id;
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b->width, b->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 b->rgba.data());
    textures_.emplace(b.get(), Texture{b, id});
    // Counts every upload, re-uploads of a reused address included.
    ++uploads_;
    return id;
}

void GlRenderer::dropDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::drawNode(const Picture& p, float ox, float oy, const Color& c) {
    std::visit(
        [&](const auto& n) {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, Blank>) {
            } else if constexpr (std::is_same_v<N, Translate>) {
                drawNode(n.picture, ox + n.dx, oy + n.dy, c);
            } else if constexpr (std::is_same_v<N, Pictures>) {
                for (const auto& q : n.pictures)
                    drawNode(q, ox, oy, c);
            } else if constexpr (std::is_same_v<N, Colored>) {
                drawNode(n.picture, ox, oy, n.color);
            } else if constexpr (std::is_same_v<N, BitmapPic>) {
                const auto& b = n.bitmap;
                // A null or empty bitmap draws nothing and gets no texture.
                if (!b || b->width <= 0 || b->height <= 0) return;
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, textureFor(b));
                float hw = static_cast<float>(b->width) / 2;
                float hh = static_cast<float>(b->height) / 2;
                // Texture row 0 is the image's first row: it goes on top.
                glBegin(GL_QUADS);
                glTexCoord2f(0, 0);
                vertex(ox - hw, oy + hh);
                glTexCoord2f(1, 0);
                vertex(ox + hw, oy + hh);
                glTexCoord2f(1, 1);
                vertex(ox + hw, oy - hh);
                glTexCoord2f(0, 1);
                vertex(ox - hw, oy - hh);
                glEnd();
                // Shapes drawn after this must not be textured.
                glDisable(GL_TEXTURE_2D);
            } else {
                glColor4f(c.r, c.g, c.b, c.a);
                if constexpr (std::is_same_v<N, Circle>) {
                    circleOutline(ox, oy, n.radius);
                } else if constexpr (std::is_same_v<N, ThickCircle>) {
                    band(ox, oy, n.radius, n.thickness);
                } else if constexpr (std::is_same_v<N, Polygon>) {
                    // GL_POLYGON fills only a convex, simple outline as expected.
                    glBegin(GL_POLYGON);
                    for (const auto& pt : n.points)
                        vertex(ox + pt.x, oy + pt.y);
                    glEnd();
                } else if constexpr (std::is_same_v<N, Line>) {
                    // An open strip: the last point is not joined to the first.
                    glBegin(GL_LINE_STRIP);
                    for (const auto& pt : n.points)
                        vertex(ox + pt.x, oy + pt.y);
                    glEnd();
                } else if constexpr (std::is_same_v<N, Text>) {
                    strokeText(ox, oy, n.text);
                }
            }
        },
        p.node());
}

} // namespace gfx
