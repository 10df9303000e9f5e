#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks the top-level window of a running process on an X display, or closes it.

The window is a mapped child of the root window whose _NET_WM_PID is the process's (as the process
itself sees its pid: another one, --window-pid, for a process in a pid namespace of its own). `wait` passes
when such a window maps with the given client area and shows more than one colour: the server
paints a new window in one colour (the black root, with Xvfb -br), so only the program's drawing
gives more. It prints one line per finding and exits 0 when the window passed, 1 when not.
`display-bmi` types a weight and a height into their boxes and clicks Display BMI, as a user does,
with the keyboard and the pointer of the XTest extension; the controls are found, and the index is
read, through the accessibility bus (the program must have joined it). `close` asks the window to
close, as the close box does, and says which windows it asked (it fails when none is mapped).
`windows` says which windows of the process are mapped, and asks nothing of them (it fails when
none is).
`screenshot` writes the window's client area to a PNG file.
"""

import argparse
import os
import struct
import sys
import time
import zlib

from Xlib import X, XK, Xatom, display, error
from Xlib.ext import xtest
from Xlib.protocol import event

# What Display BMI shows for 70 kg and 1.75 m, in a locale whose decimal separator is a full stop.
WEIGHT, HEIGHT, INDEX = "70", "1.75", "22.8571428571429"


WINDOW_PID = None


def bus():
    """The accessibility bus's driver beside this file, imported only by the commands that use
    it: waiting for the window, closing it and its picture need python3-xlib alone."""
    here = os.path.dirname(os.path.abspath(__file__))
    if here not in sys.path:
        sys.path.insert(0, here)
    sys.dont_write_bytecode = True
    import atspi

    return atspi


def program_windows(dpy, pid):
    """The mapped top-level windows of the process, with their attributes."""
    if WINDOW_PID is not None:
        pid = WINDOW_PID
    net_wm_pid = dpy.intern_atom("_NET_WM_PID")
    found = []
    for window in dpy.screen().root.query_tree().children:
        try:
            owner = window.get_full_property(net_wm_pid, Xatom.CARDINAL)
            if not owner or owner.value[0] != pid:
                continue
            if window.get_attributes().map_state == X.IsViewable:
                found.append(window)
        except error.XError:
            pass  # a window of another client that went away between the two requests
    return found


def colours(window, width, height):
    image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    depth_bytes = 4 if image.depth > 16 else 2
    data = image.data
    return len({data[i : i + depth_bytes] for i in range(0, len(data), depth_bytes)})


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A process that has exited but not been reaped yet is no longer running the window.
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] != "Z"


def title_of(dpy, window):
    """The title as the desktop shows it: _NET_WM_NAME in UTF-8, else WM_NAME."""
    name = window.get_full_property(dpy.intern_atom("_NET_WM_NAME"),
                                    dpy.intern_atom("UTF8_STRING"))
    if name and name.value:
        value = name.value
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    return window.get_wm_name() or "(no title)"


def wait(dpy, pid, size, timeout, want_title=None):
    want_width, want_height = (int(n) for n in size.split("x"))
    deadline = time.monotonic() + timeout

    window = None
    while window is None:
        windows = program_windows(dpy, pid)
        if windows:
            window = windows[0]
        elif not alive(pid):
            print("FAIL: the program ended before its window mapped")
            return 1
        elif time.monotonic() > deadline:
            print(f"FAIL: no window of the program mapped within {timeout:g} s")
            return 1
        else:
            time.sleep(0.05)

    title = title_of(dpy, window)
    geometry = window.get_geometry()
    shown = f"{geometry.width}x{geometry.height}"
    if (geometry.width, geometry.height) != (want_width, want_height):
        print(f'FAIL: window "{title}" mapped with a {shown} client area, not {size}')
        return 1
    if want_title is not None and title != want_title:
        print(f'FAIL: the window mapped is named "{title}", not "{want_title}"')
        return 1
    print(f'pass: window "{title}" mapped with a {shown} client area')

    count = 1
    while count <= 1 and time.monotonic() < deadline:
        time.sleep(0.1)
        count = colours(window, geometry.width, geometry.height)
    if count <= 1:
        print("FAIL: the window shows one colour only: the program drew nothing in it")
        return 1
    print(f"pass: the window draws ({count} colours)")
    return 0


def accessible_controls(pid, timeout):
    """The window's controls as the accessibility bus shows them, by role and name."""
    atspi = bus()

    def frame():
        application = atspi.find_application(pid)
        return application and atspi.top_level(application, atspi.pyatspi.ROLE_FRAME)

    window = atspi.wait_for(frame, timeout)
    if window is None:
        return None
    # By role, not the role's name: Debian 13's AT-SPI names a push button "button".
    roles = {atspi.pyatspi.ROLE_TEXT: "text", atspi.pyatspi.ROLE_PUSH_BUTTON: "push button"}
    return {(roles.get(child.getRole(), child.getRoleName()), child.name): child
            for child in window}


def click(dpy, accessible):
    x, y = bus().centre(accessible)
    xtest.fake_input(dpy, X.MotionNotify, x=x, y=y)
    xtest.fake_input(dpy, X.ButtonPress, 1)
    xtest.fake_input(dpy, X.ButtonRelease, 1)
    dpy.sync()


