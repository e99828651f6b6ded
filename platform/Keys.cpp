#include "Keys.hpp"

#include <GL/freeglut.h>

#include <algorithm>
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

int keysymChar(std::uint32_t k) {
    if ((k >= 0x20 && k <= 0x7e) || (k >= 0xa0 && k <= 0xff)) return static_cast<int>(k);
    // Keysyms named by their Unicode code point: Latin-1 ones arrive as that character.
    if ((k >= 0x1000020 && k <= 0x100007e) || (k >= 0x10000a0 && k <= 0x10000ff))
        return static_cast<int>(k & 0xff);
    if (k == 0xff80) return ' '; // KP_Space

    // Other function keysyms that X's lookup turns into characters: their low seven bits.
    bool text = (k >= 0xff08 && k <= 0xff0b) ||              // BackSpace, Tab, Linefeed, Clear
                k == 0xff0d || k == 0xff1b || k == 0xffff || // Return, Escape, Delete
                k == 0xff89 || k == 0xff8d ||                // KP_Tab, KP_Enter
                (k >= 0xffaa && k <= 0xffb9) || k == 0xffbd; // KP_Multiply to KP_9, KP_Equal
    return text ? static_cast<int>(k & 0x7f) : -1;
}

unsigned char controlChar(unsigned char c) {
    if ((c >= '@' && c < 127) || c == ' ') return c & 0x1f;
    if (c == '2') return 0;
    if (c >= '3' && c <= '7') return static_cast<unsigned char>(c - '3' + 27);
    if (c == '8') return 127;
    if (c == '/') return '_' & 0x1f;
    return c;
}

KeyMap KeyMap::fromKeysyms(int firstKeycode, int perKeycode,
                           const std::vector<std::uint32_t>& keysyms) {
    KeyMap m;
    if (perKeycode < 1) return m;
    for (std::size_t i = 0; i < keysyms.size(); ++i) {
        int c = keysymChar(keysyms[i]);
        if (c < 0) continue;
        int keycode = firstKeycode + static_cast<int>(i / static_cast<std::size_t>(perKeycode));
        m.add(keycode, static_cast<unsigned char>(c));
        m.add(keycode, controlChar(static_cast<unsigned char>(c)));
    }
    return m;
}

void KeyMap::add(int keycode, unsigned char c) {
    if (keycode >= 0 && keycode < 256) codes_[c].set(static_cast<std::size_t>(keycode));
}

bool KeyMap::empty() const {
    return std::none_of(codes_.begin(), codes_.end(), [](const auto& b) { return b.any(); });
}

bool KeyPairing::sameKey(const Press& held, unsigned char c) const {
    if (map_ && held.keycodes.any()) return (held.keycodes & map_->codes(c)).any();
    if (map_) return map_->sameKey(held.c, c);
    // The letter in the other case, or with Ctrl (1 to 26) or without; Tab and Enter are not
    // Ctrl+I and Ctrl+M.
    auto letter = [](unsigned char x) -> int {
        if (x >= 1 && x <= 26) return 'a' + x - 1;
        return std::isalpha(x) ? std::tolower(x) : -1;
    };
    int l = letter(held.c);
    return l != -1 && l == letter(c) && !(held.c == 9 || held.c == 13 || c == 9 || c == 13);
}

void KeyPairing::press(unsigned char c) {
    if (held_.size() >= maxHeld) held_.erase(held_.begin());
    held_.push_back({c, map_ ? map_->codes(c) : std::bitset<256>{}});
}

std::optional<unsigned char> KeyPairing::take(unsigned char c) {
    auto found = std::find_if(held_.begin(), held_.end(), [c](const Press& p) { return p.c == c; });
    if (found == held_.end())
        found = std::find_if(held_.begin(), held_.end(),
                             [this, c](const Press& p) { return sameKey(p, c); });
    if (found == held_.end()) return std::nullopt;
    unsigned char pressed = found->c;
    held_.erase(found);
    return pressed;
}

std::vector<unsigned char> KeyPairing::reconcile(const std::bitset<256>& down) {
    std::vector<unsigned char> released;
    std::erase_if(held_, [&](const Press& p) {
        bool up = p.keycodes.any() && (p.keycodes & down).none();
        if (up) released.push_back(p.c);
        return up;
    });
    return released;
}

} // namespace gfx
