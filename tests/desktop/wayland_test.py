#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program under a real Wayland compositor: weston with its headless backend, natively
(Qt's wayland platform) and through XWayland (Qt's xcb platform). Each run fills in the boxes,
answers a message, reads the four results and ends with Exit, all through the accessibility bus.
Natively, the requests the program sends the compositor give its title, its application id and
equal least and greatest sizes; through XWayland, its size hints say the same, and its Motif hints
ask for no maximise button. Natively too, each control carries its tooltip and the window tells the
bridge that it takes no other size. A screenshot of the native window goes into the output folder.

Run under dbus-run-session, which gives the accessibility bus. As root too, with no display.
Usage: wayland_test.py PROGRAM OUTPUT_FOLDER APPLICATION_ID
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

# The drivers in tests/drivers, wherever the tree is (CTest, a testbed, a mutation run's copy).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "drivers"))
sys.dont_write_bytecode = True
import atspi  # noqa: E402
from atspi import wait_for  # noqa: E402

PROGRAM = None
OUTPUT = None
APPLICATION_ID = None
WIDTH, HEIGHT = 422, 569
# The Motif window manager hints' bits, which X window managers read for their title bars.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x08, 0x10, 0x20
MWM_DECOR_TITLE, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x08, 0x20, 0x40


class Weston:
    """A headless weston on a socket of its own, in a private runtime folder."""

    def __init__(self, xwayland=False):
        self.runtime = tempfile.mkdtemp(prefix="weston-")
        os.chmod(self.runtime, 0o700)
        self.socket = "bodymeasures-test"
        self.log = os.path.join(self.runtime, "weston.log")
        # --debug lets weston-screenshooter in; the pixman renderer draws what it grabs.
        command = ["weston", "--backend=headless-backend.so", f"--socket={self.socket}",
                   "--width=640", "--height=700", "--use-pixman", "--debug", "--idle-time=0"]
        if xwayland:
            command.append("--xwayland")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(command, env=self.env, stdout=log, stderr=log,
                                            stdin=subprocess.DEVNULL)
        socket = os.path.join(self.runtime, self.socket)
        if not wait_for(lambda: os.path.exists(socket) or self.process.poll() is not None):
            raise RuntimeError("weston never made its socket")
        if self.process.poll() is not None:
            raise RuntimeError("weston did not start:\n" + self.read_log())
        self.env["WAYLAND_DISPLAY"] = self.socket
        if xwayland:
            found = wait_for(lambda: re.search(r"xserver listening on display (:\d+)",
                                               self.read_log()))
            if not found:
                raise RuntimeError("weston started no X server:\n" + self.read_log())
            self.env["DISPLAY"] = found.group(1)

    def read_log(self):
        with open(self.log) as log:
            return log.read()

    def screenshot(self, to):
        folder = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, check=True,
                       timeout=60)
        shots = glob.glob(os.path.join(folder, "*.png"))
        if len(shots) != 1:
            raise AssertionError(f"weston-screenshooter left {shots}")
        shutil.copy(shots[0], to)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Run(atspi.EveryPlatformTests, atspi.ProgramOnBus, unittest.TestCase):
    """The program on one weston, found and driven through the accessibility bus; with the
    bridge's answers that every platform must give."""

    platform = None
    xwayland = False
    extra_env = {}

    def setUp(self):
        self.weston = Weston(self.xwayland)
        self.addCleanup(self.weston.stop)
        self.requests = os.path.join(self.weston.runtime, "requests.log")
        env = dict(self.weston.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_QPA_PLATFORM=self.platform, LC_ALL="en_US.UTF-8", **self.extra_env)
        if "ASAN_OPTIONS" in env:
            # libwayland's and Mesa's frames have no frame pointers: only the full unwinder
            # finds the stacks that tests/lsan.supp names.
            env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        if self.platform == "wayland":
            env["WAYLAND_DEBUG"] = "client"
        else:
            env.pop("WAYLAND_DISPLAY")
        with open(self.requests, "w") as requests:
            self.program = subprocess.Popen([PROGRAM], env=env, stderr=requests)
        self.addCleanup(self.end_program)
        self.application = wait_for(lambda: self.find_application() or self.program.poll(), 30)
        if self.program.poll() is not None:
            self.fail(f"the program ended with status {self.program.returncode} at start")
        self.assertIsNotNone(self.application, "the program never joined the accessibility bus")
        self.window = wait_for(lambda: self.top_level(atspi.TITLE, pyatspi.ROLE_FRAME),
                               30)
        self.assertIsNotNone(self.window, "its window never showed in the accessible tree")

    def use_it_until_exit(self, screenshot=None):
        self.fill_in("70", "1.75", "80", "100")
        self.press("Display weight category")
        alert = wait_for(lambda: self.top_level(atspi.TITLE, pyatspi.ROLE_ALERT))
        self.assertIsNotNone(alert, "no message for the missing sex")
        ok = [d for d in atspi.descendants(alert)
              if d.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        atspi.do_action(ok[0], "Press")
        self.assertTrue(wait_for(
            lambda: self.top_level(atspi.TITLE, pyatspi.ROLE_ALERT) is None))

        female = self.controls(pyatspi.ROLE_RADIO_BUTTON)["Female"]
        atspi.do_action(female, "Toggle")
        self.assertTrue(wait_for(lambda: atspi.has_state(female, pyatspi.STATE_CHECKED)))
        self.press("Display weight category")
        self.assertTrue(wait_for(lambda: self.text_of("Your wiast hip ratio")))
        results = {label: self.text_of(label) for label, typed_into in atspi.TEXT_BOXES.items()
                   if not typed_into}
        self.assertEqual(results, atspi.RESULTS)
        if screenshot:
            # The results are in the boxes; the compositor has the frame after the next commit.
            time.sleep(1)
            self.weston.screenshot(os.path.join(OUTPUT, screenshot))

        self.press("Exit")
        self.assertIsNotNone(wait_for(lambda: self.program.poll() is not None, 30),
                             "Exit did not end the program")
        self.assertEqual(self.program.returncode, 0, self.program_messages())

    def program_messages(self):
        """What the program wrote on standard error, without the protocol trace."""
        with open(self.requests, errors="replace") as log:
            lines = [line for line in log if not re.match(r"\[\s*\d+\.\d+\]", line)]
        return "".join(lines[-60:])

    def requests_of_main_window(self):
        """Each request to the main window's xdg_toplevel and xdg_surface, by name, in order:
        the first toplevel made is the main window's, and it lives until the program ends, so
        no other object takes its number meanwhile."""
        with open(self.requests, errors="replace") as log:
            text = log.read()
        # An object is "xdg_toplevel@15" up to libwayland 1.22, "xdg_toplevel#15" from 1.23 on,
        # where a queue's name may also stand before the arrow.
        first = re.search(
            r"-> (xdg_surface[@#]\d+)\.get_toplevel\(new id (xdg_toplevel[@#]\d+)\)", text)
        self.assertIsNotNone(first, "the program made no window")
        found = {}
        for target, name, arguments in re.findall(r"-> (xdg_\w+[@#]\d+)\.(\w+)\(([^)]*)\)", text):
            if target in first.groups():
                found.setdefault(name, []).append(arguments)
        return found

    def last_request(self, name):
        found = self.requests_of_main_window().get(name)
        self.assertTrue(found, f"the program sent its window no {name}")
        return found[-1]

    def sizes(self):
        least = tuple(map(int, self.last_request("set_min_size").split(",")))
        greatest = tuple(map(int, self.last_request("set_max_size").split(",")))
        geometry = self.last_request("set_window_geometry").split(",")
        return least, greatest, tuple(map(int, geometry[2:]))


class NativeWayland(Run):
    platform = "wayland"

    def test_works_with_its_name_and_a_fixed_size(self):
        self.use_it_until_exit(screenshot="wayland.png")
        self.assertEqual(self.last_request("set_app_id"), f'"{APPLICATION_ID}"')
        self.assertEqual(self.last_request("set_title"), f'"{atspi.TITLE}"')
        # Qt draws its own title bar and frame here, inside the window's geometry. The least and
        # greatest sizes are equal, which is what tells a compositor that the window takes no
        # other size: Qt 6.4 sends those of the client area alone, Qt 6.8 those of the geometry,
        # title bar and frame included, as xdg-shell has it.
        least, greatest, geometry = self.sizes()
        self.assertEqual(least, greatest)
        self.assertIn(least, [(WIDTH, HEIGHT), geometry])
        self.assertGreater(geometry[0], WIDTH)
        self.assertGreater(geometry[1], HEIGHT)

    def test_every_control_carries_its_tooltip(self):
        # A screen reader reads a control's tooltip as its description; natively on Wayland, Qt
        # shows the same text when the pointer rests on the control.
        buttons = self.controls(pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual({name: button.description for name, button in buttons.items()},
                         atspi.BUTTONS)
        boxes = self.controls(pyatspi.ROLE_TEXT)
        self.assertEqual({label: box.description for label, box in boxes.items()},
                         atspi.TEXT_BOX_TOOLTIPS)

    def test_tells_a_screen_reader_it_takes_one_size(self):
        # Qt's title bar here draws a maximise button whatever the window's flags; the window
        # itself says it takes no other size, and the bridge passes that on.
        self.assertFalse(atspi.has_state(self.window, pyatspi.STATE_RESIZABLE))

    def test_ends_when_the_compositor_goes_away(self):
        self.weston.process.kill()
        self.weston.process.wait()
        self.assertIsNotNone(wait_for(lambda: self.program.poll() is not None, 60),
                             "the program went on without its compositor")
        self.assertGreater(self.program.returncode, 0, self.program_messages())


class NativeWaylandUndecorated(Run):
    """As under a compositor that draws the title bar itself: the client area alone."""
    platform = "wayland"
    extra_env = {"QT_WAYLAND_DISABLE_WINDOWDECORATION": "1"}

    def test_its_fixed_size_is_the_client_area(self):
        least, greatest, geometry = self.sizes()
        self.assertEqual((least, greatest, geometry), ((WIDTH, HEIGHT),) * 3)
        self.use_it_until_exit()


class XWayland(Run):
    platform = "xcb"
    xwayland = True

    def test_works_with_a_fixed_size(self):
        frame = None
        for line in subprocess.run(["xwininfo", "-root", "-tree"], env=self.weston.env,
                                   capture_output=True, text=True, check=True).stdout.splitlines():
            if f'"{atspi.TITLE}"' in line:
                frame = line.split()[0]
        self.assertIsNotNone(frame, "no window of the program on the X server")
        hints = subprocess.run(["xprop", "-id", frame, "WM_NORMAL_HINTS", "WM_CLASS",
                                "_MOTIF_WM_HINTS"],
                               env=self.weston.env, capture_output=True, text=True,
                               check=True).stdout
        self.assertIn(f"program specified minimum size: {WIDTH} by {HEIGHT}", hints)
        self.assertIn(f"program specified maximum size: {WIDTH} by {HEIGHT}", hints)
        self.assertIn('"bodymeasures", "bodymeasures"', hints)
        # What an X window manager draws in the title bar: the title, minimise and close, and no
        # maximise, which would do nothing here.
        motif = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (\w+), (\w+), (\w+)", hints)
        self.assertIsNotNone(motif, hints)
        flags, functions, decorations = (int(field, 16) for field in motif.groups())
        self.assertEqual(flags & 0x3, 0x3, "the hints name no functions or decorations")
        self.assertEqual(functions & (MWM_FUNC_MAXIMIZE | MWM_FUNC_MINIMIZE | MWM_FUNC_CLOSE),
                         MWM_FUNC_MINIMIZE | MWM_FUNC_CLOSE, f"functions {functions:#x}")
        self.assertEqual(decorations & (MWM_DECOR_TITLE | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE),
                         MWM_DECOR_TITLE | MWM_DECOR_MINIMIZE, f"decorations {decorations:#x}")
        self.assertFalse(atspi.has_state(self.window, pyatspi.STATE_RESIZABLE))
        self.use_it_until_exit()


if __name__ == "__main__":
    PROGRAM, OUTPUT, APPLICATION_ID = sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=2)
