// The room image, walls, door, switch and every trap.

#include "Palette.hpp"
#include "Sprites.hpp"

#include <cmath>

namespace art {

using namespace pal;

namespace {

Rgba pick(const Rgba* ramp, int n, float t) {
    int i = std::clamp(static_cast<int>(t * static_cast<float>(n)), 0, n - 1);
    return ramp[i];
}

// Top of a wall seen from above: worn capstones, moss in the joints. (gx, gy) is the position
// in the texture, so neighbouring pieces of wall continue each other.
void wallTop(Canvas& c, int x0, int y0, int w, int h, int gx, int gy) {
    const Rgba ramp[] = {stone3, stone4, stone5, stone6};
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int X = gx + i, Y = gy + j;
            int row = Y >> 4;
            int sx = X + ((row & 1) ? 8 : 0);
            int bx = sx >> 4, lx = sx & 15, ly = Y & 15;
            float base = 0.35f + 0.4f * hash01(bx, row, 11) + 0.25f * (noise(X, Y, 4, 12) - 0.5f);
            Rgba col = pick(ramp, 4, base);
            if (lx == 0 || ly == 0) col = stone6;
            if (lx == 15 || ly == 15) col = stone2;
            if ((lx == 15 && ly == 15) || (lx == 0 && ly == 15)) col = stone1;
            float m = noise(X, Y, 7, 13) + 0.15f * noise(X, Y, 3, 14);
            if (m > 0.84f - (lx == 15 || ly == 15 ? 0.08f : 0.0f)) {
                col = m + 0.1f * bayer(X, Y) > 0.95f ? moss4 : (m > 0.86f ? moss3 : moss2);
            }
            if (hash01(X, Y, 15) > 0.97f) col = shade(col, 1.15f);
            c.set(x0 + i, y0 + j, col);
        }
}

// The face of a wall: courses of bricks, darker toward the floor, moss hanging from the top.
void wallFront(Canvas& c, int x0, int y0, int w, int h, int gx) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int X = gx + i, Y = j;
            int course = Y >> 3;
            int sx = X + ((course & 1) ? 8 : 0);
            int bx = sx >> 4, lx = sx & 15, ly = Y & 7;
            float t = hash01(bx, course, 21);
            Rgba col = t < 0.33f ? stone2 : (t < 0.8f ? stone3 : stone4);
            if (hash01(X, Y, 22) > 0.9f) col = shade(col, 0.85f);
            if (ly == 0) col = shade(col, 1.25f);
            if (ly == 7 || lx == 0) col = stone0;
            if (lx == 1 && ly != 7) col = shade(col, 0.8f);
            float depth = static_cast<float>(j) / static_cast<float>(h);
            if (depth > 0.55f && bayer(X, Y) < (depth - 0.55f) * 1.6f) col = shade(col, 0.72f);
            // Moss hangs from the lip in strands of varying length.
            int strand = static_cast<int>(hash01(X >> 1, 0, 23) * 14.0f) - 3;
            if (Y < strand) col = Y < strand - 2 ? moss2 : moss1;
            if (Y == 0) col = moss3;
            c.set(x0 + i, y0 + j, col);
        }
}

