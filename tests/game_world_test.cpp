/*
 * Checks the state machine that moves the game between the title screen, the puzzle rooms and the
 * end screen. Input events are folded into an InputState by stepInputState between ticks, and
 * stepWorld reads that state once per tick. handleWorld, by contrast, sees single events, and of
 * the events tried only Escape does anything there. The engine-form functions (handleWorld,
 * tickWorld, tickTitleMenu, getNextAction) take their argument first and return a callable on a
 * World. That callable yields a pair whose second member is the world to carry on with, while
 * ruinsFor maps a PuzzleKey to a fresh room or to the end screen.
 */
#include "game_fixtures.hpp"

#include "Puzzles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fixtures;
using enum Direction;

namespace {

// The empty modifiers and the fixed 3, 4 pointer position are the same for every event built here,
// so only the key and its state vary.
gfx::Event keyEvent(gfx::Key k, gfx::KeyState s) {
    return gfx::EventKey{k, s, {}, 3, 4};
}
gfx::Event charKey(char c, gfx::KeyState s) {
    return keyEvent(gfx::CharKey{c}, s);
}

const gfx::KeyState Down = gfx::KeyState::Down;
const gfx::KeyState Up = gfx::KeyState::Up;

// A title screen, the end screen and room 3 in play, so each handler test runs against each of
// these world states.
std::vector<World> someWorlds() {
    return {WTitleMenu{}, WTheEnd{}, ruinsFor(PuzzleKey{3})};
}

} // namespace

// EXPECT_EXIT runs the statement in a child process, and the threadsafe style re-runs the test
// binary there rather than forking the current process; the empty pattern accepts any output, so
// only exit status 0 is checked.
TEST(WorldDeathTest, EscapePressedOrReleasedEndsTheGameWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const World& w : someWorlds())
        for (gfx::KeyState s : {Down, Up})
            EXPECT_EXIT(handleWorld(keyEvent(gfx::SpecialKey::Escape, s))(w),
                        ::testing::ExitedWithCode(0), "");
}

TEST(World, EveryOtherEventLeavesTheWorldAlone) {
    const std::vector<gfx::Event> events{
        charKey('x', Down),
        charKey('w', Up),
        keyEvent(gfx::SpecialKey::Space, Down),
        keyEvent(gfx::SpecialKey::Enter, Up),
        keyEvent(gfx::SpecialKey::Up, Down),
        keyEvent(gfx::MouseButton::Left, Down),
        gfx::EventMotion{10, 20},
        gfx::EventResize{100, 100},
    };
    // Character keys and arrows matter only through the InputState a tick reads, so handleWorld
    // must hand every world back equal.
    for (const World& w : someWorlds())
        for (const auto& e : events)
            EXPECT_EQ(handleWorld(e)(w).second, w);
}

// The title screen is left by a tick that sees a character key held, and only then.
TEST(World, TheTitleIsLeftOnlyByATickThatSeesACharacterKeyHeld) {
    struct Case {
        const char* name;
        std::vector<gfx::Event> events; // between the last tick and this one
        bool leaves;
    };
    // Only CharKey presses count, so Space, Enter, Tab, Delete and the arrows never leave. A press
    // undone by its release before the tick leaves no key held, while releasing one of two keys
    // still leaves the other held.
    const std::vector<Case> cases{
        {"nothing", {}, false},
        {"a letter", {charKey('x', Down)}, true},
        {"upper case", {charKey('Q', Down)}, true},
        {"a digit", {charKey('7', Down)}, true},
        {"a walk key", {charKey('d', Down)}, true},
        {"pressed and released", {charKey('x', Down), charKey('x', Up)}, false},
        {"one of two released", {charKey('x', Down), charKey('y', Down), charKey('x', Up)}, true},
        {"space", {keyEvent(gfx::SpecialKey::Space, Down)}, false},
        {"enter", {keyEvent(gfx::SpecialKey::Enter, Down)}, false},
        {"tab", {keyEvent(gfx::SpecialKey::Tab, Down)}, false},
        {"delete", {keyEvent(gfx::SpecialKey::Delete, Down)}, false},
        {"arrow keys",
         {keyEvent(gfx::SpecialKey::Up, Down), keyEvent(gfx::SpecialKey::Left, Down)},
         false},
        {"mouse", {keyEvent(gfx::MouseButton::Left, Down), gfx::EventMotion{1, 1}}, false},
    };
    for (const auto& c : cases) {
        // A fresh InputState per case, so no key from an earlier case is still down.
        InputState in;
        for (const auto& e : c.events)
            in = stepInputState(e, in);
        // Leaving the title enters room 1, not room 0.
        const World next = stepWorld(in, WTitleMenu{});
        EXPECT_EQ(next, c.leaves ? ruinsFor(PuzzleKey{1}) : World{WTitleMenu{}}) << c.name;
        // Given the end screen, tickTitleMenu hands that world back untouched and reports leaving
        // only through the optional, so the decision is seen apart from the world it is applied
        // to.
        auto [result, same] = tickTitleMenu(in)(WTheEnd{});
        EXPECT_EQ(same, World{WTheEnd{}});
        EXPECT_EQ(result.has_value(), c.leaves) << c.name;
    }
}

