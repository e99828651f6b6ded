/*
 * Tests the world renderer by building Ruins states, usually a fresh room from puzzles(), running
 * render actions with runRenderM on a 640 by 480 context, and reading back the result. TextLookup
 * makes every sprite a text picture of its own name, so collect and placed can flatten a picture
 * tree into names at window-pixel origins in draw order. The entries helper splits a scene into
 * its (layer, rank) keys, so tests can check both the layering and the draw order within one key.
 * Later groups test the older shape renderer through shapes, the CPU compositor, and a full
 * playthrough drawn against the real sprite table.
 */
#include "Puzzles.hpp"
#include "WorldRender.hpp"
#include "playthrough.hpp"

#include "compose.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace vorn;
using L = RuinsLayer;

namespace {

// The +320 and 240 - y conversions in collect and shapes assume exactly this 640 by 480 size.
const Context ctx{640, 480};

// Every name of the sprite table, built from its rules.
std::set<std::string> tableNames() {
    // Holds 26 fixed names; the loops below add 30 actor names, 20 devices and 5 dialogues, for 81
    // in all.
    std::set<std::string> names{"TitleScreen",
                                "TheEnd",
                                "ArrowsShort1",
                                "ArrowsShort2",
                                "HUD",
                                "HUDBorder",
                                "PortraitGrin",
                                "PortraitNormal",
                                "PortraitMad",
                                "PortraitShock",
                                "Block",
                                "Wall",
                                "ButtonActivated",
                                "ButtonDeactivated",
                                "DoorClosed",
                                "DoorOpen",
                                "PressurePlateDown",
                                "PressurePlateUp",
                                "Room",
                                "SpikesDown",
                                "SpikesUp",
                                "TripwireActive",
                                "TripwireTripped",
                                "WeakFloorBroken",
                                "WeakFloor",
                                "DeviceNone"};
    // Each actor gets three endings plus three poses in four directions, for example "Thief" +
    // "Push" + "E" = "ThiefPushE".
    for (std::string who : {"Thief", "Ghost"}) {
        for (std::string end : {"Fall", "DeadSpikes", "Corpse"})
            names.insert(who + end);
        for (std::string pose : {"Push", "Stand", "Step"})
            for (std::string d : {"E", "N", "S", "W"})
                names.insert(who + pose + d);
    }
    for (int i = 1; i <= 20; ++i)
        names.insert("Device" + std::to_string(i));
    for (int i = 1; i <= 5; ++i)
        names.insert("Dialogue" + std::to_string(i));
    return names;
}

// Sprites that say their own name, so a test can read back what lies where. Counts the lookups
// and fails on a name outside the table.
struct TextLookup {
    // The lambda copies this pointer, so counts made through any copy of the lookup show up here,
    // and a test can read or clear them.
    std::shared_ptr<std::map<std::string, int>> calls =
        std::make_shared<std::map<std::string, int>>();

    AssetLookup lookup() const {
        // Static, so the table is built once and shared by every test.
        static const std::set<std::string> names = tableNames();
        return [calls = calls](const std::string& n) {
            // Counts before checking, so an unknown name is still counted; ADD_FAILURE does not
            // stop the test, and the name is still drawn as text.
            ++(*calls)[n];
            if (!names.count(n)) ADD_FAILURE() << "not in the sprite table: " << n;
            return gfx::text(n);
        };
    }
};

// A sprite as drawn: its name and its origin in window pixels (x right, y down).
struct Placed {
    std::string name;
    float x = 0, y = 0;
    // The defaulted equality compares the name and the exact float coordinates.
    friend bool operator==(const Placed&, const Placed&) = default;
};
std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << p.name << "@(" << p.x << "," << p.y << ")";
}

// Walks the tree adding up Translate offsets and visits group members in order. Any other node
// ends the walk as one leaf: Text gives its text, Blank gives "<blank>", and anything else, a
// wrapped picture included, gives "<shape>".
void collect(const gfx::Picture& p, float ox, float oy, std::vector<Placed>& out) {
    if (const auto* t = p.as<gfx::Translate>())
        return collect(t->picture, ox + t->dx, oy + t->dy, out);
    if (const auto* g = p.as<gfx::Pictures>()) {
        for (const auto& q : g->pictures)
            collect(q, ox, oy, out);
        return;
    }
    std::string name = "<blank>";
    if (const auto* t = p.as<gfx::Text>())
        name = t->text;
    else if (!p.as<gfx::Blank>())
        name = "<shape>";
    // Converts from centred, y-up coordinates to window pixels; translate(-320, 240) lands on (0,
    // 0), the window's top-left corner.
    out.push_back({name, ox + 320, 240 - oy});
}

// The pictures in draw order.
std::vector<Placed> placed(const gfx::Picture& p) {
    std::vector<Placed> out;
    collect(p, 0, 0, out);
    return out;
}

std::vector<std::string> namesOf(const std::vector<Placed>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps)
        out.push_back(p.name);
    return out;
}

// One scene key with its picture already flattened.
struct Entry {
    L layer;
    float rank;
    std::vector<Placed> pictures;
};
// Keeps the scene's own iteration order over its keys, so tests can check which key comes before
// another.
std::vector<Entry> entries(const RuinsRender& m) {
    std::vector<Entry> out;
    for (const auto& [k, p] : runRenderM(ctx, m).pictures)
        out.push_back({k.layer, k.rank, placed(p)});
    return out;
}
// Draws the whole scene as renderScene would, then flattens it, which checks the order across
// keys.
std::vector<Placed> allPlaced(const RuinsRender& m) {
    return placed(renderScene(runRenderM(ctx, m)));
}

// A room as play enters it.
Ruins fresh(std::int64_t k) {
    // The player stands Waiting at the room's start with action frame 0, the clock is at frame 0,
    // the two brace-initialised members are empty, and the room is copied from the table.
    const Room& room = puzzles()[static_cast<std::size_t>(k)];
    return Ruins{
        Player{room.start, ActionSeq{Waiting{}, Frame{0}}}, {}, {}, Frame{0}, PuzzleKey{k}, room};
}