// One floor slab of the room, with its joint on the right and bottom edge.
void floorSlab(Canvas& c, int x0, int y0, int tx, int ty) {
    const Rgba ramp[] = {floor1, floor2, floor3, floor4};
    float tone = hash01(tx, ty, 31);
    bool cracked = hash01(tx, ty, 32) > 0.72f;
    bool mossy = hash01(tx, ty, 33) > 0.55f;
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
            int X = x0 + i, Y = y0 + j;
            float v = 0.3f + 0.35f * tone + 0.3f * (noise(X, Y, 5, 34) - 0.5f) +
                      0.15f * (hash01(X, Y, 35) - 0.5f);
            Rgba col = pick(ramp, 4, v);
            if (i == 0 || j == 0) col = floor4;
            if (i == 1 && j > 0) col = shade(col, 1.08f);
            if (i == 31 || j == 31) col = floor0;
            if ((i == 30 && j < 31) || (j == 30 && i < 31)) col = floor1;
            if (mossy) {
                float m = noise(X, Y, 6, 36);
                bool nearJoint = i > 26 || j > 26 || i < 3 || j < 3;
                if (nearJoint && m + 0.12f * bayer(X, Y) > 0.72f) col = m > 0.84f ? moss2 : moss1;
            }
            c.set(X, Y, col);
        }
    if (cracked) { // a wandering crack from one edge
        int x = x0 + 4 + static_cast<int>(hash01(tx, ty, 37) * 22), y = y0 + 1;
        for (int k = 0; k < 18; ++k) {
            c.set(x, y, floor0);
            c.set(x + 1, y, floor1);
            y += 1;
            float r = hash01(tx * 31 + k, ty, 38);
            x += r < 0.3f ? -1 : (r > 0.7f ? 1 : 0);
            if (y >= y0 + 30) break;
        }
    }
    // a few pebbles
    for (int k = 0; k < 2; ++k) {
        if (hash01(tx, ty, 40 + k) < 0.6f) continue;
        int px = x0 + 4 + static_cast<int>(hash01(tx, ty, 50 + k) * 24);
        int py = y0 + 4 + static_cast<int>(hash01(tx, ty, 60 + k) * 24);
        c.set(px, py, floor5);
        c.set(px + 1, py, floor4);
        c.set(px, py + 1, floor0);
        c.set(px + 1, py + 1, floor0);
    }
}

// How much torchlight falls on a pixel of the room.
float roomLight(int x, int y) {
    auto torchAt = [&](float tx, float ty) {
        float dx = static_cast<float>(x) - tx, dy = (static_cast<float>(y) - ty) * 1.25f;
        return std::exp(-(dx * dx + dy * dy) / (2 * 110.0f * 110.0f));
    };
    float l = 0.7f + 0.5f * (torchAt(160, 56) + torchAt(480, 56)) + 0.3f * torchAt(336, 40);
    // Corners and the edges by the side walls fall into shadow.
    float edge = std::min(static_cast<float>(x - 64), static_cast<float>(575 - x));
    if (edge < 24) l -= 0.012f * (24 - edge);
    return std::min(l, 1.25f);
}

// Warm light, quantised in steps and dithered so shading stays crisp.
Rgba lit(Rgba c, float l, int x, int y) {
    float steps = 10.0f;
    float q = std::floor(l * steps + bayer(x, y) - 0.5f) / steps;
    Rgba out = shade(c, q);
    if (q > 1.0f) { // warm the brightest parts
        out = mix(out, torch, std::min(0.25f, (q - 1.0f) * 0.9f));
        out.a = c.a;
    }
    return out;
}

void torchSconce(Canvas& c, int x, int y) {
    // Glow on the bricks behind it.
    for (int j = -14; j <= 14; ++j)
        for (int i = -14; i <= 14; ++i) {
            float d = std::sqrt(static_cast<float>(i * i + j * j));
            if (d < 14 && bayer(x + i, y + j) < (1 - d / 14) * 0.8f)
                c.set(x + i, y + j, mix(c.get(x + i, y + j), torch, 0.35f));
        }
    // Bracket.
    c.fillRect(x - 3, y + 4, 7, 2, iron2);
    c.fillRect(x - 1, y + 6, 3, 5, iron1);
    c.set(x - 3, y + 3, iron1);
    c.set(x + 3, y + 3, iron1);
    c.fillRect(x - 2, y + 1, 5, 3, wood1);
    // Flame.
    c.fillEllipse(static_cast<float>(x) + 0.5f, static_cast<float>(y) - 2.0f, 3.0f, 5.0f, ember);
    c.fillEllipse(static_cast<float>(x) + 0.5f, static_cast<float>(y) - 1.0f, 2.0f, 3.5f, torch);
    c.fillEllipse(static_cast<float>(x) + 0.5f, static_cast<float>(y), 1.0f, 2.0f, flame);
}

void contactShadow(Canvas& c, int x0, int y0, int w, int h, int alpha) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float u = (static_cast<float>(i) + 0.5f - w / 2.0f) / (w / 2.0f);
            float v = (static_cast<float>(j) + 0.5f - h / 2.0f) / (h / 2.0f);
            if (u * u + v * v <= 1) c.blend(x0 + i, y0 + j, withAlpha(ink, alpha));
        }
}

} // namespace

