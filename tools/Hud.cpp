// The HUD band: its stone, its bronze frame, the thief's face, his words and the timer device.

#include "Font.hpp"
#include "Palette.hpp"
#include "Sprites.hpp"

#include <cmath>
#include <string>

namespace art {

using namespace pal;

namespace {

// The band is 640 by 96; the mock room puts it at y = 384, so it fills the bottom rows of a 640 by
// 480 screen.
constexpr int hudW = 640, hudH = 96;
constexpr int rim = 5;                        // the frame's outer bar
// In the mock room the portrait ends at x = 127 and the device starts at x = 544, so the uprights,
// covering 126 to 129 and 542 to 545, each straddle a seam between two panels.
constexpr int divider1 = 126, divider2 = 542; // the frame's two uprights, 4 pixels wide

// Nearest-neighbour enlargement: each source pixel becomes a k by k block, so the 60 by 46 face
// grid at k = 2 comes out 120 by 92.
Canvas scaled(const Canvas& src, int k) {
    Canvas out(src.width() * k, src.height() * k);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            out.fillRect(x * k, y * k, k, k, src.get(x, y));
    return out;
}

void bronzeBar(Canvas& c, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Shading runs across the bar's thickness. The longer side sets the direction, and a
            // square counts as vertical. Both edges are ink, offset 1 is brass4, offset thickness
            // - 2 is brass1, offset 2 is brass3 and deeper offsets are brass2. A 5-thick rail
            // reads ink, brass4, brass3, brass1, ink. In a 4-thick upright, offset 2 is also
            // thickness - 2, and the earlier test gives it brass1, so it reads ink, brass4,
            // brass1, ink.
            bool horiz = w > h;
            int along = horiz ? j : i, across = horiz ? h : w;
            Rgba col = along == 0 || along == across - 1 ? ink
                       : along == 1                      ? brass4
                       : along == across - 2             ? brass1
                                                         : (along == 2 ? brass3 : brass2);
            if (bayer(x + i, y + j) < 0.12f && col == brass2) col = brass3;
            c.set(x + i, y + j, col);
        }
}

void rivet(Canvas& c, int x, int y) {
    c.set(x, y, brass4);
    c.set(x + 1, y, brass3);
    c.set(x, y + 1, brass2);
    c.set(x + 1, y + 1, brass0);
}

} // namespace

Canvas drawHud() {
    // Dark dressed stone with a carved meander; mostly covered by the face, words and device.
    Canvas c(hudW, hudH);
    for (int y = 0; y < hudH; ++y)
        for (int x = 0; x < hudW; ++x) {
            float n = noise(x, y, 6, 120) * 0.6f + hash01(x, y, 121) * 0.4f;
            Rgba col = n < 0.4f ? stone1 : (n < 0.8f ? stone2 : stone3);
            // Blocks are 48 by 24, and odd courses are shifted by 24. At y = 30 (course 1), x = 24
            // gives bx = 48 % 48 = 0, which is a joint.
            int bx = (x + ((y / 24) & 1) * 24) % 48, by = y % 24;
            // Joints are stone0, and the row or column just after a joint is brightened by 1.2.
            // The joint test runs first, so where both apply, the brightening lands on top of the
            // joint colour.
            if (bx == 0 || by == 0) col = stone0;
            if (bx == 1 || by == 1) col = shade(col, 1.2f);
            c.set(x, y, col);
        }
    return c;
}

