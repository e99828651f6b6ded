"""Helpers for the window tests: an X display, windows, keys and screenshots."""

import ctypes
import os
import re
import subprocess
import time


class Checks:
    """The checks of one driver run, printed as they are made; status() is the exit status."""

    def __init__(self):
        self.failures = []

    def __call__(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            self.failures.append(what)
        return ok

    def status(self):
        if self.failures:
            print("%d check(s) failed" % len(self.failures))
            return 1
        return 0


def ensure_display():
    """Uses DISPLAY when it is set; otherwise starts a private Xvfb and returns it (or None)."""
    if os.environ.get("DISPLAY"):
        return None
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return xvfb


def run(*args, timeout=20):
    return subprocess.run(list(args), check=True, capture_output=True, text=True,
                          timeout=timeout).stdout


def find_window(pattern, timeout=20):
    """The id of the first visible window whose name matches the regular expression."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                               capture_output=True, text=True, timeout=10)
        ids = found.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    raise AssertionError("no window named like %r appeared" % pattern)


def window_info(wid):
    """Title, absolute position and size of a window, as xwininfo reports them."""
    out = run("xwininfo", "-id", wid)
    title = re.search(r'Window id: \S+ "(.*)"', out).group(1)
    num = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
    return {"title": title, "x": num("Absolute upper-left X"), "y": num("Absolute upper-left Y"),
            "width": num("Width"), "height": num("Height")}


def keyboard_mapping(keysym, keysyms=None):
    """The keysyms (X's list of levels and groups) of the key that gives keysym; when keysyms
    are given, they become its new ones first, as a change of layout would do."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display")
    try:
        keycode = x.XKeysymToKeycode(display, keysym)
        if not keycode:
            raise RuntimeError("no key gives keysym %#x" % keysym)
        if keysyms is not None:
            syms = (ctypes.c_ulong * len(keysyms))(*keysyms)
            x.XChangeKeyboardMapping(display, keycode, len(keysyms), syms, 1)
            x.XSync(display, 0)
        per = ctypes.c_int()
        syms = x.XGetKeyboardMapping(display, keycode, 1, ctypes.byref(per))
        current = [syms[i] for i in range(per.value)]
        x.XFree(syms)
        return current
    finally:
        x.XCloseDisplay(display)


def _xlib():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XGetKeyboardControl.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XAutoRepeatOn.argtypes = [ctypes.c_void_p]
    x.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_int)]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XkbGetAutoRepeatRate.argtypes = [ctypes.c_void_p, ctypes.c_uint,
                                       ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    return x


class _KeyboardState(ctypes.Structure):
    _fields_ = [("key_click_percent", ctypes.c_int), ("bell_percent", ctypes.c_int),
                ("bell_pitch", ctypes.c_uint), ("bell_duration", ctypes.c_uint),
                ("led_mask", ctypes.c_ulong), ("global_auto_repeat", ctypes.c_int),
                ("auto_repeats", ctypes.c_char * 32)]


class _KeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint), ("keycode", ctypes.c_uint)]


class _Event(ctypes.Union):
    _fields_ = [("key", _KeyEvent), ("pad", ctypes.c_long * 24)]


KEY_PRESS, KEY_PRESS_MASK = 2, 1