Canvas drawRoom() {
    Canvas c(640, 384, ink);
    for (int ty = 2; ty < 12; ++ty)
        for (int tx = 2; tx < 18; ++tx)
            floorSlab(c, tx * 32, ty * 32, tx, ty);
    // Shadow thrown by the back wall and the side walls onto the floor.
    for (int y = 64; y < 384; ++y)
        for (int x = 64; x < 576; ++x) {
            Rgba col = c.get(x, y);
            int dTop = y - 64, dSide = std::min(x - 64, 575 - x);
            if (dTop < 10 && bayer(x, y) * 10 > dTop) col = shade(col, 0.6f);
            if (dSide < 6 && bayer(x, y) * 6 > dSide) col = shade(col, 0.65f);
            c.set(x, y, lit(col, roomLight(x, y), x, y));
        }
    // Walls: the caps of the side walls seen from above, the back wall's cap and its face.
    wallTop(c, 0, 0, 640, 32, 0, 0);
    wallTop(c, 0, 32, 64, 352, 0, 32);
    wallTop(c, 576, 32, 64, 352, 576, 32);
    wallFront(c, 64, 32, 512, 32, 64);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 640; ++x) {
            bool wall = y < 64 || x < 64 || x >= 576;
            if (!wall) continue;
            float l = y < 64 ? 0.75f + 0.35f * roomLight(x, 64) : 0.62f;
            c.set(x, y, lit(c.get(x, y), std::min(l, 1.15f), x, y));
        }
    // The inner edge of the side walls and the lip of the back wall.
    for (int y = 32; y < 384; ++y) {
        c.set(63, y, stone1);
        c.set(62, y, stone6);
        c.set(576, y, stone1);
        c.set(577, y, stone5);
    }
    for (int x = 62; x < 578; ++x)
        c.set(x, 31, stone7);
    torchSconce(c, 160, 44);
    torchSconce(c, 480, 44);
    return c;
}

Canvas drawWall() {
    Canvas c(32, 64);
    wallTop(c, 0, 0, 32, 32, 0, 0);
    wallFront(c, 0, 32, 32, 32, 0);
    c.hline(0, 31, 0, stone7);
    c.hline(0, 31, 31, stone6);
    c.hline(0, 31, 32, ink);
    return c;
}

Canvas drawBlock() {
    Canvas c(32, 64);
    contactShadow(c, 0, 56, 32, 10, 110);
    // Sandstone cube: the top face leans away, the front face meets the floor at the cell's foot.
    int left = 2, right = 29, top = 14, edge = 38, foot = 62;
    for (int y = top; y <= foot; ++y)
        for (int x = left; x <= right; ++x) {
            bool face = y > edge;
            float n = noise(x, y, 4, 70) * 0.5f + hash01(x, y, 71) * 0.5f;
            Rgba col;
            if (!face)
                col = n < 0.3f ? sand3 : (n < 0.85f ? sand3 : sand4);
            else
                col = n < 0.25f ? sand1 : sand2;
            if (face && y > foot - 6 && bayer(x, y) < (static_cast<float>(y - foot + 6) / 7.0f))
                col = sand1;
            c.set(x, y, col);
        }
    // Bevels.
    c.hline(left, right, top, sand4);
    c.hline(left + 1, right - 1, edge, sand4);
    c.hline(left, right, edge + 1, sand0);
    for (int y = top; y <= foot; ++y) {
        c.set(left, y, y > edge ? sand1 : sand4);
        c.set(right, y, y > edge ? sand0 : sand2);
    }
    c.hline(left, right, foot, sand0);
    // Carved glyph on the top: a ring with a cross, the mark of a mason long gone.
    c.ellipseOutline(16, 26, 7, 6, sand1);
    c.hline(12, 19, 26, sand1);
    c.vline(15, 22, 30, sand1);
    // Iron straps on the front face.
    for (int x : {6, 24}) {
        c.vline(x, edge + 2, foot - 1, iron1);
        c.vline(x + 1, edge + 2, foot - 1, iron2);
        c.set(x, edge + 5, steel1);
        c.set(x, foot - 4, steel1);
    }
    // Ink outline for readability against the floor.
    c.outline(ink);
    return c;
}

