#include "Render.hpp"

namespace vorn {

// The facility draws shapes centred on their origin; each is moved so that the top-left corner
// of its bounding box sits there, like every other picture the game places.

gfx::Picture circle(float r) {
    return gfx::translate(r, -r, gfx::circle(r));
}

// Moved by the thickness, not by the outer radius: that is where the callers expect it.
gfx::Picture thickCircle(float a, float b) {
    return gfx::translate(b, -b, gfx::thickCircle(a, b));
}

// The band from 0 to r.
gfx::Picture circleSolid(float r) {
    return gfx::translate(r, -r, gfx::thickCircle(r / 2, r));
}

namespace {
std::vector<gfx::Point> corners(float w, float h) {
    return {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
}
} // namespace

gfx::Picture rectangleWire(float w, float h) {
    auto path = corners(w, h);
    path.push_back(path.front());
    return gfx::translate(w / 2, -(h / 2), gfx::line(std::move(path)));
}

gfx::Picture rectangleSolid(float w, float h) {
    return gfx::translate(w / 2, -(h / 2), gfx::polygon(corners(w, h)));
}

gfx::Picture squareWire(float s) {
    return rectangleWire(s, s);
}
gfx::Picture squareSolid(float s) {
    return rectangleSolid(s, s);
}

} // namespace vorn
