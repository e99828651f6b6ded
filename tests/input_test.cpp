#include "Input.hpp"
#include "Keys.hpp"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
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

TEST(KeyCodes, KeysymsButtonsAndModifiersMapToTheirNames) {
    struct Case {
        std::uint32_t keysym;
        std::optional<SpecialKey> key;
    };
    std::vector<Case> cases{
        {0xff52, SpecialKey::Up},     {0xff51, SpecialKey::Left},   {0xff96, SpecialKey::Left},
        {0xffbe, SpecialKey::F1},     {0xffc9, SpecialKey::F12},    {0xff50, SpecialKey::Home},
        {0xff9c, SpecialKey::End},    {0xff9f, SpecialKey::Delete}, {0xff56, SpecialKey::PageDown},
        {0xffe1, SpecialKey::ShiftL}, {0xffea, SpecialKey::AltR},   {0xff7f, SpecialKey::NumLock},
        {0xffca, std::nullopt},       {'a', std::nullopt},          {0xfe51, std::nullopt},
        {0xfe03, std::nullopt},       {0x6c1, std::nullopt},        {0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(gfx::specialFromKeysym(c.keysym), c.key);
    }
    EXPECT_EQ(gfx::keyFromMouse(0), MouseButton::Left);
    EXPECT_EQ(gfx::keyFromMouse(1), MouseButton::Middle);
    EXPECT_EQ(gfx::keyFromMouse(2), MouseButton::Right);
    EXPECT_EQ(gfx::keyFromMouse(3), MouseButton::WheelUp);
    EXPECT_EQ(gfx::keyFromMouse(4), MouseButton::WheelDown);
    EXPECT_EQ(gfx::keyFromMouse(7), MouseButton::Additional);
    // Shift 1, Lock 2, Control 4, Mod1 8; Mod2 (NumLock) and the group bits are no modifier.
    EXPECT_EQ(gfx::modifiersFromState(1), (gfx::Modifiers{true, false, false}));
    EXPECT_EQ(gfx::modifiersFromState(2), (gfx::Modifiers{true, false, false}));
    EXPECT_EQ(gfx::modifiersFromState(4 | 8), (gfx::Modifiers{false, true, true}));
    EXPECT_EQ(gfx::modifiersFromState(16 | 0x2000), gfx::Modifiers{});
}

// The display, as the queue sees it: what each keycode gives under each modifier state (the
// layout can change mid-test), the keys down on the server, and events the server has sent but
// Xlib has not read yet.
struct FakeDisplay {
    gfx::InputQueue queue{640, 480};
    std::map<std::pair<unsigned, unsigned>, gfx::Key> layout; // (keycode, state) to key
    std::bitset<256> down;
    std::vector<gfx::RawInput> arrivesWithReply; // read while waiting for the keys down
    std::vector<gfx::RawInput> unread;           // read by readSent
    int keysDownCalls = 0;
    std::vector<std::string> seen;

    gfx::InputSource source() {
        gfx::InputSource s;
        s.lookup = [this](const gfx::RawKey& k) -> std::optional<gfx::Key> {
            auto found = layout.find({k.keycode, k.state});
            if (found == layout.end()) return std::nullopt;
            return found->second;
        };
        s.keysDown = [this]() -> std::optional<std::bitset<256>> {
            ++keysDownCalls;
            push(std::exchange(arrivesWithReply, {}));
            return down;
        };
        s.readSent = [this] { push(std::exchange(unread, {})); };
        return s;
    }
    void push(const std::vector<gfx::RawInput>& input) {
        for (const auto& in : input)
            queue.push(in);
    }
    // Queues the input and hands on all that is queued.
    void feed(const std::vector<gfx::RawInput>& input) {
        push(input);
        queue.drain(source(), record());
    }
    void poll() { queue.poll(source(), record()); }
    std::function<void(const Event&)> record() {
        return [this](const Event& e) { seen.push_back(describe(e)); };
    }
    static std::string describe(const Event& e) {
        if (const auto* k = std::get_if<EventKey>(&e)) {
            std::string s = k->state == KeyState::Down ? "+" : "-";
            if (const auto* c = std::get_if<CharKey>(&k->key)) return s + c->c;
            if (const auto* m = std::get_if<MouseButton>(&k->key))
                return s + "button" + std::to_string(static_cast<int>(*m));
            return s + "special" + std::to_string(static_cast<int>(std::get<SpecialKey>(k->key)));
        }
        if (const auto* m = std::get_if<gfx::EventMotion>(&e))
            return "motion " + std::to_string(int(m->x)) + " " + std::to_string(int(m->y));
        const auto& r = std::get<gfx::EventResize>(e);
        return "resize " + std::to_string(r.width) + " " + std::to_string(r.height);
    }
};

constexpr unsigned E2 = 11, W = 25, D = 40, Z = 52, SHIFT = 50, DEAD = 21, CYR = 30, ESC = 9;
constexpr unsigned shiftState = 1, capsState = 2;

gfx::RawInput press(unsigned keycode, unsigned state = 0, unsigned long time = 0) {
    return gfx::RawKey{true, keycode, time, state, 0, 0};
}
gfx::RawInput release(unsigned keycode, unsigned state = 0, unsigned long time = 0) {
    return gfx::RawKey{false, keycode, time, state, 0, 0};
}

// us, with a dead acute key (whose spacing form GLUT would report) and a key that gives a
// Cyrillic letter, which is no character to us.
void us(FakeDisplay& x) {
    x.layout = {{{W, 0}, CharKey{'w'}},           {{W, shiftState}, CharKey{'W'}},
                {{D, 0}, CharKey{'d'}},           {{D, shiftState}, CharKey{'D'}},
                {{Z, 0}, CharKey{'z'}},           {{Z, shiftState}, CharKey{'Z'}},
                {{SHIFT, 0}, SpecialKey::ShiftL}, {{SHIFT, shiftState}, SpecialKey::ShiftL},
                {{DEAD, 0}, CharKey{'\xb4'}},     {{DEAD, shiftState}, CharKey{'`'}},
                {{ESC, 0}, SpecialKey::Escape}};
}

// A release names what its press named, found by keycode: whatever the modifiers, a dead key or
// a new layout make of the key by then, and however fast the keys come.
TEST(InputQueue, ReleasesNameTheKeyTheirPressNamed) {
    struct Case {
        const char* name;
        std::vector<gfx::RawInput> first;
        std::function<void(FakeDisplay&)> between; // a change of layout, say
        std::vector<gfx::RawInput> then;
        std::vector<std::string> want;
    };
    std::string shiftDown = "+special" + std::to_string(int(SpecialKey::ShiftL));
    std::string shiftUp = "-special" + std::to_string(int(SpecialKey::ShiftL));
    auto fr = [](FakeDisplay& x) { // the w key gives z; Caps Lock makes the 2 key's é an É
        x.layout[{E2, 0}] = CharKey{'\xe9'};
        x.layout[{E2, capsState}] = CharKey{'\xc9'};
        x.layout[{W, 0}] = CharKey{'z'};
        x.layout[{W, shiftState}] = CharKey{'Z'};
        x.layout[{Z, 0}] = CharKey{'w'};
        x.layout[{Z, shiftState}] = CharKey{'W'};
    };
    std::vector<Case> cases{
        {"plain", {press(W), release(W)}, {}, {}, {"+w", "-w"}},
        {"let go under shift",
         {press(W), press(SHIFT), release(W, shiftState), release(SHIFT, shiftState)},
         {},
         {},
         {"+w", shiftDown, "-w", shiftUp}},
        {"pressed under shift, let go without",
         {press(W, shiftState), release(W)},
         {},
         {},
         {"+W", "-W"}},
        {"dead key let go under shift",
         {press(DEAD), release(DEAD, shiftState)},
         {},
         {},
         {"+\xb4", "-\xb4"}},
        {"the layout changed meanwhile", {press(W)}, fr, {release(W)}, {"+w", "-w"}},
        {"a Caps Lock letter let go after Caps Lock is off",
         {},
         fr,
         {press(E2, capsState), release(E2)},
         {"+\xc9", "-\xc9"}},
        // Under us,fr, fr's w key gives Z: that is no reason to let w go.
        {"z let go under shift while w is held",
         {press(W), press(Z), press(SHIFT), release(Z, shiftState)},
         {},
         {},
         {"+w", "+z", shiftDown, "-z"}},
        {"a key that gives nothing gives nothing on release",
         {press(CYR), release(CYR)},
         {},
         {},
         {}},
        {"auto-repeat presses are dropped",
         {press(W), press(W), press(W), release(W)},
         {},
         {},
         {"+w", "-w"}},
        {"a release whose press went elsewhere", {release(D, shiftState)}, {}, {}, {"-D"}},
        {"tap w, tap d, hold w, all at once",
         {press(W), release(W), press(D), release(D), press(W)},
         {},
         {},
         {"+w", "-w", "+d", "-d", "+w"}},
        {"w held: w up, d down, w down at once",
         {press(W)},
         {},
         {release(W), press(D), press(W)},
         {"+w", "-w", "+d", "+w"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplay x;
        us(x);
        x.feed(c.first);
        if (c.between) c.between(x);
        x.feed(c.then);
        EXPECT_EQ(x.seen, c.want);
        EXPECT_EQ(x.keysDownCalls, 0) << "with the focus here, the server is never asked";
    }
}

// Without detectable auto-repeat the server sends a release and a press at one time.
TEST(InputQueue, WithoutDetectableRepeatAReleaseAndPressAtOneTimeAreARepeat) {
    FakeDisplay x;
    us(x);
    x.queue.setDetectableRepeat(false);
    x.feed({press(W, 0, 10), release(W, 0, 500), press(W, 0, 500), release(W, 0, 530)});
    EXPECT_EQ(x.seen, (std::vector<std::string>{"+w", "-w"}));

    // The press not read yet when the release is handled: it is read, then dropped.
    x.seen.clear();
    x.unread = {press(W, 0, 700)};
    x.feed({press(W, 0, 600), release(W, 0, 700)});
    EXPECT_EQ(x.seen, (std::vector<std::string>{"+w"}));
    EXPECT_TRUE(x.queue.held().down(W));

    // A press of another key, or of this one later, is no repeat.
    x.feed({release(W, 0, 800), press(D, 0, 800), press(W, 0, 801)});
    EXPECT_EQ(x.seen, (std::vector<std::string>{"+w", "-w", "+d", "+w"}));
}

// Keys let go while another window has the focus are found when it comes back, by the keys down
// at that point of the input, and while it is away by polling; each is reported released once.
TEST(InputQueue, KeysLetGoElsewhereAreReleasedOnceInTheirPlace) {
    struct Case {
        const char* name;
        std::vector<gfx::RawInput> before; // with the focus away
        std::bitset<256> downNow;          // as the server answers
        std::vector<gfx::RawInput> after;  // queued behind the focus coming back
        std::vector<std::string> want;
    };
    std::bitset<256> none, wDown, dDown;
    wDown.set(W);
    dDown.set(D);
    std::vector<Case> cases{
        {"let go elsewhere",
         {press(W), press(D), gfx::RawFocus{false}},
         none,
         {},
         {"+w", "+d", "-w", "-d"}},
        {"still held", {press(W), gfx::RawFocus{false}}, wDown, {}, {"+w"}},
        {"only the one let go",
         {press(W), press(D), gfx::RawFocus{false}},
         dDown,
         {},
         {"+w", "+d", "-w"}},
        {"let go elsewhere, pressed again since",
         {press(W), gfx::RawFocus{false}},
         wDown,
         {press(W)},
         {"+w", "-w", "+w"}},
        {"let go here after the focus came back",
         {press(W), gfx::RawFocus{false}},
         none,
         {release(W)},
         {"+w", "-w"}},
        {"a key that gave nothing ends silently", {press(CYR), gfx::RawFocus{false}}, none, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplay x;
        us(x);
        x.feed(c.before);
        EXPECT_TRUE(x.queue.away());
        x.down = c.downNow;
        x.arrivesWithReply = c.after;
        x.feed({gfx::RawFocus{true}});
        EXPECT_FALSE(x.queue.away());
        EXPECT_EQ(x.seen, c.want);
        EXPECT_EQ(x.queue.held().count(), c.downNow.count());
        x.feed({});
        x.poll();
        EXPECT_EQ(x.seen, c.want) << "each release once";
    }

    // While the focus is away, a poll finds a key let go there; nothing is held, so no more asks.
    FakeDisplay x;
    us(x);
    x.feed({press(W), gfx::RawFocus{false}});
    x.down = wDown;
    x.poll();
    EXPECT_EQ(x.seen, (std::vector<std::string>{"+w"}));
    x.down = none;
    x.poll();
    EXPECT_EQ(x.seen, (std::vector<std::string>{"+w", "-w"}));
    EXPECT_FALSE(x.queue.held().any());
    int asked = x.keysDownCalls;
    x.feed({gfx::RawFocus{true}});
    EXPECT_EQ(x.keysDownCalls, asked);
}

// The window holds the keyboard only while it is mapped and its last focus event was a FocusIn
// not through the pointer. Through the pointer (the focus on PointerRoot or an ancestor), keys
// come only while the pointer is inside, and nothing says when it leaves: that is away too.
TEST(InputQueue, OnlyAMappedWindowFocusedNotThroughThePointerHoldsTheKeyboard) {
    using F = gfx::RawFocus;
    using M = gfx::RawMap;
    struct Case {
        const char* name;
        bool focused, mapped; // as the server says when watching begins
        std::vector<gfx::RawInput> input;
        bool away;
    };
    std::vector<Case> cases{
        {"focused at the start", true, true, {}, false},
        {"the focus elsewhere at the start", false, true, {}, true},
        {"unmapped at the start", true, false, {}, true},
        {"focused", false, true, {F{true}}, false},
        {"focus gone", true, true, {F{false}}, true},
        {"focus on PointerRoot, the pointer inside", true, true, {F{false}, F{true, true}}, true},
        {"from PointerRoot to the window", false, true, {F{false, true}, F{true}}, false},
        {"unmapped while focused", true, true, {M{false}}, true},
        {"unmapped, the focus back on PointerRoot over it",
         true,
         true,
         {M{false}, F{false}, F{true, true}},
         true},
        {"unmapped and sent a FocusIn", true, true, {M{false}, F{false}, F{true}}, true},
        {"mapped again, still through the pointer",
         true,
         true,
         {M{false}, F{false}, F{true, true}, M{true}},
         true},
        {"mapped again and focused",
         true,
         true,
         {M{false}, F{false}, F{true, true}, M{true}, F{false, true}, F{true}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplay x;
        us(x);
        x.queue.setWindowState(c.focused, c.mapped);
        x.feed(c.input);
        EXPECT_EQ(x.queue.away(), c.away);
    }

    // Focus on PointerRoot, w pressed with the pointer inside: a poll that finds w still down
    // ends nothing, while keys go on arriving; once w is let go where the window cannot see it,
    // a poll ends it, once.
    FakeDisplay x;
    us(x);
    std::bitset<256> wDown;
    wDown.set(W);
    x.feed({F{false}, F{true, true}, press(W)});
    x.down = wDown;
    x.arrivesWithReply = {press(D), release(D)};
    x.poll();
    x.poll();
    EXPECT_EQ(x.seen, (std::vector<std::string>{"+w", "+d", "-d"}));
    x.down.reset();
    x.poll();
    x.poll();
    EXPECT_EQ(x.seen, (std::vector<std::string>{"+w", "+d", "-d", "-w"}));
    EXPECT_FALSE(x.queue.held().any());
}

// Keys, buttons, motion and size changes come out in the order they went in, with the pointer in
// facility coordinates of the size at that point; a size is reported once, however many say it.
TEST(InputQueue, EveryKindOfInputKeepsTheServersOrder) {
    FakeDisplay x;
    us(x);
    x.feed({gfx::RawMotion{330, 230}, press(W), gfx::RawResize{640, 480},
            gfx::RawButton{true, 1, 0, 0, 0}, gfx::RawResize{800, 600}, gfx::RawResize{800, 600},
            gfx::RawMotion{400, 300}, release(W), gfx::RawButton{false, 4, 0, 400, 300},
            gfx::RawResize{640, 480}});
    std::string left = "button" + std::to_string(int(MouseButton::Left));
    std::string wheel = "button" + std::to_string(int(MouseButton::WheelUp));
    EXPECT_EQ(x.seen, (std::vector<std::string>{"motion 10 10", "+w", "resize 640 480", "+" + left,
                                                "resize 800 600", "motion 0 0", "-w", "-" + wheel,
                                                "resize 640 480"}));
    EXPECT_EQ(x.queue.queued(), 0u);
}

// A keycode is held once however often it is pressed; the oldest press goes first.
TEST(InputQueue, HeldKeysFollowTheirKeycodesInTheOrderPressed) {
    gfx::HeldKeys h;
    h.press(40, CharKey{'d'});
    h.press(25, CharKey{'w'});
    h.press(25, CharKey{'w'});
    h.press(30, std::nullopt);
    h.press(300, CharKey{'x'}); // no such keycode
    EXPECT_EQ(h.count(), 3u);
    EXPECT_EQ(h.reconcile({}), (std::vector<gfx::Key>{CharKey{'d'}, CharKey{'w'}}));
    EXPECT_FALSE(h.any());
    EXPECT_EQ(h.release(25), std::nullopt);
}

} // namespace
