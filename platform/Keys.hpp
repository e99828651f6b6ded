#pragma once

#include "Event.hpp"

#include <set>

// How GLUT's key and button codes become the facility's keys.
namespace gfx {

// Escape, Space, Enter, Tab and Delete are special keys; every other character is a CharKey.
Key keyFromChar(unsigned char c);
// GLUT_KEY_* codes; codes we do not know become SpecialKey::Unknown.
SpecialKey keyFromSpecial(int glutKey);
// GLUT button numbers: 0 left, 1 middle, 2 right, 3 and 4 the wheel, the rest additional.
MouseButton keyFromMouse(int glutButton);

// GLUT reports a key's release with the character the modifiers make at that moment: press w,
// press Shift, release w, and the release says W, leaving w held for ever. This pairs each
// release with the character its key reported when pressed, where the two differ only by Shift
// or Ctrl on a letter (which GLUT lets us recognise; other layouts' pairs it does not).
class KeyPairing {
public:
    void press(unsigned char c) { held_.insert(c); }
    // The character to report for the release of c.
    unsigned char release(unsigned char c);

private:
    std::set<unsigned char> held_;
};

} // namespace gfx
