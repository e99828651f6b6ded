#include "XKeyboard.hpp"

#include <GL/glx.h>
#include <X11/Xlib.h>
// GLUT passes no MappingNotify on; Xlib's hook for converting events off the wire sees it.
#include <X11/Xlibint.h>

#include <vector>

namespace gfx {

namespace {

using WireToEvent = Bool (*)(::Display*, XEvent*, xEvent*);
WireToEvent previousConverter = nullptr;
::Display* watched = nullptr;
bool changed = false;

Bool onMappingNotify(::Display* d, XEvent* e, xEvent* wire) {
    changed = true;
    return previousConverter ? previousConverter(d, e, wire) : False;
}

} // namespace

std::optional<KeyMap> readKeyMap() {
    ::Display* d = glXGetCurrentDisplay();
    if (!d) return std::nullopt;
    if (d != watched) {
        previousConverter = XESetWireToEvent(d, MappingNotify, onMappingNotify);
        watched = d;
    }
    changed = false;

    int first = 0, last = 0, per = 0;
    XDisplayKeycodes(d, &first, &last);
    KeySym* syms = XGetKeyboardMapping(d, static_cast<KeyCode>(first), last - first + 1, &per);
    if (!syms) return std::nullopt;
    std::vector<std::uint32_t> keysyms(syms, syms + (last - first + 1) * per);
    XFree(syms);
    return KeyMap::fromKeysyms(first, per, keysyms);
}

bool keyMapChanged() {
    return changed;
}

} // namespace gfx
