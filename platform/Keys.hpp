#pragma once

#include "Event.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// How GLUT's key and button codes become the facility's keys.
namespace gfx {

// Escape, Space, Enter, Tab and Delete are special keys; every other character is a CharKey.
Key keyFromChar(unsigned char c);
// GLUT_KEY_* codes; codes we do not know become SpecialKey::Unknown.
SpecialKey keyFromSpecial(int glutKey);
// GLUT button numbers: 0 left, 1 middle, 2 right, 3 and 4 the wheel, the rest additional.
MouseButton keyFromMouse(int glutButton);

// Which keycodes produce each character: the keyboard map seen from GLUT's side, where a key
// arrives as the character its keysym and modifiers make. A value, so tests can build any layout.
class KeyMap {
public:
    // The keysyms of keycodes firstKeycode, firstKeycode + 1, ..., perKeycode of them each (all
    // levels and groups, 0 where none), as the X keyboard mapping lists them. Each character a
    // keysym produces is recorded, with the one Ctrl makes of it.
    static KeyMap fromKeysyms(int firstKeycode, int perKeycode,
                              const std::vector<std::uint32_t>& keysyms);

    // Whether some keycode produces both characters.
    bool sameKey(unsigned char a, unsigned char b) const { return (codes_[a] & codes_[b]).any(); }
    bool empty() const;

private:
    void add(int keycode, unsigned char c);

    std::array<std::bitset<256>, 256> codes_{}; // by character, the keycodes producing it
};

// The character GLUT reports for a keysym with no Ctrl held, or -1 when it reports none.
int keysymChar(std::uint32_t keysym);
// What Ctrl makes of a character, as X's key lookup does: Ctrl+A is 1, Ctrl+2 is 0, Ctrl+8 127.
unsigned char controlChar(unsigned char c);

// GLUT reports a key's release with the character the modifiers make at that moment: press 1,
// press Shift, release 1, and the release says !, leaving 1 held for ever. This pairs each
// release with a press whose character came from the same physical key. Without a keyboard map
// it knows only letters: their case and Ctrl variants.
class KeyPairing {
public:
    KeyPairing() = default;
    explicit KeyPairing(std::optional<KeyMap> map) { setMap(std::move(map)); }
    // An empty map says nothing about any key: letters are paired as without one.
    void setMap(std::optional<KeyMap> map) {
        map_ = map && !map->empty() ? std::move(map) : std::nullopt;
    }

    void press(unsigned char c) { held_.insert(c); }
    // The character to report for the release of c.
    unsigned char release(unsigned char c);

private:
    bool sameKey(unsigned char a, unsigned char b) const;

    std::optional<KeyMap> map_;
    // Two keys can give one character (the main row's 1 and the keypad's): one entry per press.
    std::multiset<unsigned char> held_;
};

} // namespace gfx
