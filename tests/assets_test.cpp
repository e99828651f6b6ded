// The sprite table, the lookup, and loading from the folder beside a real executable.

#include "Assets.hpp"
#include "png_craft.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::Asset;

namespace {

// These are the 81 names in the exact order spriteNames must return them: 19, then 12 ghost poses,
// 8, 12 thief poses, 5, 20 devices and 5 dialogues.
std::vector<std::string> expectedOrder() {
    std::vector<std::string> n = {
        "TitleScreen", "TheEnd",       "ArrowsShort1",    "ArrowsShort2",      "HUD",
        "HUDBorder",   "PortraitGrin", "PortraitNormal",  "PortraitMad",       "PortraitShock",
        "Block",       "Wall",         "ButtonActivated", "ButtonDeactivated", "DoorClosed",
        "DoorOpen",    "GhostFall",    "GhostDeadSpikes", "GhostCorpse"};
    for (auto s : {"PushE", "PushN", "PushS", "PushW", "StandE", "StandN", "StandS", "StandW",
                   "StepE", "StepN", "StepS", "StepW"})
        n.push_back(std::string("Ghost") + s);
    for (auto s : {"PressurePlateDown", "PressurePlateUp", "Room", "SpikesDown", "SpikesUp",
                   "ThiefFall", "ThiefDeadSpikes", "ThiefCorpse"})
        n.push_back(s);
    for (auto s : {"PushE", "PushN", "PushS", "PushW", "StandE", "StandN", "StandS", "StandW",
                   "StepE", "StepN", "StepS", "StepW"})
        n.push_back(std::string("Thief") + s);
    for (auto s :
         {"TripwireActive", "TripwireTripped", "WeakFloorBroken", "WeakFloor", "DeviceNone"})
        n.push_back(s);
    for (int i = 1; i <= 20; ++i)
        n.push_back("Device" + std::to_string(i));
    for (int i = 1; i <= 5; ++i)
        n.push_back("Dialogue" + std::to_string(i));
    return n;
}

// The search is linear over the table and throws for a name that is absent.
const Asset& entry(const std::string& name) {
    for (const auto& a : vorn::spriteNames())
        if (a.name == name) return a;
    throw std::runtime_error("no entry " + name);
}

// The move an adjustment applies, read off the picture it makes; nullopt for "no change".
std::optional<std::pair<float, float>> moveOf(const Asset& a) {
    // A text picture serves as the probe, and mods is applied to it.
    gfx::Picture p = gfx::text("probe");
    gfx::Picture q = a.mods(p);
    // An unchanged picture means no adjustment. Anything else must be one Translate wrapping the
    // probe itself, or the test throws.
    if (q == p) return std::nullopt;
    const auto* t = q.as<gfx::Translate>();
    if (!t || !(t->picture == p)) throw std::runtime_error(a.name + ": not a move of the picture");
    return std::pair{t->dx, t->dy};
}

} // namespace

// The set's size confirms that the 81 names are all distinct.
TEST(SpriteTable, HoldsTheEightyOneNamesInOrderOnce) {
    std::vector<std::string> names;
    for (const auto& a : vorn::spriteNames())
        names.push_back(a.name);
    EXPECT_EQ(names, expectedOrder());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 81u);
}

// Tall sprites move (0, 32), doors move (-32, 32), actor poses move (0, 8), and all others stay
// put. Tall is tested first, so ThiefFall counts as tall even though it starts with Thief. Corpse
// sprites have no pose word and expect no move.
TEST(SpriteTable, AdjustmentsMoveByTheirKind) {
    using Move = std::optional<std::pair<float, float>>;
    const Move none, actor{{0.0f, 8.0f}}, tall{{0.0f, 32.0f}}, door{{-32.0f, 32.0f}};
    std::set<std::string> tallOnes = {"Block",      "Wall",     "GhostFall", "GhostDeadSpikes",
                                      "SpikesDown", "SpikesUp", "ThiefFall", "ThiefDeadSpikes"};
    for (const auto& a : vorn::spriteNames()) {
        Move want = none;
        bool actorPose =
            (a.name.rfind("Thief", 0) == 0 || a.name.rfind("Ghost", 0) == 0) &&
            (a.name.find("Push") != std::string::npos ||
             a.name.find("Stand") != std::string::npos || a.name.find("Step") != std::string::npos);
        if (tallOnes.count(a.name))
            want = tall;
        else if (a.name == "DoorClosed" || a.name == "DoorOpen")
            want = door;
        else if (actorPose)
            want = actor;
        EXPECT_EQ(moveOf(a), want) << a.name;
    }
    // The named cases, spelled out.
    EXPECT_EQ(moveOf(entry("GhostPushN")), actor);
    EXPECT_EQ(moveOf(entry("HUD")), none);
    EXPECT_EQ(moveOf(entry("Wall")), tall);
    EXPECT_EQ(moveOf(entry("DoorOpen")), door);
}