// Returns the first trap of type T by reference so a test can change it inside r.room.traps;
// throws logic_error if the room has none.
template <class T> T& only(std::vector<Trap>& traps) {
    for (auto& t : traps)
        if (auto* x = std::get_if<T>(&t)) return *x;
    throw std::logic_error("no such trap");
}

// Each test gets a new TextLookup, so call counts start at zero, and lookup is built from it, so
// texts.calls sees every lookup.
class WorldRenderTest : public ::testing::Test {
protected:
    TextLookup texts;
    AssetLookup lookup = texts.lookup();
};

// ---------------------------------------------------------------- screens and assembly

TEST_F(WorldRenderTest, TitleAndEndAreOneSpriteWithTheirCornerOnTheWindowCorner) {
    // Full-screen screens are one sprite shifted by half the window; at 801 by 600 the shift is
    // -400.5, so the half width is not rounded.
    EXPECT_EQ(runRenderM(ctx, renderWorld(lookup, WTitleMenu{})),
              gfx::translate(-320, 240, gfx::text("TitleScreen")));
    EXPECT_EQ(runRenderM(ctx, renderWorld(lookup, WTheEnd{})),
              gfx::translate(-320, 240, gfx::text("TheEnd")));
    EXPECT_EQ(runRenderM(Context{801, 600}, renderWorld(lookup, WTitleMenu{})),
              gfx::translate(-400.5f, 300, gfx::text("TitleScreen")));
}

// Room 1 gives five top-level members, but nine flattened pictures, because the last member, the
// HUD, is a group of five.
TEST_F(WorldRenderTest, Room1FirstAttemptIsFivePicturesInKeyOrder) {
    gfx::Picture frame = runRenderM(ctx, renderWorld(lookup, WRuins{fresh(1)}));
    const auto* top = frame.as<gfx::Pictures>();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->pictures.size(), 5u);
    // Origins are cell times 32: the door at (320, 32) is cell (10, 1) and the thief at (96, 320)
    // is cell (3, 10).
    std::vector<Placed> expected{
        {"Room", 0, 0},           {"DoorClosed", 320, 32},
        {"ThiefStandS", 96, 320}, {"ButtonDeactivated", 96, 352},
        {"HUD", 0, 384},          {"PortraitShock", 0, 384},
        {"Dialogue1", 128, 384},  {"Device10", 544, 384},
        {"HUDBorder", 0, 384},
    };
    EXPECT_EQ(placed(frame), expected);
    // The HUD is one group, the last member of the frame.
    EXPECT_EQ(placed(top->pictures[4]).size(), 5u);

    Ruins r = fresh(1);
    // Room 1 has no traps, no ghosts and no walls inside the floor area, so those parts add no
    // keys at all.
    EXPECT_TRUE(entries(renderTraps(lookup, r)).empty());
    EXPECT_TRUE(entries(renderGhosts(lookup, r)).empty());
    EXPECT_TRUE(entries(renderWalls(lookup, r)).empty());
    auto door = entries(renderDoorAndSwitch(lookup, r));
    ASSERT_EQ(door.size(), 2u);
    // A sprite's rank equals its window y: 32 for the door row and 352 for the switch.
    EXPECT_EQ(door[0].rank, 32.0f);
    EXPECT_EQ(door[1].rank, 352.0f);
    auto thief = entries(renderThief(lookup, r));
    ASSERT_EQ(thief.size(), 1u);
    EXPECT_EQ(thief[0].layer, L::LUpright);
    EXPECT_EQ(thief[0].rank, 320.0f);
}

TEST_F(WorldRenderTest, RoomImageComesFirstAndHudLastWhateverTheRanks) {
    // The room image has one LBase key at rank 0, drawn from the window's top-left corner.
    auto room = entries(renderRoomImage(lookup));
    ASSERT_EQ(room.size(), 1u);
    EXPECT_EQ(room[0].layer, L::LBase);
    EXPECT_EQ(room[0].rank, 0.0f);
    EXPECT_EQ(runRenderM(ctx, renderRoomImage(lookup)).pictures.begin()->second,
              gfx::translate(-320, 240, gfx::text("Room")));

    Ruins r = fresh(5);
    // Cell row 20 gives the thief rank 640, above the HUD's 384, yet the HUD's layer still draws
    // after it.
    r.player.location = {10, 20}; // below the HUD row: the HUD still covers it
    auto ps = placed(runRenderM(ctx, renderRuins(lookup, r)));
    ASSERT_GE(ps.size(), 6u);
    EXPECT_EQ(ps.front().name, "Room");
    EXPECT_EQ(ps.back().name, "HUDBorder");
    // The thief comes just before the HUD's five pictures.
    EXPECT_EQ(ps[ps.size() - 6].name, "ThiefStandS");
}

TEST_F(WorldRenderTest, EqualKeysStackWallThenTrapThenGhostsThenThief) {
    // Room 5's row 10 is wall; put a block, two ghosts and the thief on that row.
    Ruins r = fresh(5);
    // The block, both ghosts and the thief are all put on row 10, so they share key (LUpright,
    // 320) with that row's 13 walls: 13 + 1 + 2 + 1 = 17.
    only<TBlock>(r.room.traps).block.location = {12, 10};
    r.player.location = {9, 10};
    Ghost newer{Player{{10, 10}, ActionSeq{Waiting{}, Frame{0}}}, {}};
    Ghost older{Player{{11, 10}, ActionSeq{Dead{HitType::SPIKE}, Frame{3}}}, {}};
    r.ghosts = {newer, older};
    std::vector<std::string> names;
    for (const auto& e : entries(ruinsScene(lookup, r)))
        if (e.layer == L::LUpright && e.rank == 320.0f) names = namesOf(e.pictures);
    ASSERT_EQ(names.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 13, names.end()),
              (std::vector<std::string>{"Block", "GhostStandS", "GhostDeadSpikes", "ThiefStandS"}));
}

