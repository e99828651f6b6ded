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
