#include "Keys.hpp"

#include <GL/freeglut.h>

#include <cctype>

namespace gfx {

Key keyFromChar(unsigned char c) {
    switch (c) {
    case 27:
        return SpecialKey::Escape;
    case 32:
        return SpecialKey::Space;
    case 13:
        return SpecialKey::Enter;
    case 9:
        return SpecialKey::Tab;
    case 127:
        return SpecialKey::Delete;
    default:
        return CharKey{static_cast<char>(c)};
    }
}

SpecialKey keyFromSpecial(int k) {
    switch (k) {
    case GLUT_KEY_F1:
        return SpecialKey::F1;
    case GLUT_KEY_F2:
        return SpecialKey::F2;
    case GLUT_KEY_F3:
        return SpecialKey::F3;
    case GLUT_KEY_F4:
        return SpecialKey::F4;
    case GLUT_KEY_F5:
        return SpecialKey::F5;
    case GLUT_KEY_F6:
        return SpecialKey::F6;
    case GLUT_KEY_F7:
        return SpecialKey::F7;
    case GLUT_KEY_F8:
        return SpecialKey::F8;
    case GLUT_KEY_F9:
        return SpecialKey::F9;
    case GLUT_KEY_F10:
        return SpecialKey::F10;
    case GLUT_KEY_F11:
        return SpecialKey::F11;
    case GLUT_KEY_F12:
        return SpecialKey::F12;
    case GLUT_KEY_LEFT:
        return SpecialKey::Left;
    case GLUT_KEY_UP:
        return SpecialKey::Up;
    case GLUT_KEY_RIGHT:
        return SpecialKey::Right;
    case GLUT_KEY_DOWN:
        return SpecialKey::Down;
    case GLUT_KEY_PAGE_UP:
        return SpecialKey::PageUp;
    case GLUT_KEY_PAGE_DOWN:
        return SpecialKey::PageDown;
    case GLUT_KEY_HOME:
        return SpecialKey::Home;
    case GLUT_KEY_END:
        return SpecialKey::End;
    case GLUT_KEY_INSERT:
        return SpecialKey::Insert;
    case GLUT_KEY_NUM_LOCK:
        return SpecialKey::NumLock;
    case GLUT_KEY_DELETE:
        return SpecialKey::Delete;
    case GLUT_KEY_SHIFT_L:
        return SpecialKey::ShiftL;
    case GLUT_KEY_SHIFT_R:
        return SpecialKey::ShiftR;
    case GLUT_KEY_CTRL_L:
        return SpecialKey::CtrlL;
    case GLUT_KEY_CTRL_R:
        return SpecialKey::CtrlR;
    case GLUT_KEY_ALT_L:
        return SpecialKey::AltL;
    case GLUT_KEY_ALT_R:
        return SpecialKey::AltR;
    default:
        return SpecialKey::Unknown;
    }
}

MouseButton keyFromMouse(int b) {
    switch (b) {
    case GLUT_LEFT_BUTTON:
        return MouseButton::Left;
    case GLUT_MIDDLE_BUTTON:
        return MouseButton::Middle;
    case GLUT_RIGHT_BUTTON:
        return MouseButton::Right;
    case 3:
        return MouseButton::WheelUp;
    case 4:
        return MouseButton::WheelDown;
    default:
        return MouseButton::Additional;
    }
}

unsigned char KeyPairing::release(unsigned char c) {
    if (held_.erase(c)) return c;
    // The same physical key: the letter in the other case, or with Ctrl (1 to 26) or without.
    auto sameKey = [c](unsigned char h) {
        auto letter = [](unsigned char x) -> int {
            if (x >= 1 && x <= 26) return 'a' + x - 1;
            return std::isalpha(x) ? std::tolower(x) : -1;
        };
        int l = letter(c);
        return l != -1 && l == letter(h) && !(h == 9 || h == 13 || c == 9 || c == 13);
    };
    for (unsigned char h : held_) {
        if (sameKey(h)) {
            held_.erase(h);
            return h;
        }
    }
    return c;
}

} // namespace gfx
