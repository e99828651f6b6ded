#pragma once

#include <compare>
#include <variant>

// Input events as the facility reports them. Every key that produces a character is a
// CharKey, except Space, Enter, Tab, Escape and Delete, which are special keys like the arrows.
namespace gfx {

enum class KeyState { Down, Up };

enum class SpecialKey {
    Unknown, Space, Enter, Tab, Escape, Delete, Backspace, Up, Down, Left, Right, F1, F2, F3, F4,
    F5, F6, F7, F8, F9, F10, F11, F12, Home, End, PageUp, PageDown, Insert, ShiftL, ShiftR, CtrlL,
    CtrlR, AltL, AltR, NumLock
};

enum class MouseButton { Left, Middle, Right, WheelUp, WheelDown, Additional };

struct CharKey {
    char c = 0;
    friend constexpr auto operator<=>(CharKey, CharKey) = default;
};

using Key = std::variant<CharKey, SpecialKey, MouseButton>;

struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct EventKey {
    Key key;
    KeyState state = KeyState::Down;
    Modifiers modifiers;
    float x = 0, y = 0; // pointer position
    friend bool operator==(const EventKey&, const EventKey&) = default;
};
struct EventMotion {
    float x = 0, y = 0;
    friend bool operator==(const EventMotion&, const EventMotion&) = default;
};
struct EventResize {
    int width = 0, height = 0;
    friend bool operator==(const EventResize&, const EventResize&) = default;
};

using Event = std::variant<EventKey, EventMotion, EventResize>;

} // namespace gfx
