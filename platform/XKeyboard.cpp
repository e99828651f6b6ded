#include "XKeyboard.hpp"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
// Xlib's hooks for converting events off the wire see every event before anyone else does.
#include <X11/Xlibint.h>

#include <array>

namespace gfx {

namespace {

using WireToEvent = Bool (*)(::Display*, XEvent*, xEvent*);
std::array<WireToEvent, 128> previous{};
::Display* watched = nullptr;
Window window = 0;
InputQueue* target = nullptr;

// Converts the event as Xlib would, then keeps it for the queue: false drops it from Xlib's
// queue, so GLUT never handles it.
Bool onInput(::Display* d, XEvent* e, xEvent* wire) {
    WireToEvent convert = previous[static_cast<std::size_t>(wire->u.u.type & 0x7f)];
    if (!convert || !convert(d, e, wire)) return False;
    if (d != watched || e->xany.window != window) return True;
    switch (e->type) {
    case KeyPress:
    case KeyRelease:
        target->push(RawKey{e->type == KeyPress, e->xkey.keycode, e->xkey.time, e->xkey.state,
                            e->xkey.x, e->xkey.y});
        return False;
    case ButtonPress:
    case ButtonRelease:
        target->push(RawButton{e->type == ButtonPress, e->xbutton.button, e->xbutton.state,
                               e->xbutton.x, e->xbutton.y});
        return False;
    case MotionNotify:
        target->push(RawMotion{e->xmotion.x, e->xmotion.y});
        return False;
    case ConfigureNotify:
        target->push(RawResize{e->xconfigure.width, e->xconfigure.height});
        return True;
    case FocusIn:
    case FocusOut:
        target->push(RawFocus{e->type == FocusIn, e->xfocus.detail == NotifyPointer});
        return True;
    case MapNotify:
        if (e->xmap.window == window) target->push(RawMap{true});
        return True;
    case UnmapNotify:
        if (e->xunmap.window == window) target->push(RawMap{false});
        return True;
    default:
        return True;
    }
}

::Display* display() {
    return glXGetCurrentDisplay();
}

int ignoreError(::Display*, XErrorEvent*) {
    return 0;
}

// freeglut selects the pointer through XInput 2, which keeps the core events from this client.
// Clearing that selection brings them back, to come through the same hooks as the keys. A
// server or a freeglut without XInput 2 refuses the request: nothing was selected then.
void clearXInput2(::Display* d, Window w) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) return;
    XSync(d, False);
    auto previousHandler = XSetErrorHandler(ignoreError);
    XIEventMask none[2] = {{XIAllDevices, 0, nullptr}, {XIAllMasterDevices, 0, nullptr}};
    XISelectEvents(d, w, none, 2);
    XSync(d, False);
    XSetErrorHandler(previousHandler);
}

} // namespace

void watchInput(InputQueue& queue) {
    ::Display* d = display();
    Window w = glXGetCurrentDrawable();
    if (!d || !w) return;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return;
    watched = d;
    window = w;
    target = &queue;
    for (int type : {KeyPress, KeyRelease, ButtonPress, ButtonRelease, MotionNotify,
                     ConfigureNotify, FocusIn, FocusOut, MapNotify, UnmapNotify})
        previous[static_cast<std::size_t>(type)] = XESetWireToEvent(d, type, onInput);
    // GLUT selects no focus events; add them to what it selects on its window.
    XSelectInput(d, w,
                 a.your_event_mask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                     ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask);
    clearXInput2(d, w);
    // GLUT may have read focus and map events before the hooks were in place: start from what
    // the server says now. Those read while asking are handed on after this, but they are older,
    // and the last of them says the same.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (XGetWindowAttributes(d, w, &a)) queue.setWindowState(focus == w, a.map_state != IsUnmapped);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(d, True, &detectable);
    queue.setDetectableRepeat(detectable);
}

InputSource displayInput() {
    InputSource s;
    s.lookup = [](const RawKey& k) -> std::optional<Key> {
        ::Display* d = display();
        if (!d) return std::nullopt;
        XKeyEvent e{};
        e.type = k.press ? KeyPress : KeyRelease;
        e.display = d;
        e.window = window;
        e.time = k.time;
        e.x = k.x;
        e.y = k.y;
        e.state = k.state;
        e.keycode = k.keycode;
        e.same_screen = True;
        char text[8];
        KeySym sym = NoSymbol;
        if (XLookupString(&e, text, sizeof text, &sym, nullptr) > 0)
            return keyFromChar(static_cast<unsigned char>(text[0]));
        if (auto special = specialFromKeysym(static_cast<std::uint32_t>(sym))) return *special;
        return std::nullopt;
    };
    s.keysDown = keysDown;
    // XEventsQueued reads nothing while Xlib's own queue holds an event, and ours are not there.
    s.readSent = [] {
        ::Display* d = display();
        if (!d) return;
        LockDisplay(d);
        _XEventsQueued(d, QueuedAfterReading);
        UnlockDisplay(d);
    };
    return s;
}

std::optional<std::bitset<256>> keysDown() {
    ::Display* d = display();
    if (!d) return std::nullopt;
    char keys[32];
    XQueryKeymap(d, keys);
    std::bitset<256> down;
    for (std::size_t i = 0; i < 256; ++i)
        if ((static_cast<unsigned char>(keys[i / 8]) >> (i % 8)) & 1) down.set(i);
    return down;
}

} // namespace gfx
