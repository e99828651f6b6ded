#!/usr/bin/env python3
"""Plays the game in a real window with real key presses: the title screen shows TitleScreen
exactly, a character key enters room 1 and the window shows the frame computed from that room,
holding d walks the thief to the right, and Escape ends the game with status 0 (from room 1 and
from the title screen). Keys are sent by keycode through XTest, as a keyboard sends them.
Usage: game_driver.py <path of vorn> <path of game_frames>"""

import os
import subprocess
import sys
import tempfile
import time

import xdisplay

TITLE = r"^Untitled Vorn \(Gravenmoor\)$"

check = xdisplay.Checks()


class Frames:
    """Screenshots of the window, judged by game_frames against the game's own sprites."""

    def __init__(self, tool, assets, workdir):
        self.tool, self.assets, self.workdir, self.count = tool, assets, workdir, 0

    def shoot(self):
        self.count += 1
        path = os.path.join(self.workdir, "shot%02d.png" % self.count)
        subprocess.run("xwd -root -silent | convert xwd:- -crop 640x480+0+0 +repage png:%s" % path,
                       shell=True, check=True, timeout=30)
        return path

    def judge(self, mode, shot):
        done = subprocess.run([self.tool, self.assets, mode, shot], capture_output=True, text=True,
                              timeout=60)
        return done.returncode, done.stdout.strip() + done.stderr.strip()

    def wait_for(self, mode, timeout):
        """Shoots until the window shows the frame, or the time is up; the last verdict."""
        deadline = time.monotonic() + timeout
        while True:
            status, said = self.judge(mode, self.shoot())
            if status == 0 or time.monotonic() > deadline:
                return status == 0, said
            time.sleep(0.1)

    def thief_centre(self):
        status, said = self.judge("thief", self.shoot())
        if status != 0:
            return None
        x0, _, x1, _ = (int(v) for v in said.split()[1:])
        return (x0 + x1) / 2


keyboard = None  # an xdisplay.Keyboard, once the display is there


def start(vorn):
    proc = subprocess.Popen([vorn], stdout=subprocess.DEVNULL)
    wid = xdisplay.find_window(TITLE)
    xdisplay.run("xdotool", "windowfocus", "--sync", wid)
    return proc, wid


def ends_with_zero(proc, what):
    keyboard.tap("Escape")
    try:
        status = proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "Escape %s ends the game with status 0 (got %s)" % (what, status))


def play(vorn, frames):
    proc, wid = start(vorn)
    try:
        info = xdisplay.window_info(wid)
        check((info["x"], info["y"], info["width"], info["height"]) == (0, 0, 640, 480),
              "the window is 640x480 at (0, 0) (got %s)" % info)
        ok, said = frames.wait_for("title", 10)
        check(ok, "the title screen is TitleScreen pixel for pixel (%s)" % said)

        # Held long enough for a tick to see it; x is no walking key, so the thief waits.
        keyboard.press("x")
        time.sleep(0.2)
        keyboard.release("x")
        ok, said = frames.wait_for("room1", 5)
        check(ok, "a character key enters room 1, drawn as computed (%s)" % said)

        wall = 17 * 32  # the thief stops against the east wall
        before = frames.thief_centre()
        check(before is not None and before < 4 * 32, "the thief waits at its start (%s)" % before)
        keyboard.press("d")
        time.sleep(0.35)
        first = frames.thief_centre()
        time.sleep(0.35)
        second = frames.thief_centre()
        keyboard.release("d")
        check(None not in (before, first, second) and before < first
              and (first < second or second >= wall),
              "holding d walks the thief to the right (%s, %s, %s)" % (before, first, second))

        ends_with_zero(proc, "in room 1")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def quit_from_title(vorn):
    proc, _ = start(vorn)
    try:
        time.sleep(0.5)
        ends_with_zero(proc, "on the title screen")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def main(vorn, tool):
    global keyboard
    xvfb = xdisplay.ensure_display()
    # The X server resets when its last client leaves, and a game started during the reset
    # cannot open the display: hold one connection open between the two games.
    keeper = subprocess.Popen(["xprop", "-root", "-spy"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        keyboard = xdisplay.Keyboard()
        with tempfile.TemporaryDirectory() as workdir:
            frames = Frames(tool, os.path.join(os.path.dirname(vorn), "assets"), workdir)
            play(vorn, frames)
            quit_from_title(vorn)
    finally:
        if keyboard:
            keyboard.close()
        keeper.kill()
        keeper.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    return check.status()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
