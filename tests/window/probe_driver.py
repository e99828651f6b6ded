#!/usr/bin/env python3
"""Drives the engine probe through a real window: its title and geometry, real key presses
arriving in order and once each (sent faster than the probe handles them too), a held key's
auto-repeat ignored, releases named like their presses whatever Shift, Caps Lock, a dead key
or a new layout did meanwhile, no key left held when its release comes elsewhere, as no
character, or while the window has the keyboard only through the pointer or is unmapped, no
press lost and no key let go while still down, about 60 steps a second, the pixels of what it
draws, and Escape ending it with status 0. Keys are sent by keycode through
XTest, as a keyboard sends them. Usage: probe_driver.py <path of window_probe>"""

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
            steps = self.steps_since(mark)
            if steps:
                return steps[0]
            time.sleep(0.02)
        return None

    def steps_since(self, since):
        """The step lines from index since on."""
        return [l for l in self.snapshot()[since:] if l.startswith("step ")]

    def wait_steps(self, count, since, timeout=10):
        """Whether count steps have run from index since on, within timeout seconds."""
        return self.wait_for(lambda _: len(self.steps_since(since)) >= count, timeout=timeout)

    def steps(self):
        last = self.steps_since(0)
        return int(last[-1].split()[1]) if last else 0


def nothing_held(line):
    return line.startswith("step ") and line.endswith(" held 0")


def pressed(out, kb, keycode, char):
    """An action: presses keycode, and waits until the probe has seen char pressed."""
    def action():
        kb.press(keycode)
        check(out.wait_for(lambda l: l == "key char %d down" % ord(char)),
              "the probe saw %s pressed" % char)
    return action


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


def focus(wid):
    xdisplay.run("xdotool", "windowfocus", "--sync", str(wid))


class Marker:
    """Pointer motions as markers: once the probe reports one, it has handled every event sent
    before it. A motion calls for nothing on the keys, unlike a key would."""

    def __init__(self, out, kb):
        self.out, self.kb, self.count = out, kb, 0

    def __call__(self, since, what):
        self.count += 1
        x, y = 300 + self.count % 200, 300  # somewhere else each time, inside the window
        self.kb.move_pointer(x, y)
        line = self.line = "motion %d %d" % (x - 320, 240 - y)
        return check(self.out.wait_for(lambda l: l == line, timeout=30, since=since),
                     "%s: the probe handled the events" % what)


def check_keys(wid, out, kb, marker):
    focus(wid)
    mark = len(out.snapshot())
    # As fast as XTest sends them: far faster than the probe handles them.
    taps = []
    for key in ["a", "space", "Return", "Tab", "Delete", "Left"]:
        taps += [(key, True), (key, False)]
    kb.send(taps + [("Shift_L", True), ("a", True), ("a", False), ("Shift_L", False)])
    check_auto_repeat(wid, out, kb, marker)
    xdisplay.run("xdotool", "mousemove", "--window", wid, "10", "20")
    xdisplay.run("xdotool", "click", "1")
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


def check_auto_repeat(wid, out, kb, marker):
    """Holds b until the server has repeated it, and lets it go only once the probe has handled
    every repeat while b was still down: whatever the repeats came as, only one press of b may
    reach the probe."""
    b, blank = kb.keycode("b"), kb.blank_keycode()
    mark = len(out.snapshot())
    kb.watch_presses(wid)
    kb.set_auto_repeat(True)
    try:
        kb.press(b)
        presses = 0
        deadline = time.monotonic() + 30
        while presses < 3 and time.monotonic() < deadline:
            time.sleep(0.05)
            presses += kb.count_presses(b)
        # The server repeats only the last key pressed, and turning auto-repeat off does not
        # stop a key already repeating: a key that gives nothing, pressed and let go, ends the
        # repeats of b while b stays down.
        kb.tap(blank)
    finally:
        kb.set_auto_repeat(False)
        kb.watch_presses(wid, False)
    check(presses >= 3, "the server repeated the held key (%d presses)" % presses)
    marker(mark, "auto-repeat")  # every repeat of b has been handled

    def steps_held(lines):
        if "key char 98 down" not in lines:
            return 0
        return sum(l.startswith("step ") for l in lines[lines.index("key char 98 down"):])
    check(out.wait_for(lambda _: steps_held(out.snapshot()[mark:]) >= 30, timeout=30),
          "steps ran while b was held")
    kb.release(b)


def compact(lines):
    """The probe's key lines written as key_lines takes them: "+w -w"."""
    def one(line):
        code = int(line.split()[2])
        name = chr(code) if 32 < code < 127 else "#%d" % code
        return ("+" if line.endswith(" down") else "-") + name
    return " ".join(one(l) for l in lines)


