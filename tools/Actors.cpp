// The thief, drawn pixel by pixel, and the ghosts made from the same drawings.

#include "Palette.hpp"
#include "Sprites.hpp"

#include <cmath>

namespace art {

using namespace pal;

namespace {

using Map = std::vector<std::string>;

// Built once on first call and shared by every thief drawing: each character of a pixel map picks
// a palette colour, and find returns null for a character the legend does not list.
const Legend& thiefLegend() {
    static const Legend l{{
        {'k', ink},           {'0', cloak0}, {'1', cloak1},   {'2', cloak2},   {'3', cloak3},
        {'4', cloak4},        {'s', skin1},  {'S', skin2},    {'L', skin3},    {'e', rgb(0x1a0e0a)},
        {'w', rgb(0xffffff)}, {'y', gold0},  {'g', gold1},    {'G', gold2},    {'b', cloth0},
        {'c', cloth1},        {'C', cloth2}, {'n', leather0}, {'l', leather1}, {'m', leather2},
        {'r', blood1},        {'R', blood2}, {'t', steel2},   {'T', steel3},   {'d', wood1},
    }};
    return l;
}

// Light comes from the upper left: the right half of a symmetric drawing is one step darker.
char darker(char ch) {
    // Each shade steps one down its own ramp ('4' to '3' to '2' to '1', 'L' to 'S' to 's', 'G' to
    // 'g' to 'y', 'C' to 'c', 'm' to 'l'); the darkest step of a ramp, the outline 'k' and '.'
    // come back unchanged.
    switch (ch) {
    case '4':
        return '3';
    case '3':
        return '2';
    case '2':
        return '1';
    case 'L':
        return 'S';
    case 'S':
        return 's';
    case 'G':
        return 'g';
    case 'g':
        return 'y';
    case 'C':
        return 'c';
    case 'm':
        return 'l';
    default:
        return ch;
    }
}

// Each row is doubled: the half as drawn, then its reverse passed through darker. For example
// "..k320sS" becomes "..k320sS" + "ss012k..", so the 8-wide halves give 16-wide rows that match
// the legs.
Map mirrored(const Map& half) {
    Map out;
    for (auto& row : half) {
        std::string r = row;
        for (auto it = row.rbegin(); it != row.rend(); ++it)
            r.push_back(darker(*it));
        out.push_back(r);
    }
    return out;
}

// Mirrors left to right without darkening, so the step legs can swap which foot leads.
Map flip(const Map& m) {
    Map out;
    for (auto& row : m)
        out.emplace_back(row.rbegin(), row.rend());
    return out;
}

// Stacks b's rows under a's. Head, body and legs are joined this way into one map before stamping.
Map operator+(Map a, const Map& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- front (S) and back (N): head and body as mirrored halves, legs drawn whole.
const Map frontHalf = {
    "......kk", //
    "....kk33", //
    "...k3443", //
    "..k34332", //
    "..k33200", //
    "..k320sS", //
    "..k32SeL", //
    "..k32sSS", //
    "..k22gGG", //
    "..k21ggg", //
    ".kk21yyg", //
    "k33k2kcC", //
    "k32k2kcC", //
    "k32k2kcc", //
    "k32k2kcc", //
    "k22k2lll", //
    "k21k2kcc", //
    "kSsk21kc", //
    ".kkk21kc", //
    "...k11kb", //
};
const Map backHalf = {
    "......kk", //
    "....kk33", //
    "...k3443", //
    "..k34433", //
    "..k33333", //
    "..k33332", //
    "..k33322", //
    "..k32222", //
    "..k22221", //
    "..k2ggyy", //
    ".kk2ygGg", //
    "k33k2222", //
    "k32k2222", //
    "k32k2222", //
    "k32k2222", //
    "k22k2222", //
    "k21k2222", //
    "kSsk2222", //
    ".kkk2221", //
    "...k1111", //
};
const Map legsStand = {
    "...kkkbbbbkkk...", //
    "....kcckkcck....", //
    "....kcckkcck....", //
    "....kcckkcck....", //
    "....kbbkkbbk....", //
    "...kbbbkkbbbk...", //
    "...kkkkkkkkkk...", //
};
const Map legsStep = {
    "...kkkbbbbkkk...", //
    "....kcckkcck....", //
    "....kcckkbbk....", //
    "....kcckkbbbk...", //
    "....kbbkkkkkk...", //
    "...kbbbk........", //
    "...kkkkk........", //
};
const Map legsBrace = {
    // wide stance, weight forward
    "...kkkbbbbkkk...", //
    "...kcckkkkcck...", //
    "..kcck....kcck..", //
    "..kcck....kcck..", //
    "..kbbk....kbbk..", //
    ".kbbbk....kbbbk.", //
    ".kkkkk....kkkkk.", //
};

// Moves one hand of a front or back drawing up or down by dy rows (arm swing).
Map swingHand(Map m, bool left, int dy) {
    // Only columns 0-2 (left hand) or 13-15 (right hand) of rows 11-19 move, so the map needs at
    // least 20 rows of 16 characters. Reads come from the untouched copy src so shifted rows are
    // not read twice; a source row outside 11-19 gives '.'. With dy = -1, row 11 takes row 12 and
    // row 19 becomes '.', lifting the hand one row.
    int c0 = left ? 0 : 13, c1 = left ? 3 : 16;
    Map src = m;
    for (int r = 11; r < 20; ++r)
        for (int c = c0; c < c1; ++c) {
            int from = r - dy;
            m[r][c] = (from >= 11 && from < 20) ? src[from][c] : (r < 11 ? m[r][c] : '.');
        }
    return m;
}

// Front view reaching toward the viewer: both hands come in front of the belly.
Map pushFront(Map m) {
    // Rows 15-19 are replaced whole by the 16-character rows below, drawing the hands across the
    // belly; the map must have at least 20 rows.
    for (int r = 15; r < 20; ++r)
        for (int c : {0, 1, 2, 13, 14, 15})
            m[r][c] = '.';
    m[15][0] = '.';
    const char* rows[] = {"k3kk2kcCcc1k1k3k", ".k33k1kcck1k22k.", "..k3SSkLLkSS2k..",
                          "...kSSLkkLSSk...", "...kkkk11kkkk..."};
    for (int i = 0; i < 5; ++i)
        m[15 + i] = rows[i];
    return m;
}

// Back view pushing away: the arms reach forward, so from behind the hands rise beside the hood.
Map pushBack(Map m) {
    // Only non-'.' arm pixels in columns 0-2 and 13-15 are copied into rows 7-10, so the hood
    // between them stays. Rows 11-17 then lose their outer two columns where the arms hung, and
    // columns 2 and 13 become 'k' so the torso keeps a closed outline.
    const char* arms[] = {"kSSk........kSSk", "kSsk........ksSk", "k33k........k21k",
                          "k32k........k21k"};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 16; ++c)
            if (arms[i][c] != '.' && (c < 3 || c > 12)) m[7 + i][c] = arms[i][c];
    for (int r = 11; r < 18; ++r)
        for (int c : {0, 1, 14, 15})
            m[r][c] = '.';
    for (int r = 11; r < 18; ++r) {
        m[r][2] = 'k';
        m[r][13] = 'k';
    }
    return m;
}

// A strap across the chest from the right shoulder to the left hip, and the satchel it holds.
void strap(Canvas& c, int ox, int oy, bool front) {
    // The strap runs seven pixels diagonally from (ox+11, oy+11) down-left to (ox+5, oy+17),
    // written with set so it replaces what is under it. Only the back view adds the satchel, a 5x4
    // box at (ox+3, oy+15) blended with an outline and one gold pixel.
    Rgba s = front ? leather2 : leather1;
    for (int k = 0; k < 7; ++k)
        c.set(ox + 11 - k, oy + 11 + k, s);
    if (!front) {
        c.fillRect(ox + 3, oy + 15, 5, 4, leather1);
        c.rectOutline(ox + 3, oy + 15, 5, 4, leather0);
        c.set(ox + 5, oy + 16, gold1);
    }
}

// ---- profile facing east; west is its mirror.
const Map sideHead = {
    ".....kkkk.......", //
    "...kk3443k......", //
    "..k3443332k.....", //
    ".k34332222k.....", //
    ".k3322220kk.....", //
    ".k32222sSSSk....", //
    ".k3222sSSeLk....", //
    ".k3222ssSSSLk...", //
    ".k2222ggGGGk....", //
    "..k222gggggk....", //
    "..k21yygggyk....", //
};
const Map sideBodyStand = {
    "..k33221kcCk....", //
    ".k3322133kCck...", //
    ".k3221333kcck...", //
    ".k3221333kcck...", //
    ".k2221233lggk...", //
    ".k2211223kcck...", //
    ".k22112SSkcck...", //
    "..k2111kkccck...", //
    "..kk111kcccbk...", //
};
const Map sideBodySwing = {
    "..k33221kcCk....", //
    ".k332213kCck....", //
    ".k3221333kck....", //
    ".k22122333kk....", //
    ".k2221llk33k....", //
    ".k22112kkSSk....", //
    ".k22112kcck.....", //
    "..k2111kccck....", //
    "..kk111kcccbk...", //
};
const Map sideLegsStand = {
    "....kkkkccck....", //
    ".......kccck....", //
    ".......kccck....", //
    ".......kccck....", //
    ".......kbbbk....", //
    ".......kbbbbk...", //
    ".......kkkkkk...", //
};
const Map sideLegsStep = {
    "....kkkkccck....", //
    "......kcckcck...", //
    ".....kcck.kcck..", //
    ".....kcck..kcck.", //
    "....kbbk...kbbk.", //
    "....kbbbk..kbbbk", //
    "....kkkkk..kkkkk", //
};
const Map sidePush = {
    // leaning into the push, arms out front
    ".........kkkk.......", //
    ".......kk3443k......", //
    "......k3443332k.....", //
    ".....k34332222k.....", //
    ".....k3322220kk.....", //
    ".....k32222sSSSk....", //
    "....k3222sSSeLk.....", //
    "....k3222ssSSSLk....", //
    "....k2222ggGGGk.....", //
    "...k33222gggggk.....", //
    "...k33221ygggk......", //
    "..k3322133kcCkkkkk..", //
    "..k322133333333SSk..", //
    "..k3221kkkkkkkkSSk..", //
    ".k2221233lggkk.kk...", //
    ".k2211223kcck.......", //
    ".k22112kkcck........", //
    "..k2111kcccck.......", //
    "..kk111kkcccck......", //
    "....kcck..kcck......", //
    "...kcck....kcck.....", //
    "..kcck......kcck....", //
    ".kcck.......kbbk....", //
    "kbbk........kbbbk...", //
    "kbbbk.......kkkkk...", //
    "kkkkk...............", //
    "....................", //
};

// A flat ellipse with half-height 2.5, centred half a pixel below y, in ink at alpha 110; callers
// draw it before the figure so the figure covers it. ghostly turns anything this faint into haze.
void drawShadow(Canvas& c, int cx, int y, int rx) {
    c.fillEllipse(static_cast<float>(cx), static_cast<float>(y) + 0.5f, static_cast<float>(rx),
                  2.5f, withAlpha(ink, 110));
}

// Every walking pose shares this 32x40 size, so the frames line up.
Canvas actorCanvas() {
    return Canvas(32, 40);
}

} // namespace

Canvas drawThief(Pose pose, Facing f) {
    Canvas c = actorCanvas();
    const Legend& L = thiefLegend();
    // West is the east drawing mirrored across the whole canvas, so it needs no drawings of its
    // own.
    if (f == Facing::W) return drawThief(pose, Facing::E).flipped();
    if (f == Facing::E) {
        if (pose == Pose::Push) {
            drawShadow(c, 15, 37, 9);
            // Push facing east is one complete 20-wide drawing, so head, body and legs are not
            // stacked for it.
            stamp(c, 6, 11, sidePush, L);
            return c;
        }
        drawShadow(c, 16, 37, pose == Pose::Step ? 8 : 6);
        int bob = pose == Pose::Step ? -1 : 0;
        // 11 head rows + 9 body rows + 7 leg rows = 27 rows, from y 11 to 37 when standing, which
        // puts the feet on the shadow's row.
        Map m = sideHead + (pose == Pose::Step ? sideBodySwing : sideBodyStand) +
                (pose == Pose::Step ? sideLegsStep : sideLegsStand);
        stamp(c, 8, 11 + bob, m, L);
        return c;
    }
    bool front = f == Facing::S;
    Map body = mirrored(front ? frontHalf : backHalf);
    int bob = 0;
    Map legs = legsStand;
    if (pose == Pose::Step) {
        // The back view reverses both signs, just as it flips the step legs.
        body = swingHand(swingHand(body, true, front ? -1 : 1), false, front ? 1 : -1);
        legs = front ? legsStep : flip(legsStep);
        bob = -1;
    } else if (pose == Pose::Push) {
        body = front ? pushFront(body) : pushBack(body);
        legs = legsBrace;
        // Front push sinks the body one row and back push lifts it one; the leg placement below
        // follows the back view.
        bob = front ? 1 : -1;
    }
    drawShadow(c, 16, 37, pose == Pose::Push ? 8 : 7);
    stamp(c, 8, 11 + bob, body, L);
    // Legs go at y 31, straight under the 20-row body stamped at 11. Back push moves them up one
    // to stay under the raised body, and a step moves them with the body's -1 bob; front push
    // leaves them at 31 while the body sinks.
    stamp(c, 8, 11 + 20 + (front || pose != Pose::Push ? 0 : -1) + (pose == Pose::Step ? bob : 0),
          legs, L);
    // The front push drawing gets no strap.
    if (!(pose == Pose::Push && front)) strap(c, 8, 11 + bob, front);
    return c;
}

Canvas drawThiefFall() {
    // Swallowed by the hole: the hood and two clutching hands are all that is left above it.
    Canvas c(32, 64);
    const Map m = {
        ".kk..........kk.", //
        "kSSk........kSSk", //
        "kSsk........ksSk", //
        ".k3k........k2k.", //
        ".k32k......k21k.", //
        "..k32k.kk.k21k..", //
        "..k322k33k221k..", //
        "...k3k3443k1k...", //
        "...kk344332kk...", //
        "....k332221k....", //
        "....k322211k....", //
        "....kk1111kk....", //
    };
    // Stamped at y 44 on a 64-row canvas, so the twelve rows end at 55.
    stamp(c, 8, 32 + 12, m, thiefLegend());
    // Dust and grit tumbling in with him.
    c.set(9, 40, sand2);
    c.set(23, 38, sand1);
    c.set(14, 36, sand2);
    c.set(20, 42, sand0);
    return c;
}

Canvas drawThiefDeadSpikes() {
    // Sprawled face down across the spikes, three of them through the cloak.
    Canvas c(32, 64);
    const Map m = {
        "..............kkkkk.......", //
        ".......kkkk..k34433k......", //
        "..kkk.k3443kk3443332kkkk..", //
        ".kSSk.k33332233222220sSSk.", //
        ".kSsk.k3322222222220kSeLSk", //
        "..kk3kk222222222222kkgGGk.", //
        "...k32kk21112222222kyggk..", //
        "...kk2kkk11111111kkkkkk...", //
        "..kccck..kkkkkkkkkcck.....", //
        ".kbcck.........kbcck......", //
        ".kbbk..........kbbk.......", //
        "..kk............kk........", //
    };
    // The blood pools go down before the body is stamped over them, so they show only around it.
    c.fillEllipse(16, 54, 13, 4, withAlpha(blood1, 230));
    c.fillEllipse(20, 56, 7, 2, withAlpha(blood0, 230));
    stamp(c, 3, 38, m, thiefLegend());
    // Spike tips through the body, and blood running from them.
    for (auto [x, y] : {std::pair{11, 40}, {18, 39}, {23, 42}}) {
        c.set(x, y - 1, ink);
        c.set(x, y, blood2);
        c.set(x, y + 1, steel3);
        c.set(x - 1, y + 1, ink);
        c.set(x + 1, y + 1, ink);
        c.set(x, y + 2, blood1);
    }
    c.set(8, 53, blood2);
    c.set(25, 55, blood2);
    return c;
}

Canvas drawThiefCorpse() {
    // Fallen on the floor where the arrows caught him; two shafts still stand out of his back.
    Canvas c(32, 32);
    const Map m = {
        "...........kkkk.........", //
        "...kkkkk..k3443k........", //
        "..kcc112kk344332kkk.....", //
        ".kbcc2222332220sSSk.kk..", //
        ".kbcck22222222kSeLSkSSk.", //
        "..kkk.k1112222kgGGkkSsk.", //
        "........kkkkkkkkkk.kkk..", //
    };
    c.fillEllipse(15, 27, 12, 3, withAlpha(ink, 110));
    stamp(c, 3, 18, m, thiefLegend());
    // Rises len pixels up and to the right, one column for every two rows; the last three pixels
    // are blood, and one more blood pixel sits one column left of the top. shaft(9, 21, 9) runs
    // from (9, 21) to (13, 13), blood from y 15 up, plus (12, 13).
    auto shaft = [&](int x, int y, int len) {
        for (int k = 0; k < len; ++k)
            c.set(x + k / 2, y - k, k < len - 3 ? wood2 : blood2);
        c.set(x + (len - 1) / 2 - 1, y - len + 1, blood1);
    };
    shaft(9, 21, 9);
    shaft(15, 20, 10);
    // Blended after the shafts and body, so it tints what is already there.
    c.fillEllipse(12, 26, 4, 1.2f, withAlpha(blood1, 200));
    return c;
}

Canvas ghostly(const Canvas& thief) {
    // Luminance mapped onto a cold blue ramp, half transparent; outlines stay a deeper blue.
    Canvas g(thief.width(), thief.height());
    const Rgba ramp[] = {ghost0, ghost1, ghost2, ghost3, ghost4};
    for (int y = 0; y < thief.height(); ++y)
        for (int x = 0; x < thief.width(); ++x) {
            Rgba p = thief.get(x, y);
            // Fully transparent pixels stay transparent.
            if (p.a == 0) continue;
            // Brightness weighted mostly by green, scaled to 0-1.
            float lum = (0.3f * p.r + 0.55f * p.g + 0.15f * p.b) / 255.0f;
            // Anything under alpha 200 (ground shadow, blood pools) becomes ghost1 at half its
            // alpha; the shadow at 110 gives 55.
            if (p.a < 200) { // shadows and stains become a faint cold haze
                g.set(x, y, withAlpha(ghost1, p.a / 2));
                continue;
            }
            // The 0.7 power lifts mid tones before splitting into five steps: lum 0.5 gives 0.616
            // * 5.2 = 3.2, index 3, alpha 195. Lum 1 gives 5.2, clamped to 4 (alpha 210); index 0
            // is the near-black outline at alpha 200.
            int i = std::clamp(static_cast<int>(std::pow(lum, 0.7f) * 5.2f), 0, 4);
            int a = i == 0 ? 200 : 150 + 15 * i;
            g.set(x, y, withAlpha(ramp[i], a));
        }
    return g;
}

} // namespace art
