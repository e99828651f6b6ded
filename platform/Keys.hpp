#pragma once

#include "Event.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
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
    // The keycodes that produce a character.
    const std::bitset<256>& codes(unsigned char c) const { return codes_[c]; }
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
// release with a press whose character came from the same physical key: a keycode that gave the
// press's character when it was pressed and gives the release's now, so a layout changed in
// between still pairs. Without a keyboard map it knows only letters: their case and Ctrl variants.
//
// Some releases never come (the key was let go in another window) or come as no character at
// all (a special key, or one outside Latin-1, which GLUT drops). reconcile sets those right from
// the keys that are down.
class KeyPairing {
public:
    // More presses held than a keyboard has keycodes means releases were lost: the oldest goes.
    static constexpr std::size_t maxHeld = 256;

    KeyPairing() = default;
    explicit KeyPairing(std::optional<KeyMap> map) { setMap(std::move(map)); }
    // An empty map says nothing about any key: letters are paired as without one.
    void setMap(std::optional<KeyMap> map) {
        map_ = map && !map->empty() ? std::move(map) : std::nullopt;
    }

    void press(unsigned char c);
    // The character to report for the release of c: that of the press it pairs with, or c.
    unsigned char release(unsigned char c) { return take(c).value_or(c); }
    // The press a release of c pairs with, no longer held; none when no held press pairs.
    std::optional<unsigned char> take(unsigned char c);

    // Ends every held press that none of the keys in down can have given (down by keycode, as
    // XQueryKeymap reports it, with keys whose release is still on its way counted down), and
    // returns their characters in the order pressed. A press with no known keycode stays.
    std::vector<unsigned char> reconcile(const std::bitset<256>& down);

    bool empty() const { return held_.empty(); }
    std::size_t held() const { return held_.size(); }

private:
    struct Press {
        unsigned char c;
        std::bitset<256> keycodes; // that gave c when it was pressed; none without a map
    };
    bool sameKey(const Press& held, unsigned char c) const;

    std::optional<KeyMap> map_;
    // In the order pressed. Two keys can give one character (the main row's 1 and the keypad's):
    // one entry per press.
    std::vector<Press> held_;
};

} // namespace gfx