Canvas drawDoor(bool open) {
    Canvas c(96, 64);
    // The frame: heavy stone jambs and an arch of wedge stones around the opening.
    const int ox0 = 32, ox1 = 63, oy = 14; // opening
    auto inArch = [&](float x, float y, float grow) {
        float cx = 48.0f, r = 16.0f + grow;
        if (y >= oy + 2) return x >= ox0 - grow && x <= ox1 + 1 + grow;
        float dx = x - cx, dy = y - static_cast<float>(oy + 2);
        return dx * dx + dy * dy * 2.2f <= r * r;
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            if (!inArch(fx, fy, 9.0f)) continue;
            if (inArch(fx, fy, 0.0f)) continue;
            // voussoirs / jamb blocks
            float ang = std::atan2(fy - static_cast<float>(oy + 2), fx - 48.0f);
            int block = y > oy + 2 ? (y - oy) / 8 + 20 : static_cast<int>((ang + 3.2f) * 3.0f);
            float t = hash01(block, x < 48 ? 0 : 1, 80);
            Rgba col = t < 0.5f ? stone5 : stone6;
            if (hash01(x, y, 81) > 0.85f) col = shade(col, 0.88f);
            c.set(x, y, col);
        }
    // Joints between the frame stones.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            if (c.get(x, y).a == 0) continue;
            if (y > oy + 2 && (y - oy) % 8 == 0) c.set(x, y, stone2);
        }
    for (int k = 0; k < 7; ++k) {
        float ang = -3.14159f + (static_cast<float>(k) + 0.5f) * 3.14159f / 7.0f;
        for (float r = 16.0f; r < 25.0f; r += 0.5f) {
            int x = static_cast<int>(48.0f + std::cos(ang) * r);
            int y = static_cast<int>(static_cast<float>(oy + 2) + std::sin(ang) * r / 1.48f);
            if (c.get(x, y).a) c.set(x, y, stone2);
        }
    }
    // The keystone carries the rune that shows the door's state.
    c.fillRect(44, 0, 9, 7, stone6);
    c.rectOutline(44, 0, 9, 7, stone3);
    Rgba rune = open ? go2 : gem2, runeDim = open ? go1 : gem1;
    c.vline(48, 1, 5, runeDim);
    c.hline(46, 50, 3, runeDim);
    c.set(48, 3, rune);
    if (open) {
        c.blend(47, 2, withAlpha(go2, 140));
        c.blend(49, 4, withAlpha(go2, 140));
    }
    // The opening itself.
    for (int y = 0; y < 64; ++y)
        for (int x = ox0; x <= ox1; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            if (!inArch(fx, fy, 0.0f)) continue;
            float depth = static_cast<float>(y - 6) / 58.0f;
            Rgba col =
                open ? mix(rgb(0x2a1c10), glow, std::clamp(0.15f + 0.75f * (1 - depth), 0.0f, 1.0f))
                     : mix(ink, rgb(0x1a1512), 0.5f);
            if (open) {
                // Steps climbing out, lit from beyond.
                int step = (63 - y) / 5;
                if ((63 - y) % 5 == 0 && y > 30) col = shade(col, 0.6f);
                if (step < 5 && ((63 - y) % 5) == 1) col = shade(col, 1.15f);
                col = lit(col, 1.0f, x, y);
            }
            c.set(x, y, col);
        }
    if (open) {
        // The portcullis is drawn up: only its teeth show under the arch.
        for (int x = ox0 + 2; x <= ox1 - 1; x += 5) {
            c.vline(x, 6, 12, iron1);
            c.vline(x + 1, 6, 11, iron2);
            c.set(x, 13, steel1);
        }
        c.hline(ox0, ox1, 8, iron1);
        // Light spilling onto the threshold.
        for (int y = 52; y < 64; ++y)
            for (int x = ox0; x <= ox1; ++x)
                if (bayer(x, y) < 0.35f) c.set(x, y, mix(c.get(x, y), glow, 0.5f));
    } else {
        // Portcullis down: iron bars over darkness.
        for (int x = ox0 + 2; x <= ox1 - 1; x += 5) {
            for (int y = 0; y < 64; ++y) {
                float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                if (!inArch(fx, fy, 0.0f)) continue;
                c.set(x, y, iron2);
                c.set(x + 1, y, steel1);
                if (y == 63 || y == 62) c.set(x, y, steel2);
            }
        }
        for (int y : {26, 44}) {
            c.hline(ox0, ox1, y, iron1);
            c.hline(ox0, ox1, y + 1, iron2);
            for (int x = ox0 + 2; x <= ox1 - 1; x += 5)
                c.set(x + 1, y, steel2);
        }
    }
    // Threshold stone.
    c.hline(ox0 - 2, ox1 + 2, 63, stone6);
    return c;
}

