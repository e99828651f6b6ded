#include "Input.hpp"
#include "Keys.hpp"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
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

// Keysyms as X lists them; a Latin-1 keysym is its character.
constexpr std::uint32_t kpEnd = 0xff9c, kp1 = 0xffb1, kpDivide = 0xffaf, tab = 0xff09,
                        leftTab = 0xfe20;

// A keyboard map from each keycode's keysyms (group 1 level 1, level 2, group 2 level 1, level 2,
// group 1 level 3, ...), laid out as X's mapping list.
gfx::KeyMap layout(const std::map<int, std::vector<std::uint32_t>>& keys) {
    const int first = 8, per = 7;
    std::vector<std::uint32_t> syms(
        static_cast<std::size_t>((keys.rbegin()->first - first + 1) * per));
    for (const auto& [code, levels] : keys)
        for (std::size_t i = 0; i < levels.size(); ++i)
            syms[static_cast<std::size_t>((code - first) * per) + i] = levels[i];
    return gfx::KeyMap::fromKeysyms(first, per, syms);
}

const gfx::KeyMap us = layout({
    {10, {'1', '!'}},
    {12, {'3', '#'}},
    {16, {'7', '&'}},
    {23, {tab, leftTab}},
    {25, {'w', 'W'}},
    {31, {'i', 'I'}},
    {61, {'/', '?'}},
    {87, {kpEnd, kp1}},
    {106, {kpDivide, kpDivide, kpDivide, kpDivide}},
});
// Another layout: Shift+3 is a section sign, Shift+7 a slash, AltGr+Q an at sign.
const gfx::KeyMap german = layout({
    {10, {'1', '!'}},
    {12, {'3', 0xa7}},
    {16, {'7', '/'}},
    {20, {0xdf, '?'}},
    {24, {'q', 'Q', 0, 0, '@'}},
    {51, {'#', '\''}},
});

// Another: the w key gives z, and the key beside Shift gives w.
const gfx::KeyMap french = layout({
    {25, {'z', 'Z'}},
    {52, {'w', 'W'}},
});

TEST(KeyMap, KeysymsGiveTheCharactersXLookupGives) {
    struct Case {
        std::uint32_t keysym;
        int c;
    };
    std::vector<Case> cases{
        {'a', 'a'},   {'~', '~'},      {0xe9, 0xe9},    {0x1000041, 'A'}, {0x10000e9, 0xe9},
        {kp1, '1'},   {kpDivide, '/'}, {0xff8d, 13},    {0xff80, ' '},    {tab, 9},
        {0xff08, 8},  {0xff1b, 27},    {0xffff, 127},   {kpEnd, -1},      {leftTab, -1},
        {0xffe1, -1}, {0xffbe, -1},    {0x10003a9, -1}, {0x6c1, -1},      {0x9f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(gfx::keysymChar(c.keysym), c.c);
    }
    struct Ctrl {
        unsigned char c, withCtrl;
    };
    std::vector<Ctrl> ctrl{{'a', 1},  {'A', 1},   {'z', 26},  {'[', 27},   {'@', 0},
                           {' ', 0},  {'2', 0},   {'3', 27},  {'7', 31},   {'8', 127},
                           {'/', 31}, {'1', '1'}, {'9', '9'}, {0xe9, 0xe9}};
    for (const auto& c : ctrl) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(gfx::controlChar(c.c), c.withCtrl);
    }
}

