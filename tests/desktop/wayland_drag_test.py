#!/usr/bin/env python3
"""A colour drag on a Wayland compositor with the help window open: weston's
X11 back end on the X server this runs on, the program on weston through
qt6-wayland, the pointer driven through XTest and the result read from the
screen. Chokmah's colour dragged onto Kether must recolour Kether.

    wayland_drag_test.py VELORIN SCHEME
Exit status 77 (skip) when weston or the wayland platform plugin is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.ext import xtest

SKIP = 77
NO_INPUT = 3  # no input reached the compositor; the wrapper tries again
PATIENCE = 30.0  # seconds; every wait ends as soon as its condition holds
WIDTH, HEIGHT = 1280, 1024
# Colours of no other element, nor of anything else on the screen.
KETHER, CHOKMAH = (0x24, 0x68, 0xAC), (0x9B, 0x57, 0x13)
# The Hints button and Kether's centre in the window's client area.
HINTS_BUTTON, KETHER_CENTRE = (241 + 172 + 16, 100 + 11), (84 + 36, 4 + 32)
MAIN_WIDTH = 451


def skip(why):
    # In CI, which installs every tool the test needs, a skip is a failure.
    if os.environ.get("CI"):
        raise SystemExit("FAIL: " + why + " (CI installs what tools/packages.sh lists)")
    print("SKIP: " + why)
    sys.exit(SKIP)


def wait_for(condition, what):
    deadline = time.monotonic() + PATIENCE
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise SystemExit("FAIL: gave up waiting for " + what)
        time.sleep(0.1)


def colour_value(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def write_scheme(source, target):
    """The scheme with Kether and Chokmah in colours of their own."""
    with open(source, encoding="cp1252", newline="") as f:
        lines = f.read().split("\r\n")
    own = {"Kether": KETHER, "Chokmah": CHOKMAH}
    section = None
    for i, line in enumerate(lines):
        if line.startswith("["):
            section = line
        elif section == "[Colors]" and line.split("=")[0] in own:
            key = line.split("=")[0]
            lines[i] = "%s=%d" % (key, colour_value(own[key]))
    with open(target, "w", encoding="cp1252", newline="") as f:
        f.write("\r\n".join(lines))


class Screen:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root

    def pixels(self):
        geometry = self.root.get_geometry()
        image = self.root.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        return geometry.width, geometry.height, image.data

    def first(self, rgb):
        """The first pixel of a colour in reading order, or None."""
        width, _, data = self.pixels()
        needle = bytes((rgb[2], rgb[1], rgb[0]))
        at = data.find(needle)
        while at >= 0 and at % 4:
            at = data.find(needle, at + 1)
        return None if at < 0 else (at // 4 % width, at // 4 // width)

    def at(self, x, y):
        image = self.root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        b, g, r = image.data[0], image.data[1], image.data[2]
        return (r, g, b)

    def changes_since(self, before):
        """The count and the bounds (left, top, right, bottom) of the pixels
        that differ from an earlier picture."""
        width, _, now = self.pixels()
        n, left, top, right, bottom = 0, width, len(now), -1, -1
        for i in range(0, len(now), 4):
            if now[i:i + 3] != before[i:i + 3]:
                x, y = i // 4 % width, i // 4 // width
                n += 1
                left, right = min(left, x), max(right, x)
                top, bottom = min(top, y), max(bottom, y)
        return n, (left, top, right, bottom)

    def move(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()

    def button(self, down):
        xtest.fake_input(self.display, X.ButtonPress if down else X.ButtonRelease, 1)
        self.display.sync()

    def click(self, x, y):
        # In from outside the compositor's window (the X screen is a little
        # larger): weston's X11 back end takes pointer input only once the
        # pointer has entered its window, and a window mapped under a pointer
        # that never moves across its edge is often never told so.
        self.move(WIDTH + 8, HEIGHT + 8)
        time.sleep(0.1)
        self.move(x, y)
        time.sleep(0.3)
        self.button(True)
        time.sleep(0.1)
        self.button(False)

    def drag(self, start, end, steps=20):
        self.move(*start)
        time.sleep(0.3)
        self.button(True)
        time.sleep(0.3)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps,
                      start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.03)
        time.sleep(0.2)
        self.button(False)


def main():
    velorin, scheme = sys.argv[1], sys.argv[2]
    if shutil.which("weston") is None:
        skip("weston is missing (tools/packages.sh lists it)")
    runtime = tempfile.mkdtemp(prefix="velorin-wayland-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("WAYLAND_DISPLAY", None)
    socket = "wayland-velorin"
    # No panel: nothing to launch by a stray click.
    config = os.path.join(runtime, "weston.ini")
    with open(config, "w") as f:
        f.write("[shell]\npanel-position=none\n")
    weston = subprocess.Popen(
        ["weston", "--backend=x11-backend.so", "--use-pixman", "--config=" + config, "--idle-time=0",
         "--width=%d" % WIDTH, "--height=%d" % HEIGHT, "--socket=" + socket],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    program = None
    errors = None
    try:
        deadline = time.monotonic() + PATIENCE
        while not os.path.exists(os.path.join(runtime, socket)):
            if weston.poll() is not None:
                skip("weston cannot run here: " + weston.stderr.read().decode(errors="replace")[-400:])
            if time.monotonic() > deadline:
                skip("weston did not open its socket")
            time.sleep(0.1)

        coloured = os.path.join(runtime, "scheme.ini")
        write_scheme(scheme, coloured)
        errors = tempfile.TemporaryFile()
        program = subprocess.Popen(
            [velorin, coloured], stderr=errors,
            env=dict(env, WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland"))
        screen = Screen()

        # A circle's first pixel in reading order is the middle of its top;
        # the figures are 65 pixels high. The hint display below shows the
        # selected colour too, but lower down.
        def centre(rgb):
            top = screen.first(rgb)
            return top and (top[0], top[1] + 32)

        def settled(rgb):
            first = centre(rgb)
            time.sleep(0.5)
            return first if first and first == centre(rgb) else None

        kether = wait_for(lambda: settled(KETHER), "Kether on the screen")
        chokmah = wait_for(lambda: settled(CHOKMAH), "Chokmah on the screen")
        origin = (kether[0] - KETHER_CENTRE[0], kether[1] - KETHER_CENTRE[1])
        _, _, before = screen.pixels()
        # The help window is 212 x 271 pixels. The button only opens it, so a
        # click lost while the machine is busy is simply made again.
        seen = []

        def help_window():
            screen.click(origin[0] + HINTS_BUTTON[0], origin[1] + HINTS_BUTTON[1])
            for _ in range(40):
                count, bounds = screen.changes_since(before)
                seen[:] = [count, bounds]
                if count > 200 * 250:
                    return bounds
                time.sleep(0.25)
            return None

        try:
            left, top, right, bottom = wait_for(help_window, "the help window")
        except SystemExit as failure:
            if seen and seen[0] < 1000:
                # Not even the button's own look changed: the clicks never
                # reached the compositor, which says nothing of the program.
                print("NO INPUT: no click reached the compositor (the last change seen: %r)" % (seen,))
                sys.exit(NO_INPUT)
            raise SystemExit("%s (the last change seen: %r)" % (failure.code, seen))
        if screen.at(*kether) != KETHER or screen.at(*chokmah) != CHOKMAH:
            # The compositor put it over the figures: move it beside the main
            # window by its title bar, as a user would.
            main_right = origin[0] + MAIN_WIDTH + 20
            to_left = main_right + (right - left) < WIDTH
            new_left = main_right if to_left else origin[0] - (right - left) - 20
            grip = (left + (right - left) // 3, top + 10)
            screen.drag(grip, (grip[0] + new_left - left, grip[1]))
            wait_for(lambda: screen.at(*kether) == KETHER and screen.at(*chokmah) == CHOKMAH,
                     "the help window out of the way")
        screen.drag(chokmah, kether)
        screen.move(WIDTH - 1, HEIGHT - 1)  # the cursor off the figure
        wait_for(lambda: screen.at(*kether) == CHOKMAH, "Kether in Chokmah's colour")
        if program.poll() is not None:
            raise SystemExit("FAIL: the program ended")
        errors.seek(0)
        complaints = errors.read()
        if b"grabbing the mouse" in complaints:
            raise SystemExit("FAIL: the program asked for a pointer grab: " + complaints.decode())
        print("PASS: the drop recoloured Kether with the help window open")
    except SystemExit as failure:
        # A failure says what the program itself said, and whether it still ran.
        if program is None or not str(failure.code).startswith("FAIL"):
            raise
        errors.seek(0)
        said = errors.read()[-3000:].decode(errors="replace")
        ended = program.poll()
        state = "still ran" if ended is None else "had ended with status %d" % ended
        raise SystemExit("%s\n(the program %s; its standard error ends with:)\n%s"
                         % (failure.code, state, said))
    finally:
        if program is not None:
            program.terminate()
            program.wait()
        weston.terminate()
        weston.wait()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
