#!/usr/bin/env python3
"""Drives the engine probe through a real window: its title and geometry, real key presses
arriving in order and once each, releases named like their presses whatever Shift did meanwhile
(after a change of layout too), about 60 steps a second, the pixels of what it draws, and
Escape ending it with status 0. Usage: probe_driver.py <path of window_probe>"""

import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep the source tree clean
import xdisplay  # noqa: E402

TITLE = "Untitled Vorn (Gravenmoor)"
BLACK, RED, GREEN, BLUE, YELLOW = (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
CYAN, MAGENTA = (0, 255, 255), (255, 0, 255)

check = xdisplay.Checks()


class Output:
    """The probe's stdout lines, collected as they arrive."""

    def __init__(self, stream):
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def snapshot(self):
        with self.lock:
            return list(self.lines)

    def wait_for(self, predicate, timeout=10, since=0):
        """Whether a line from index since on satisfies predicate within timeout seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if any(predicate(l) for l in self.snapshot()[since:]):
                return True
            time.sleep(0.05)
        return False

    def next_step(self, timeout=10):
        """The first step line that arrives from now on, or None."""
        mark = len(self.snapshot())
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            steps = [l for l in self.snapshot()[mark:] if l.startswith("step ")]
            if steps:
                return steps[0]
            time.sleep(0.02)
        return None

    def steps(self):
        last = [l for l in self.snapshot() if l.startswith("step ")]
        return int(last[-1].split()[1]) if last else 0


def check_geometry(wid):
    info = xdisplay.window_info(wid)
    check(info["title"] == TITLE, "title is %r (got %r)" % (TITLE, info["title"]))
    check((info["x"], info["y"]) == (0, 0), "window at (0, 0) (got %d, %d)" % (info["x"], info["y"]))
    check((info["width"], info["height"]) == (640, 480),
          "window 640x480 (got %dx%d)" % (info["width"], info["height"]))


def check_step_rate(out):
    c0, t0 = out.steps(), time.monotonic()
    time.sleep(2.0)
    c1, t1 = out.steps(), time.monotonic()
    rate = (c1 - c0) / (t1 - t0)
    check(40 <= rate <= 75, "about 60 steps a second (got %.1f)" % rate)


def check_pixels():
    shot = xdisplay.Screenshot()
    # (x, y) in window pixels (the window sits at the screen's origin), and the colour there.
    expected = [
        # the 64x32 bitmap at (100, 50): quadrants, first row on top, nothing outside it
        ((100, 50), RED), ((131, 50), RED), ((132, 50), GREEN), ((163, 50), GREEN),
        ((100, 65), RED), ((100, 66), BLUE), ((131, 81), BLUE), ((132, 81), YELLOW),
        ((163, 81), YELLOW), ((99, 50), BLACK), ((100, 49), BLACK), ((164, 81), BLACK),
        ((163, 82), BLACK),
        # the cyan 32x32 square at (64, 96)
        ((64, 96), CYAN), ((95, 127), CYAN), ((63, 96), BLACK), ((64, 95), BLACK),
        ((96, 127), BLACK), ((95, 128), BLACK),
        # the magenta disk of radius 16 in the box from (200, 200)
        ((216, 216), MAGENTA), ((203, 216), MAGENTA), ((229, 216), MAGENTA),
        ((216, 203), MAGENTA), ((216, 229), MAGENTA), ((200, 200), BLACK), ((231, 231), BLACK),
        # the background
        ((600, 400), BLACK), ((320, 240), BLACK),
    ]
    for (x, y), colour in expected:
        got = shot.at(x, y)
        check(got == colour, "pixel (%d, %d) is %s (got %s)" % (x, y, colour, got))


def check_resize(wid, out):
    xdisplay.run("xdotool", "windowsize", "--sync", wid, "800", "600")
    check(out.wait_for(lambda l: l == "resize 800 600"), "the resize reached the handler")
    time.sleep(0.3)  # a few frames
    shot = xdisplay.Screenshot()
    # Pixels stay 1:1 and the drawing stays centred: everything moves by (80, 60).
    for (x, y), colour in [((100, 50), RED), ((163, 81), YELLOW), ((99, 50), BLACK),
                           ((64, 96), CYAN), ((95, 127), CYAN), ((96, 127), BLACK)]:
        got = shot.at(x + 80, y + 60)
        check(got == colour, "after the resize, pixel (%d, %d) is %s (got %s)"
              % (x + 80, y + 60, colour, got))


def is_key_line(line):
    # Modifier keys come as special keys of their own; the sequence below leaves them out.
    return line.startswith("key ") and " Shift" not in line


def check_keys(wid, out):
    xdisplay.run("xdotool", "windowfocus", "--sync", wid)
    mark = len(out.snapshot())
    for key in ["a", "space", "Return", "Tab", "Delete", "Left", "A"]:
        xdotool("key", key)
    xdotool("keydown", "b")
    time.sleep(0.8)  # long enough for the X server's auto-repeat to start
    xdotool("keyup", "b")
    xdotool("mousemove", "--window", wid, "10", "20")
    xdotool("click", "1")
    check(out.wait_for(lambda l: l == "key mouse 0 up"), "the mouse click arrived")

    lines = out.snapshot()[mark:]
    keys = [l for l in lines if is_key_line(l)]
    expected = []
    for name in ["char 97", "special Space", "special Enter", "special Tab", "special Delete",
                 "special Left", "char 65", "char 98", "mouse 0"]:
        expected += ["key %s down" % name, "key %s up" % name]
    check(keys == expected, "keys in order, once each, of the right kind:\n  %s\n  got\n  %s"
          % (expected, keys))

    down = lines.index("key char 98 down") if "key char 98 down" in lines else 0
    up = lines.index("key char 98 up") if "key char 98 up" in lines else 0
    held = [l for l in lines[down:up] if l.startswith("step ")]
    check(len(held) > 20 and all(l.endswith("held 1") for l in held),
          "steps see the held key (%d steps)" % len(held))
    check("motion -310 220" in lines, "pointer motion in facility coordinates")


def check_one_press_and_release(out, actions, char, label):
    """Plays the xdotool actions and checks that they came to exactly one press and one release
    of char, leaving nothing held."""
    mark = len(out.snapshot())
    # An arrow key marks the end: everything before it has been handled.
    for action in actions + ["key Left"]:
        xdotool(*action.split())
    check(out.wait_for(lambda l: l == "key special Left up", since=mark),
          "%s: the keys arrived" % label)
    keys = [l for l in out.snapshot()[mark:] if is_key_line(l) and "special Left" not in l]
    expected = ["key char %d down" % char, "key char %d up" % char]
    check(keys == expected, "%s: %s (got %s)" % (label, expected, keys))
    step = out.next_step()
    check(step is not None and step.endswith(" held 0"),
          "%s: nothing left held (got %r)" % (label, step))


def check_modifier_changes(wid, out):
    """A key released under other modifiers than it was pressed with: GLUT names the release
    after the modifiers of that moment, and the facility must report it under the character its
    press had, once, leaving nothing held."""
    xdisplay.run("xdotool", "windowfocus", "--sync", wid)
    cases = [
        # (what the keyboard does, the character pressed and released)
        ("w shift -w -shift", ord("w")),
        ("1 shift -1 -shift", ord("1")),
        ("slash shift -slash -shift", ord("/")),
        ("shift 1 -shift -1", ord("!")),
    ]
    for keys, char in cases:
        actions = ["keyup " + k[1:] if k.startswith("-") else "keydown " + k for k in keys.split()]
        check_one_press_and_release(out, actions, char, keys)


def check_new_keyboard_map(wid, out):
    """After a layout change the new layout pairs keys: here Shift+1 becomes a pound sign, and 1
    pressed, then released as a pound sign, is reported as 1."""
    xdisplay.run("xdotool", "windowfocus", "--sync", wid)
    old = xdisplay.keyboard_mapping(ord("1"))
    try:
        new = xdisplay.keyboard_mapping(ord("1"), [ord("1"), 0xa3] + old[2:])
        check(new[:2] == [ord("1"), 0xa3], "the 1 key now gives a pound sign (got %s)" % new)
        check_one_press_and_release(out, ["keydown 1", "keydown shift", "keyup 1", "keyup shift"],
                                    ord("1"), "new map")
    finally:
        xdisplay.keyboard_mapping(ord("1"), old)


def xdotool(*args):
    xdisplay.run("xdotool", *args)
    time.sleep(0.05)


def main(probe):
    xvfb = xdisplay.ensure_display()
    proc = subprocess.Popen([probe], stdout=subprocess.PIPE, text=True)
    out = Output(proc.stdout)
    try:
        wid = xdisplay.find_window(r"^Untitled Vorn \(Gravenmoor\)$")
        check_geometry(wid)
        check(out.wait_for(lambda l: l.startswith("step 30 ")), "steps are running")
        check_step_rate(out)
        check_pixels()
        check_keys(wid, out)
        check_modifier_changes(wid, out)
        check_new_keyboard_map(wid, out)
        check_resize(wid, out)

        xdotool("key", "Escape")
        try:
            status = proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "Escape ends the probe with status 0 (got %s)" % status)
        time.sleep(0.2)
        lines = out.snapshot()
        check(bool(lines) and lines[-1] == "key special Escape down",
              "Escape reached the handler last (last line %r)" % (lines[-1:],))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    return check.status()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