def key_lines(spec):
    """The probe's lines for keys written like "+w +d -d -w": + a press, - a release."""
    return ["key char %d %s" % (ord(k[1:]), "down" if k[0] == "+" else "up")
            for k in spec.split()]


def check_case(out, kb, marker, label, actions, chars):
    """Plays the actions (each sends keys or changes something) and checks that they came to
    exactly a press and a release of each of chars, in order (or, for a string, to exactly the
    keys key_lines makes of it), leaving nothing held. Releases that reach the program only as keys up on the server
    may be found after the rest, at one of the next steps: the check waits for a step that sees
    nothing held."""
    mark = len(out.snapshot())
    for action in actions:
        action()
    if not marker(mark, label):
        return
    after = len(out.snapshot())
    check(out.wait_for(nothing_held, timeout=5, since=after),
          "%s: nothing left held (last step %r)" % (label, out.next_step()))
    marker(after, label)  # any release reported twice would be in by now
    keys = [l for l in out.snapshot()[mark:] if l.startswith("key char ")]
    if isinstance(chars, str):
        expected = key_lines(chars)
    else:
        expected = []
        for c in chars:
            expected += ["key char %d down" % c, "key char %d up" % c]
    check(keys == expected, "%s: %s (got %s)" % (label, compact(expected), compact(keys)))


def held_now(out, marker, label, count):
    """An action: once the probe has handled every key sent so far, its next steps see count
    character keys held, and keep seeing them."""
    def action():
        marker(len(out.snapshot()), label)
        since = len(out.snapshot())
        check(out.wait_steps(10, since), "%s: steps ran" % label)
        steps = out.steps_since(since)
        check(bool(steps) and all(l.endswith(" held %d" % count) for l in steps),
              "%s: the steps see %d held (got %s)" % (label, count, steps[-3:]))
    return action


def let_go_within(out, marker, label, most):
    """An action for a key let go where the program cannot see it: once the probe has handled
    every event sent so far, at most `most` of its steps see a key held before one sees none,
    and none after it does."""
    def action():
        mark = len(out.snapshot())
        if not marker(mark, label):
            return
        lines = out.snapshot()[mark:]
        since = mark + lines.index(marker.line) + 1
        check(out.wait_for(nothing_held, timeout=5, since=since),
              "%s: a step sees nothing held" % label)
        steps = out.steps_since(since)
        first = next((i for i, l in enumerate(steps) if nothing_held(l)), len(steps))
        check(first <= most, "%s: %d steps still saw a key held (at most %d)"
              % (label, first, most))
        check(out.wait_steps(first + 10, since), "%s: steps ran" % label)
        after = out.steps_since(since)[first:]
        check(all(l.endswith(" held 0") for l in after),
              "%s: no step after sees a key held (got %s)" % (label, after[-3:]))
    return action


def keys(kb, spec):
    """Actions from a list like "w shift -w -shift": a name presses that key, "-name" lets it
    go, each name resolved by the layout of the moment."""
    names = {"shift": "Shift_L"}
    actions = []
    for k in spec.split():
        name = names.get(k.lstrip("-"), k.lstrip("-"))
        send = kb.release if k.startswith("-") else kb.press
        actions.append(lambda send=send, name=name: send(name))
    return actions


def check_modifier_changes(wid, out, kb, marker):
    """A key released under other modifiers than it was pressed with: GLUT names the release
    after the modifiers of that moment, and the facility must report it under the character its
    press had, once, leaving nothing held."""
    focus(wid)
    cases = [
        # (what the keyboard does, the character pressed and released)
        ("w shift -w -shift", ord("w")),
        ("1 shift -1 -shift", ord("1")),
        ("slash shift -slash -shift", ord("/")),
        ("shift 1 -shift -1", ord("!")),
    ]
    for spec, char in cases:
        check_case(out, kb, marker, spec, keys(kb, spec), [char])


def check_new_keyboard_map(wid, out, kb, marker):
    """After a layout change the new layout pairs keys: here Shift+1 becomes a pound sign, and 1
    pressed, then released as a pound sign, is reported as 1."""
    focus(wid)
    old = xdisplay.keyboard_mapping(ord("1"))
    try:
        new = xdisplay.keyboard_mapping(ord("1"), [ord("1"), 0xa3] + old[2:])
        check(new[:2] == [ord("1"), 0xa3], "the 1 key now gives a pound sign (got %s)" % new)
        check_case(out, kb, marker, "new map", keys(kb, "1 shift -1 -shift"), [ord("1")])
    finally:
        xdisplay.keyboard_mapping(ord("1"), old)


