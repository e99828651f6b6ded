#include "Input.hpp"
#include "Keys.hpp"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using gfx::CharKey;
using gfx::Event;
using gfx::EventKey;
using gfx::KeyState;
using gfx::MouseButton;
using gfx::SpecialKey;
using vorn::InputState;

Event key(gfx::Key k, KeyState s, float x = 7, float y = 9) {
    return EventKey{k, s, {}, x, y};
}

InputState run(std::vector<Event> events, InputState s = vorn::initialInputState) {
    for (const auto& e : events)
        s = vorn::stepInputState(e, s);
    return s;
}

TEST(InputState, OnlyCharacterKeysAndPointerMotionChangeIt) {
    InputState seen = run({key(CharKey{'q'}, KeyState::Down), Event{gfx::EventMotion{3, 4}}});
    struct Case {
        const char* name;
        Event event;
    };
    std::vector<Case> unchanged{
        {"escape", key(SpecialKey::Escape, KeyState::Down)},
        {"space", key(SpecialKey::Space, KeyState::Up)},
        {"enter", key(SpecialKey::Enter, KeyState::Down)},
        {"tab", key(SpecialKey::Tab, KeyState::Down)},
        {"delete", key(SpecialKey::Delete, KeyState::Down)},
        {"arrow", key(SpecialKey::Left, KeyState::Down)},
        {"f1", key(SpecialKey::F1, KeyState::Up)},
        {"left button", key(MouseButton::Left, KeyState::Down)},
        {"wheel", key(MouseButton::WheelUp, KeyState::Down)},
        {"resize", Event{gfx::EventResize{800, 600}}},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vorn::stepInputState(c.event, seen), seen);
    }

    // A key event's pointer position is not a motion.
    InputState afterKey = vorn::stepInputState(key(CharKey{'w'}, KeyState::Down, 100, 200), seen);
    EXPECT_EQ(afterKey.mouseLoc, (std::pair<float, float>{3, 4}));

    InputState moved = vorn::stepInputState(Event{gfx::EventMotion{-12.5f, 40}}, seen);
    EXPECT_EQ(moved.mouseLoc, (std::pair<float, float>{-12.5f, 40}));
    EXPECT_EQ(moved.keys, seen.keys);
}

TEST(InputState, KeysKeepTheirLastStateAndAreNeverRemoved) {
    InputState s = run({key(CharKey{'d'}, KeyState::Down), key(CharKey{'a'}, KeyState::Down),
                        key(CharKey{'d'}, KeyState::Up)});
    EXPECT_EQ(s.keys.size(), 2u);
    EXPECT_EQ(s.keys.at(CharKey{'d'}), KeyState::Up);
    EXPECT_EQ(s.keys.at(CharKey{'a'}), KeyState::Down);
    EXPECT_FALSE(vorn::keyHeld(s, 'd'));
    EXPECT_TRUE(vorn::keyHeld(s, 'a'));
    EXPECT_FALSE(vorn::keyHeld(s, 'w')); // never seen

    // Pressed and released between two steps: no step ever sees it held.
    InputState tap = run({key(CharKey{'w'}, KeyState::Down), key(CharKey{'w'}, KeyState::Up)}, s);
    EXPECT_FALSE(vorn::keyHeld(tap, 'w'));
    EXPECT_EQ(tap.keys.size(), 3u);
    // Upper and lower case are different keys.
    InputState shifted = run({key(CharKey{'A'}, KeyState::Down)}, s);
    EXPECT_TRUE(vorn::keyHeld(shifted, 'A'));
    EXPECT_TRUE(vorn::keyHeld(shifted, 'a'));
    EXPECT_EQ(shifted.keys.size(), 3u);
}

TEST(KeyCodes, FiveCharactersAreSpecialKeysAndTheRestStayCharacters) {
    struct Case {
        unsigned char c;
        gfx::Key key;
    };
    std::vector<Case> cases{
        {27, SpecialKey::Escape}, {32, SpecialKey::Space},   {13, SpecialKey::Enter},
        {9, SpecialKey::Tab},     {127, SpecialKey::Delete}, {'a', CharKey{'a'}},
        {'W', CharKey{'W'}},      {'1', CharKey{'1'}},       {'/', CharKey{'/'}},
        {8, CharKey{'\b'}},       {1, CharKey{'\x01'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(gfx::keyFromChar(c.c), c.key);
    }
}

TEST(KeyCodes, GlutSpecialKeysAndButtonsMapToTheirNames) {
    EXPECT_EQ(gfx::keyFromSpecial(GLUT_KEY_UP), SpecialKey::Up);
    EXPECT_EQ(gfx::keyFromSpecial(GLUT_KEY_LEFT), SpecialKey::Left);
    EXPECT_EQ(gfx::keyFromSpecial(GLUT_KEY_F12), SpecialKey::F12);
    EXPECT_EQ(gfx::keyFromSpecial(GLUT_KEY_HOME), SpecialKey::Home);
    EXPECT_EQ(gfx::keyFromSpecial(GLUT_KEY_DELETE), SpecialKey::Delete);
    EXPECT_EQ(gfx::keyFromSpecial(GLUT_KEY_SHIFT_L), SpecialKey::ShiftL);
    EXPECT_EQ(gfx::keyFromSpecial(9999), SpecialKey::Unknown);
    EXPECT_EQ(gfx::keyFromMouse(GLUT_LEFT_BUTTON), MouseButton::Left);
    EXPECT_EQ(gfx::keyFromMouse(GLUT_MIDDLE_BUTTON), MouseButton::Middle);
    EXPECT_EQ(gfx::keyFromMouse(GLUT_RIGHT_BUTTON), MouseButton::Right);
    EXPECT_EQ(gfx::keyFromMouse(3), MouseButton::WheelUp);
    EXPECT_EQ(gfx::keyFromMouse(4), MouseButton::WheelDown);
    EXPECT_EQ(gfx::keyFromMouse(7), MouseButton::Additional);
}

// A release must name the key its press named, or the game sees the key held for ever.
TEST(KeyCodes, ReleasesPairWithThePressOfTheSameKey) {
    struct Case {
        const char* name;
        std::vector<unsigned char> pressed;
        unsigned char released;
        unsigned char reported;
    };
    std::vector<Case> cases{
        {"plain", {'w'}, 'w', 'w'},
        {"shift pressed while held", {'w'}, 'W', 'w'},
        {"shift released while held", {'A'}, 'a', 'A'},
        {"ctrl pressed while held", {'d'}, 4, 'd'},
        {"ctrl released while held", {19}, 's', 19},
        {"exact match wins", {'a', 'A'}, 'A', 'A'},
        {"other letters untouched", {'w'}, 'S', 'S'},
        {"tab is not ctrl-i", {'i'}, 9, 9},
        {"never pressed", {}, 'q', 'q'},
        {"digits unpaired", {'1'}, '!', '!'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::KeyPairing p;
        for (unsigned char k : c.pressed)
            p.press(k);
        EXPECT_EQ(p.release(c.released), c.reported);
    }
    // Once paired, the press is used up.
    gfx::KeyPairing p;
    p.press('w');
    EXPECT_EQ(p.release('W'), 'w');
    EXPECT_EQ(p.release('W'), 'W');
}

} // namespace