Canvas drawButton(bool active) {
    Canvas c(32, 32);
    // A round brass mount set into the floor, a gem that lights when weight is on it.
    c.fillEllipse(16, 17, 12, 11, withAlpha(ink, 120));
    c.fillEllipse(16, 16, 11, 10, brass1);
    c.fillEllipse(16, 15.5f, 10, 9, brass2);
    c.fillEllipse(15.5f, 15, 8, 7, brass3);
    c.fillEllipse(16, 16, 7, 6, brass1);
    for (int k = 0; k < 8; ++k) { // rivets
        float a = static_cast<float>(k) * 0.785f;
        c.set(static_cast<int>(16 + std::cos(a) * 9.5f), static_cast<int>(16 + std::sin(a) * 8.5f),
              brass4);
    }
    if (active) {
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i) {
                float d = std::hypot(static_cast<float>(i) - 15.5f, static_cast<float>(j) - 15.5f);
                if (d < 15 && bayer(i, j) < (1 - d / 15) * 0.7f) c.blend(i, j, withAlpha(go2, 90));
            }
        c.fillEllipse(16, 16.5f, 5, 4, go0);
        c.fillEllipse(16, 16.5f, 4, 3.5f, go1);
        c.fillEllipse(15, 15.5f, 2, 1.5f, go2);
        c.set(14, 15, rgb(0xffffff));
    } else {
        c.fillEllipse(16, 15, 5, 4.5f, gem0);
        c.fillEllipse(16, 14.5f, 4, 3.5f, gem1);
        c.fillEllipse(15, 13.5f, 1.5f, 1.5f, gem2);
        c.set(14, 13, rgb(0xffc0c0));
        c.hline(12, 20, 19, brass0);
    }
    return c;
}

Canvas drawPressurePlate(bool down) {
    Canvas c(32, 32);
    int inset = down ? 1 : 0;
    // Recess in the floor.
    c.fillRect(3, 3, 26, 26, floor0);
    // The plate: a bronze slab engraved with a spike, so it reads as the spikes' trigger.
    int x0 = 4 + inset, y0 = 4 + inset + (down ? 1 : 0), s = 24 - 2 * inset;
    for (int j = 0; j < s; ++j)
        for (int i = 0; i < s; ++i) {
            float n = hash01(i, j, 90);
            Rgba col = down ? (n < 0.5f ? brass1 : brass2) : (n < 0.4f ? brass2 : brass3);
            c.set(x0 + i, y0 + j, col);
        }
    Rgba hi = down ? brass2 : brass4, lo = down ? brass0 : brass1;
    c.hline(x0, x0 + s - 1, y0, down ? lo : hi);
    c.vline(x0, y0, y0 + s - 1, down ? lo : hi);
    c.hline(x0, x0 + s - 1, y0 + s - 1, down ? hi : lo);
    c.vline(x0 + s - 1, y0, y0 + s - 1, down ? hi : lo);
    if (!down) { // raised: a lip of shadow below it
        c.hline(x0 + 1, x0 + s, y0 + s, ink);
        c.vline(x0 + s, y0 + 1, y0 + s, ink);
    }
    // Engraving: a spike over a bar.
    int cx = x0 + s / 2 - 1, cy = y0 + s / 2;
    Rgba cut = down ? brass0 : brass1;
    c.fillPolygon({{static_cast<float>(cx) - 4.5f, static_cast<float>(cy) + 4},
                   {static_cast<float>(cx) + 0.5f, static_cast<float>(cy) - 6},
                   {static_cast<float>(cx) + 5.5f, static_cast<float>(cy) + 4}},
                  cut);
    c.hline(cx - 6, cx + 7, cy + 6, cut);
    // Corner studs.
    for (auto [dx, dy] : {std::pair{2, 2}, {s - 3, 2}, {2, s - 3}, {s - 3, s - 3}})
        c.set(x0 + dx, y0 + dy, down ? brass2 : brass4);
    return c;
}