TEST(KeyMap, RelatesTheCharactersOfOneKeycodeAtEveryLevelAndWithCtrl) {
    EXPECT_TRUE(us.sameKey('1', '!'));
    EXPECT_TRUE(us.sameKey('!', '1'));
    EXPECT_TRUE(us.sameKey('1', '1'));
    EXPECT_TRUE(us.sameKey('w', 23)); // Ctrl+W
    EXPECT_TRUE(us.sameKey('3', 27)); // Ctrl+3
    EXPECT_TRUE(us.sameKey(9, 'i'));  // Ctrl+I, and the Tab key's own character
    EXPECT_TRUE(us.sameKey(9, 9));
    EXPECT_FALSE(us.sameKey('1', '?'));
    EXPECT_FALSE(us.sameKey('7', '/'));
    EXPECT_FALSE(us.sameKey('a', 'A')); // no such key in this map
    EXPECT_TRUE(german.sameKey('7', '/'));
    EXPECT_TRUE(german.sameKey('q', '@')); // a third level, past the second group
    EXPECT_FALSE(german.sameKey('3', '#'));

    // Keycodes are counted from the first one given: 'x' and 'y' on two keys, then on one.
    EXPECT_FALSE(gfx::KeyMap::fromKeysyms(8, 1, {'x', 'y'}).sameKey('x', 'y'));
    EXPECT_TRUE(gfx::KeyMap::fromKeysyms(8, 2, {'x', 'y'}).sameKey('x', 'y'));
    EXPECT_TRUE(gfx::KeyMap{}.empty());
    EXPECT_TRUE(gfx::KeyMap::fromKeysyms(8, 2, {kpEnd, 0}).empty());
    EXPECT_FALSE(us.empty());
}