// thiefOffset keeps the name and gives (0, 8) whatever came before: Wall had (0, 32) and Room had
// none.
TEST(SpriteTable, ThiefOffsetReplacesAnyAdjustment) {
    Asset moved = vorn::thiefOffset(entry("Wall"));
    EXPECT_EQ(moved.name, "Wall");
    EXPECT_EQ(moveOf(moved), (std::pair{0.0f, 8.0f}));
    EXPECT_EQ(moveOf(vorn::thiefOffset(entry("Room"))), (std::pair{0.0f, 8.0f}));
}

namespace {

// makeAssetLookup gets every table entry paired with a text picture of its name.
vorn::AssetLookup lookupOverLabels() {
    // Each name's picture is a text of the name itself, so a lookup shows what it found.
    std::vector<std::pair<Asset, gfx::Picture>> loaded;
    for (const auto& a : vorn::spriteNames())
        loaded.emplace_back(a, gfx::text(a.name));
    return vorn::makeAssetLookup(loaded);
}

} // namespace

// The lookup gives the named picture with that entry's adjustment applied on top.
TEST(SpriteLookup, GivesEachNamesPictureWithItsAdjustment) {
    auto lookup = lookupOverLabels();
    EXPECT_EQ(lookup("HUD"), gfx::text("HUD"));
    EXPECT_EQ(lookup("Wall"), gfx::translate(0, 32, gfx::text("Wall")));
    EXPECT_EQ(lookup("GhostPushN"), gfx::translate(0, 8, gfx::text("GhostPushN")));
    EXPECT_EQ(lookup("DoorClosed"), gfx::translate(-32, 32, gfx::text("DoorClosed")));
    EXPECT_EQ(lookup("Device20"), gfx::text("Device20"));
    EXPECT_EQ(lookup("Dialogue5"), gfx::text("Dialogue5"));
}

// Any name outside the table must exit with code 1 and a message matching "sprite". Matching is
// exact, so case, zero-padding, out-of-range numbers and a .png suffix all fail.
TEST(SpriteLookupDeathTest, NamesOutsideTheTableEndTheProgram) {
    auto lookup = lookupOverLabels();
    for (const char* name : {"wall", "WALL", "Device0", "Device21", "Device01", "Dialogue6",
                             "Dialogue0", "", "Wall.png"})
        EXPECT_EXIT(lookup(name), testing::ExitedWithCode(1), "sprite") << name;
}

