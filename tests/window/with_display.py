#!/usr/bin/env python3
"""Runs a command with an X display (a private Xvfb when DISPLAY is unset); exits as it does."""

import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
import xdisplay  # noqa: E402

xvfb = xdisplay.ensure_display()
try:
    sys.exit(subprocess.run(sys.argv[1:], timeout=120).returncode)
finally:
    if xvfb:
        xvfb.terminate()
        xvfb.wait()
