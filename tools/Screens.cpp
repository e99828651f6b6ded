// The title screen and the end screen.

#include "Font.hpp"
#include "Palette.hpp"
#include "Sprites.hpp"

#include <cmath>

namespace art {

using namespace pal;

namespace {

constexpr int W = 640, H = 480;

// Vertical gradient that reaches the bottom colour at the horizon row and keeps it below,
// quantised to 14 dithered steps. With horizon 360, row 90 has t = 0.25 and t * 14 = 3.5, so the
// dither picks 3/14 or 4/14.
void sky(Canvas& c, Rgba top, Rgba bottom, int horizon) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float t = std::min(1.0f, static_cast<float>(y) / static_cast<float>(horizon));
            float q = std::floor(t * 14 + bayer(x, y)) / 14.0f;
            c.set(x, y, mix(top, bottom, std::min(q, 1.0f)));
        }
}

// A hash above 0.9985 makes a bright star and 0.996 to 0.9985 a dim one, only in rows above below.
// The stars stay fixed for a given seed, and the two screens pass different seeds and row limits.
void stars(Canvas& c, int below, int seed) {
    for (int y = 0; y < below; ++y)
        for (int x = 0; x < W; ++x) {
            float h = hash01(x, y, seed);
            if (h > 0.9985f)
                c.set(x, y, mix(c.get(x, y), moon, 0.9f));
            else if (h > 0.996f)
                c.set(x, y, mix(c.get(x, y), moon, 0.45f));
        }
}

// The ruin against the sky: broken walls, an arch, and columns, with moss on their tops.
void ruinSilhouette(Canvas& c, int ground, Rgba body, Rgba rim, Rgba moss) {
    // A column rises from the ground to a ragged top, where each pixel column is lifted by its own
    // hashed amount. It has a base plinth 10 tall and 2 wider on each side, a capital band 4 tall
    // at top + 4, and moss on the row just above the capital.
    auto column = [&](int x, int w, int top) {
        c.fillRect(x, top, w, ground - top, body);
        c.vline(x, top, ground, rim);
        for (int k = 0; k < w; ++k) // broken top
            c.vline(x + k, top - static_cast<int>(hash01(x + k, top, 150) * 6), top, body);
        c.fillRect(x - 2, ground - 10, w + 4, 10, body);
        c.fillRect(x - 3, top + 4, w + 6, 4, body);
        for (int k = -2; k < w + 2; ++k)
            if (hash01(x + k, top, 151) > 0.35f) c.set(x + k, top + 3, moss);
    };
    // Each x gets its own top from smooth noise scaled by 28, so neighbouring tops differ gently.
    // Every 9th row from top + 20 is lit in 14-px runs chosen by hash01(x / 14, ...), so the lit
    // patches read as separate stones.
    auto wallPiece = [&](int x0, int x1, int top) {
        for (int x = x0; x < x1; ++x) {
            int t = top + static_cast<int>(noise(x, 0, 9, 152) * 28);
            c.vline(x, t, ground, body);
            if (hash01(x, t, 153) > 0.3f) c.set(x, t, moss);
            if (hash01(x, t, 154) > 0.6f) c.set(x, t + 1, moss);
        }
        for (int y = top + 20; y < ground; y += 9) // courses of stone catch the light
            for (int x = x0; x < x1; ++x)
                if (c.get(x, y) == body && hash01(x / 14, y, 155) > 0.4f) c.set(x, y, rim);
    };
    // left: a tall broken wall with a window
    wallPiece(0, 150, ground - 210);
    c.fillRect(52, ground - 150, 26, 44, withAlpha(c.get(60, 10), 0));
    // the great arch
    int ax = 300, aw = 150, ah = 190;
    for (int y = ground - ah; y < ground; ++y)
        for (int x = ax - aw / 2; x < ax + aw / 2; ++x) {
            // The opening is within 51 px either side of ax: everything below the springing row
            // ground - ah + 70, and above it an ellipse 51 wide and 70 tall. With ground 392, the
            // arch spans x 225 to 374 and rows 202 to 391, springing at row 272.
            float dx = static_cast<float>(x - ax) / (aw / 2.0f - 24.0f);
            float dy = static_cast<float>(ground - ah + 70 - y) / 70.0f;
            bool opening = std::abs(x - ax) < aw / 2 - 24 &&
                           (y > ground - ah + 70 || dx * dx + dy * dy < 1.0f);
            if (!opening) c.set(x, y, body);
        }
    // Both crown loops use the same hash01(x / 6, 1, 156), so the moss lands on the top pixel of
    // each 6 px wide step of the broken crown.
    for (int x = ax - aw / 2; x < ax + aw / 2; ++x) // its broken crown
        for (int y = ground - ah - static_cast<int>(hash01(x / 6, 1, 156) * 18); y < ground - ah;
             ++y)
            c.set(x, y, body);
    for (int x = ax - aw / 2; x < ax + aw / 2; ++x)
        if (hash01(x, 2, 157) > 0.3f)
            c.set(x, ground - ah - static_cast<int>(hash01(x / 6, 1, 156) * 18), moss);
    column(170, 16, ground - 150);
    column(430, 18, ground - 120);
    column(500, 16, ground - 170);
    wallPiece(540, 640, ground - 120);
    // ground
    for (int y = ground; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgba col = hash01(x, y, 158) > 0.85f ? rim : body;
            if (y == ground && hash01(x, y, 159) > 0.2f) col = moss;
            c.set(x, y, col);
        }
    // hanging vines
    for (int x = 0; x < W; x += 7) {
        if (hash01(x, 3, 160) < 0.6f) continue;
        int y = 0;
        // Finds the first body-coloured pixel down this column. A column without one leaves y at
        // H, and no vine is drawn.
        while (y < H && c.get(x, y) != body)
            ++y;
        int len = static_cast<int>(hash01(x, 4, 161) * 30);
        for (int k = 0; k < len && y + k < ground; ++k)
            c.set(x + ((k / 5) & 1), y + k, moss);
    }
}

