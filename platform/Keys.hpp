#pragma once

#include "Event.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// How the window's input, as the X server sends it, becomes the facility's events. Nothing here
// talks to X: what only the display can tell comes in through InputSource, so every rule about
// order, pairing and missed releases is tested without one.
namespace gfx {

// Escape, Space, Enter, Tab and Delete are special keys; every other character is a CharKey.
Key keyFromChar(unsigned char c);
// The special key a keysym that gives no character names (arrows, F keys, Home, the modifiers,
// their keypad forms); none for any other.
std::optional<SpecialKey> specialFromKeysym(std::uint32_t keysym);
// GLUT's button numbers (X's less one): 0 left, 1 middle, 2 right, 3 and 4 the wheel, the rest
// additional.
MouseButton keyFromMouse(int button);
// Shift (or Caps Lock), Ctrl and Alt from an X event's modifier state.
Modifiers modifiersFromState(unsigned state);

// Input of the window as the server sends it, in its order. Coordinates are the window's own,
// from its top-left corner, y down.
struct RawKey {
    bool press = true;
    unsigned keycode = 0;
    unsigned long time = 0; // the server's, in milliseconds
    unsigned state = 0;     // modifiers and group, as the event carries them
    int x = 0, y = 0;
};
struct RawButton {
    bool press = true;
    unsigned button = 1; // X's: 1 left, 2 middle, 3 right, 4 and 5 the wheel
    unsigned state = 0;
    int x = 0, y = 0;
};
struct RawMotion {
    int x = 0, y = 0;
};
struct RawResize {
    int width = 0, height = 0;
};
// A focus change. Through the pointer (X's detail NotifyPointer), the focus is on an ancestor
// or on PointerRoot: keys come only while the pointer is inside, and nothing tells the window
// when the pointer leaves.
struct RawFocus {
    bool in = true;
    bool viaPointer = false;
};
struct RawMap {
    bool mapped = true;
};
using RawInput = std::variant<RawKey, RawButton, RawMotion, RawResize, RawFocus, RawMap>;

// Which keycodes are held, and what each one's press reported: its release reports the same,
// whatever Shift, a dead key or a new layout make of the keycode by then.
class HeldKeys {
public:
    bool down(unsigned keycode) const { return keycode < 256 && keys_[keycode].down; }
    bool any() const { return count_ > 0; }
    std::size_t count() const { return count_; }

    void press(unsigned keycode, std::optional<Key> reported);
    // What the keycode's press reported, no longer held; none when it was not held.
    std::optional<std::optional<Key>> release(unsigned keycode);
    // Ends every key held that is not in down, in the order pressed, and returns what their
    // presses reported (keys that reported nothing end silently).
    std::vector<Key> reconcile(const std::bitset<256>& down);

private:
    struct Held {
        bool down = false;
        std::optional<Key> key;
        std::uint64_t order = 0;
    };
    std::array<Held, 256> keys_{};
    std::size_t count_ = 0;
    std::uint64_t presses_ = 0;
};

// What the display tells at the moment of asking. Both calls may read events the server has
// sent meanwhile, which arrive through InputQueue::push before they return.
struct InputSource {
    // What a key event gives: the character XLookupString makes of it, else the special key of
    // its keysym, else none.
    std::function<std::optional<Key>(const RawKey&)> lookup;
    // The keycodes down on the server; none without a display.
    std::function<std::optional<std::bitset<256>>()> keysDown;
    // Reads the events the server has already sent, without waiting.
    std::function<void()> readSent;
};

// The window's input in the server's order, handed on as events. A press of a keycode already
// held is auto-repeat and is dropped; where the server cannot mark repeats so, a release and a
// press of one keycode at one time are a repeat. Keys let go while the focus is elsewhere send
// nothing: when it comes back, and while it is away with keys held (poll), the keys held are
// compared with the server's keys down as they were at that point of the input, and each one up
// is reported released once. The window holds the keyboard only while it is mapped and its last
// focus event was a FocusIn not through the pointer; otherwise it is away.
class InputQueue {
public:
    InputQueue(int width, int height) : width_(width), height_(height) {}

    void push(RawInput in) { queue_.push_back(std::move(in)); }
    // Whether the server marks repeats as presses alone.
    void setDetectableRepeat(bool on) { detectableRepeat_ = on; }
    // Where the window stood when watching began: whether the focus was on it, and whether it
    // was mapped. Focus and map changes queued before this still apply after it, in order.
    void setWindowState(bool focused, bool mapped);

    // Hands every input queued, in order, to send.
    void drain(const InputSource& source, const std::function<void(const Event&)>& send);
    // Ends the keys let go since the last look; for while the focus is away.
    void poll(const InputSource& source, const std::function<void(const Event&)>& send);

    bool away() const { return !(focused_ && mapped_); }
    const HeldKeys& held() const { return held_; }
    // The window's size as the input has reported it so far.
    std::pair<int, int> size() const { return {width_, height_}; }
    std::size_t queued() const { return queue_.size(); }

private:
    void key(const RawKey& k, const InputSource& source,
             const std::function<void(const Event&)>& send);
    void sync(const InputSource& source, const std::function<void(const Event&)>& send);
    // The last pointer position, and one newly reported, in facility coordinates.
    std::pair<float, float> pointer() const;
    std::pair<float, float> pointerAt(int x, int y);

    std::deque<RawInput> queue_;
    HeldKeys held_;
    bool detectableRepeat_ = true;
    bool focused_ = true, mapped_ = true;
    int width_, height_;
    std::optional<std::pair<int, int>> reportedSize_;
    int pointerX_ = 0, pointerY_ = 0; // the last known, in window coordinates
};

} // namespace gfx