Canvas drawHudBorder() {
    Canvas c(hudW, hudH);
    bronzeBar(c, 0, 0, hudW, rim);
    bronzeBar(c, 0, hudH - rim, hudW, rim);
    bronzeBar(c, 0, 0, rim, hudH);
    bronzeBar(c, hudW - rim, 0, rim, hudH);
    bronzeBar(c, divider1, 0, 4, hudH);
    bronzeBar(c, divider2, 0, 4, hudH);
    // Corner plates and joints where the uprights meet the rails.
    for (int x : {0, divider1 - 3, divider2 - 3, hudW - 10}) {
        // Plates sit at x = 0, 123, 539 and 630 and at y = 0 and 86. That puts one on each outer
        // corner and one on each end of both uprights: 123 to 132 is centred on the upright at 126
        // to 129.
        for (int y : {0, hudH - 10}) {
            c.fillRect(x, y, 10, 10, brass2);
            c.rectOutline(x, y, 10, 10, ink);
            c.hline(x + 1, x + 8, y + 1, brass4);
            c.vline(x + 1, y + 1, y + 8, brass3);
            c.hline(x + 1, x + 8, y + 8, brass1);
            rivet(c, x + 4, y + 4);
        }
    }
    // Rivets go every 40 px along both rails, from x = 24 to 584. Any rivet within 10 px of an
    // upright is left out so none lands on a plate; in this run only x = 544 drops out, 2 px from
    // divider2.
    for (int x = 24; x < hudW - 16; x += 40)
        if (std::abs(x - divider1) > 10 && std::abs(x - divider2) > 10) {
            rivet(c, x, 2);
            rivet(c, x, hudH - 4);
        }
    return c;
}

// ---------------------------------------------------------------- portraits