class Keyboard:
    """Keys sent through XTest by keycode, as a keyboard sends them. A key is named by its
    keysym (X's names: "w", "Shift_L", "KP_1") and resolved to a keycode by the layout in force
    when it is resolved; press and release take a keycode too, so that a key held across a
    change of layout is let go as the same physical key."""

    def __init__(self):
        self.x = _xlib()
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + \
            [ctypes.POINTER(ctypes.c_int)] * 4
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display")
        n = [ctypes.c_int() for _ in range(4)]
        if not self.xtst.XTestQueryExtension(self.display, *[ctypes.byref(v) for v in n]):
            raise RuntimeError("the display has no XTest")

    def close(self):
        self.x.XCloseDisplay(self.display)

    def keycode(self, name):
        """The keycode of the key that gives the keysym named, in the layout in force now."""
        # A connection of its own: this one's copy of the keyboard map is not kept up to date.
        d = self.x.XOpenDisplay(None)
        try:
            keycode = self.x.XKeysymToKeycode(d, self.x.XStringToKeysym(name.encode()))
        finally:
            self.x.XCloseDisplay(d)
        if not keycode:
            raise RuntimeError("no key gives %r" % name)
        return keycode

    def blank_keycode(self):
        """A keycode that gives no keysym at all, in the layout in force now."""
        d = self.x.XOpenDisplay(None)
        try:
            first, last = ctypes.c_int(), ctypes.c_int()
            self.x.XDisplayKeycodes(d, ctypes.byref(first), ctypes.byref(last))
            per = ctypes.c_int()
            count = last.value - first.value + 1
            syms = self.x.XGetKeyboardMapping(d, first.value, count, ctypes.byref(per))
            try:
                for i in range(count):
                    if not any(syms[i * per.value + j] for j in range(per.value)):
                        return first.value + i
            finally:
                self.x.XFree(syms)
        finally:
            self.x.XCloseDisplay(d)
        raise RuntimeError("every keycode gives a keysym")

    def _send(self, key, down):
        keycode = key if isinstance(key, int) else self.keycode(key)
        self.xtst.XTestFakeKeyEvent(self.display, keycode, down, 0)
        self.x.XSync(self.display, 0)

    def press(self, key):
        self._send(key, True)

    def release(self, key):
        self._send(key, False)

    def send(self, events):
        """Sends (key, down) pairs back to back, as fast as XTest sends them, with no wait for
        the server in between."""
        codes = [(key if isinstance(key, int) else self.keycode(key), down) for key, down in events]
        for keycode, down in codes:
            self.xtst.XTestFakeKeyEvent(self.display, keycode, down, 0)
        self.x.XSync(self.display, 0)

    def tap(self, key):
        keycode = key if isinstance(key, int) else self.keycode(key)
        self.press(keycode)
        self.release(keycode)

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) on the screen."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x.XSync(self.display, 0)

    def auto_repeat(self):
        """Whether the server repeats held keys, and after how many milliseconds."""
        state = _KeyboardState()
        self.x.XGetKeyboardControl(self.display, ctypes.byref(state))
        delay, interval = ctypes.c_uint(), ctypes.c_uint()
        self.x.XkbGetAutoRepeatRate(self.display, 0x100, ctypes.byref(delay),
                                    ctypes.byref(interval))
        return bool(state.global_auto_repeat), delay.value

    def set_auto_repeat(self, on):
        (self.x.XAutoRepeatOn if on else self.x.XAutoRepeatOff)(self.display)
        self.x.XSync(self.display, 0)

    def watch_presses(self, wid, on=True):
        """From now on (until called with on False), count_presses counts the key presses that
        reach the window wid, as a second client sees them."""
        self.x.XSelectInput(self.display, int(wid), KEY_PRESS_MASK if on else 0)
        self.count_presses(0)  # forget those before

    def count_presses(self, keycode):
        """How many presses of keycode reached the watched window since the last call."""
        self.x.XSync(self.display, 0)
        count = 0
        event = _Event()
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(event))
            count += event.key.type == KEY_PRESS and event.key.keycode == keycode
        return count


class OtherWindow:
    """A plain window of our own beside the program's, to take the focus away from it."""

    def __init__(self):
        self.x = _xlib()
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display")
        root = self.x.XDefaultRootWindow(self.display)
        self.id = self.x.XCreateSimpleWindow(self.display, root, 700, 0, 200, 200, 0, 0, 0)
        self.x.XMapWindow(self.display, self.id)
        self.x.XSync(self.display, 0)

    def close(self):
        self.x.XDestroyWindow(self.display, self.id)
        self.x.XCloseDisplay(self.display)


POINTER_ROOT = 1  # as a focus: keys go to the window under the pointer
REVERT_TO_POINTER_ROOT, REVERT_TO_PARENT = 1, 2


def _as_other_client(act):
    """Runs act(x, display) on a connection of its own, as another client would."""
    x = _xlib()
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display")
    try:
        act(x, display)
        x.XSync(display, 0)
    finally:
        x.XCloseDisplay(display)


def set_focus(target, revert):
    """Sets the keyboard focus to a window (which must be viewable) or to POINTER_ROOT, with the
    revert-to it takes should the window be unmapped."""
    _as_other_client(lambda x, d: x.XSetInputFocus(d, int(target), revert, 0))


def set_mapped(wid, mapped):
    """Maps or unmaps a window, as another client would."""
    _as_other_client(lambda x, d: (x.XMapWindow if mapped else x.XUnmapWindow)(d, int(wid)))


def set_layout(*args):
    """Changes the keyboard layout, as setxkbmap takes it (with the options cleared first)."""
    run("setxkbmap", "-option", "", *args)


class Screenshot:
    """The whole screen as RGB pixels."""

    def __init__(self):
        ppm = subprocess.run("xwd -root -silent | convert xwd:- -depth 8 ppm:-", shell=True,
                             check=True, capture_output=True, timeout=30).stdout
        fields = []
        pos = 0
        while len(fields) < 4:  # magic, width, height, maxval, with comments skipped
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos)
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        assert fields[0] == b"P6", fields[0]
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])
