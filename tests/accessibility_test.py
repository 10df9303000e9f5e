#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program as a screen reader meets it, through the desktop's accessibility bus: what
each control is called, one whole Display weight category driven through the bridge alone, and
every question a screen reader may ask of a box's text answered at once.

Run under xvfb-run and dbus-run-session, which give the program a screen and a session bus of its
own; the bus starts the accessibility bus when the first client asks for it.
Usage: accessibility_test.py PROGRAM
"""
import os
import subprocess
import sys
import time
import unittest
import warnings

import pyatspi
from gi.repository import Gio, GLib

# pyatspi calls parts of libatspi that libatspi itself has deprecated; that is no news to us.
warnings.filterwarnings("ignore", category=DeprecationWarning)

PROGRAM = None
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

# Texts shaped where Qt's own reading of a line edit loops for ever or has its edges: one word,
# words, a blank or a sign first, a blank last, blanks alone, a sentence's end, a number.
EDGE_TEXTS = ["abc", "abc def", " abc", ".5", "abc ", "  ", "a. B c", "1.75", "x"]

# The answers at the edges, as Qt 6.8 gives them where it answers; at the end of a text, the word
# or sentence that ends there. An offset of -1 is the end, -2 the caret (here at the end).
EDGE_ANSWERS = [
    ("abc", "GetTextAtOffset", 3, WORD_START, ("abc", 0, 3)),
    ("abc", "GetTextAtOffset", -1, WORD_END, ("abc", 0, 3)),
    ("abc", "GetTextAtOffset", -2, SENTENCE_START, ("abc", 0, 3)),
    ("abc", "GetTextAtOffset", 3, 0, ("", -1, -1)),
    ("abc", "GetTextAtOffset", 4, WORD_START, ("", -1, -1)),
    ("abc", "GetTextAtOffset", -3, WORD_START, ("", -1, -1)),
    ("abc def", "GetTextAtOffset", 7, WORD_START, ("def", 4, 7)),
    ("abc def", "GetTextAtOffset", 3, WORD_START, (" ", 3, 4)),
    ("abc def", "GetTextAtOffset", 5, WORD_END, ("def", 4, 7)),
    ("abc def", "GetTextAtOffset", -2, LINE_START, ("abc def", 0, 7)),
    ("abc def", "GetTextBeforeOffset", 7, WORD_START, ("def", 4, 7)),
    ("abc def", "GetTextBeforeOffset", -1, 0, ("f", 6, 7)),
    ("abc def", "GetTextAfterOffset", 0, WORD_START, (" ", 3, 4)),
    ("abc def", "GetTextAfterOffset", 3, WORD_START, ("def", 4, 7)),
    ("abc def", "GetTextAfterOffset", 7, WORD_START, ("", -1, -1)),
    (" abc", "GetTextAtOffset", 0, WORD_START, (" ", 0, 1)),
    (" abc", "GetTextAtOffset", 4, WORD_END, ("abc", 1, 4)),
    ("abc ", "GetTextAtOffset", 4, WORD_START, (" ", 3, 4)),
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


def has_state(accessible, state):
    accessible.clearCache()
    return accessible.getState().contains(state)


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def do_action(accessible, name):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise AssertionError(f"{accessible.name!r} offers {names}, not {name!r}")
    action.doAction(names.index(name))


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        # One locale for the numbers typed below, whatever the machine's.
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   LC_ALL="en_US.UTF-8")
        self.program = subprocess.Popen([PROGRAM], env=env)
        self.addCleanup(self.end_program)
        self.application = wait_for(lambda: self.find_application() or self.program.poll())
        if self.program.poll() is not None:
            self.fail(f"the program ended with status {self.program.returncode} at start")
        self.assertIsNotNone(self.application, "the program never joined the accessibility bus")
        self.window = wait_for(lambda: self.top_level(TITLE, pyatspi.ROLE_FRAME))
        self.assertIsNotNone(self.window, "its window never showed in the accessible tree")

    def end_program(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()

    def find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.get_process_id() == self.program.pid:
                return application
        return None

    def top_level(self, name, role):
        self.application.clearCache()
        for child in self.application:
            try:
                if child is not None and child.name == name and child.getRole() == role:
                    return child
            except GLib.GError as error:
                # A window that closes between the listing and the question (the message box
                # going away, which the test waits for) is gone, not a fault; on a slow machine,
                # as under emulation, the question often comes that late.
                if "No such object" not in str(error):
                    raise
        return None

    def controls(self, role):
        return {child.name: child for child in descendants(self.window) if child.getRole() == role}

    def text_box(self, label):
        return self.controls(pyatspi.ROLE_TEXT)[label]

    def text_of(self, label):
        text = self.text_box(label).queryText()
        return text.getText(0, text.characterCount)

    def type_into(self, label, text):
        self.assertTrue(self.text_box(label).queryEditableText().setTextContents(text), label)

    def fill_in(self, weight, height, waist, hip):
        for label, text in [("Your weight", weight), ("Your height", height),
                            ("Waist Circumference", waist), ("Hip Circumference", hip)]:
            self.type_into(label, text)

    def press(self, button):
        do_action(self.controls(pyatspi.ROLE_PUSH_BUTTON)[button], "Press")

    def ask(self, label, box, method, signature, arguments, answer):
        """The box's answer over the accessibility bus itself, or None where it says it has no such
        method; fails where no answer comes."""
        if not hasattr(self, "bus"):
            address = Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
                "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, ANSWER_LIMIT * 1000,
                None).unpack()[0]
            self.bus = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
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

    def test_every_text_box_is_named_by_its_label(self):
        boxes = self.controls(pyatspi.ROLE_TEXT)
        self.assertEqual(sorted(boxes), sorted(TEXT_BOXES))
        for label, typed_into in TEXT_BOXES.items():
            with self.subTest(label):
                box = boxes[label]
                labelled_by = [target.name for relation in box.getRelationSet()
                               if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                               for target in (relation.getTarget(i)
                                              for i in range(relation.getNTargets()))]
                self.assertEqual(labelled_by, [label])
                self.assertEqual(has_state(box, pyatspi.STATE_READ_ONLY), not typed_into)
                self.assertEqual(box.description, TEXT_BOX_TOOLTIPS[label])

    def test_the_photograph_is_an_image_that_takes_the_focus(self):
        picture = self.controls(pyatspi.ROLE_IMAGE)["Photograph"]
        self.assertTrue(has_state(picture, pyatspi.STATE_FOCUSABLE))

    def test_every_button_is_named_by_its_text_with_its_tooltip_as_description(self):
        buttons = self.controls(pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual({name: button.description for name, button in buttons.items()}, BUTTONS)

    def test_the_sex_is_a_pair_of_radio_buttons_that_exclude_each_other(self):
        options = self.controls(pyatspi.ROLE_RADIO_BUTTON)
        self.assertEqual(sorted(options), ["Female", "Male"])
        # One group, named by the label beside it.
        groups = {(o.parent.name, o.parent.getRole()) for o in options.values()}
        self.assertEqual(groups, {("Sex", pyatspi.ROLE_PANEL)})
        self.assertFalse(any(has_state(o, pyatspi.STATE_CHECKED) for o in options.values()))
        do_action(options["Male"], "Toggle")
        self.assertTrue(wait_for(lambda: has_state(options["Male"], pyatspi.STATE_CHECKED)))
        do_action(options["Female"], "Toggle")
        self.assertTrue(wait_for(lambda: has_state(options["Female"], pyatspi.STATE_CHECKED)))
        self.assertFalse(has_state(options["Male"], pyatspi.STATE_CHECKED))

    def test_a_message_is_an_alert_carrying_its_text_until_ok(self):
        self.fill_in("70", "1.75", "80", "100")
        self.press("Display weight category")
        alert = wait_for(lambda: self.top_level(TITLE, pyatspi.ROLE_ALERT))
        self.assertIsNotNone(alert, "no alert for the missing sex")
        texts = [d.name for d in descendants(alert) if d.getRole() == pyatspi.ROLE_LABEL]
        self.assertIn("Please select the gender", texts)
        buttons = [d for d in descendants(alert) if d.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        self.assertEqual([button.name for button in buttons], ["OK"])

        do_action(buttons[0], "Press")
        self.assertTrue(wait_for(lambda: self.top_level(TITLE, pyatspi.ROLE_ALERT) is None),
                        "OK did not close the alert")
        self.assertEqual(self.text_of("Body Mass Index for you"), "")

    def test_display_weight_category_runs_from_the_bridge_to_its_four_results(self):
        self.fill_in("70", "1.75", "80", "100")
        female = self.controls(pyatspi.ROLE_RADIO_BUTTON)["Female"]
        do_action(female, "Toggle")
        self.assertTrue(wait_for(lambda: has_state(female, pyatspi.STATE_CHECKED)))
        self.press("Display weight category")
        self.assertTrue(wait_for(lambda: self.text_of("Your wiast hip ratio")),
                        "no result was shown")
        self.assertIsNone(self.top_level(TITLE, pyatspi.ROLE_ALERT))
        results = {label: self.text_of(label) for label, typed_into in TEXT_BOXES.items()
                   if not typed_into}
        self.assertEqual(results, RESULTS)

        self.press("Exit")
        self.assertTrue(wait_for(lambda: self.program.poll() is not None),
                        "Exit did not end the program")


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
