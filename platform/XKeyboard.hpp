#pragma once

#include "Keys.hpp"

#include <bitset>
#include <optional>

// The X keyboard behind GLUT's keys (freeglut on Linux runs on X11 and GLX).
namespace gfx {

// The keyboard map of the current GLX context's display; none without one. From the first
// call on, the display's mapping changes (core and XKB) and the focus of the current GLX window
// are watched for keyMapChanged and focusChanged.
std::optional<KeyMap> readKeyMap();

// Whether the display's keyboard mapping changed since the last readKeyMap.
bool keyMapChanged();

// Whether the window gained or lost the focus since the last call.
bool focusChanged();

// The keycodes down on the current GLX context's display, with those whose release is queued
// for GLUT and not yet handled counted as down; none without a display.
std::optional<std::bitset<256>> keysDown();

} // namespace gfx