TEST_F(WorldRenderTest, ALowerActorCoversAHigherOneWhateverTheSceneOrder) {
    Ruins r = fresh(1);
    // The thief on row 6 (rank 192) is drawn before the ghost on row 7 (rank 224), so the ghost
    // below covers it, even though the thief comes after ghosts on equal keys.
    r.player.location = {5, 6};
    r.ghosts = {Ghost{Player{{5, 7}, ActionSeq{Waiting{}, Frame{0}}}, {}}};
    auto names = namesOf(allPlaced(ruinsScene(lookup, r)));
    auto thief = std::find(names.begin(), names.end(), "ThiefStandS");
    auto ghost = std::find(names.begin(), names.end(), "GhostStandS");
    EXPECT_LT(thief, ghost);
}

// ---------------------------------------------------------------- walls, door, switch

TEST_F(WorldRenderTest, Room5WallsShareOneKeyRightmostFirst) {
    // All of Room 5's walls lie on row 10, at cells 17 down to 12 and 8 down to 2, leaving cells 9
    // to 11 open.
    auto es = entries(renderWalls(lookup, fresh(5)));
    ASSERT_EQ(es.size(), 1u);
    EXPECT_EQ(es[0].layer, L::LUpright);
    EXPECT_EQ(es[0].rank, 320.0f);
    std::vector<Placed> expected;
    for (float x : {544, 512, 480, 448, 416, 384, 256, 224, 192, 160, 128, 96, 64})
        expected.push_back({"Wall", x, 320});
    EXPECT_EQ(es[0].pictures, expected);
}

TEST_F(WorldRenderTest, Room3WallsLieUnderFourKeys) {
    // Room 3 has walls on rows 2, 4, 6 and 8 (ranks 64 to 256), each with 13 walls running from x
    // = 544 down to x = 64.
    auto es = entries(renderWalls(lookup, fresh(3)));
    ASSERT_EQ(es.size(), 4u);
    std::size_t total = 0;
    for (std::size_t i = 0; i < es.size(); ++i) {
        EXPECT_EQ(es[i].layer, L::LUpright);
        EXPECT_EQ(es[i].rank, 64.0f * static_cast<float>(i + 1));
        ASSERT_EQ(es[i].pictures.size(), 13u);
        EXPECT_EQ(es[i].pictures.front(), (Placed{"Wall", 544, es[i].rank}));
        EXPECT_EQ(es[i].pictures.back(), (Placed{"Wall", 64, es[i].rank}));
        total += es[i].pictures.size();
    }
    EXPECT_EQ(total, 52u);
}

TEST_F(WorldRenderTest, OnlyTheFloorAreaIsDrawnAsWalls) {
    // Rooms 0, 1, 2 and 4 have no walls inside the floor area.
    for (int k : {0, 1, 2, 4})
        EXPECT_TRUE(entries(renderWalls(lookup, fresh(k))).empty()) << "room " << k;
    // Corners of the area are drawn, the band outside is not.
    Ruins r = fresh(1);
    // Of these four cells, only (2, 2) and (17, 11) come back as walls; (1, 5) and (18, 5) lie
    // outside the drawn area.
    for (V2 p : {V2{2, 2}, V2{17, 11}, V2{1, 5}, V2{18, 5}})
        r.room.terrain = r.room.terrain.setIx(p, Terrain::Wall);
    EXPECT_EQ(allPlaced(renderWalls(lookup, r)),
              (std::vector<Placed>{{"Wall", 64, 64}, {"Wall", 544, 352}}));
}

TEST_F(WorldRenderTest, DoorAndSwitchFollowTheDoorsOpenFlag) {
    Ruins r = fresh(1);
    EXPECT_EQ(allPlaced(renderDoorAndSwitch(lookup, r)),
              (std::vector<Placed>{{"DoorClosed", 320, 32}, {"ButtonDeactivated", 96, 352}}));
    // The door flag switches both sprites: the door becomes DoorOpen and the switch becomes
    // ButtonActivated.
    r.room.door.open = true;
    EXPECT_EQ(allPlaced(renderDoorAndSwitch(lookup, r)),
              (std::vector<Placed>{{"DoorOpen", 320, 32}, {"ButtonActivated", 96, 352}}));
    // In one row the door lies under the switch.
    r.room.door.switch_ = {4, 1};
    auto es = entries(renderDoorAndSwitch(lookup, r));
    ASSERT_EQ(es.size(), 1u);
    EXPECT_EQ(namesOf(es[0].pictures), (std::vector<std::string>{"DoorOpen", "ButtonActivated"}));
}

// ---------------------------------------------------------------- HUD

TEST(DeviceSpriteName, CountsDownTheSecondsLeft) {
    struct Case {
        std::int64_t limit, clock;
        std::string name;
    };
    // The cases fit the frames left divided by 60 and rounded up: 600 - 59 = 541 gives 10, and
    // 6000 - 4799 = 1201 gives 21. Names exist only for 1 to 20, so 0, negatives and 21 or more
    // give DeviceNone.
    for (const Case& c : std::vector<Case>{{600, 0, "Device10"},
                                           {600, 59, "Device10"},
                                           {600, 60, "Device9"},
                                           {600, 540, "Device1"},
                                           {600, 599, "Device1"},
                                           {600, 600, "DeviceNone"},
                                           {600, 700, "DeviceNone"},
                                           {6000, 0, "DeviceNone"},
                                           {6000, 4799, "DeviceNone"},
                                           {6000, 4800, "Device20"},
                                           {6000, 4859, "Device20"},
                                           {6000, 4860, "Device19"}}) {
        // A default Ruins with only the limit and the clock set is enough for secondsLeft.
        Ruins r;
        r.room.timeLimit = Frame{c.limit};
        r.clock = Frame{c.clock};
        EXPECT_EQ(deviceSpriteName(secondsLeft(r)), c.name) << c.limit << " " << c.clock;
    }
    EXPECT_EQ(deviceSpriteName(-3), "DeviceNone");
    EXPECT_EQ(deviceSpriteName(21), "DeviceNone");
}

