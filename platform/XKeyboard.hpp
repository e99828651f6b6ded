#pragma once

#include "Keys.hpp"

#include <optional>

// The X keyboard map behind GLUT's keys (freeglut on Linux runs on X11 and GLX).
namespace gfx {

// The keyboard map of the current GLX context's display; none without one. From the first
// call on, the display's mapping changes are watched for keyMapChanged.
std::optional<KeyMap> readKeyMap();

// Whether the display's keyboard mapping changed since the last readKeyMap.
bool keyMapChanged();

} // namespace gfx
