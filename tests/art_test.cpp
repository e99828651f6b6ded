// The committed sprites: made by our own tool, the sizes their placement needs, and the few
// properties of the drawings the game relies on.

#include "Assets.hpp"
#include "Png.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// The committed sprites live in the assets folder under the directory named by VORN_SOURCE_DIR.
fs::path committedDir() {
    return fs::path(VORN_SOURCE_DIR) / "assets";
}

// A decoding error records a non-fatal failure with the file and reason, then returns an empty
// bitmap so the test can go on.
gfx::Bitmap decode(const fs::path& p) {
    auto r = gfx::decodePngFile(p.string());
    if (auto* b = std::get_if<gfx::Bitmap>(&r)) return *b;
    ADD_FAILURE() << p << ": " << std::get<gfx::PngError>(r).reason;
    return {};
}

// Each named file is decoded at most once per test program. References stay valid because std::map
// nodes never move.
const gfx::Bitmap& sprite(const std::string& name) {
    static std::map<std::string, gfx::Bitmap> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, decode(committedDir() / (name + ".png"))).first;
    return it->second;
}

// Pixels are four RGBA bytes each, with alpha fourth. For a 640-wide bitmap, (1, 2) reads byte
// (2·640 + 1)·4 + 3 = 5127. x and y must lie inside the bitmap.
std::uint8_t alphaAt(const gfx::Bitmap& b, int x, int y) {
    return b.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) +
                   static_cast<std::size_t>(x)) *
                      4 +
                  3];
}

// The whole file is read as raw bytes. A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets its own new temporary folder from mkdtemp, which TearDown deletes with everything
// in it.
class Regenerated : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vorn-art-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    void make(const fs::path& out) {
        fs::create_directories(out);
        // Single quotes pass both paths to the shell as single words. A non-zero exit stops the
        // test, since ASSERT_EQ returns from make.
        std::string cmd = std::string("'") + VORN_MAKE_SPRITES + "' '" + out.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
};

} // namespace

// Both the tool's output and the committed folder must hold exactly one file per table name. Each
// pair is then compared by decoded pixels, not by file bytes.
TEST_F(Regenerated, ToolDrawsExactlyTheCommittedArt) {
    make(dir);
    std::set<std::string> made, committed;
    for (const auto& e : fs::directory_iterator(dir))
        made.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(committedDir()))
        committed.insert(e.path().filename().string());
    std::set<std::string> table;
    for (const auto& a : vorn::spriteNames())
        table.insert(a.name + ".png");
    EXPECT_EQ(made, table);
    EXPECT_EQ(committed, table);
    for (const auto& a : vorn::spriteNames()) {
        gfx::Bitmap fresh = decode(dir / (a.name + ".png"));
        const gfx::Bitmap& old = sprite(a.name);
        EXPECT_EQ(fresh.width, old.width) << a.name;
        EXPECT_EQ(fresh.height, old.height) << a.name;
        EXPECT_TRUE(fresh.rgba == old.rgba)
            << a.name << " differs from the committed file: run make_sprites assets";
    }
}

// Two runs into separate folders must give byte-identical files for every sprite.
TEST_F(Regenerated, SameBytesOnEveryRun) {
    make(dir / "a");
    make(dir / "b");
    for (const auto& a : vorn::spriteNames())
        EXPECT_TRUE(slurp(dir / "a" / (a.name + ".png")) == slurp(dir / "b" / (a.name + ".png")))
            << a.name;
}

// The expected sizes come from where the renderer places each sprite. Backdrops are 640 wide, the
// room is 384 high, the HUD band is 96 high, and tiles are 32.
TEST(Art, SizesFollowFromWhereEachSpriteIsDrawn) {
    std::map<std::string, std::pair<int, int>> want;
    for (auto n : {"TitleScreen", "TheEnd"})
        want[n] = {640, 480};
    want["Room"] = {640, 384};
    for (auto n : {"HUD", "HUDBorder"})
        want[n] = {640, 96};
    for (auto n : {"PortraitGrin", "PortraitNormal", "PortraitMad", "PortraitShock"})
        want[n] = {128, 96};
    for (int i = 1; i <= 5; ++i)
        want["Dialogue" + std::to_string(i)] = {416, 96};
    want["DeviceNone"] = {96, 96};
    for (int i = 1; i <= 20; ++i)
        want["Device" + std::to_string(i)] = {96, 96};
    for (auto n : {"Wall", "Block", "SpikesUp", "SpikesDown", "ThiefFall", "ThiefDeadSpikes",
                   "GhostFall", "GhostDeadSpikes"})
        want[n] = {32, 64};
    for (auto who : {"Thief", "Ghost"})
        for (auto pose : {"Stand", "Step", "Push"})
            for (auto dir : {"E", "N", "S", "W"})
                want[std::string(who) + pose + dir] = {32, 40};
    for (auto n : {"DoorClosed", "DoorOpen"})
        want[n] = {96, 64};
    for (auto n : {"ButtonActivated", "ButtonDeactivated", "PressurePlateUp", "PressurePlateDown",
                   "TripwireActive", "TripwireTripped", "ArrowsShort1", "ArrowsShort2", "WeakFloor",
                   "WeakFloorBroken", "ThiefCorpse", "GhostCorpse"})
        want[n] = {32, 32};
    // The groups add to 2+1+2+4+5+1+20+8+24+2+12 = 81 names. ASSERT_EQ stops the test if any group
    // is mistyped.
    ASSERT_EQ(want.size(), 81u);
    for (const auto& [name, size] : want) {
        const auto& b = sprite(name);
        EXPECT_EQ(std::pair(b.width, b.height), size) << name;
    }
}