TEST_F(WorldRenderTest, HudIsOneGroupOfFiveAtRow384) {
    Ruins r = fresh(5);
    // With clock 555 against Room 5's limit, the device shows Device1, matching 600 - 555 = 45
    // frames left.
    r.clock = Frame{555};
    auto scene = runRenderM(ctx, renderHUD(lookup, r));
    ASSERT_EQ(scene.pictures.size(), 1u);
    const auto& [key, pic] = *scene.pictures.begin();
    EXPECT_EQ(key.layer, L::LHUD);
    EXPECT_EQ(key.rank, 384.0f);
    const auto* t = pic.as<gfx::Translate>();
    ASSERT_NE(t, nullptr);
    // An offset of (-320, -144) puts the group's corner at window (0, 384), because 240 - (-144) =
    // 384.
    EXPECT_EQ(t->dx, -320.0f);
    EXPECT_EQ(t->dy, -144.0f);
    ASSERT_NE(t->picture.as<gfx::Pictures>(), nullptr);
    EXPECT_EQ(t->picture.as<gfx::Pictures>()->pictures.size(), 5u);
    EXPECT_EQ(placed(pic), (std::vector<Placed>{{"HUD", 0, 384},
                                                {"PortraitGrin", 0, 384},
                                                {"Dialogue5", 128, 384},
                                                {"Device1", 544, 384},
                                                {"HUDBorder", 0, 384}}));
}

// ---------------------------------------------------------------- traps

// Pictures per (layer, name) over a whole scene.
std::map<std::pair<L, std::string>, int> tally(const RuinsRender& m) {
    std::map<std::pair<L, std::string>, int> out;
    for (const auto& e : entries(m))
        for (const auto& p : e.pictures)
            ++out[{e.layer, p.name}];
    return out;
}

TEST_F(WorldRenderTest, Room2SpikesAndPlateAtRestAndPressed) {
    Ruins r = fresh(2);
    auto rest = entries(renderTraps(lookup, r));
    // With the spikes up, Room 2's 16 spikes are upright; once they are turned off, they go to
    // LProne as SpikesDown, and the plate then shows Down.
    EXPECT_EQ(tally(renderTraps(lookup, r)),
              (std::map<std::pair<L, std::string>, int>{{{L::LUpright, "SpikesUp"}, 16},
                                                        {{L::LProne, "PressurePlateUp"}, 1}}));
    bool sawCorner = false;
    for (const auto& e : rest) {
        // The row at rank 64, which is cell row 2, starts at x = 416, cell 13.
        if (e.layer == L::LUpright && e.rank == 64.0f) {
            EXPECT_EQ(e.pictures.front(), (Placed{"SpikesUp", 416, 64}));
            sawCorner = true;
        }
        if (e.layer == L::LProne) {
            EXPECT_EQ(e.pictures, (std::vector<Placed>{{"PressurePlateUp", 128, 288}}));
        }
    }
    EXPECT_TRUE(sawCorner);

    only<TSpikes>(r.room.traps).spikes.currentState = SpikeState::OFF;
    EXPECT_EQ(tally(renderTraps(lookup, r)),
              (std::map<std::pair<L, std::string>, int>{{{L::LProne, "SpikesDown"}, 16},
                                                        {{L::LProne, "PressurePlateDown"}, 1}}));
}

TEST_F(WorldRenderTest, Room5SpikeFieldIsOneKeyPerRowLeftToRight) {
    Ruins r = fresh(5);
    std::vector<Entry> rows;
    for (auto& e : entries(renderTraps(lookup, r)))
        if (e.layer == L::LProne && e.rank >= 96 && e.rank <= 288) rows.push_back(e);
    ASSERT_EQ(rows.size(), 7u);
    for (const auto& e : rows) {
        ASSERT_EQ(e.pictures.size(), 16u);
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_EQ(e.pictures[i], (Placed{"SpikesDown", 64.0f + 32.0f * float(i), e.rank}));
    }
    auto at = tally(renderTraps(lookup, r));
    EXPECT_EQ((at[{L::LProne, "PressurePlateUp"}]), 1);
    EXPECT_EQ((at[{L::LProne, "WeakFloor"}]), 16);
    EXPECT_EQ((at[{L::LUpright, "Block"}]), 1);

    only<TSpikes>(r.room.traps).spikes.currentState = SpikeState::ON;
    at = tally(renderTraps(lookup, r));
    // Switching the spikes on moves all 7 * 16 = 112 spikes to LUpright and none remain prone.
    EXPECT_EQ((at[{L::LUpright, "SpikesUp"}]), 112);
    EXPECT_EQ((at[{L::LProne, "SpikesDown"}]), 0);
    EXPECT_EQ((at[{L::LProne, "PressurePlateDown"}]), 1);
}

