#pragma once

#include "Keys.hpp"

#include <bitset>
#include <optional>

// The X display behind GLUT's window (freeglut on Linux runs on X11 and GLX). GLUT's key
// callbacks carry a character, not the key that made it, and its auto-repeat filter judges by
// the keys down when it gets round to an event; so the window's input is taken from X itself.
namespace gfx {

// From now on, every key, button and motion event of the current GLX window goes into queue as
// Xlib reads it off the wire, in the server's order, and GLUT never sees it; size, focus and
// map changes go in too (GLUT still sees those). Asks the server to mark auto-repeat as presses
// alone, and tells queue whether it does. Call once, after the window is made.
void watchInput(InputQueue& queue);

// What the display tells: XLookupString and keysyms for a key event, the keys down, and the
// events already sent, read into the queue.
InputSource displayInput();

// The keycodes down on the current GLX context's display; none without a display.
std::optional<std::bitset<256>> keysDown();

} // namespace gfx