namespace {

// One steel pyramid standing at (x, base), h pixels tall: lit face, shaded face, stained tip.
void spike(Canvas& c, int x, int base, int h) {
    for (int k = 0; k <= h; ++k) {
        int y = base - k;
        int half = (h - k) * 3 / h;
        for (int i = -half; i <= half; ++i) {
            Rgba col = i < 0 ? steel2 : (i == 0 ? steel3 : steel1);
            if (k >= h - 3) col = i <= 0 ? blood2 : blood1;
            c.set(x + i, y, col);
        }
        c.set(x - half - 1, y, ink);
        c.set(x + half + 1, y, ink);
    }
    c.set(x, base - h - 1, ink);
    c.hline(x - 3, x + 3, base + 1, withAlpha(ink, 200));
}

void spikeGrate(Canvas& c, int y0) {
    c.fillRect(1, y0 + 1, 30, 30, iron1);
    c.rectOutline(1, y0 + 1, 30, 30, iron0);
    c.hline(2, 29, y0 + 2, iron2);
    c.vline(2, y0 + 2, y0 + 29, iron2);
    // Hazard marks at the corners: the grate is to be feared.
    for (int k = 0; k < 4; ++k) {
        c.set(3 + k, y0 + 3, warn);
        c.set(3, y0 + 3 + k, warn);
        c.set(28 - k, y0 + 28, warn);
        c.set(28, y0 + 28 - k, warn);
    }
}

// Where the spikes stand: three staggered rows of a cell's floor.
struct SpikeSpot {
    int x, base;
};
constexpr SpikeSpot spikeSpots[] = {{7, 42},  {16, 42}, {25, 42}, {11, 51},
                                    {21, 51}, {7, 60},  {16, 60}, {25, 60}};

} // namespace

Canvas drawSpikes(bool up) {
    Canvas c(32, 64);
    spikeGrate(c, 32);
    for (auto s : spikeSpots) {
        c.fillRect(s.x - 2, s.base - 1, 5, 3, iron0);
        if (!up) { // the tips wait just under the grate
            c.set(s.x, s.base - 1, blood1);
            c.set(s.x - 1, s.base, steel1);
            c.set(s.x, s.base, steel2);
            c.set(s.x + 1, s.base, steel0);
        }
    }
    if (up)
        for (auto s : spikeSpots)
            spike(c, s.x, s.base, 11);
    return c;
}

Canvas drawTripwire(bool tripped) {
    Canvas c(32, 32);
    if (!tripped) {
        // A taut wire at shin height with its shadow on the floor; a red tag every tile.
        for (int x = 0; x < 32; ++x) {
            c.blend(x, 24, withAlpha(ink, 150));
            c.set(x, 18, (x / 2) % 2 ? steel3 : steel2);
            c.set(x, 19, steel0);
        }
        c.fillRect(15, 20, 3, 4, blood1);
        c.set(16, 20, blood2);
        c.set(15, 23, blood0);
        c.set(16, 19, steel1);
        c.blend(15, 25, withAlpha(ink, 120));
    } else {
        // Cut and slack: the wire lies curled on the floor.
        int prev = 24;
        for (int x = 0; x < 32; ++x) {
            int y = 24 + static_cast<int>(std::round(2.5 * std::sin(x * 0.4)));
            c.line(x - 1, prev, x, y, steel1);
            c.blend(x, y + 1, withAlpha(ink, 120));
            prev = y;
        }
        c.set(6, 23, steel2);
        c.set(22, 26, steel2);
    }
    return c;
}