def check_releases_unseen(wid, out, kb, marker):
    """A key whose release reaches the program as no character, or not at all, is not left
    held: it is reported released once, as any other."""
    focus(wid)
    w = kb.keycode("w")  # the w key of the US layout, wherever a new layout moves w

    pressed_w = pressed(out, kb, w, "w")

    other = xdisplay.OtherWindow()
    try:
        check_case(out, kb, marker, "w let go in another window",
                   [pressed_w, lambda: focus(other.id), lambda: kb.release(w),
                    lambda: focus(wid)], [ord("w")])
        # Found while the focus is still away, not only when it comes back.
        check_case(out, kb, marker, "w let go in another window that keeps the focus",
                   [pressed_w, lambda: focus(other.id), lambda: kb.release(w),
                    held_now(out, marker, "w let go elsewhere", 0), lambda: focus(wid)],
                   [ord("w")])
    finally:
        other.close()
    focus(wid)

    # Keypad 1 under NumLock, let go with Shift held: the release comes as End.
    kb.tap("Num_Lock")
    try:
        check_case(out, kb, marker, "keypad 1 let go as End",
                   keys(kb, "KP_1 shift -KP_1 -shift"), [ord("1")])
    finally:
        kb.tap("Num_Lock")

    # The rest change the layout; each restores it, whatever happened.
    cases = [
        # (label, layout, actions, the characters pressed and released)
        ("7 let go as a slash, with a layout set through XKB", ["de"],
         lambda: keys(kb, "7 shift -7 -shift"), [ord("7")]),
        ("w let go after the layout made it z", ["us"],
         lambda: [pressed_w, lambda: xdisplay.set_layout("fr"), lambda: kb.release(w)],
         [ord("w")]),
        # The display applies AltGr: it makes an at sign here.
        ("AltGr+q", ["de"], lambda: keys(kb, "ISO_Level3_Shift q -q -ISO_Level3_Shift"),
         [ord("@")]),
        # and w with AltGr is a barred l, outside Latin-1: GLUT drops that release.
        ("w let go under AltGr", ["de"],
         lambda: keys(kb, "w ISO_Level3_Shift -w -ISO_Level3_Shift"), [ord("w")]),
        # The display switches groups: Cyrillic, outside Latin-1, gives GLUT no key at all.
        ("w in the second group", ["-layout", "us,ru", "-option", "grp:caps_toggle"],
         lambda: keys(kb, "ISO_Next_Group -ISO_Next_Group w -w ISO_Next_Group -ISO_Next_Group"),
         []),
        ("w let go in the second group", ["-layout", "us,ru", "-option", "grp:caps_toggle"],
         lambda: keys(kb, "w ISO_Next_Group -ISO_Next_Group -w ISO_Next_Group -ISO_Next_Group"),
         [ord("w")]),
    ]
    check_layout_cases(out, kb, marker, cases)


def check_keys_by_keycode(wid, out, kb, marker):
    """A release names the key its press named, found by the physical key: dead keys, Caps Lock
    turned off meanwhile, another group's letters, and keys sent faster than the probe handles
    them, none of which may lose a press or leave a key held, or let go one still down."""
    focus(wid)
    w, d = kb.keycode("w"), kb.keycode("d")
    check_case(out, kb, marker, "tap w, tap d and hold w, sent together",
               [lambda: kb.send([(w, True), (w, False), (d, True), (d, False), (w, True)]),
                held_now(out, marker, "w held after the taps", 1), lambda: kb.release(w)],
               "+w -w +d -d +w -w")
    check_case(out, kb, marker, "w held; w up, d down and w down sent together",
               [lambda: kb.press(w), held_now(out, marker, "w held", 1),
                lambda: kb.send([(w, False), (d, True), (w, True)]),
                held_now(out, marker, "d and w held", 2),
                lambda: kb.send([(d, False), (w, False)])],
               "+w -w +d +w -d -w")

    check_layout_cases(out, kb, marker, [
        ("a dead key held down", ["fr"],
         lambda: [lambda: kb.press("dead_circumflex"),
                  held_now(out, marker, "the dead key held", 1),
                  lambda: kb.release("dead_circumflex")], [ord("^")]),
        ("a dead key let go with Shift held", ["de"],
         lambda: keys(kb, "dead_acute shift -dead_acute -shift"), [0xb4]),
        ("a Caps Lock letter let go after Caps Lock is turned off", ["fr"],
         lambda: keys(kb, "Caps_Lock -Caps_Lock eacute Caps_Lock -Caps_Lock -eacute"), [0xc9]),
        # fr's w key gives Z, in the second group.
        ("w held under us,fr while z is let go with Shift held", ["-layout", "us,fr"],
         lambda: keys(kb, "w z shift -z -shift") +
         [held_now(out, marker, "w still held", 1), lambda: kb.release("w")], "+w +z -z -w"),
    ])