TEST_F(WorldRenderTest, Room4WiresAndArrows) {
    Ruins r = fresh(4);
    auto es = entries(renderTraps(lookup, r));
    // Untripped wires draw no arrows, so there is no LAir key.
    for (const auto& e : es)
        EXPECT_NE(e.layer, L::LAir);
    std::vector<Placed> wire;
    for (const auto& e : es)
        if (e.layer == L::LProne) wire = e.pictures;
    ASSERT_EQ(wire.size(), 16u);
    EXPECT_EQ(wire.front(), (Placed{"TripwireActive", 64, 320}));
    EXPECT_EQ(wire.back(), (Placed{"TripwireActive", 544, 320}));

    std::vector<V2> cells{{2, 2}, {3, 2}, {4, 2}, {2, 6}, {3, 6}};
    auto& arrows = only<TArrows>(r.room.traps).arrows;
    // Arrows go on LAir at each listed cell, in list order; frame 40 gives 40 mod 15 = 10, which
    // is ArrowsShort2.
    arrows.arrowState = Tripped{cells, 40};
    auto at = tally(renderTraps(lookup, r));
    EXPECT_EQ((at[{L::LProne, "TripwireTripped"}]), 16);
    EXPECT_EQ((at[{L::LProne, "TripwireActive"}]), 0);
    std::vector<Placed> air;
    for (const auto& e : entries(renderTraps(lookup, r)))
        if (e.layer == L::LAir) air.insert(air.end(), e.pictures.begin(), e.pictures.end());
    EXPECT_EQ(air, (std::vector<Placed>{{"ArrowsShort2", 64, 64},
                                        {"ArrowsShort2", 96, 64},
                                        {"ArrowsShort2", 128, 64},
                                        {"ArrowsShort2", 64, 192},
                                        {"ArrowsShort2", 96, 192}}));

    // With no cells listed, the wires still show tripped, but no arrows are drawn.
    arrows.arrowState = Tripped{{}, 3};
    at = tally(renderTraps(lookup, r));
    EXPECT_EQ((at[{L::LProne, "TripwireTripped"}]), 16);
    for (const auto& e : entries(renderTraps(lookup, r)))
        EXPECT_NE(e.layer, L::LAir);
}

TEST_F(WorldRenderTest, ArrowsAlternateSevenTicksThenEight) {
    // The sprite repeats every 15 ticks: n mod 15 from 0 to 6 gives Short1 and 7 to 14 gives
    // Short2. Negatives wrap upward, so -1 acts as 14 and -15 as 0. Cell (5, 5) is drawn at (160,
    // 160).
    for (auto [n, name] :
         std::vector<std::pair<std::int64_t, std::string>>{{0, "ArrowsShort1"},
                                                           {6, "ArrowsShort1"},
                                                           {7, "ArrowsShort2"},
                                                           {14, "ArrowsShort2"},
                                                           {15, "ArrowsShort1"},
                                                           {-1, "ArrowsShort2"},
                                                           {-15, "ArrowsShort1"}}) {
        Trap t = TArrows{Arrows{{}, {}, Tripped{{{5, 5}}, n}}};
        EXPECT_EQ(allPlaced(renderTrap(lookup, TrapSprites{}, t)),
                  (std::vector<Placed>{{name, 160, 160}}))
            << n;
    }
}

TEST_F(WorldRenderTest, TripWiresRunRightForTheirLength) {
    // Each wire covers its length in cells going right: (4, 3) with length 2 gives x = 128 and
    // 160, length 1 gives one cell, and length 0 draws nothing.
    Trap t = TArrows{
        Arrows{{}, {TripWire{{4, 3}, 2}, TripWire{{1, 3}, 1}, TripWire{{7, 7}, 0}}, Untripped{}}};
    EXPECT_EQ(allPlaced(renderTrap(lookup, TrapSprites{}, t)),
              (std::vector<Placed>{{"TripwireActive", 128, 96},
                                   {"TripwireActive", 160, 96},
                                   {"TripwireActive", 32, 96}}));
}

TEST_F(WorldRenderTest, BlocksAndWeakFloorByState) {
    // The sprite bundle is passed in directly; its field order is the one given here.
    const TrapSprites s{gfx::text("SpikesDown"),      gfx::text("SpikesUp"),
                        gfx::text("PressurePlateUp"), gfx::text("PressurePlateDown"),
                        gfx::text("Block"),           gfx::text("WeakFloor"),
                        gfx::text("WeakFloorBroken")};
    struct Case {
        Trap trap;
        L layer;
        float rank;
        Placed pic;
    };
    const V2 at{10, 9};
    // Cell (10, 9) is at (320, 288). A waiting or pushed block draws Block at its cell with no
    // slide, while a falling block draws blank at any fall count. A weak floor shows WeakFloor
    // until it is Broken.
    for (const Case& c : std::vector<Case>{
             {TBlock{Block{at, BlockWait{}, at}}, L::LUpright, 288, {"Block", 320, 288}},
             {TBlock{Block{at, BlockPush{Direction::LEFT, 17}, at}},
              L::LUpright,
              288,
              {"Block", 320, 288}},
             {TBlock{Block{at, BlockFall{0}, at}}, L::LUpright, 288, {"<blank>", 320, 288}},
             {TBlock{Block{at, BlockFall{40}, at}}, L::LUpright, 288, {"<blank>", 320, 288}},
             {THole{Hole{at, Unbroken{}}}, L::LProne, 288, {"WeakFloor", 320, 288}},
             {THole{Hole{at, Breaking{44}}}, L::LProne, 288, {"WeakFloor", 320, 288}},
             {THole{Hole{at, Broken{}}}, L::LProne, 288, {"WeakFloorBroken", 320, 288}},
         }) {
        auto es = entries(renderTrap(lookup, s, c.trap));
        ASSERT_EQ(es.size(), 1u);
        EXPECT_EQ(es[0].layer, c.layer);
        EXPECT_EQ(es[0].rank, c.rank);
        EXPECT_EQ(es[0].pictures, std::vector<Placed>{c.pic});
    }
}

TEST_F(WorldRenderTest, LaterTrapLiesOverEarlierOneOnAnEqualKey) {
    // Room 0: the trip wire of row 11 and the weak floor at (11, 11) share (LProne, 352).
    for (const auto& e : entries(renderTraps(lookup, fresh(0)))) {
        // Row 11's single key holds 16 pictures: the wire's ninth cell is at x = 352, and the weak
        // floor at that same cell comes last.
        if (e.layer != L::LProne || e.rank != 352.0f) continue;
        ASSERT_EQ(e.pictures.size(), 16u);
        EXPECT_EQ(e.pictures.back(), (Placed{"WeakFloor", 352, 352}));
        EXPECT_EQ(e.pictures[8], (Placed{"TripwireActive", 352, 352}));
        return;
    }
    FAIL() << "no picture on row 11";
}