namespace {

// The face is drawn on a coarse grid and doubled: chunky, readable pixels.
constexpr int fw = 60, fh = 46;

// Layers are painted back to front, and each may cover the ones before: cloak, hood, hood shading,
// hood opening, neck and scarf, face, hair, nose, scar, then the features of the chosen
// expression.
void facePixels(Canvas& p, Face face) {
    auto E = [&](float cx, float cy, float rx, float ry, Rgba col) {
        p.fillEllipse(cx, cy, rx, ry, col);
    };
    // Cloak on the shoulders.
    p.fillPolygon({{2, 46}, {10, 34}, {22, 31}, {38, 31}, {50, 34}, {58, 46}}, ink);
    p.fillPolygon({{4, 46}, {11, 35}, {22, 32}, {38, 32}, {49, 35}, {56, 46}}, cloak2);
    p.fillPolygon({{4, 46}, {11, 35}, {20, 33}, {16, 46}}, cloak3);
    p.fillPolygon({{44, 46}, {49, 35}, {56, 46}}, cloak1);
    // Hood.
    E(30, 20, 18, 20, ink);
    E(30, 20, 17, 19, cloak2);
    E(27, 17, 14, 15, cloak3);
    E(25, 12, 8, 7, cloak4);
    E(30, 20, 17, 19, withAlpha(cloak2, 0)); // keeps the rim
    // Darkens only the hood's own cloak2 and cloak3 pixels on the right. Every such pixel from x =
    // 41 changes, but from x = 38 to 40 only those where x + y is even, which softens the boundary
    // with a checkerboard.
    for (int y = 0; y < fh; ++y)             // shade the hood's right side
        for (int x = 36; x < fw; ++x)
            if (p.get(x, y) == cloak2 || p.get(x, y) == cloak3)
                if (x >= 41 || (x >= 38 && (x + y) % 2 == 0)) p.set(x, y, cloak1);
    E(30, 23, 12.5f, 15, cloak0); // hood opening
    // Neck and scarf.
    p.fillRect(25, 30, 10, 5, skin1);
    p.fillPolygon({{17, 36}, {21, 31}, {39, 31}, {43, 36}, {39, 39}, {21, 39}}, gold1);
    p.fillPolygon({{17, 36}, {21, 31}, {27, 31}, {24, 39}, {21, 39}}, gold2);
    p.fillPolygon({{36, 31}, {39, 31}, {43, 36}, {39, 39}, {35, 39}}, gold0);
    p.line(24, 35, 36, 35, gold0);
    p.fillPolygon({{33, 38}, {37, 38}, {38, 45}, {33, 44}}, gold1); // the knot's tail
    p.line(33, 38, 33, 44, gold0);
    // Face.
    bool pale = face == Face::Shock;
    Rgba sk = pale ? skin3 : skin2, skD = pale ? skin2 : skin1, skL = pale ? rgb(0xfff0d8) : skin3;
    E(30, 23, 10, 11.5f, skD);
    E(29.5f, 22.5f, 9, 10.5f, sk);
    // The jaw shadow that follows recolours only plain sk pixels in rows 14 to 34 and columns 33
    // to 40, so the skD rim is never touched. Its threshold grows by 1/6 per column, from 0 at
    // column 33, so more pixels pass toward the right.
    E(27, 20, 5, 5, skL);
    // Jaw shadow on the right.
    for (int y = 14; y < 35; ++y)
        for (int x = 33; x < 41; ++x)
            if (p.get(x, y) == sk && bayer(x, y) < static_cast<float>(x - 33) / 6.0f)
                p.set(x, y, skD);
    // Hair under the hood.
    p.fillPolygon({{20, 16},
                   {24, 11},
                   {36, 11},
                   {40, 16},
                   {37, 14},
                   {35, 17},
                   {32, 14},
                   {29, 17},
                   {27, 14},
                   {24, 17},
                   {22, 15}},
                  rgb(0x3a2418));
    p.line(25, 12, 34, 12, rgb(0x5a3a24));
    // Nose.
    p.line(30, 21, 31, 25, skD);
    p.set(29, 26, skD);
    p.set(31, 26, skD);
    p.set(30, 26, skL);
    // Scar across the left cheek.
    p.line(23, 24, 25, 27, skin0);
    // Eyes, brows, mouth.
    Rgba eyeW = rgb(0xf4eee0), pupil = rgb(0x20140c), brow = rgb(0x2e1a10), lip = skin0;
    // Paints the eye white w by h at (x, y) and an ink lid on the row above it. The pupil is one
    // pixel wide at (px, py) and at most 2 tall, so a 1-tall eye gets a 1-pixel pupil.
    auto eye = [&](int x, int y, int w, int h, int px, int py) {
        p.fillRect(x, y, w, h, eyeW);
        p.fillRect(px, py, 1, std::min(2, h), pupil);
        p.hline(x, x + w - 1, y - 1, ink);
    };
    switch (face) {
    case Face::Normal:
        eye(24, 20, 4, 2, 26, 20);
        eye(32, 20, 4, 2, 34, 20);
        p.hline(23, 27, 18, brow);
        p.hline(32, 36, 18, brow);
        p.hline(27, 33, 29, lip);
        p.set(34, 28, lip);
        break;
    case Face::Grin:
        eye(24, 21, 4, 1, 26, 21); // half-lidded, pleased with himself
        eye(32, 21, 4, 1, 34, 21);
        p.line(23, 18, 27, 17, brow);
        p.line(32, 16, 36, 17, brow); // one brow cocked
        p.hline(32, 33, 16, brow);
        // lopsided grin with teeth
        p.fillPolygon({{25.5f, 28}, {35.5f, 26}, {34.5f, 30}, {27.5f, 30.5f}}, rgb(0x5a1810));
        p.hline(27, 34, 28, eyeW);
        p.hline(29, 34, 27, eyeW);
        p.line(25, 28, 27, 30, lip);
        p.line(27, 30, 33, 30, lip);
        p.line(33, 30, 36, 26, lip);
        p.set(36, 25, lip);
        break;
    // Mad also flushes the cheeks. In rows 23 to 26 and columns 21 to 25 and 36 to 39, opaque
    // pixels of any of the three skin tones change where bayer is below 0.5. This gives a dithered
    // flush that stays clear of the mouth and nose.
    case Face::Mad:
        eye(24, 21, 4, 1, 25, 21); // narrowed, glaring
        eye(32, 21, 4, 1, 34, 21);
        p.line(22, 17, 28, 20, brow);
        p.line(22, 18, 27, 20, brow);
        p.line(32, 20, 38, 17, brow);
        p.line(33, 20, 38, 18, brow);
        // gritted teeth
        p.fillRect(26, 27, 9, 3, eyeW);
        p.rectOutline(25, 26, 11, 5, lip);
        p.vline(28, 27, 29, rgb(0xb0a890));
        p.vline(30, 27, 29, rgb(0xb0a890));
        p.vline(32, 27, 29, rgb(0xb0a890));
        p.hline(26, 34, 28, rgb(0xb0a890));
        // flushed cheeks
        for (int y = 23; y < 27; ++y)
            for (int x = 21; x < 40; ++x)
                if ((x < 26 || x > 35) && p.get(x, y).a && bayer(x, y) < 0.5f &&
                    (p.get(x, y) == sk || p.get(x, y) == skD || p.get(x, y) == skL))
                    p.set(x, y, rgb(0xd86a58));
        // a throbbing vein on the forehead
        p.set(37, 14, blood2);
        p.set(38, 13, blood2);
        p.set(36, 13, blood2);
        p.set(37, 12, blood2);
        break;
    case Face::Shock:
        eye(23, 19, 5, 4, 25, 20); // wide open, tiny pupils
        eye(32, 19, 5, 4, 34, 20);
        // A 4-tall eye gets a 2-pixel pupil; clearing its lower pixel leaves a single one.
        p.set(25, 21, eyeW);
        p.set(34, 21, eyeW);
        p.line(22, 16, 25, 14, brow);
        p.line(25, 14, 28, 16, brow);
        p.line(31, 16, 34, 14, brow);
        p.line(34, 14, 37, 16, brow);
        // open mouth
        p.fillEllipse(30.5f, 29.5f, 2.5f, 3, lip);
        p.fillEllipse(30.5f, 29.5f, 1.6f, 2.2f, rgb(0x3a0a08));
        p.set(30, 31, rgb(0xa83030));
        // a bead of sweat
        p.fillPolygon({{39, 15}, {40.5f, 18}, {39, 20}, {37.5f, 18}}, rgb(0x9ad8ff));
        p.set(38, 18, rgb(0xffffff));
        break;
    }
}

} // namespace