def check_focus_through_pointer(wid, out, kb, marker):
    """With the focus on PointerRoot, keys reach the window under the pointer, and nothing tells
    the window when the pointer leaves or when it is unmapped: a key let go then is found by
    asking the server, and asking never ends a key still down, while keys go on arriving."""
    w, d = kb.keycode("w"), kb.keycode("d")
    inside = (250, 250)  # a point the markers never use

    pressed_w = pressed(out, kb, w, "w")

    def pointer_root():
        kb.move_pointer(*inside)
        xdisplay.set_focus(xdisplay.POINTER_ROOT, xdisplay.REVERT_TO_POINTER_ROOT)

    other = xdisplay.OtherWindow()
    try:
        check_case(out, kb, marker, "focus on PointerRoot: w let go over another window",
                   [pointer_root, pressed_w, lambda: kb.move_pointer(750, 50),
                    lambda: kb.release(w),
                    let_go_within(out, marker, "w let go over another window", 3),
                    lambda: focus(wid)], "+w -w")
    finally:
        other.close()

    bursts = 34  # of three taps, 30 ms apart: w is held for a second or more

    def tap_d_while_w_is_held():
        mark = len(out.snapshot())
        for _ in range(bursts):
            kb.send([(d, True), (d, False)] * 3)
            time.sleep(0.03)
        marker(mark, "d tapped while w is held")
        steps = out.steps_since(mark)
        check(len(steps) > 20 and not any(l.endswith(" held 0") for l in steps),
              "every step sees w held while d is tapped (%d steps, %d held 0)"
              % (len(steps), sum(l.endswith(" held 0") for l in steps)))

    check_case(out, kb, marker, "focus on PointerRoot: w held for a second, d tapped",
               [pointer_root, pressed_w, tap_d_while_w_is_held, lambda: kb.release(w),
                lambda: focus(wid)], "+w" + " +d -d" * 3 * bursts + " -w")

    for revert, name in [(xdisplay.REVERT_TO_POINTER_ROOT, "PointerRoot"),
                         (xdisplay.REVERT_TO_PARENT, "Parent")]:
        label = "w let go while unmapped, the focus reverting to " + name

        def unmapped_let_go():
            xdisplay.set_mapped(wid, False)
            # No marker reaches an unmapped window. The second timer callback after the unmap
            # hands it on at the latest, and a callback runs at most five steps.
            since = len(out.snapshot())
            check(out.wait_steps(11, since), "%s: the probe handled the unmap" % label)
            since = len(out.snapshot())
            kb.release(w)
            check(out.wait_for(nothing_held, timeout=5, since=since),
                  "%s: a step sees nothing held before the window is mapped again" % label)

        def mapped_again():
            xdisplay.set_mapped(wid, True)
            focus(wid)

        check_case(out, kb, marker, label,
                   [lambda: kb.move_pointer(*inside), lambda: xdisplay.set_focus(wid, revert),
                    pressed_w, unmapped_let_go, mapped_again], "+w -w")


def check_layout_cases(out, kb, marker, cases):
    """Runs check_case for each (label, layout, actions, chars) under its layout, as setxkbmap
    takes it; the actions are made once the layout is in force, and us is restored whatever
    happened."""
    for label, layout, actions, chars in cases:
        try:
            xdisplay.set_layout(*layout)
            check_case(out, kb, marker, label, actions(), chars)
        finally:
            xdisplay.set_layout("us")


def main(probe):
    xvfb = xdisplay.ensure_display()
    proc = subprocess.Popen([probe], stdout=subprocess.PIPE, text=True)
    out = Output(proc.stdout)
    kb = xdisplay.Keyboard()
    marker = Marker(out, kb)
    # Only the auto-repeat check wants the server's auto-repeat: elsewhere, a key held past the
    # repeat delay on a slow machine would add repeats that no check is about.
    repeat, _ = kb.auto_repeat()
    kb.set_auto_repeat(False)
    try:
        wid = xdisplay.find_window(r"^Untitled Vorn \(Gravenmoor\)$")
        check_geometry(wid)
        check(out.wait_for(lambda l: l.startswith("step 30 ")), "steps are running")
        check_step_rate(out)
        check_pixels()
        check_keys(wid, out, kb, marker)
        check_modifier_changes(wid, out, kb, marker)
        check_new_keyboard_map(wid, out, kb, marker)
        check_releases_unseen(wid, out, kb, marker)
        check_keys_by_keycode(wid, out, kb, marker)
        check_focus_through_pointer(wid, out, kb, marker)
        check_resize(wid, out)

        kb.tap("Escape")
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
        kb.set_auto_repeat(repeat)
        kb.close()
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    return check.status()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