void centreText(Canvas& c, int y, const std::string& s, int scale, Rgba top, Rgba bottom,
                Rgba outline, Rgba shadow) {
    // (640 - width) / 2 centres the string, and integer division puts an odd leftover pixel on the
    // right: a width of 101 starts at x = 269.
    drawText(c, (W - textWidth(s, scale)) / 2, y, s, scale, top, bottom, outline, shadow);
}

// Scans a square reaching 3r from the centre. Inside r it draws the disc with noise craters. From
// r to 2.2r it adds a halo of three dithered steps that blends at most 12% toward moon.
void moonAt(Canvas& c, int mx, int my, int r) {
    for (int y = my - 3 * r; y < my + 3 * r; ++y)
        for (int x = mx - 3 * r; x < mx + 3 * r; ++x) {
            float d = std::hypot(static_cast<float>(x - mx), static_cast<float>(y - my)) /
                      static_cast<float>(r);
            if (d < 1) {
                float crater = noise(x, y, 5, 170);
                c.set(x, y, crater > 0.7f ? rgb(0xc8ccb8) : moon);
            } else if (d < 2.2f) {
                float q = std::floor((2.2f - d) / 1.2f * 3 + bayer(x, y)) / 3.0f;
                c.set(x, y, mix(c.get(x, y), moon, 0.12f * std::min(q, 1.0f)));
            }
        }
}

} // namespace

Canvas drawTitleScreen() {
    Canvas c(W, H);
    sky(c, night0, night3, 360);
    stars(c, 300, 171);
    moonAt(c, 520, 84, 30);
    ruinSilhouette(c, 392, rgb(0x0c0f10), rgb(0x1c2424), moss1);
    // A lantern's warm light in the arch: the thief is already inside.
    for (int y = 250; y < 392; ++y)
        for (int x = 250; x < 350; ++x) {
            // The glow reaches out to 1.6 * 40 = 64 px from (300, 372) and lights only pixels that
            // differ from the body colour passed to ruinSilhouette. The dither cut (1.6 - d) * 0.5
            // thins the light toward its edge.
            float d = std::hypot(static_cast<float>(x - 300) / 40.0f,
                                 static_cast<float>(y - 372) / 40.0f);
            if (d < 1.6f && c.get(x, y) != rgb(0x0c0f10) && bayer(x, y) < (1.6f - d) * 0.5f)
                c.set(x, y, mix(c.get(x, y), torch, 0.35f));
        }
    // Only the thief's mostly opaque pixels (alpha above 200) are copied, as a near-black
    // silhouette standing in the arch at (284, 354).
    Canvas thief = drawThief(Pose::Stand, Facing::N);
    for (int y = 0; y < thief.height(); ++y)
        for (int x = 0; x < thief.width(); ++x)
            if (thief.get(x, y).a > 200) c.set(284 + x, 354 + y, rgb(0x050606));
    c.fillEllipse(309, 372, 2.5f, 3, torch);
    c.set(309, 371, flame);
    // The name.
    centreText(c, 110, "Untitled Vorn", 6, sand4, brass2, ink, withAlpha(ink, 200));
    centreText(c, 172, "(Gravenmoor)", 3, moss5, moss3, ink, withAlpha(ink, 200));
    centreText(c, 418, "Press a letter key to enter the ruin", 2, flame, torch, ink,
               withAlpha(ink, 200));
    centreText(c, 452, "W A S D walk     Esc quits", 1, stone7, stone6, ink, {});
    return c;
}

Canvas drawTheEnd() {
    Canvas c(W, H);
    sky(c, rgb(0x1a2038), rgb(0xe88a4a), 400);
    stars(c, 120, 172);
    // The sun coming up behind the hills.
    c.fillEllipse(470, 392, 46, 46, rgb(0xffd080));
    c.fillEllipse(470, 392, 40, 40, rgb(0xffe8b0));
    ruinSilhouette(c, 392, rgb(0x1a1416), rgb(0x2e2428), rgb(0x34402a));
    // Two ghosts left behind in the arch, still trying.
    Canvas g1 = ghostly(drawThief(Pose::Stand, Facing::S));
    Canvas g2 = ghostly(drawThief(Pose::Step, Facing::E));
    c.draw(g1, 272, 354);
    c.draw(g2, 300, 356);
    // The thief on the road out, sack over the shoulder.
    Canvas t = drawThief(Pose::Step, Facing::E);
    c.draw(t, 560, 400);
    // An ink disc one pixel larger behind the leather one gives the sack an outline; two gold
    // pixels glint on it.
    c.fillEllipse(571, 416, 6, 5, ink);
    c.fillEllipse(571, 416, 5, 4, leather1);
    c.set(569, 414, gold2);
    c.set(572, 413, gold2);
    centreText(c, 96, "The End", 6, sand4, brass2, ink, withAlpha(ink, 200));
    centreText(c, 168, "The thief walked out of Gravenmoor at dawn,", 2, parch3, parch2, ink,
               withAlpha(ink, 200));
    centreText(c, 192, "richer by one sack of old gold.", 2, parch3, parch2, ink,
               withAlpha(ink, 200));
    centreText(c, 228, "Down in the dark rooms, the ghosts keep trying.", 2, ghost4, ghost3, ink,
               withAlpha(ink, 200));
    centreText(c, 452, "Thank you for playing.   Esc leaves the ruin.", 1, parch3, parch2, ink, {});
    return c;
}

} // namespace art