// directoryOf drops the last path component, keeping doubled slashes and non-ASCII characters as
// they are. "/run" gives "/", and a bare name gives "". joinPath adds a slash only when one is
// missing.
TEST(SpritePaths, DirectoryAndJoin) {
    struct Case {
        std::string exe, dir, wall;
    } cases[] = {
        {"/opt/game/bin/run", "/opt/game/bin", "/opt/game/bin/assets/Wall.png"},
        {"/run", "/", "/assets/Wall.png"},
        {"/opt//bin//run", "/opt//bin", "/opt//bin/assets/Wall.png"},
        {"/a b/ünï/run", "/a b/ünï", "/a b/ünï/assets/Wall.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::directoryOf(c.exe), c.dir) << c.exe;
        EXPECT_EQ(vorn::spritePath(vorn::directoryOf(c.exe), "Wall"), c.wall) << c.exe;
    }
    EXPECT_EQ(vorn::joinPath("/opt/", "assets"), "/opt/assets");
    EXPECT_EQ(vorn::joinPath("/opt", "assets"), "/opt/assets");
    EXPECT_EQ(vorn::directoryOf("run"), "");
}

// ---------------------------------------------------------------- loading real folders

namespace {

struct ProbeRun {
    int status = -1; // exit status, or -1 when the process did not exit normally
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs a program with the given argv[0] from the given working directory, with no DISPLAY in its
// environment: loading must not need a window.
ProbeRun runProgram(const fs::path& program, const fs::path& cwd, const fs::path& scratch) {
    // The child reports its own setup failures with codes 120 (chdir), 121 (open) and 122 (exec).
    // These cannot be mistaken for the probe's 0 or 1.
    fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(120);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(121);
        dup2(o, 1);
        dup2(e, 2);
        std::string prog = program.string();
        char* argv[] = {prog.data(), nullptr};
        // The child's environment holds only PATH, so DISPLAY is absent.
        char path[] = "PATH=/usr/bin:/bin";
        char* envp[] = {path, nullptr};
        execve(prog.c_str(), argv, envp);
        _exit(122);
    }
    int ws = 0;
    // A child killed by a signal has no exit status, and its status is recorded as -1.
    waitpid(pid, &ws, 0);
    ProbeRun r;
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    // The output files are read only after the child has ended, so they are complete.
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// The fixture lays out root/game/bin/assets with a private copy of the probe in bin.
class LoadFolder : public testing::Test {
protected:
    fs::path root;
    fs::path bin; // where the copy of the probe lives
    fs::path probe;
    fs::path assets;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vorn-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        bin = root / "game" / "bin";
        assets = bin / "assets";
        fs::create_directories(assets);
        probe = bin / "asset_probe";
        fs::copy_file(VORN_ASSET_PROBE, probe); // a copy, so its own folder is ours
        // The copy is given owner read, write and execute permission so execve can run it.
        fs::permissions(probe, fs::perms::owner_all);
    }
    void TearDown() override {
        std::error_code ec;
        // Permissions are restored before removal. The error_code overloads keep a failure here
        // from throwing.
        fs::permissions(root, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }

    static fs::path committed(const std::string& name) {
        return fs::path(VORN_SOURCE_DIR) / "assets" / (name + ".png");
    }
    // Every sprite file as committed.
    void fillWithCommittedArt() {
        for (const auto& a : vorn::spriteNames())
            fs::copy_file(committed(a.name), assets / (a.name + ".png"));
    }
    // Every sprite file present but undecodable, each with its own content.
    void fillWithGarbage(const fs::path& dir) {
        // Each file's content includes its own name, so no two garbage files are alike.
        fs::create_directories(dir);
        for (const auto& a : vorn::spriteNames())
            std::ofstream(dir / (a.name + ".png")) << "not a picture: " << a.name;
    }
    std::string expectedFailure(const std::string& name) const {
        // The expected message is the program name, then the full path of the sprite file, then a
        // newline.
        return "asset_probe: Unable to find file: " + (assets / (name + ".png")).string() + "\n";
    }
};

} // namespace

// The working directory is root, not bin, so a success shows the probe read from beside itself.
TEST_F(LoadFolder, LoadsAllSpritesFromTheFolderBesideTheProgram) {
    fillWithCommittedArt();
    ProbeRun r = runProgram(probe, root, root);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loaded 81\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(LoadFolder, FirstSpriteMissingStopsBeforeAnyOtherFileIsRead) {
    // Were any other file read first, the message would name that file instead.
    fillWithGarbage(assets);
    // TitleScreen is first in table order. Every other file is garbage, so any earlier read of
    // them would change the message.
    fs::remove(assets / "TitleScreen.png");
    ProbeRun r = runProgram(probe, root, root);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, expectedFailure("TitleScreen"));
}

TEST_F(LoadFolder, LastSpriteMissingIsNamedAfterTheOthersLoad) {
    fillWithCommittedArt();
    // Dialogue5 is last in table order, so the failure comes only after all 80 others have loaded.
    fs::remove(assets / "Dialogue5.png");
    ProbeRun r = runProgram(probe, root, root);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, expectedFailure("Dialogue5"));
}

TEST_F(LoadFolder, UnreadableSpritesGiveTheSameMessage) {
    struct Case {
        const char* what;
        const char* name;
        void (*spoil)(const fs::path&);
    } cases[] = {
        {"truncated png", "HUD",
         [](const fs::path& p) {
             std::string bytes = slurp(p);
             std::ofstream(p, std::ios::binary | std::ios::trunc)
                 << bytes.substr(0, bytes.size() / 2);
         }},
        {"text file", "Wall",
         [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "a wall of text\n"; }},
        {"directory", "DoorOpen",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
        {"empty file", "ThiefStepE", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
    };
    fillWithCommittedArt();
    for (const auto& c : cases) {
        fs::path file = assets / (std::string(c.name) + ".png");
        fs::path keep = root / "keep.png";
        // The spoiled sprite is saved first and restored after the run, so each case starts from
        // the full committed set.
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);
        c.spoil(file);
        ProbeRun r = runProgram(probe, root, root);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, expectedFailure(c.name)) << c.what;
        // remove_all also handles the directory case, where the file has become a folder.
        fs::remove_all(file);
        fs::copy_file(keep, file);
    }
}

TEST_F(LoadFolder, ReadsFromTheRealProgramsFolderThroughALinkFromElsewhere) {
    fillWithCommittedArt();
    // The link's folder and the working directory both hold broken sprite folders: reading from
    // either would fail.
    fs::path linkDir = root / "links", cwd = root / "elsewhere";
    fillWithGarbage(linkDir / "assets");
    fillWithGarbage(cwd / "assets");
    fs::create_symlink(probe, linkDir / "asset_probe");
    // argv[0] is the link's path, and the working directory holds garbage, so only the real
    // program's folder can succeed.
    ProbeRun r = runProgram(linkDir / "asset_probe", cwd, root);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loaded 81\n");
}

// Hostile sprite files stop the program at once with the one line, whatever they claim; odd but
// sound ones load like any other.
TEST_F(LoadFolder, CraftedSpriteFilesStopTheProgramWithOneLine) {
    fillWithCommittedArt();
    fs::path title = assets / "TitleScreen.png";
    // Each crafted case overwrites TitleScreen.png, the first file read.
    for (const auto& c : craft::cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(craft::write(title.string(), c));
        ProbeRun r = runProgram(probe, root, root);
        // Sound cases must load like the committed art. All other cases must fail on TitleScreen
        // with the single line.
        if (c.sound) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "loaded 81\n");
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, expectedFailure("TitleScreen"));
        }
    }
}
