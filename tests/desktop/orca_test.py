#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program as a blind user meets it: Orca, the screen reader Debian ships, with its
default settings, the window worked by the keyboard alone, and what Orca says at each step.

Orca speaks through speech-dispatcher, here given no audio device: its generic module appends
each utterance to a file, which is what a user would have heard. Run under xvfb-run and
session_bus.sh, which give the program, the window manager and Orca a screen and a session bus
of their own.
Usage: orca_test.py PROGRAM QT_VERSION
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X
from Xlib import display as xdisplay

PROGRAM = None
QT_VERSION = None
TITLE = "Body Mass Index Calculator"

# Hang guards, long enough for the sanitizer build on loaded cores; never a timing assertion.
START_LIMIT = 90
STEP_LIMIT = 30
# Orca has finished a step once nothing more was said for this long.
QUIET = 1.0
# How long a key is held for Orca's echo of its press at the most, a hang guard as the others are:
# a person's press is heard before what its release does, so the release waits for the echo.
ECHO_LIMIT = STEP_LIMIT

# Words that differ between Orca 43 and 48, as patterns: "push button" or "button"; the group's
# role, after which Orca 48 names the radio buttons' group once more.
BUTTON = r"(push )?button"
GROUP = r"panel(\W+Sex)?"

# The first round of Tab from the weight box, through every control that takes the focus: what
# Orca must say on each first visit, as words in order with only punctuation between them.
FIRST_ROUND = [
    ["Your height", "text", "m"],
    ["Body Mass Index for you", "read only text", "Your Bodi Mass Idex"],
    ["Display BMI", BUTTON, "Displays your BMI without considering your waist/hip ratio"],
    ["Ideal weight range for you", "read only text", "kg"],
    ["Your weight category", "read only text"],
    ["Reset", BUTTON],
    ["Exit", BUTTON, "Click to exit from this application"],
    ["Photograph", "image"],
    ["Waist Circumference", "text", "cm"],
    ["Hip Circumference", "text", "cm"],
    ["Sex", GROUP, "Male", "not selected radio button"],
    ["Display weight category", BUTTON,
     "Displays your weight category considering your BMI and waist/hip ratio"],
    ["Your wiast hip ratio", "read only text"],
    ["Your weight", "text", "kg"],
]


def phrase(*words):
    """A pattern for the words in order, with nothing but punctuation and blanks between."""
    return r"\W+".join(w if w in (BUTTON, GROUP) else re.escape(w) for w in words)


class OrcaTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orca-test.")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.speech = os.path.join(self.folder, "speech.txt")
        open(self.speech, "w").close()
        home = os.path.join(self.folder, "home")
        config = os.path.join(home, ".config")
        modules = os.path.join(config, "speech-dispatcher", "modules")
        os.makedirs(modules)
        # Only the generic module, which runs a command for each utterance; it still opens an
        # audio output, and libao's null driver is one that needs no device.
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AddModule "file" "sd_generic" "file.conf"\n'
                       'DefaultModule file\n'
                       'AudioOutputMethod "libao"\n')
        with open(os.path.join(modules, "file.conf"), "w") as conf:
            conf.write("GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> "
                       + self.speech + '"\n'
                       'GenericLanguage "en" "en" "utf-8"\n'
                       'AddVoice "en" "MALE1" "file"\n')
        with open(os.path.join(home, ".libao"), "w") as conf:
            conf.write("default_driver=null\n")
        # Orca's settings, speech-dispatcher's configuration and their caches in a home of their
        # own: Orca's defaults, whatever the user's are.
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config,
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                        LC_ALL="C.UTF-8", LANG="C.UTF-8")
        # Orca only starts where it sees itself nowhere else, and it looks among all the user's
        # processes: in a process namespace of its own it sees only itself, so tests side by side
        # and a user's own Orca leave each other alone. A chroot whose root is no mount point, as
        # autopkgtest's testbeds are, cannot give it one (its own /proc needs a private "/"), and
        # there the Orca of one test kept the next from starting: the test says so and is skipped
        # there. The test command runs it on every release, in a root that is a mount point.
        orca = (["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
                + ([] if os.geteuid() == 0 else ["--map-current-user"]))
        if subprocess.run(orca + ["true"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("Orca cannot have a process namespace of its own here: this root is no"
                          " mount point")
        self.start(["openbox"])
        self.start(orca + ["orca"])
        self.step(None, "Screen reader on", limit=START_LIMIT)
        # Orca up first, as on a desktop: it follows the window as it opens.
        self.start([PROGRAM])
        self.start_speech = self.step(None, "Your weight", limit=START_LIMIT)

    def start(self, command):
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)

        def end():
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
            process.wait()
        self.addCleanup(end)
        return process

    @staticmethod
    def wait_for(condition, limit):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if condition():
                return True
            time.sleep(0.1)
        return False

    def said(self):
        with open(self.speech, encoding="utf-8") as speech:
            return " ".join(speech.read().split())

    def step(self, keys, until, limit=STEP_LIMIT):
        """Presses the keys, waits until Orca has said the pattern and then nothing more for a
        moment, and returns all it said from the press on."""
        before = len(self.said())
        pressed, held = as_typed(keys)
        if pressed:
            subprocess.run(["xdotool"] + pressed, env=self.env, check=True)
        heard = self.wait_for(lambda: re.search(until, self.said()[before:]), limit)
        if held:
            subprocess.run(["xdotool"] + held, env=self.env, check=True)
        spoken = self.said()[before:]
        self.assertTrue(heard, f"after {keys} Orca said {spoken!r}, not {until!r}")
        while True:
            time.sleep(QUIET)
            now = self.said()[before:]
            if now == spoken:
                return spoken
            spoken = now

    def key(self, name, until):
        return self.step(["key", name], until)

    def press(self, name, echo, until):
        """Presses the key, and releases it once Orca has echoed the press (a press never echoed
        fails the test); returns what Orca said from the release on. A button acts on the release:
        pressed and released at once, the press's echo reached a loaded Orca after the message
        box the release had opened, and cut the box's text short ("alert ... space OK button").
        The key does not repeat while it is held, as a person's short press does not."""
        display = xdisplay.Display()
        display.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        # close() only flushes: a server that sees the hang-up first drops the request unread.
        display.sync()
        display.close()
        before = len(self.said())
        subprocess.run(["xdotool", "keydown", name], env=self.env, check=True)
        echoed = self.wait_for(lambda: re.search(echo, self.said()[before:]), ECHO_LIMIT)
        if not echoed:
            subprocess.run(["xdotool", "keyup", name], env=self.env, check=True)
        self.assertTrue(echoed, f"Orca never echoed {name}: {self.said()[before:]!r}")
        return self.step(["keyup", name], until)

    def type(self, text):
        # Orca echoes each character; the last one ends the step.
        self.step(["type", text], re.escape(text[-1]) + r"\W*$")

    def assert_said(self, spoken, *words):
        self.assertRegex(spoken, phrase(*words))

    def test_every_control_is_named_with_its_role_and_unit_on_its_first_visit(self):
        # Orca 51 names a window without its role when the focus inside it comes with it: the
        # window's name, then the box.
        window = [TITLE] if orca_major() >= 51 else [TITLE, "frame"]
        self.assert_said(self.start_speech, *window, "Your weight", "text", "kg")
        for words in FIRST_ROUND:
            with self.subTest(words[0]):
                spoken = self.key("Tab", phrase(words[-1]))
                self.assert_said(spoken, *words)
                # The photograph is no window: Orca stays in the calculator's.
                self.assertNotIn("frame", spoken)

    def test_a_box_holding_text_is_read_whole_once(self):
        self.type("70")
        self.key("Tab", "Your height")
        self.type("1.75")
        for keys, words in [("shift+Tab", ["Your weight", "text", "70", "selected", "kg"]),
                            ("Tab", ["Your height", "text", "1.75", "selected", "m"])]:
            with self.subTest(keys):
                spoken = self.key(keys, words[-1] + r"\W*$")
                self.assert_said(spoken, *words)
                # Qt 6.4 reports the selection before the focus, and Orca 43 speaks it before it
                # names the box; from the name on, the text is said once.
                self.assertEqual(spoken[spoken.index(words[0]):].count("selected"), 1, spoken)
                if qt_at_least(6, 8):
                    self.assertEqual(spoken.count("selected"), 1, spoken)

    def test_the_results_of_each_button_are_said_at_once_and_the_focus_stays_on_it(self):
        index = ["Body Mass Index for you", "22.8571428571429"]
        self.type("70")
        self.key("Tab", "Your height")
        self.type("1.75")
        self.key("Tab", "Body Mass Index for you")
        self.key("Tab", "Display BMI")
        spoken = self.key("space", "67 kg")
        self.assert_said(spoken, *index, "Ideal weight range for you", "55 to 67 kg")
        self.assertEqual(spoken.count("22.8571428571429"), 1, spoken)
        # The focus stayed on the button: Tab goes on to the box after it.
        self.key("Tab", "Ideal weight range for you")

        # On to Display weight category: the waist and the hip, then Female.
        for name in ["Your weight category", "Reset", "Exit", "Photograph", "Waist Circumference"]:
            self.key("Tab", name)
        self.type("80")
        self.key("Tab", "Hip Circumference")
        self.type("100")
        self.key("Tab", "Male")
        self.key("Down", "Female")
        self.key("space", r"(?<!not )selected")
        self.key("Tab", "Display weight category")
        spoken = self.key("space", "0.8")
        self.assert_said(spoken, *index, "Ideal weight range for you", "57 to 77 kg",
                         "Your weight category", "Normal", "Your wiast hip ratio", "0.8")
        self.assertEqual(spoken.count("Normal"), 1, spoken)
        # Pressed again, the same results are said again.
        spoken = self.key("space", "0.8")
        self.assert_said(spoken, *index, "Ideal weight range for you", "57 to 77 kg",
                         "Your weight category", "Normal", "Your wiast hip ratio", "0.8")
        self.assert_said(self.key("Tab", "Your wiast hip ratio"), "Your wiast hip ratio",
                         "read only text", "0.8")

        # Back to Reset: it says that the boxes were emptied, and they were.
        for name in ["Your weight", "Your height", "Body Mass Index for you", "Display BMI",
                     "Ideal weight range for you", "Your weight category", "Reset"]:
            self.key("Tab", name)
        spoken = self.key("space", "emptied")
        self.assert_said(spoken, "All boxes emptied")
        self.assertEqual(spoken.count("emptied"), 1, spoken)
        # The button is described by its own words again once the focus has left it and come back.
        self.key("Tab", "Exit")
        spoken = self.key("shift+Tab", "Reset")
        self.assertNotIn("emptied", spoken)
        spoken = self.key("shift+Tab", "Your weight category")
        self.assertNotIn("Normal", spoken)

    def test_reading_by_word_to_the_end_of_a_box_and_on_leaves_the_window_answering(self):
        # Each move by a word is followed by a word, and a walk through the box hears each of its
        # words once: where the box answered a word as the word alone, Orca 43 said nothing after
        # the first Ctrl+Right from the start.
        for text in ["1e3 x", "7 0"]:
            # Emptied first: Orca 48 says "Text unselected" after text typed over a selection.
            self.step(["key", "ctrl+a", "BackSpace"], "")
            self.type(text)
            words = text.split()
            word = r"\b(?:" + "|".join(words) + r")\b"
            # A loaded Orca that is behind keeps only the newest of the caret's moves it has not
            # read: typing's, then Home's back to the start it last read, which it takes for no
            # move at all and leaves unsaid. A step back that it must say first puts it level.
            self.key("Left", re.escape(text[-1]))
            self.key("Home", re.escape(text[0]))
            for keys in ["ctrl+Right", "ctrl+Left"]:
                heard = []
                for _ in range(2):
                    heard += re.findall(word, self.key(keys, word + r"\W*$"))
                self.assertEqual(sorted(heard), sorted(words), (text, keys, heard))
        # Where the word at the end of a box was asked for, the window froze and Orca fell silent.
        # Orca 43 echoes the Control key, Orca 48 does not; at the end neither says more.
        for _ in range(3):
            self.step(["key", "ctrl+Right"], "")
        self.assert_said(self.key("Tab", "Your height"), "Your height", "text", "m")
        self.assert_said(self.key("shift+Tab", "kg"), "Your weight", "text", "7 0")

    def test_a_message_is_read_as_an_alert_with_its_text_and_its_button(self):
        for name in ["Your height", "Body Mass Index for you", "Display BMI"]:
            self.key("Tab", name)
        spoken = self.press("space", r"\bspace\b", "OK")
        self.assert_said(spoken, "alert", TITLE, "Please insert your weight", "OK", BUTTON)
        self.assert_said(self.key("Return", "Display BMI"), "Display BMI", BUTTON)


def as_typed(keys):
    """xdotool's commands with each chord of a "key" command pressed as a person presses it, and
    the modifiers of the last chord held until Orca has answered: (the commands, the modifiers'
    release). Orca tells a move by word from a move by character by the modifiers of the last key
    event it has read when the caret's move reaches it; xdotool's own chord lets Ctrl go first,
    and a loaded Orca that read the releases before the move said "Ctrl+Right" as a character."""
    if not keys or keys[0] != "key":
        return keys, []
    commands, held = [], []
    for chord in keys[1:]:
        commands += held
        *modifiers, key = chord.split("+")
        commands += [part for modifier in modifiers for part in ("keydown", modifier)]
        commands += ["key", key]
        held = [part for modifier in reversed(modifiers) for part in ("keyup", modifier)]
    return commands, held


def orca_major():
    # "43.1" from Orca 43, "Orca version 51.1, AT-SPI2 version: 2.62.1" from later ones.
    version = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    return int(re.search(r"(\d+)\.\d+", version).group(1))


def qt_at_least(major, minor):
    return tuple(int(part) for part in QT_VERSION.split(".")[:2]) >= (major, minor)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    QT_VERSION = sys.argv.pop(1)
    unittest.main(verbosity=2)
