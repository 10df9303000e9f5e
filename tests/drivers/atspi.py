# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The running program as the accessibility bus shows it: its application and windows, its
controls by role and name, their texts and actions, and what it shows there, for the tests and the
window checker that drive it as a screen reader does. Debian's python3-pyatspi and the standard
library only, so that it runs in a testbed that has nothing else.
"""
import time
import warnings

import pyatspi
from gi.repository import Atspi, Gio, GLib

# pyatspi calls parts of libatspi that libatspi itself has deprecated; that is no news to us.
warnings.filterwarnings("ignore", category=DeprecationWarning)

TITLE = "Body Mass Index Calculator"

# Each text box by the label that names it, and whether the user may type into it.
TEXT_BOXES = {
    "Your weight": True,
    "Your height": True,
    "Waist Circumference": True,
    "Hip Circumference": True,
    "Body Mass Index for you": False,
    "Ideal weight range for you": False,
    "Your weight category": False,
    "Your wiast hip ratio": False,
}

# What Display weight category shows for 70 kg, 1.75 m, a waist of 80 cm and a hip of 100 cm,
# female.
RESULTS = {
    "Body Mass Index for you": "22.8571428571429",
    "Ideal weight range for you": "57  to  77",
    "Your weight category": "Normal",
    "Your wiast hip ratio": "0.8",
}

# Each push button by its text, described by its tooltip (Reset has none).
BUTTONS = {
    "Display BMI": "Displays your BMI without considering your waist/hip ratio",
    "Display weight category":
        "Displays your weight category considering your BMI and waist/hip ratio",
    "Reset": "",
    "Exit": "Click to exit from this application",
}

# Each text box by its label, described by its tooltip: only three of the results have one, and
# the first ends in a blank. A box with a unit is described by its unit instead.
TEXT_BOX_TOOLTIPS = {
    "Your weight": "kg",
    "Your height": "m",
    "Waist Circumference": "cm",
    "Hip Circumference": "cm",
    "Body Mass Index for you": "Your Bodi Mass Idex ",
    "Ideal weight range for you": "kg",
    "Your weight category": "your weight category",
    "Your wiast hip ratio": "",
}


# The text interface's questions by an offset: the boundary types of the first three (character,
# word start and end, sentence start and end, line start and end), the granularities of the
# fourth (character, word, sentence, line, paragraph; Qt 6.4 has no such method and says so).
TEXT_QUESTIONS = ([(method, boundary) for method in ["GetTextAtOffset", "GetTextBeforeOffset",
                                                     "GetTextAfterOffset"]
                   for boundary in range(7)]
                  + [("GetStringAtOffset", granularity) for granularity in range(5)])
WORD_START, WORD_END, SENTENCE_START, LINE_START = 1, 2, 3, 5
# Hang guard for one question: a box that has not answered by then never will.
ANSWER_LIMIT = 20
# libatspi gives up on a call after 800 ms ("Did not receive a reply"): a sanitized program on two
# loaded cores can take longer to answer without being hung. The tests' own hang guards stand.
Atspi.set_timeout(ANSWER_LIMIT * 1000, ANSWER_LIMIT * 1000)

# Texts shaped where Qt's own reading of a line edit loops for ever or has its edges: one word,
# words, a blank or a sign first, a blank last, blanks alone, a sentence's end, a number.
EDGE_TEXTS = ["abc", "abc def", " abc", ".5", "abc ", "  ", "a. B c", "1.75", "x", "7 0"]

# The answers at the edges; a word or a sentence as AT-SPI's start boundaries cut it, from one
# start to the next, and at the end of a text the one that ends there. An offset of -1 is the end, -2 the caret (here at the end).
EDGE_ANSWERS = [
    ("abc", "GetTextAtOffset", 3, WORD_START, ("abc", 0, 3)),
    ("abc", "GetTextAtOffset", -1, WORD_END, ("abc", 0, 3)),
    ("abc", "GetTextAtOffset", -2, SENTENCE_START, ("abc", 0, 3)),
    ("abc", "GetTextAtOffset", 3, 0, ("", -1, -1)),
    ("abc", "GetTextAtOffset", 4, WORD_START, ("", -1, -1)),
    ("abc", "GetTextAtOffset", -3, WORD_START, ("", -1, -1)),
    ("abc def", "GetTextAtOffset", 7, WORD_START, ("def", 4, 7)),
    ("abc def", "GetTextAtOffset", 3, WORD_START, ("abc ", 0, 4)),
    ("abc def", "GetTextAtOffset", 5, WORD_END, ("def", 4, 7)),
    ("abc def", "GetTextAtOffset", -2, LINE_START, ("abc def", 0, 7)),
    ("abc def", "GetTextBeforeOffset", 7, WORD_START, ("abc ", 0, 4)),
    ("abc def", "GetTextBeforeOffset", -1, 0, ("f", 6, 7)),
    ("abc def", "GetTextAfterOffset", 0, WORD_START, ("def", 4, 7)),
    ("abc def", "GetTextAfterOffset", 3, WORD_START, ("def", 4, 7)),
    ("abc def", "GetTextAfterOffset", 7, WORD_START, ("", -1, -1)),
    (" abc", "GetTextAtOffset", 0, WORD_START, (" ", 0, 1)),
    (" abc", "GetTextAtOffset", 4, WORD_END, ("abc", 1, 4)),
    ("abc ", "GetTextAtOffset", 4, WORD_START, ("abc ", 0, 4)),
    ("7 0", "GetTextAtOffset", 0, WORD_START, ("7 ", 0, 2)),
    ("7 0", "GetTextAtOffset", 2, WORD_START, ("0", 2, 3)),
    ("7 0", "GetTextAfterOffset", 0, WORD_START, ("0", 2, 3)),
    ("7 0", "GetTextBeforeOffset", 3, WORD_START, ("7 ", 0, 2)),
    ("  ", "GetTextAtOffset", 1, WORD_START, ("  ", 0, 2)),
    ("a. B c", "GetTextAtOffset", 6, SENTENCE_START, ("B c", 3, 6)),
    ("a. B c", "GetTextAtOffset", 0, SENTENCE_START, ("a. ", 0, 3)),
    ("", "GetTextAtOffset", 0, WORD_START, ("", -1, -1)),
    ("", "GetTextAtOffset", -1, SENTENCE_START, ("", -1, -1)),
]


def wait_for(condition, limit=15):
    """The condition's first true value; None if it stays false past the limit (a hang guard)."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def find_application(pid):
    """The application of the process on the bus, or None while it has not joined."""
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def top_level(application, role, name=None):
    """The application's first window of the role (and the name, if given), or None."""
    application.clearCache()
    for child in application:
        try:
            if child is not None and child.getRole() == role and name in (None, child.name):
                return child
        except GLib.GError as error:
            # A window that closes between the listing and the question (a message box going
            # away, which a test waits for) is gone, not a fault; on a slow machine, as under
            # emulation, the question often comes that late.
            if "No such object" not in str(error):
                raise
    return None


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def controls(window, role):
    """The window's controls of the role, anywhere below it, by name."""
    return {child.name: child for child in descendants(window) if child.getRole() == role}