TEST_F(WorldRenderTest, TrapSpritesAreLookedUpOncePerDrawing) {
    Ruins r = fresh(5);
    runRenderM(ctx, renderWorld(lookup, WRuins{r}));
    // Each trap sprite and Wall is looked up once per drawing, even though Room 5 places, for
    // example, 112 spikes.
    for (std::string n : {"SpikesDown", "SpikesUp", "PressurePlateUp", "PressurePlateDown", "Block",
                          "WeakFloor", "WeakFloorBroken", "Wall"})
        EXPECT_EQ((*texts.calls)[n], 1) << n;

    texts.calls->clear();
    r = fresh(4);
    only<TArrows>(r.room.traps).arrows.arrowState = Tripped{{{2, 2}, {3, 2}, {2, 6}}, 0};
    runRenderM(ctx, renderWorld(lookup, WRuins{r}));
    // At frame 0 only ArrowsShort1 is looked up; reading ArrowsShort2 through the map's operator[]
    // inserts it with count 0.
    EXPECT_EQ((*texts.calls)["TripwireTripped"], 1);
    EXPECT_EQ((*texts.calls)["ArrowsShort1"], 1);
    EXPECT_EQ((*texts.calls)["ArrowsShort2"], 0);
}

// ---------------------------------------------------------------- actors

TEST(ActorSpriteName, PrefixAndStateEnding) {
    struct Case {
        ActionState state;
        std::string ending;
    };
    // Waiting faces south; each direction gives its compass letter, and the push flag picks Push
    // over Step. Each death type has its own ending.
    for (const Case& c : std::vector<Case>{
             {Waiting{}, "StandS"},
             {Walking{Direction::UP, false}, "StepN"},
             {Walking{Direction::DOWN, false}, "StepS"},
             {Walking{Direction::LEFT, false}, "StepW"},
             {Walking{Direction::RIGHT, false}, "StepE"},
             {Walking{Direction::UP, true}, "PushN"},
             {Walking{Direction::DOWN, true}, "PushS"},
             {Walking{Direction::LEFT, true}, "PushW"},
             {Walking{Direction::RIGHT, true}, "PushE"},
             {Dead{HitType::SPIKE}, "DeadSpikes"},
             {Dead{HitType::ARROW}, "Corpse"},
             {Dead{HitType::HOLE}, "Fall"},
         }) {
        Player p{{4, 4}, ActionSeq{c.state, Frame{5}}};
        EXPECT_EQ(actorSpriteName("Thief", p), "Thief" + c.ending);
        EXPECT_EQ(actorSpriteName("Ghost", p), "Ghost" + c.ending);
    }
}

TEST_F(WorldRenderTest, AFreeStepSlidesTheActorByItsStepClock) {
    // For 160 + third to be near 173.714, third must be about 13.714, which is 3 * 32 / 7, so the
    // step takes 7 frames per tile.
    const float third = (3.0f / stepSpeedF) * tileSizeF; // the Part's float arithmetic
    struct Case {
        ActionState state;
        std::int64_t clock;
        float x, y;
    };
    // Only a free step slides the actor: clock 7 moving up lands a full tile higher, at 224 - 32 =
    // 192. Pushing, clock 0, waiting and dead all stay on the cell, and the rank follows the slid
    // y.
    for (const Case& c : std::vector<Case>{
             {Walking{Direction::RIGHT, false}, 3, 160.0f + third, 224},
             {Walking{Direction::RIGHT, true}, 3, 160, 224},
             {Walking{Direction::LEFT, false}, 3, 160.0f - third, 224},
             {Walking{Direction::DOWN, false}, 3, 160, 224.0f + third},
             {Walking{Direction::UP, false}, 3, 160, 224.0f - third},
             {Walking{Direction::UP, false}, 7, 160, 192},
             {Walking{Direction::LEFT, false}, 0, 160, 224},
             {Waiting{}, 5, 160, 224},
             {Dead{HitType::ARROW}, 30, 160, 224},
         }) {
        // Cell (5, 7) puts the base origin at (160, 224).
        auto es = entries(renderActor(gfx::text("a"), 5, 7, c.state, c.clock));
        ASSERT_EQ(es.size(), 1u);
        EXPECT_EQ(es[0].layer, L::LUpright);
        EXPECT_EQ(es[0].rank, c.y);
        EXPECT_EQ(es[0].pictures, (std::vector<Placed>{{"a", c.x, c.y}}));
    }
    EXPECT_NEAR(160.0f + third, 173.714f, 0.001f);

    Ruins r = fresh(1);
    r.player = Player{{5, 7}, ActionSeq{Walking{Direction::RIGHT, false}, Frame{3}}};
    // The slide comes from the player's own action frame, 3, not from the world clock, 99.
    r.clock = Frame{99}; // the room's clock does not move the thief
    EXPECT_EQ(allPlaced(renderThief(lookup, r)),
              (std::vector<Placed>{{"ThiefStepE", 160.0f + third, 224}}));
    r.player.actionSeq.actionState = Walking{Direction::RIGHT, true};
    EXPECT_EQ(allPlaced(renderThief(lookup, r)), (std::vector<Placed>{{"ThiefPushE", 160, 224}}));
}

TEST_F(WorldRenderTest, GhostsAreDrawnInListOrder) {
    Ruins r = fresh(1);
    EXPECT_TRUE(entries(renderGhosts(lookup, r)).empty());
    r.ghosts = {Ghost{Player{{6, 6}, ActionSeq{Walking{Direction::DOWN, true}, Frame{2}}}, {}},
                Ghost{Player{{4, 6}, ActionSeq{Dead{HitType::HOLE}, Frame{9}}}, {}},
                Ghost{Player{{8, 3}, ActionSeq{Waiting{}, Frame{0}}}, {}}};
    // Lower ranks come first: the ghost on row 3 (y = 96) comes before the two on row 6, which
    // keep their list order; the pushing ghost does not slide.
    EXPECT_EQ(allPlaced(renderGhosts(lookup, r)),
              (std::vector<Placed>{
                  {"GhostStandS", 256, 96}, {"GhostPushS", 192, 192}, {"GhostFall", 128, 192}}));
}