TEST(World, AWalkKeyHeldOnLeavingTheTitleIsSeenByTheFirstTickOfRoomOne) {
    const InputState in = keysDown("d");
    // The same held key is read by two ticks: the first only swaps the title for room 1 at clock
    // 0, the second is the room's own first tick, which moves the clock to 1 with the player
    // walking right at {3, 10}.
    World w = stepWorld(in, WTitleMenu{});
    w = stepWorld(in, w);
    const Ruins& r = std::get<WRuins>(w).ruins;
    EXPECT_EQ(r.clock, Frame{1});
    EXPECT_EQ(r.player, walking({3, 10}, RIGHT, false, 1));
}

TEST(World, RuinsForEntersACatalogueRoomAfreshOrEnds) {
    // -1 and 6 sit just outside the catalogue keys 0 to 5, and both give the end screen.
    EXPECT_EQ(ruinsFor(PuzzleKey{-1}), World{WTheEnd{}});
    EXPECT_EQ(ruinsFor(PuzzleKey{6}), World{WTheEnd{}});
    for (std::int64_t k = 0; k <= 5; ++k) {
        const World w = ruinsFor(PuzzleKey{k});
        ASSERT_TRUE(std::holds_alternative<WRuins>(w));
        const Ruins& r = std::get<WRuins>(w).ruins;
        const Room& room = puzzles()[std::size_t(k)];
        // A fresh room has the player waiting on the room's start, an empty second field and
        // FrameMap, clock 0, the key itself and the catalogue room as it stands.
        EXPECT_EQ(
            r, (Ruins{waiting(room.start), {}, FrameMap<Action>{}, Frame{0}, PuzzleKey{k}, room}));
    }
}

TEST(World, TheEndNeverChanges) {
    for (const char* keys : {"", "x", "wasd"})
        EXPECT_EQ(stepWorld(keysDown(keys), WTheEnd{}), World{WTheEnd{}});
}

TEST(World, ARoomTickReplacesTheRoomOrTheWorld) {
    // In play: the world holds the room's next state.
    World w = ruinsFor(PuzzleKey{2});
    const Ruins r = std::get<WRuins>(w).ruins;
    // In play the world is just stepRuins' new room state wrapped again; the first member of its
    // pair is not looked at here.
    EXPECT_EQ(stepWorld(keysDown("a"), w), World{WRuins{stepRuins(keysDown("a"), r).second}});

    // Leaving the last room: the end screen, and the room's own state is dropped.
    Ruins last = std::get<WRuins>(ruinsFor(PuzzleKey{5})).ruins;
    last.player = walking({10, 2}, UP, false, 7);
    last.room.traps[16] = blockAt({16, 11}); // the block on the switch
    last.room.door.open = true;
    // Guards the setup: stepRuins must report the room left, or the next check would test an
    // ordinary step instead of the leaving path.
    ASSERT_TRUE(stepRuins(InputState{}, last).first);
    EXPECT_EQ(stepWorld(InputState{}, WRuins{last}), World{WTheEnd{}});

    // tickWorld is the same step in engine form; elapsed time plays no part.
    for (float elapsed : {0.0f, 1.0f / 60, 5.0f})
        EXPECT_EQ(tickWorld(elapsed, keysDown("a"))(w).second, stepWorld(keysDown("a"), w));
}

TEST(World, GetNextActionReadsTheKeysAndLeavesTheWorld) {
    // The action comes from inputToAction and the world passes through unchanged.
    auto [a, w] = getNextAction(keysDown("sd"))(WTitleMenu{});
    EXPECT_EQ(a, inputToAction(keysDown("sd")));
    EXPECT_EQ(w, World{WTitleMenu{}});
}