def type_text(dpy, text):
    names = {".": "period", ",": "comma"}
    for character in text:
        keycode = dpy.keysym_to_keycode(XK.string_to_keysym(names.get(character, character)))
        xtest.fake_input(dpy, X.KeyPress, keycode)
        xtest.fake_input(dpy, X.KeyRelease, keycode)
    dpy.sync()


def display_bmi(dpy, pid, timeout):
    atspi = bus()
    controls = accessible_controls(pid, timeout)
    if controls is None:
        print(f"FAIL: the window did not show on the accessibility bus within {timeout:g} s")
        return 1
    wanted = [("text", "Your weight"), ("text", "Your height"),
              ("push button", "Display BMI"), ("text", "Body Mass Index for you")]
    missing = [name for name in wanted if name not in controls]
    if missing:
        print(f"FAIL: the window has no {missing}; it has {sorted(controls)}")
        return 1
    weight, height, button, index = (controls[name] for name in wanted)
    for box, text in [(weight, WEIGHT), (height, HEIGHT)]:
        click(dpy, box)
        type_text(dpy, text)
        if atspi.wait_for(lambda: atspi.text_of(box) == text, timeout) is None:
            print(f"FAIL: typed {text!r} into {box.name!r}, which holds {atspi.text_of(box)!r}")
            return 1
    click(dpy, button)
    if atspi.wait_for(lambda: atspi.text_of(index) == INDEX, timeout) is None:
        print(f"FAIL: Display BMI for {WEIGHT} kg and {HEIGHT} m shows {atspi.text_of(index)!r}, "
              f"not {INDEX}")
        return 1
    print(f"pass: {WEIGHT} kg and {HEIGHT} m typed in, Display BMI clicked: the index is {INDEX}")
    return 0


def close(dpy, pid):
    protocols = dpy.intern_atom("WM_PROTOCOLS")
    delete = dpy.intern_atom("WM_DELETE_WINDOW")
    windows = program_windows(dpy, pid)
    for window in windows:
        message = event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        window.send_event(message)
    # Flushed and left at once, the request can be lost: the server may see the connection hang
    # up before it has read what is still in the socket, and then drops it unread. Once the
    # server has answered a request sent after it, it has the close request too.
    dpy.sync()
    if not windows:
        print("the program has no mapped window to close")
        return 1
    print("asked " + ", ".join(f"0x{window.id:x}" for window in windows) + " to close")
    return 0


def windows(dpy, pid):
    found = program_windows(dpy, pid)
    if not found:
        print("the program has no mapped window")
        return 1
    print("mapped: " + ", ".join(f'0x{window.id:x} "{title_of(dpy, window)}"' for window in found))
    return 0


def screenshot(dpy, pid, path):
    windows = program_windows(dpy, pid)
    if not windows:
        print("FAIL: the program has no mapped window to take a picture of")
        return 1
    geometry = windows[0].get_geometry()
    width, height = geometry.width, geometry.height
    image = windows[0].get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    if image.depth not in (24, 32):
        print(f"FAIL: a picture of a window of depth {image.depth} is not written")
        return 1
    # ZPixmap at depth 24 is four bytes a pixel, blue first; PNG wants red, green and blue.
    data, stride = image.data, width * 4
    rows = []
    for y in range(height):
        pixels = data[y * stride : (y + 1) * stride]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as picture:
        picture.write(b"\x89PNG\r\n\x1a\n")
        picture.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        picture.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        picture.write(chunk(b"IEND", b""))
    print(f"pass: the window's {width}x{height} picture is in {path}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--display", required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--window-pid", type=int,
                        help="the pid in the process's own namespace, which its window carries")
    commands = parser.add_subparsers(dest="command", required=True)
    wait_parser = commands.add_parser("wait")
    wait_parser.add_argument("--size", required=True, help="WIDTHxHEIGHT of the client area")
    wait_parser.add_argument("--timeout", type=float, default=30, help="seconds")
    wait_parser.add_argument("--title", help="the title the window must have")
    bmi_parser = commands.add_parser("display-bmi")
    bmi_parser.add_argument("--timeout", type=float, default=15, help="seconds for each step")
    commands.add_parser("close")
    commands.add_parser("windows")
    screenshot_parser = commands.add_parser("screenshot")
    screenshot_parser.add_argument("--output", required=True, help="the PNG file to write")
    arguments = parser.parse_args()
    global WINDOW_PID
    WINDOW_PID = arguments.window_pid
    dpy = display.Display(arguments.display)
    if arguments.command == "close":
        status = close(dpy, arguments.pid)
    elif arguments.command == "windows":
        status = windows(dpy, arguments.pid)
    elif arguments.command == "display-bmi":
        status = display_bmi(dpy, arguments.pid, arguments.timeout)
    elif arguments.command == "screenshot":
        status = screenshot(dpy, arguments.pid, arguments.output)
    else:
        status = wait(dpy, arguments.pid, arguments.size, arguments.timeout, arguments.title)
    # Whatever a command sent last, the server has read it before the connection closes.
    dpy.sync()
    return status


if __name__ == "__main__":
    sys.exit(main())