// There is one lamp colour for Mad, one for Shock, and one shared by Normal and Grin. The
// background leaves a 4 px margin unset, and the doubled face drawn at (4, 4) reaches x = 124 and
// y = 96.
Canvas drawPortrait(Face face) {
    Canvas c(128, 96);
    // Warm lamplight behind the face, falling off into the dark of the ruin.
    Rgba bgLight = face == Face::Mad     ? rgb(0x8a2a18)
                   : face == Face::Shock ? rgb(0x3a4a6a)
                                         : rgb(0x7a4a1c);
    for (int y = 4; y < 92; ++y)
        for (int x = 4; x < 124; ++x) {
            float d =
                std::hypot(static_cast<float>(x - 60) / 70.0f, static_cast<float>(y - 40) / 60.0f);
            float t = std::clamp(1.0f - d, 0.0f, 1.0f);
            // At (4, 40) the elliptical distance is 56 / 70 = 0.8, so t = 0.2 and t * 6 = 1.2. The
            // dither is sampled at half coordinates, in 2 by 2 blocks, and decides between 1/6 and
            // 2/6. The 0.8 factor keeps even the centre short of the full lamp colour.
            float q = std::floor(t * 6 + bayer(x / 2, y / 2)) / 6.0f;
            c.set(x, y, mix(rgb(0x120c0a), bgLight, q * 0.8f));
        }
    Canvas p(fw, fh);
    facePixels(p, face);
    c.draw(scaled(p, 2), 4, 4);
    return c;
}

// ---------------------------------------------------------------- dialogue

namespace {

const char* const lines[] = {
    "",
    "The door slams shut the moment I leave the switch... I'd need a second me to hold it!",
    "Spikes round the switch. That plate ought to drop them, if somebody keeps standing on it.",
    "Spikes all down the corridor and one plate to stop them. I hate this place already.",
    "A trip-wire, and arrow slits in both walls! That block could take a few arrows for me.",
    "Weak floor, a field of spikes and the last door. I can smell the gold from here!",
};

} // namespace

