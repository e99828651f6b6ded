#include "XKeyboard.hpp"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XKBproto.h>
// GLUT passes no MappingNotify, XKB or focus events on; Xlib's hooks for converting events off
// the wire see them.
#include <X11/Xlibint.h>

#include <vector>

namespace gfx {

namespace {

using WireToEvent = Bool (*)(::Display*, XEvent*, xEvent*);
WireToEvent previousMapping = nullptr, previousXkb = nullptr, previousFocusIn = nullptr,
            previousFocusOut = nullptr;
::Display* watched = nullptr;
int xkbEventBase = -1;
bool changed = false;
bool focusMoved = false;

Bool chain(WireToEvent previous, ::Display* d, XEvent* e, xEvent* wire) {
    return previous ? previous(d, e, wire) : False;
}

Bool onMappingNotify(::Display* d, XEvent* e, xEvent* wire) {
    changed = true;
    return chain(previousMapping, d, e, wire);
}

// A new layout (setxkbmap) comes as XKB events, with no core MappingNotify to clients that use
// XKB, as Xlib does.
Bool onXkbEvent(::Display* d, XEvent* e, xEvent* wire) {
    auto kind = reinterpret_cast<const xkbAnyEvent*>(wire)->xkbType;
    if (kind == XkbNewKeyboardNotify || kind == XkbMapNotify) changed = true;
    return chain(previousXkb, d, e, wire);
}

Bool onFocusIn(::Display* d, XEvent* e, xEvent* wire) {
    focusMoved = true;
    return chain(previousFocusIn, d, e, wire);
}
Bool onFocusOut(::Display* d, XEvent* e, xEvent* wire) {
    focusMoved = true;
    return chain(previousFocusOut, d, e, wire);
}

void watch(::Display* d) {
    watched = d;
    previousMapping = XESetWireToEvent(d, MappingNotify, onMappingNotify);

    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(d, &opcode, &xkbEventBase, &error, &major, &minor)) {
        unsigned long events = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
        XkbSelectEvents(d, XkbUseCoreKbd, events, events);
        previousXkb = XESetWireToEvent(d, xkbEventBase, onXkbEvent);
    }

    // GLUT selects no focus events; add them to the events it selects on its window.
    if (Window w = glXGetCurrentDrawable()) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, w, &a)) {
            previousFocusIn = XESetWireToEvent(d, FocusIn, onFocusIn);
            previousFocusOut = XESetWireToEvent(d, FocusOut, onFocusOut);
            XSelectInput(d, w, a.your_event_mask | FocusChangeMask);
        }
    }
}

// Predicate for XCheckIfEvent that matches nothing and notes the keycode of each queued release.
Bool noteRelease(::Display*, XEvent* e, XPointer arg) {
    if (e->type == KeyRelease && e->xkey.keycode < 256)
        reinterpret_cast<std::bitset<256>*>(arg)->set(e->xkey.keycode);
    return False;
}

} // namespace

std::optional<KeyMap> readKeyMap() {
    ::Display* d = glXGetCurrentDisplay();
    if (!d) return std::nullopt;
    if (d != watched) watch(d);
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

bool focusChanged() {
    bool moved = focusMoved;
    focusMoved = false;
    return moved;
}

std::optional<std::bitset<256>> keysDown() {
    ::Display* d = glXGetCurrentDisplay();
    if (!d) return std::nullopt;
    char keys[32];
    XQueryKeymap(d, keys);
    std::bitset<256> down;
    for (std::size_t i = 0; i < 256; ++i)
        if ((static_cast<unsigned char>(keys[i / 8]) >> (i % 8)) & 1) down.set(i);
    // X sends events and replies in order: a release the server made before the reply above is
    // in Xlib's queue by now, and GLUT will report it.
    XEvent unused;
    XCheckIfEvent(d, &unused, noteRelease, reinterpret_cast<XPointer>(&down));
    return down;
}

} // namespace gfx