// ---------------------------------------------------------------- shapes only

struct Shape {
    // A leaf node together with the colour inherited from its nearest Colored wrapper and its
    // origin in window pixels.
    gfx::PictureNode node;
    gfx::Color color;
    float x = 0, y = 0; // the shape's own origin in window pixels
};

// Works like collect, but a Colored node sets the colour for its subtree, with inner wrappers
// overriding outer ones; Blank leaves are dropped and the colour starts as white.
void shapes(const gfx::Picture& p, float ox, float oy, gfx::Color c, std::vector<Shape>& out) {
    if (const auto* t = p.as<gfx::Translate>())
        return shapes(t->picture, ox + t->dx, oy + t->dy, c, out);
    if (const auto* g = p.as<gfx::Pictures>()) {
        for (const auto& q : g->pictures)
            shapes(q, ox, oy, c, out);
        return;
    }
    if (const auto* k = p.as<gfx::Colored>()) return shapes(k->picture, ox, oy, k->color, out);
    if (p.as<gfx::Blank>()) return;
    out.push_back({p.node(), c, ox + 320, 240 - oy});
}

std::vector<Shape> shapesOf(const gfx::Picture& p) {
    std::vector<Shape> out;
    shapes(p, 0, 0, gfx::white, out);
    return out;
}

TEST(RenderRuinsOld, NestsSixPartsInPairsEndingEmpty) {
    gfx::Picture p = runRenderM(ctx, renderRuins_OLD(fresh(1)));
    // The old renderer nests six parts as pairs, where each pair's second member holds the rest
    // and the innermost one is blank.
    for (int depth = 0; depth < 6; ++depth) {
        const auto* g = p.as<gfx::Pictures>();
        ASSERT_NE(g, nullptr) << depth;
        ASSERT_EQ(g->pictures.size(), 2u) << depth;
        p = g->pictures[1];
    }
    EXPECT_EQ(p, gfx::blank());
}

TEST(RenderRuinsOld, TerrainDoorSwitchAndActorsInTheirColours) {
    Ruins r = fresh(1);
    r.ghosts = {Ghost{Player{{6, 6}, ActionSeq{Dead{HitType::ARROW}, Frame{2}}}, {}}};
    auto all = shapesOf(runRenderM(ctx, renderRuins_OLD(r)));
    // 240 cells: the last cell first, cell (0, 0) last; walls filled green, floor outlined white.
    ASSERT_GT(all.size(), 240u);
    // Cells come in reverse across a 20 by 12 grid, so cell (x, y) has index 239 - (y * 20 + x);
    // cell (19, 11) comes first, centred at (624, 368).
    EXPECT_TRUE(std::holds_alternative<gfx::Polygon>(all[0].node)); // (19, 11) is wall
    EXPECT_EQ(all[0].color, gfx::green);
    EXPECT_EQ(all[0].x, 19 * 32 + 16);
    EXPECT_EQ(all[0].y, 11 * 32 + 16);
    // For (5, 10) the index is 239 - 205 = 34.
    const Shape& floor = all[239 - (10 * 20 + 5)]; // (5, 10)
    EXPECT_TRUE(std::holds_alternative<gfx::Line>(floor.node));
    EXPECT_EQ(floor.color, gfx::white);
    EXPECT_EQ(all[239].x, 16);
    EXPECT_EQ(all[239].y, 16);

    std::vector<Shape> rest(all.begin() + 240, all.end());
    // After the cells: a white circle of radius 5 for the door at x = 336, a red thick circle for
    // the switch at y = 368, the dead ghost at half alpha with a red ring, the cyan thief at (112,
    // 336), and then three HUD shapes.
    ASSERT_EQ(rest.size(), 2u + 2u + 1u + 3u); // door, switch, dead ghost + ring, thief, HUD
    EXPECT_EQ(std::get<gfx::ThickCircle>(rest[0].node).radius, 5.0f);
    EXPECT_EQ(rest[0].color, gfx::white);
    EXPECT_EQ(rest[0].x, 320 + 16);
    EXPECT_EQ(rest[1].color, gfx::red);
    EXPECT_EQ(std::get<gfx::ThickCircle>(rest[1].node).thickness, 16.0f);
    EXPECT_EQ(rest[1].y, 352 + 16);
    EXPECT_EQ(rest[2].color, (gfx::Color{0, 1, 0.5f, 0.5f}));
    EXPECT_EQ(rest[3].color, gfx::red);
    EXPECT_EQ(rest[4].color, gfx::cyan);
    EXPECT_EQ(rest[4].x, 96 + 16);
    EXPECT_EQ(rest[4].y, 320 + 16);
    // HUD: the band, then the ticks left and the ghost limit.
    EXPECT_EQ(rest[5].color, brown);
    // The band's origin is 48 pixels below the HUD row, at 432; "600" is Room 1's ticks left at
    // clock 0.
    EXPECT_EQ(rest[5].y, 384 + 48);
    EXPECT_EQ(std::get<gfx::Text>(rest[6].node).text, "600");
    EXPECT_EQ(rest[6].color, gfx::white);
    EXPECT_EQ(rest[6].y, 384);
    EXPECT_EQ(std::get<gfx::Text>(rest[7].node).text, "1");
    EXPECT_EQ(rest[7].color, gfx::greyN(0.5f));
    EXPECT_EQ(rest[7].x, 480);
}

