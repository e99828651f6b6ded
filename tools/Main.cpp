// make_sprites <outdir> [--sheet <file>] [--mock <file>]
// Draws every sprite of the game and writes <outdir>/<Name>.png. The contact sheet (every
// sprite with its name) and the mock rooms (sprites composed at their real places) are for
// looking at the art; the game never reads them.

#include "Font.hpp"
#include "Palette.hpp"
#include "Sprites.hpp"

#include <cstdio>
#include <map>
#include <string>

namespace art {

// Returns 81 sprites in a fixed order, which is also the contact sheet's order. Each name is both
// a file name and a mock lookup key, so a repeated name would overwrite the earlier file and map
// entry.
std::vector<Sprite> allSprites() {
    std::vector<Sprite> s;
    auto add = [&](std::string name, Canvas c) { s.push_back({std::move(name), std::move(c)}); };
    // Letter d of dirs names facings[d], so the two must stay in the same order.
    const char* dirs = "ENSW";
    const Facing facings[] = {Facing::E, Facing::N, Facing::S, Facing::W};
    // Adds 12 sprites per actor, 3 poses by 4 facings, named actor + pose + letter, such as
    // ThiefPushE. The ghost versions are the same drawings passed through ghostly.
    auto actors = [&](const std::string& who, bool ghost) {
        const std::pair<const char*, Pose> poses[] = {
            {"Push", Pose::Push}, {"Stand", Pose::Stand}, {"Step", Pose::Step}};
        for (auto [word, pose] : poses)
            for (int d = 0; d < 4; ++d) {
                Canvas c = drawThief(pose, facings[d]);
                add(who + word + dirs[d], ghost ? ghostly(c) : c);
            }
    };
    add("TitleScreen", drawTitleScreen());
    add("TheEnd", drawTheEnd());
    add("ArrowsShort1", drawArrows(1));
    add("ArrowsShort2", drawArrows(2));
    add("HUD", drawHud());
    add("HUDBorder", drawHudBorder());
    add("PortraitGrin", drawPortrait(Face::Grin));
    add("PortraitNormal", drawPortrait(Face::Normal));
    add("PortraitMad", drawPortrait(Face::Mad));
    add("PortraitShock", drawPortrait(Face::Shock));
    add("Block", drawBlock());
    add("Wall", drawWall());
    add("ButtonActivated", drawButton(true));
    add("ButtonDeactivated", drawButton(false));
    add("DoorClosed", drawDoor(false));
    add("DoorOpen", drawDoor(true));
    add("GhostFall", ghostly(drawThiefFall()));
    add("GhostDeadSpikes", ghostly(drawThiefDeadSpikes()));
    add("GhostCorpse", ghostly(drawThiefCorpse()));
    actors("Ghost", true);
    add("PressurePlateDown", drawPressurePlate(true));
    add("PressurePlateUp", drawPressurePlate(false));
    add("Room", drawRoom());
    add("SpikesDown", drawSpikes(false));
    add("SpikesUp", drawSpikes(true));
    add("ThiefFall", drawThiefFall());
    add("ThiefDeadSpikes", drawThiefDeadSpikes());
    add("ThiefCorpse", drawThiefCorpse());
    actors("Thief", false);
    add("TripwireActive", drawTripwire(false));
    add("TripwireTripped", drawTripwire(true));
    add("WeakFloorBroken", drawWeakFloor(true));
    add("WeakFloor", drawWeakFloor(false));
    add("DeviceNone", drawDevice(0));
    for (int n = 1; n <= 20; ++n)
        add("Device" + std::to_string(n), drawDevice(n));
    // Room numbers 1 to 5 are exactly the non-empty entries of the dialogue table.
    for (int n = 1; n <= 5; ++n)
        add("Dialogue" + std::to_string(n), drawDialogue(n));
    return s;
}

namespace {

// Packs cells left to right on shelves 1340 wide. Each cell is as wide as the larger of the sprite
// and its label, and as tall as the sprite plus 14 label rows. The canvas height is known only
// after the last shelf.
Canvas contactSheet(const std::vector<Sprite>& sprites) {
    const int width = 1340, pad = 10, label = 14;
    // Shelf packing in table order.
    struct Slot {
        // Points into the caller's vector, which must not change while the slots are in use.
        const Sprite* s;
        int x, y;
    };
    std::vector<Slot> slots;
    int x = pad, y = pad, shelf = 0;
    for (auto& s : sprites) {
        int w = std::max(s.canvas.width(), textWidth(s.name)), h = s.canvas.height() + label;
        // Wraps when the cell plus its right pad would pass 1340. If the labels are narrower than
        // 640, the two screens take x = 10 and x = 660, since 660 + 640 + 10 = 1310 fits. The next
        // sprite then stays on that shelf only if its cell is at most 20 wide.
        if (x + w + pad > width) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        slots.push_back({&s, x, y});
        x += w + pad;
        shelf = std::max(shelf, h);
    }
    Canvas c(width, y + shelf + pad, rgb(0x202428));
    for (auto& sl : slots) {
        const Canvas& sp = sl.s->canvas;
        for (int j = 0; j < sp.height(); ++j) // checkerboard shows transparency
            for (int i = 0; i < sp.width(); ++i)
                c.set(sl.x + i, sl.y + j, ((i / 4 + j / 4) & 1) ? rgb(0x3a4046) : rgb(0x30353a));
        c.draw(sp, sl.x, sl.y);
        c.draw(paintText(sl.s->name, 1, rgb(0xe0e0e0), rgb(0xb0b0b0)), sl.x,
               sl.y + sp.height() + 3);
    }
    return c;
}

// Sprites placed as the game places them: top-left at the cell's pixel, moved by the table's
// adjustment, in draw order.
struct Mock {
    // Non-owning pointers into the sprite list, which must outlive the Mock.
    std::map<std::string, const Canvas*> byName;
    Canvas c{640, 480, pal::ink};
    // Draws a sprite with its top-left at (px, py) plus an adjustment. GhostFall gets (0, -32)
    // from the table. ThiefPushE matches no table entry, but it starts with Thief and contains
    // Push, so it gets dy = -8. A name missing from byName makes at throw std::out_of_range.
    void put(const std::string& name, int px, int py) {
        // Built once, on the first call, and shared by every Mock.
        static const std::map<std::string, std::pair<int, int>> adjust = [] {
            std::map<std::string, std::pair<int, int>> m;
            for (auto n : {"Block", "Wall", "GhostFall", "GhostDeadSpikes", "SpikesDown",
                           "SpikesUp", "ThiefFall", "ThiefDeadSpikes"})
                m[n] = {0, -32};
            m["DoorClosed"] = m["DoorOpen"] = {-32, -32};
            return m;
        }();
        int dx = 0, dy = 0;
        if (auto it = adjust.find(name); it != adjust.end()) std::tie(dx, dy) = it->second;
        // For actor poses this replaces any dy the table gave.
        if ((name.rfind("Thief", 0) == 0 || name.rfind("Ghost", 0) == 0) &&
            (name.find("Push") != std::string::npos || name.find("Stand") != std::string::npos ||
             name.find("Step") != std::string::npos))
            dy = -8;
        c.draw(*byName.at(name), px + dx, py + dy);
    }
    // Converts a grid cell to pixels at 32 per cell. Cell (10, 1) is (320, 32), so DoorClosed
    // lands at (288, 0) after its shift.
    void cell(const std::string& name, int x, int y) { put(name, 32 * x, 32 * y); }
};

// which = 0 draws the test room, and any other value the last room. Later puts draw over earlier
// ones. Inside the row loops, rows go top to bottom, so the raised sprites of a lower row cover
// the row above.
Canvas mockRoom(const std::vector<Sprite>& sprites, int which) {
    Mock m;
    for (auto& s : sprites)
        m.byName[s.name] = &s.canvas;
    m.put("Room", 0, 0);
    if (which == 0) { // a room with walls, spikes, plates, a block, a wire, arrows, actors
        m.cell("DoorClosed", 10, 1);
        m.cell("WeakFloor", 4, 3);
        m.cell("WeakFloorBroken", 5, 3);
        m.cell("PressurePlateUp", 4, 9);
        m.cell("PressurePlateDown", 6, 9);
        for (int x = 2; x < 18; ++x)
            m.cell("TripwireActive", x, 10);
        for (int x = 13; x <= 17; ++x)
            m.cell("SpikesDown", x, 8);
        for (int y = 2; y <= 11; ++y) {
            for (int x = 2; x <= 8; ++x)
                if (y == 4) m.cell("Wall", x, y);
            for (int x = 13; x <= 17; ++x)
                if (y == 3 || y == 5) m.cell("SpikesUp", x, y);
            if (y == 6) m.cell("GhostStandS", 9, 6);
            if (y == 7) m.cell("Block", 11, 7);
            if (y == 7) m.cell("ThiefPushE", 10, 7);
            if (y == 9) m.cell("ThiefStepW", 8, 9);
            if (y == 9) m.cell("ButtonDeactivated", 15, 9);
            if (y == 11) m.cell("ThiefStandS", 3, 11);
        }
        for (int x = 2; x < 9; ++x)
            m.cell("ArrowsShort1", x, 6);
    } else { // the last room: weak floor row, a field of spikes raised, a ghost holding the plate
        m.cell("DoorOpen", 10, 1);
        for (int x = 2; x < 18; ++x)
            m.cell(x == 7 ? "WeakFloorBroken" : "WeakFloor", x, 2);
        m.cell("PressurePlateDown", 17, 11);
        m.cell("ButtonActivated", 16, 11);
        for (int y = 2; y <= 11; ++y) {
            if (y == 2) m.cell("ThiefFall", 7, 2);
            for (int x = 2; x < 18; ++x) {
                if (y >= 3 && y <= 9) m.cell("SpikesUp", x, y);
                if (y == 10 && (x < 9 || x > 11)) m.cell("Wall", x, y);
            }
            if (y == 6) m.cell("GhostDeadSpikes", 5, 6);
            if (y == 7) m.cell("ThiefDeadSpikes", 12, 7);
            if (y == 11) {
                m.cell("Block", 12, 11);
                m.cell("GhostStandS", 17, 11);
                m.cell("ThiefStepN", 10, 11);
                m.cell("ThiefCorpse", 4, 11);
            }
        }
    }
    // The HUD band goes under the 12 rows of cells (12 * 32 = 384). The portrait, dialogue and
    // device fill x 0 to 127, 128 to 543 and 544 to 639, and the border goes last so its uprights
    // cover the seams.
    m.put("HUD", 0, 384);
    m.put(which == 0 ? "PortraitMad" : "PortraitGrin", 0, 384);
    m.put(which == 0 ? "Dialogue3" : "Dialogue5", 128, 384);
    m.put(which == 0 ? "Device7" : "Device3", 544, 384);
    m.put("HUDBorder", 0, 384);
    return m.c;
}

} // namespace

} // namespace art