// With a keyboard map, every key that makes characters pairs its release with its press.
TEST(KeyCodes, ReleasesPairByTheKeyboardMap) {
    struct Release {
        unsigned char arrives, reported;
    };
    struct Case {
        const char* name;
        const gfx::KeyMap* map;
        std::vector<unsigned char> pressed;
        std::vector<Release> released;
    };
    std::vector<Case> cases{
        {"shift pressed while a digit is held", &us, {'1'}, {{'!', '1'}}},
        {"shift pressed while punctuation is held", &us, {'/'}, {{'?', '/'}}},
        {"shift released while held", &us, {'!'}, {{'1', '!'}}},
        {"letters still pair", &us, {'w'}, {{'W', 'w'}}},
        {"ctrl pressed while a letter is held", &us, {'w'}, {{23, 'w'}}},
        {"ctrl pressed while a digit is held", &us, {'3'}, {{27, '3'}}},
        {"ctrl-i is the i key's", &us, {'i'}, {{9, 'i'}}},
        {"another key's character", &us, {'1'}, {{'?', '?'}, {'1', '1'}}},
        {"shift+7 is another key here", &us, {'7'}, {{'/', '/'}}},
        {"shift+7 is a slash there", &german, {'7'}, {{'/', '7'}}},
        {"shift+3 is a section sign there", &german, {'3'}, {{0xa7, '3'}}},
        {"and not a hash", &german, {'3'}, {{'#', '#'}, {'3', '3'}}},
        {"altgr pressed while held", &german, {'q'}, {{'@', 'q'}}},
        {"a press is used once", &us, {'1'}, {{'!', '1'}, {'!', '!'}}},
        {"exact match first", &us, {'!', '1'}, {{'1', '1'}, {'1', '!'}}},
        // The main row's slash and the keypad's: the keypad's is a slash at every level.
        {"two keys, one character", &us, {'/', '/'}, {{'/', '/'}, {'?', '/'}}},
        {"never pressed", &us, {}, {{'!', '!'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::KeyPairing p(*c.map);
        for (unsigned char k : c.pressed)
            p.press(k);
        for (const auto& r : c.released)
            EXPECT_EQ(p.release(r.arrives), r.reported) << static_cast<int>(r.arrives);
    }
}

TEST(KeyCodes, WithoutAMapOnlyLettersPair) {
    for (std::optional<gfx::KeyMap> none : {std::optional<gfx::KeyMap>{}, {gfx::KeyMap{}}}) {
        gfx::KeyPairing p(none);
        p.press('w');
        p.press('1');
        EXPECT_EQ(p.release('W'), 'w');
        EXPECT_EQ(p.release('!'), '!');
    }
    // A new map replaces the old one; none brings the letter rule back.
    gfx::KeyPairing p(us);
    p.setMap(german);
    p.press('7');
    EXPECT_EQ(p.release('/'), '7');
    p.setMap(std::nullopt);
    p.press('1');
    EXPECT_EQ(p.release('!'), '!');
}

// Keycodes down, as XQueryKeymap reports them.
std::bitset<256> down(std::initializer_list<int> keycodes) {
    std::bitset<256> d;
    for (int k : keycodes)
        d.set(static_cast<std::size_t>(k));
    return d;
}

// A character is held only while some key that gives it is down; every other press ends once.
TEST(KeyCodes, ReconcilingEndsThePressesOfKeysThatAreUp) {
    struct Case {
        const char* name;
        const gfx::KeyMap* map;
        std::vector<unsigned char> pressed;
        std::bitset<256> down;
        std::vector<unsigned char> released;
    };
    std::vector<Case> cases{
        {"still down", &us, {'w'}, down({25}), {}},
        {"let go in another window", &us, {'w'}, down({}), {'w'}},
        {"other keys down", &us, {'w'}, down({10, 50, 108}), {'w'}},
        // Keypad 1 under NumLock, let go under Shift: the release came as End.
        {"keypad 1 let go", &us, {'1'}, down({}), {'1'}},
        {"either key that gives it", &us, {'1'}, down({87}), {}},
        {"in the order pressed", &us, {'w', '1', '/', '7'}, down({10}), {'w', '/', '7'}},
        {"ctrl made it", &us, {23}, down({}), {23}},
        {"held twice, let go", &us, {'/', '/'}, down({}), {'/', '/'}},
        // GLUT knows no key for it: nothing says it is up.
        {"no key gives it", &us, {'x'}, down({}), {}},
        {"no map", nullptr, {'w'}, down({}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::KeyPairing p(c.map ? std::optional<gfx::KeyMap>(*c.map) : std::nullopt);
        for (unsigned char k : c.pressed)
            p.press(k);
        EXPECT_EQ(p.reconcile(c.down), c.released);
        EXPECT_EQ(p.held(), c.pressed.size() - c.released.size());
        EXPECT_TRUE(p.reconcile(c.down).empty()) << "each press ends once";
        if (c.map && c.released.empty() && !c.pressed.empty()) {
            EXPECT_EQ(p.release(c.pressed[0]), c.pressed[0]) << "the release still pairs";
        }
    }
}

// Which key gave a press is what it was when pressed: a layout changed since does not move it.
TEST(KeyCodes, APressKeepsItsKeyAcrossAChangeOfLayout) {
    gfx::KeyPairing p(us);
    p.press('w');
    p.setMap(french); // the w key now gives z
    EXPECT_EQ(p.take('z'), std::optional<unsigned char>('w'));

    p.setMap(us);
    p.press('w');
    p.setMap(french);
    EXPECT_EQ(p.take('w'), std::optional<unsigned char>('w')) << "the same character still pairs";

    p.setMap(us);
    p.press('w');
    p.setMap(french);
    EXPECT_TRUE(p.reconcile(down({25})).empty()) << "the key pressed, now a z";
    EXPECT_EQ(p.reconcile(down({52})), std::vector<unsigned char>{'w'}) << "not the new w key";
}

// A release is reported once, whichever comes first: GLUT's release, or a reconciliation while
// it is still queued (the queued release counts the key down).
TEST(KeyCodes, AReleaseIsReportedOnceInEitherOrder) {
    gfx::KeyPairing first(us);
    first.press('w');
    EXPECT_EQ(first.take('w'), std::optional<unsigned char>('w'));
    EXPECT_TRUE(first.reconcile(down({})).empty());

    gfx::KeyPairing queued(us);
    queued.press('w');
    EXPECT_TRUE(queued.reconcile(down({25})).empty());
    EXPECT_EQ(queued.take('w'), std::optional<unsigned char>('w'));
    EXPECT_TRUE(queued.reconcile(down({})).empty());

    // A release that pairs with nothing says so, and is reported as it came.
    EXPECT_EQ(queued.take('q'), std::nullopt);
    EXPECT_EQ(queued.release('q'), 'q');
}

// Presses whose releases were lost cannot pile up without end: a keyboard has 256 keycodes.
TEST(KeyCodes, HeldPressesAreBoundedByTheKeycodes) {
    gfx::KeyPairing p(us);
    p.press('1');
    for (int i = 0; i < 10000; ++i)
        p.press('w');
    EXPECT_EQ(p.held(), gfx::KeyPairing::maxHeld);
    EXPECT_EQ(p.take('1'), std::nullopt) << "the oldest went first";
    EXPECT_EQ(p.reconcile(down({})).size(), gfx::KeyPairing::maxHeld);
    EXPECT_TRUE(p.empty());
}

} // namespace