TEST(RenderRuinsOld, SpikesShowTheirStateAndHudCountsTicks) {
    Ruins r = fresh(2);
    r.clock = Frame{123};
    // Circles of radius 8 are the switch, the 16 spikes and the plate, in that order; spikes show
    // orange when on and half-alpha orange when off, while the plate stays yellow.
    auto spikeColours = [&] {
        std::vector<gfx::Color> out;
        for (const auto& s : shapesOf(runRenderM(ctx, renderRuins_OLD(r))))
            if (std::holds_alternative<gfx::ThickCircle>(s.node) &&
                std::get<gfx::ThickCircle>(s.node).radius == 8.0f)
                out.push_back(s.color);
        return out;
    };
    auto on = spikeColours();
    ASSERT_EQ(on.size(), 1u + 16u + 1u); // switch, spikes, plate
    EXPECT_EQ(on[1], gfx::orange);
    EXPECT_EQ(on.back(), gfx::yellow);
    only<TSpikes>(r.room.traps).spikes.currentState = SpikeState::OFF;
    auto off = spikeColours();
    EXPECT_EQ(off[1], (gfx::Color{1, 0.5f, 0, 0.5f}));
    EXPECT_EQ(off.back(), gfx::yellow);

    auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& s : shapesOf(runRenderM(ctx, renderRuins_OLD(r))))
            if (const auto* t = std::get_if<gfx::Text>(&s.node)) out.push_back(t->text);
        return out;
    };
    // Room 2's 600-tick limit minus clock 123 leaves 477.
    EXPECT_EQ(texts(), (std::vector<std::string>{"477", "1"}));
    // Ticks left wrap like Frame's arithmetic when the clock runs past the end of the range.
    r.room.timeLimit = Frame{std::numeric_limits<std::int64_t>::min()};
    r.clock = Frame{1};
    EXPECT_EQ(texts(), (std::vector<std::string>{"9223372036854775807", "1"}));
}

// ---------------------------------------------------------------- the CPU compositor

TEST(Compose, BlendsBitmapsOverBlackAtTheirPlace) {
    auto b = std::make_shared<gfx::Bitmap>();
    b->width = 2;
    b->height = 1;
    // An opaque red pixel, then green 200 at alpha 128; over black, the green blends to about 200
    // * 128 / 255, which is 100.
    b->rgba = {255, 0, 0, 255, 0, 200, 0, 128};
    gfx::Picture pic = gfx::translate(1, -0.5f, gfx::bitmap(b)); // top-left at its origin
    // The outer translate puts the bitmap's corner at window pixel (10, 20).
    auto f = compose::composeFrame(gfx::translate(-320 + 10, 240 - 20, pic));
    EXPECT_EQ(f.at(10, 20)[0], 255);
    EXPECT_EQ(f.at(11, 20)[1], 100);
    EXPECT_EQ(f.at(12, 20)[0], 0);
    EXPECT_EQ(f.at(10, 21)[0], 0);
    // The box starts at the first changed pixel and ends one past the last: pixels 10 and 11 of
    // row 20 give x1 = 12 and y1 = 21.
    auto box = compose::differenceBox(f, compose::composeFrame(gfx::blank()));
    EXPECT_EQ(box.x0, 10);
    EXPECT_EQ(box.y0, 20);
    EXPECT_EQ(box.x1, 12);
    EXPECT_EQ(box.y1, 21);
}

// ---------------------------------------------------------------- a whole game

// Every frame of a real game, title to end screen, drawn over the sprite table itself: the
// table's lookup stops the program on any name it does not hold.
TEST(WorldRenderPlaythrough, EveryFrameOfAGameDraws) {
    // Builds the lookup from the real name list, drawing each sprite as text of its own name.
    std::vector<std::pair<Asset, gfx::Picture>> table;
    for (const Asset& a : spriteNames())
        table.emplace_back(a, gfx::text(a.name));
    const AssetLookup lookup = makeAssetLookup(table);

    std::set<std::string> seen;
    int frames = 0;
    // Non-ruins worlds are one sprite. Ruins frames begin with Room and end with HUDBorder, and
    // hold exactly one Thief picture and one Ghost picture per ghost.
    auto draw = [&](int tick, const World& w) {
        auto ps = placed(runRenderM(ctx, renderWorld(lookup, w)));
        ++frames;
        for (const auto& p : ps)
            seen.insert(p.name);
        const auto* r = std::get_if<WRuins>(&w);
        if (!r) {
            ASSERT_EQ(ps.size(), 1u) << "tick " << tick;
            return;
        }
        ASSERT_GE(ps.size(), 8u) << "tick " << tick;
        EXPECT_EQ(ps.front().name, "Room") << "tick " << tick;
        EXPECT_EQ(ps.back().name, "HUDBorder") << "tick " << tick;
        std::size_t thieves = 0, ghosts = 0;
        for (const auto& p : ps) {
            thieves += p.name.starts_with("Thief");
            ghosts += p.name.starts_with("Ghost");
        }
        EXPECT_EQ(thieves, 1u) << "tick " << tick;
        EXPECT_EQ(ghosts, r->ruins.ghosts.size()) << "tick " << tick;
    };
    // The title is drawn first as tick 0, so the frame count is the number of inputs plus one.
    draw(0, WTitleMenu{});
    playthrough::forEachWorld(draw);
    EXPECT_EQ(static_cast<std::size_t>(frames), playthrough::inputs().size() + 1);

    // Sprites that the playthrough must reach at least once.
    for (std::string n : {"TitleScreen",
                          "TheEnd",
                          "Dialogue1",
                          "Dialogue5",
                          "Device10",
                          "Device1",
                          "DoorOpen",
                          "ButtonActivated",
                          "ThiefStepN",
                          "ThiefPushN",
                          "GhostStandS",
                          "SpikesUp",
                          "SpikesDown",
                          "PressurePlateDown",
                          "TripwireTripped",
                          "ArrowsShort1",
                          "ArrowsShort2",
                          "Block",
                          "Wall",
                          "WeakFloor"})
        EXPECT_TRUE(seen.count(n)) << n << " never drawn";
}

} // namespace
