#pragma once

#include "Event.hpp"

// How GLUT's key and button codes become the facility's keys.
namespace gfx {

// Escape, Space, Enter, Tab and Delete are special keys; every other character is a CharKey.
Key keyFromChar(unsigned char c);
// GLUT_KEY_* codes; codes we do not know become SpecialKey::Unknown.
SpecialKey keyFromSpecial(int glutKey);
// GLUT button numbers: 0 left, 1 middle, 2 right, 3 and 4 the wheel, the rest additional.
MouseButton keyFromMouse(int glutButton);

} // namespace gfx