Canvas drawArrows(int frame) {
    Canvas c(32, 32);
    // Two short arrows in flight toward increasing x; the second frame has them half a tile on.
    auto arrow = [&](int tip, int y) {
        auto px = [&](int x, int yy, Rgba col) { c.set(((x % 32) + 32) % 32, yy, col); };
        for (int k = 1; k <= 6; ++k) // speed streaks behind
            if (k % 2 == 0) px(tip - 13 - k, y, withAlpha(steel3, 140 - 18 * k));
        for (int x = tip - 12; x <= tip - 3; ++x) {
            px(x, y, wood2);
            px(x, y + 1, wood0);
        }
        // steel head
        px(tip - 2, y - 1, steel1);
        px(tip - 2, y, steel3);
        px(tip - 2, y + 1, steel1);
        px(tip - 2, y + 2, steel1);
        px(tip - 1, y, steel3);
        px(tip - 1, y + 1, steel2);
        px(tip, y, steel2);
        // red fletching
        for (int k = 0; k < 3; ++k) {
            px(tip - 12 - k, y - 1 - (k > 0 ? 1 : 0), blood2);
            px(tip - 12 - k, y + 2 + (k > 0 ? 1 : 0), blood1);
        }
    };
    int shift = frame == 1 ? 0 : 16;
    arrow(20 + shift, 9);
    arrow(4 + shift, 19);
    return c;
}

Canvas drawWeakFloor(bool broken) {
    Canvas c(32, 32);
    if (!broken) {
        // Pale, sunken slab crazed with cracks: whole, but not for long.
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i) {
                float n = noise(i, j, 5, 100) * 0.6f + hash01(i, j, 101) * 0.4f;
                Rgba col = n < 0.35f ? sand0 : (n < 0.75f ? rgb(0x6a5a44) : sand1);
                if (i == 0 || j == 0) col = sand1;
                if (i == 31 || j == 31) col = floor0;
                c.set(i, j, col);
            }
        auto crack = [&](int x0, int y0, int x1, int y1) {
            c.line(x0, y0, x1, y1, ink);
            c.line(x0 + 1, y0, x1 + 1, y1, rgb(0x2a2218));
        };
        crack(15, 15, 3, 6);
        crack(15, 15, 27, 4);
        crack(15, 15, 6, 27);
        crack(15, 15, 28, 24);
        crack(15, 15, 16, 30);
        crack(9, 10, 4, 16);
        crack(22, 9, 25, 15);
        crack(10, 22, 4, 23);
        c.fillRect(14, 14, 3, 3, ink);
        // chips and dust
        for (int k = 0; k < 10; ++k) {
            int x = 2 + static_cast<int>(hash01(k, 1, 102) * 28),
                y = 2 + static_cast<int>(hash01(k, 2, 102) * 28);
            c.set(x, y, sand3);
        }
    } else {
        // A hole: broken edges around darkness; the pit's far wall shows at the top.
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 32; ++i) {
                int edge = std::min(std::min(i, j), std::min(31 - i, 31 - j));
                float ragged = 2.0f + 3.0f * hash01(i / 3, j / 3, 110);
                if (static_cast<float>(edge) < ragged) {
                    c.set(i, j, hash01(i, j, 111) > 0.5f ? rgb(0x6a5a44) : sand0);
                    if (static_cast<float>(edge) >= ragged - 1) c.set(i, j, sand1);
                    continue;
                }
                int depth = j - static_cast<int>(ragged) - 4;
                Rgba col =
                    depth < 2 ? stone2 : (depth < 5 ? stone1 : (depth < 8 ? stone0 : night0));
                if (depth >= 5 && depth < 8 && (i + j) % 2 == 0) col = stone1;
                c.set(i, j, col);
            }
        // Rubble falling away into the dark.
        c.set(12, 18, stone3);
        c.set(13, 18, stone2);
        c.set(20, 23, stone2);
        c.set(9, 25, stone1);
    }
    return c;
}

} // namespace art