// Order matters here. The shadow pass adds translucent ink only to pixels with zero alpha whose
// pixel two up and two left is painted, so it must come after the sheet, and the pins and text go
// over both.
Canvas drawDialogue(int room) {
    Canvas c(416, 96);
    // A scrap of parchment pinned over the stone, edges worn.
    int x0 = 6, y0 = 9, x1 = 409, y1 = 86;
    // The sheet spans (6, 9) to (409, 86) inclusive, 404 by 78 pixels; edge is the distance to its
    // nearest side.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int edge = std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y));
            // Seeding with 130 + room gives each room's sheet its own torn outline.
            float wear = 2.5f * noise(x, y, 5, 130 + room);
            // Worked case, wear = 1.5: edges 0 and 1 are torn away and stay unset, edge 2 is below
            // 2.5 and gets parch0, and edge 3 is below 3.5 and gets parch1. From edge 4 inward,
            // the noise picks the paper tone.
            if (static_cast<float>(edge) < wear) continue;
            float n = noise(x, y, 9, 140) * 0.6f + hash01(x, y, 141) * 0.4f;
            Rgba col = n < 0.3f ? parch1 : (n < 0.85f ? parch2 : parch3);
            if (static_cast<float>(edge) < wear + 2) col = parch1;
            if (static_cast<float>(edge) < wear + 1) col = parch0;
            c.set(x, y, col);
        }
    // Shadow under the sheet.
    for (int y = y0 + 2; y <= y1 + 2; ++y)
        for (int x = x0 + 2; x <= x1 + 2; ++x)
            if (c.get(x, y).a == 0 && c.get(x - 2, y - 2).a) c.set(x, y, withAlpha(ink, 150));
    // Pins.
    for (int x : {x0 + 8, x1 - 8}) {
        c.fillEllipse(static_cast<float>(x) + 0.5f, y0 + 5.5f, 2.5f, 2.5f, brass1);
        c.set(x - 1, y0 + 4, brass4);
    }
    auto text = wrapText(lines[room], 380, 2);
    int lineH = 24;
    // Centres the lines in the sheet's 78 rows, then drops them 3 more. Two lines give 9 + (78 -
    // 48) / 2 + 3 = 27, and three give 9 + 3 + 3 = 15.
    int top = y0 + (y1 - y0 + 1 - static_cast<int>(text.size()) * lineH) / 2 + 3;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int y = top + static_cast<int>(i) * lineH;
        Canvas shadow = paintText(text[i], 2, withAlpha(parch3, 255), withAlpha(parch3, 255));
        c.draw(shadow, x0 + 15, y + 1);
        Canvas ink2 = paintText(text[i], 2, quill, rgb(0x4a2c18));
        c.draw(ink2, x0 + 14, y);
        if (i == 0) { // the first letter in red, as the old scribes did
            Canvas first = paintText(text[i].substr(0, 1), 2, blood1, blood0);
            c.draw(first, x0 + 14, y);
        }
    }
    return c;
}

// ---------------------------------------------------------------- timer device