// Every backdrop pixel must have alpha 255.
TEST(Art, BackdropsAreOpaqueAndTheBorderIsAFrame) {
    for (auto n : {"TitleScreen", "TheEnd", "Room", "HUD"}) {
        const auto& b = sprite(n);
        bool opaque = true;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                opaque = opaque && alphaAt(b, x, y) == 255;
        EXPECT_TRUE(opaque) << n;
    }
    // The border covers the band's edges and leaves the face, the words and the device visible.
    const auto& border = sprite("HUDBorder");
    // These points are the corners and the middles of the four edges.
    for (auto [x, y] : {std::pair{0, 0}, {639, 95}, {320, 1}, {320, 94}, {1, 48}, {638, 48}})
        EXPECT_EQ(alphaAt(border, x, y), 255) << x << "," << y;
    // These points are the centres of the portrait (64), the dialogue (128 + 208 = 336) and the
    // device (544 + 48 = 592).
    for (auto [x, y] : {std::pair{64, 48}, {336, 48}, {592, 48}})
        EXPECT_EQ(alphaAt(border, x, y), 0) << x << "," << y;
}

// A sprite counts as a ghost when its name starts with "Ghost". Every pixel must be below full
// alpha, and more than 20 must exceed alpha 100 so the ghost still shows.
TEST(Art, GhostsAreSeeThroughEverywhere) {
    for (const auto& a : vorn::spriteNames()) {
        if (a.name.rfind("Ghost", 0) != 0) continue;
        const auto& g = sprite(a.name);
        int visible = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                auto al = alphaAt(g, x, y);
                EXPECT_LT(al, 255) << a.name << " at " << x << "," << y;
                visible += al > 100;
            }
        EXPECT_GT(visible, 20) << a.name;
    }
}

// Within each group, every pair must differ in pixel data. The 21 device sprites give 210 pairs,
// and each actor and direction compares its three poses.
TEST(Art, StatesThatMeanDifferentThingsLookDifferent) {
    auto differ = [](const std::string& a, const std::string& b) {
        EXPECT_FALSE(sprite(a).rgba == sprite(b).rgba) << a << " looks like " << b;
    };
    std::vector<std::string> groups[] = {
        {"PortraitGrin", "PortraitNormal", "PortraitMad", "PortraitShock"},
        {"Dialogue1", "Dialogue2", "Dialogue3", "Dialogue4", "Dialogue5"},
        {"ArrowsShort1", "ArrowsShort2"},
        {"ButtonActivated", "ButtonDeactivated"},
        {"PressurePlateUp", "PressurePlateDown"},
        {"TripwireActive", "TripwireTripped"},
        {"WeakFloor", "WeakFloorBroken"},
        {"SpikesUp", "SpikesDown"},
        {"DoorClosed", "DoorOpen"},
    };
    std::vector<std::string> devices = {"DeviceNone"};
    for (int i = 1; i <= 20; ++i)
        devices.push_back("Device" + std::to_string(i));
    for (const auto& g : groups)
        for (std::size_t i = 0; i < g.size(); ++i)
            for (std::size_t j = i + 1; j < g.size(); ++j)
                differ(g[i], g[j]);
    for (std::size_t i = 0; i < devices.size(); ++i)
        for (std::size_t j = i + 1; j < devices.size(); ++j)
            differ(devices[i], devices[j]);
    for (auto who : {"Thief", "Ghost"})
        for (auto dir : {"E", "N", "S", "W"}) {
            std::string w = std::string(who);
            differ(w + "Stand" + dir, w + "Step" + dir);
            differ(w + "Stand" + dir, w + "Push" + dir);
            differ(w + "Step" + dir, w + "Push" + dir);
        }
}