// Writes every sprite first, then handles option pairs from argv[2] on, in order. The exit status
// is 2 for a usage error, 1 for a failed write and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sprites <outdir> [--sheet <file>] [--mock <file>]\n");
        return 2;
    }
    std::string outdir = argv[1];
    auto sprites = art::allSprites();
    // The first failed write stops the run; the files written before it stay.
    for (auto& s : sprites)
        if (!art::writePng(s.canvas, outdir + "/" + s.name + ".png")) {
            std::fprintf(stderr, "make_sprites: cannot write %s/%s.png\n", outdir.c_str(),
                         s.name.c_str());
            return 1;
        }
    // Arguments are taken in pairs, so a trailing option with no file after it is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string opt = argv[i], file = argv[i + 1];
        bool ok = true;
        if (opt == "--sheet")
            ok = art::writePng(art::contactSheet(sprites), file);
        else if (opt == "--mock") {
            ok = art::writePng(art::mockRoom(sprites, 0), file);
            auto dot = file.rfind('.');
            // The second mock file puts 2 before the extension and always ends in .png: mock.png
            // gives mock2.png, and mock also gives mock2.png.
            std::string second = (dot == std::string::npos ? file : file.substr(0, dot)) + "2.png";
            ok = ok && art::writePng(art::mockRoom(sprites, 1), second);
        } else {
            std::fprintf(stderr, "make_sprites: unknown option %s\n", opt.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "make_sprites: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