Canvas drawDevice(int seconds) {
    Canvas c(96, 96);
    const float cx = 48.5f, cy = 48.5f;
    // Gears turning behind the dial.
    auto gear = [&](float gx, float gy, float r, int teeth) {
        // Each gear tests every canvas pixel. The radius grows by 3 wherever cos(teeth * angle) >
        // 0.2, which raises the teeth around the rim.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                float dx = static_cast<float>(x) + 0.5f - gx,
                      dy = static_cast<float>(y) + 0.5f - gy;
                float d = std::hypot(dx, dy), a = std::atan2(dy, dx);
                float rr = r + (std::cos(a * static_cast<float>(teeth)) > 0.2f ? 3.0f : 0.0f);
                if (d > rr) continue;
                // The outermost one-pixel band is a brass0 outline. Inside it there is a hole
                // within 0.35 r, a ring to 0.45 r, then the body, with a brass2 patch where dx +
                // dy < -0.6 r, toward the upper left.
                Rgba col = d > rr - 1
                               ? brass0
                               : (d < r * 0.35f ? brass0 : (d < r * 0.45f ? brass3 : brass1));
                if (d >= r * 0.45f && d < rr - 1 && dx + dy < -r * 0.6f) col = brass2;
                c.set(x, y, col);
            }
    };
    // For r = 13, the hole reaches 4.55, the ring 5.85 and the tooth tips 16, so this gear meets
    // the canvas edge. The dial drawn next covers every gear pixel within 41 of the centre.
    gear(16, 16, 13, 9);
    gear(82, 80, 11, 8);
    gear(82, 14, 8, 7);
    // The dial: a brass case, a ring of twenty lamps, glass over a dark face.
    c.fillEllipse(cx, cy, 41, 41, ink);
    c.fillEllipse(cx, cy, 40, 40, brass1);
    c.fillEllipse(cx - 1, cy - 1, 38.5f, 38.5f, brass3);
    c.fillEllipse(cx, cy, 37, 37, brass2);
    c.fillEllipse(cx, cy, 31, 31, brass0);
    c.fillEllipse(cx, cy, 29, 29, rgb(0x0d0b09));
    // Any count outside 1 to 20, such as the 0 of DeviceNone, leaves every lamp dark and shows the
    // hourglass instead of numerals.
    bool idle = seconds < 1 || seconds > 20;
    for (int k = 0; k < 20; ++k) {
        // Lamp k is the k-th second clockwise from the top; a lamp burns while its second is left.
        float a = -1.5708f + (static_cast<float>(k) + 0.5f) * 6.28318f / 20.0f;
        // An angle of -1.5708 points straight up because y grows downward, and growing angles then
        // run clockwise. The + 0.5 puts lamp 0 half a step, 9 degrees, right of the top.
        float lx = cx + std::cos(a) * 34.0f, ly = cy + std::sin(a) * 34.0f;
        bool lit2 = !idle && k < seconds;
        // Lamps change colour at 5 and 3 seconds: torch from 6 up, ember at 4 and 5, and gem2 at 1
        // to 3. The numerals below use the same cut-offs, so seconds = 7 burns lamps 0 to 6 in
        // torch.
        Rgba on = seconds <= 3 ? gem2 : (seconds <= 5 ? ember : torch);
        c.fillEllipse(lx, ly, 2.6f, 2.6f, ink);
        c.fillEllipse(lx, ly, 2.0f, 2.0f, lit2 ? on : brass0);
        if (lit2) c.set(static_cast<int>(lx) - 1, static_cast<int>(ly) - 1, flame);
    }
    if (idle) {
        // An hourglass at rest: all its sand run down.
        Rgba glass = rgb(0x8aa0b0);
        c.fillRect(37, 30, 23, 3, brass3);
        c.fillRect(37, 64, 23, 3, brass3);
        c.hline(37, 59, 33, brass1);
        c.hline(37, 59, 67, brass1);
        c.vline(39, 33, 63, brass2);
        c.vline(57, 33, 63, brass2);
        c.fillPolygon({{41, 34}, {56, 34}, {49.5f, 48}, {47.5f, 48}}, withAlpha(glass, 60));
        c.fillPolygon({{47.5f, 49}, {49.5f, 49}, {56, 63.5f}, {41, 63.5f}}, withAlpha(glass, 60));
        c.line(41, 34, 48, 48, glass);
        c.line(56, 34, 49, 48, glass);
        c.line(48, 49, 41, 63, glass);
        c.line(49, 49, 56, 63, glass);
        c.fillPolygon({{44, 63.5f}, {48.5f, 56}, {53, 63.5f}}, sand3);
        c.hline(46, 51, 62, sand4);
    } else {
        std::string n = std::to_string(seconds);
        Rgba top = seconds <= 3 ? rgb(0xff8080) : (seconds <= 5 ? rgb(0xffb060) : flame);
        Rgba bot = seconds <= 3 ? blood2 : (seconds <= 5 ? ember : torch);
        int w = textWidth(n, 4);
        // glow behind the numerals
        Canvas glowMask = paintText(n, 4, withAlpha(bot, 70), withAlpha(bot, 70));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) c.draw(glowMask, 49 - w / 2 + dx, 35 + dy);
        c.draw(paintText(n, 4, top, bot), 49 - w / 2, 35);
    }
    // Glass glint.
    c.line(30, 32, 36, 26, withAlpha(rgb(0xffffff), 70));
    c.line(30, 34, 38, 26, withAlpha(rgb(0xffffff), 40));
    return c;
}

} // namespace art
