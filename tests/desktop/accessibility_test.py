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
import unittest

import pyatspi

# The drivers in tests/drivers, wherever the tree is (CTest, a testbed, a mutation run's copy).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "drivers"))
sys.dont_write_bytecode = True
import atspi  # noqa: E402
from atspi import (BUTTONS, RESULTS, TEXT_BOX_TOOLTIPS, TEXT_BOXES, TITLE,  # noqa: E402
                   descendants, do_action, has_state, wait_for)

PROGRAM = None


class AccessibilityTest(atspi.EveryPlatformTests, atspi.ProgramOnBus, unittest.TestCase):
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