def has_state(accessible, state):
    accessible.clearCache()
    return accessible.getState().contains(state)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def do_action(accessible, name):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise AssertionError(f"{accessible.name!r} offers {names}, not {name!r}")
    action.doAction(names.index(name))


def centre(accessible):
    """The middle of the control on the screen, where a pointer clicks it."""
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def bus_connection(limit):
    """A connection of one's own to the accessibility bus, for questions pyatspi cannot ask with a
    time-out."""
    address = Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
        GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, limit * 1000, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


class ProgramOnBus:
    """For a test case that has started the program (self.program, a Popen) and found its
    application (self.application) and main window (self.window): its controls by the names a
    screen reader reads, filled in and pressed through the bridge alone."""

    def end_program(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()

    def find_application(self):
        return find_application(self.program.pid)

    def top_level(self, name, role):
        return top_level(self.application, role, name)

    def controls(self, role):
        return controls(self.window, role)

    def text_box(self, label):
        return self.controls(pyatspi.ROLE_TEXT)[label]

    def text_of(self, label):
        return text_of(self.text_box(label))

    def type_into(self, label, text):
        self.assertTrue(self.text_box(label).queryEditableText().setTextContents(text), label)

    def fill_in(self, weight, height, waist, hip):
        for label, text in [("Your weight", weight), ("Your height", height),
                            ("Waist Circumference", waist), ("Hip Circumference", hip)]:
            self.type_into(label, text)

    def press(self, button):
        do_action(self.controls(pyatspi.ROLE_PUSH_BUTTON)[button], "Press")


class EveryPlatformTests:
    """The bridge's answers that must be the same on every platform the program runs on: mixed
    into each test case that starts it, on X and on Wayland."""

    def ask(self, label, box, method, signature, arguments, answer):
        """The box's answer over the accessibility bus itself, or None where it says it has no such
        method; fails where no answer comes."""
        if not hasattr(self, "bus"):
            self.bus = bus_connection(ANSWER_LIMIT)
            self.addCleanup(self.bus.close_sync, None)
        interface = "org.a11y.atspi.EditableText" if method == "SetTextContents" \
            else "org.a11y.atspi.Text"
        try:
            return self.bus.call_sync(box.app.bus_name, box.path, interface, method,
                                      GLib.Variant(signature, arguments),
                                      GLib.VariantType(answer), Gio.DBusCallFlags.NONE,
                                      ANSWER_LIMIT * 1000, None).unpack()
        except GLib.GError as error:
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                self.fail(f"{label!r} never answered {method}{arguments}: the window hangs")
            if Gio.DBusError.is_remote_error(error):
                return None
            raise

    def answers(self, label, box, text):
        """Every question by an offset about the box's text, with the caret at its end: at and past
        both ends, and at each offset between. Each answer must be the text between its offsets.
        The first question unanswered ends the test: the window answers no other after it."""
        self.ask(label, box, "SetCaretOffset", "(i)", (len(text),), "(b)")
        found = {}
        for offset in [-3, -2, -1, *range(len(text) + 1), len(text) + 1, len(text) + 5]:
            for method, boundary in TEXT_QUESTIONS:
                answer = self.ask(label, box, method, "(iu)", (offset, boundary), "(sii)")
                found[method, offset, boundary] = answer
                if answer is not None and answer[1] >= 0:
                    self.assertEqual(answer[0], text[answer[1]:answer[2]],
                                     (label, text, method, offset, boundary))
            self.ask(label, box, "GetCharacterAtOffset", "(i)", (offset,), "(i)")
        return found

    def test_every_text_question_in_every_box_answers_at_once(self):
        boxes = self.controls(pyatspi.ROLE_TEXT)
        for label, box in boxes.items():
            self.answers(label, box, "")
        self.fill_in("70", "1.75", "80", "100")
        do_action(self.controls(pyatspi.ROLE_RADIO_BUTTON)["Female"], "Toggle")
        self.press("Display weight category")
        self.assertTrue(wait_for(lambda: self.text_of("Your wiast hip ratio")),
                        "no result was shown")
        for label, box in boxes.items():
            self.answers(label, box, self.text_of(label))

        found = {}
        for text in EDGE_TEXTS + [""]:
            self.ask("Your weight", boxes["Your weight"], "SetTextContents", "(s)", (text,), "(b)")
            found[text] = self.answers("Your weight", boxes["Your weight"], text)
        for text, method, offset, boundary, answer in EDGE_ANSWERS:
            with self.subTest(text=text, question=(method, offset, boundary)):
                self.assertEqual(found[text][method, offset, boundary], answer)

    def test_the_photograph_is_an_image_that_takes_the_focus(self):
        picture = self.controls(pyatspi.ROLE_IMAGE)["Photograph"]
        self.assertTrue(has_state(picture, pyatspi.STATE_FOCUSABLE))
