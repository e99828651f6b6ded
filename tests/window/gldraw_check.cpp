// Draws each kind of picture with the OpenGL renderer into a real window and reads the pixels
// back; also checks that a bitmap is uploaded once however often it is drawn. Exit status 0
// when every check holds.
#include "GlDraw.hpp"

#include <GL/freeglut.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Window size; facility origin is the window centre, so at() reads pixel (x + 100, y + 60).
constexpr int W = 200, H = 120;
// Counted by check() and turned into the exit status in onDisplay.
int failures = 0;
// Set in onDisplay, once the window's GL context exists; every check draws through it.
gfx::GlRenderer* renderer = nullptr;

using Rgb = std::array<int, 3>;
const Rgb black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

// Clears to black at W x H, draws p, and glFinish waits so the pixel reads see the finished frame.
void frame(const gfx::Picture& p) {
    renderer->beginFrame(W, H, gfx::black);
    renderer->draw(p);
    glFinish();
}

// The pixel whose centre is at facility (x + 0.5, y + 0.5).
Rgb at(int x, int y) {
    unsigned char px[4] = {};
    // Drawing goes to the back buffer of the double-buffered window and is never swapped, so it is
    // read from there.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels counts rows from the bottom, which matches the y-up facility coordinates.
    glReadPixels(x + W / 2, y + H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

std::string str(Rgb c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
           ")";
}

void expectAt(int x, int y, Rgb want, const std::string& what) {
    Rgb got = at(x, y);
    check(got == want, what + ": pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                           str(want) + " (got " + str(got) + ")");
}

// w x h pixels of colour c, stored row by row as RGBA.
std::shared_ptr<const gfx::Bitmap> solid(int w, int h, std::array<std::uint8_t, 4> c) {
    auto b = std::make_shared<gfx::Bitmap>();
    b->width = w;
    b->height = h;
    for (int i = 0; i < w * h; ++i)
        b->rgba.insert(b->rgba.end(), c.begin(), c.end());
    return b;
}

gfx::Picture square(float x0, float y0, float side) {
    return gfx::polygon({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
}

void checkTextureCache() {
    auto b = solid(4, 4, {255, 0, 0, 255});
    auto once = gfx::bitmap(b);
    auto before = renderer->uploads();
    // The three draws of the same picture share one bitmap object, so one upload serves all of
    // them.
    frame(gfx::pictures({gfx::translate(-20, 0, once), once, gfx::translate(20, 0, once)}));
    expectAt(20, 0, red, "each copy is drawn");
    frame(gfx::pictures({once, gfx::translate(30, 30, gfx::bitmap(b))}));
    expectAt(30, 30, red, "the same bitmap in another picture is drawn");
    // Five draws: three in the first frame, then one reuse and one new picture of the same bitmap.
    check(renderer->uploads() - before == 1,
          "a bitmap drawn five times in two frames is uploaded once");

    // A new bitmap that may reuse a dead one's address must not show the dead one's texture.
    b.reset();
    // Drops the last references to the red bitmap so its memory can be freed before fresh is made.
    once = gfx::blank();
    auto fresh = solid(4, 4, {0, 0, 255, 255});
    frame(gfx::bitmap(fresh));
    expectAt(0, 0, blue, "a new bitmap shows its own pixels");
}

void checkBitmapPlacement() {
    // 4 x 2: top row red, bottom row green; centred on the origin.
    auto b = std::make_shared<gfx::Bitmap>();
    b->width = 4;
    b->height = 2;
    for (int i = 0; i < 4; ++i)
        b->rgba.insert(b->rgba.end(), {255, 0, 0, 255});
    for (int i = 0; i < 4; ++i)
        b->rgba.insert(b->rgba.end(), {0, 255, 0, 255});
    // Centred at (10, 10), the 4 x 2 bitmap covers columns 8..11 and rows 9..10, first data row at
    // y 10.
    frame(gfx::translate(10, 10, gfx::bitmap(b)));
    expectAt(8, 10, red, "first row on top");
    expectAt(11, 10, red, "first row on top, right end");
    expectAt(8, 9, green, "last row at the bottom");
    expectAt(7, 10, black, "nothing left of the bitmap");
    expectAt(12, 10, black, "nothing right of the bitmap");
    expectAt(8, 11, black, "nothing above the bitmap");

    // A half-transparent bitmap blends over what lies below.
    auto glass = solid(4, 4, {0, 0, 255, 128});
    // Alpha 128 over red gives about half red and half blue, hence both channels between 100 and
    // 150.
    frame(gfx::pictures({gfx::color(gfx::red, square(-10, -10, 20)), gfx::bitmap(glass)}));
    Rgb mixed = at(0, 0);
    check(mixed[0] > 100 && mixed[0] < 150 && mixed[2] > 100 && mixed[2] < 150,
          "alpha blends bitmaps (got " + str(mixed) + ")");
}

void checkColoursAndOrder() {
    auto inner = gfx::color(gfx::green, gfx::translate(10, 0, square(0, 0, 5)));
    // The inner green square sits at x 10..15; the red squares at 0..5 and 20..25 test colour
    // before and after it.
    frame(gfx::color(gfx::red, gfx::pictures({square(0, 0, 5), inner, square(20, 0, 5)})));
    expectAt(2, 2, red, "colour applies to the shapes under it");
    expectAt(12, 2, green, "an inner colour wins");
    expectAt(22, 2, red, "the outer colour comes back after the inner group");

    frame(gfx::pictures(
        {gfx::color(gfx::red, square(0, 0, 10)), gfx::color(gfx::blue, square(5, 0, 10))}));
    expectAt(7, 5, blue, "later pictures of a group go over earlier ones");
    expectAt(2, 5, red, "earlier pictures stay where not covered");

    frame(gfx::color(gfx::makeColor(1, 0, 0, 0.5f), square(0, 0, 10)));
    Rgb half = at(5, 5);
    check(half[0] > 100 && half[0] < 150 && half[1] == 0, "half-transparent colour blends");
}

void checkShapes() {
    // A thick circle fills radius ± thickness/2: 20 ± 4 is 16..24, so (19,0) is inside and (27,0)
    // outside.
    frame(gfx::color(gfx::green, gfx::thickCircle(20, 8))); // band 16..24
    expectAt(0, 0, black, "thick circle leaves its middle empty");
    expectAt(19, 0, green, "thick circle fills its band");
    expectAt(0, -20, green, "thick circle fills its band below");
    expectAt(27, 0, black, "thick circle ends at its outer radius");

    // 5 ± 8 is -3..13; the band reaches the centre, giving a disk.
    frame(gfx::color(gfx::green, gfx::thickCircle(5, 16))); // band -3..13: a disk
    expectAt(0, 0, green, "a negative inner radius fills the middle");
    expectAt(11, 0, green, "up to the outer radius");
    expectAt(15, 0, black, "and not beyond");

    frame(gfx::color(gfx::red, gfx::circle(20)));
    expectAt(0, 0, black, "circle outline leaves its middle empty");
    // The one-pixel outline may land on either side of radius 20, so any of four pixels counts.
    bool edge = at(19, 0) == red || at(20, 0) == red || at(-21, 0) == red || at(-20, 0) == red;
    check(edge, "circle outline is drawn at its radius");

    // Half-pixel vertices put the segments through pixel row 10 and column 50.
    frame(gfx::color(gfx::blue, gfx::line({{-50.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, -20.5f}})));
    expectAt(0, 10, blue, "line strip, first segment");
    expectAt(50, -10, blue, "line strip, second segment");
    expectAt(0, 0, black, "line strip is not filled");

    frame(gfx::color(gfx::red, gfx::polygon({{-10, -10}, {10, -10}, {0, 10}})));
    expectAt(0, 0, red, "filled polygon");
    // (-9, 8) is left of the edge from (-10, -10) to the apex (0, 10).
    expectAt(-9, 8, black, "outside the triangle");

    // The baseline is at y -40; the scan counts green over a 180 x 80 area, then row -45 just
    // below must stay empty.
    frame(gfx::color(gfx::green, gfx::translate(-90, -40, gfx::text("Vorn"))));
    int lit = 0;
    for (int y = -40; y < 40; ++y)
        for (int x = -90; x < 90; x += 1)
            lit += at(x, y) == green;
    check(lit > 50, "text draws strokes above its baseline (" + std::to_string(lit) + " pixels)");
    int below = 0;
    for (int x = -90; x < 90; ++x)
        below += at(x, -45) == green;
    check(below == 0, "text stays above its baseline");
}

void onDisplay() {
    // Static so it is built only once, on the first display call, when the GL context is current.
    static gfx::GlRenderer r;
    renderer = &r;
    checkTextureCache();
    checkBitmapPlacement();
    checkColoursAndOrder();
    checkShapes();
    std::printf("%d failure(s)\n", failures);
    std::fflush(stdout);
    // Exits from inside the callback, so the event loop in main never returns normally.
    std::exit(failures == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    // Double buffering is what gives at() a back buffer to read from.
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(W, H);
    glutCreateWindow("vorn gldraw check");
    glutDisplayFunc(onDisplay);
    glutMainLoop();
    return 1;
}
