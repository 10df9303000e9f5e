// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one line that says why no window opened, built from the messages Qt gave while it tried, in
// the forms Qt 6.4 and 6.8 give them.
#include "window/no_window.h"

#include <gtest/gtest.h>

namespace bodymeasures {
namespace {

// Builds a message by hand instead of provoking it in Qt, so the cases do not depend on the
// displays or plugins of the machine they run on.
HeldMessage Message(QtMsgType type, const char* category, const QString& text) {
  return {type, category, text};
}

// The plugin was there but could not start, which for xcb and wayland means that its window system
// was tried. The plugin's name is carried only inside the quoted text, so the exact wording
// matters.
HeldMessage NotLoaded(const QString& plugin) {
  return Message(
      QtWarningMsg, "qt.qpa.plugin",
      "Could not load the Qt platform plugin \"" + plugin + "\" in \"\" even though it was found.");
}

// Here the plugin itself is absent, so no display was tried, whatever the plugin is called.
HeldMessage NotFound(const QString& plugin) {
  return Message(QtWarningMsg, "qt.qpa.plugin",
                 "Could not find the Qt platform plugin \"" + plugin + "\" in \"\"");
}

// This and the Wayland message below come from the plugins themselves. They do not settle the
// reason: the last case holds this one with no display set and still gets the answer for nothing
// set.
const HeldMessage kXcbCannotConnect =
    Message(QtWarningMsg, "qt.qpa.xcb", "could not connect to display :917");
const HeldMessage kWaylandFailed = Message(
    QtWarningMsg, "qt.qpa.wayland", "Failed to create wl_display (No such file or directory)");

// The general message that Qt ends with. It is fatal like the ones that are quoted as a reason,
// yet it must not be quoted over the display that was tried.
const HeldMessage kNoPlatform = Message(
    QtFatalMsg, "default",
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.");

TEST(NoWindowReason, NamesWhereTheWindowSystemWasLookedFor) {
  struct Case {
    const char* name;
    std::vector<HeldMessage> held;
    // An empty string counts as not set, so {} stands for none of the three.
    DisplayNames names;  // the -display option, DISPLAY, WAYLAND_DISPLAY
    QString reason;
  };
  // A display that was tried wins over an absent plugin and over a fatal message. Places are named
  // in the order of the messages and once each, and -display replaces DISPLAY. When two window
  // systems were tried and one variable is set, only that one is named. When the variable of the
  // only system tried is unset, the answer depends on the other one: "DISPLAY is not set" if
  // WAYLAND_DISPLAY has a value, "neither ..." if both are empty.
  const Case cases[] = {
      {"NothingSet", {NotLoaded("xcb")}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"XDisplayDoesNotAnswer",
       {kXcbCannotConnect, NotLoaded("xcb")},
       {"", ":917", ""},
       "no display answers at DISPLAY=:917"},
      {"DisplayOptionOverDisplay",
       {kXcbCannotConnect, NotLoaded("xcb")},
       {":5", ":917", ""},
       "no display answers at -display :5"},
      {"DisplayOptionWithNothingSet",
       {NotLoaded("xcb")},
       {":5", "", ""},
       "no display answers at -display :5"},
      {"WaylandDisplayDoesNotAnswer",
       {kWaylandFailed, NotLoaded("wayland")},
       {"", "", "nowhere"},
       "no display answers at WAYLAND_DISPLAY=nowhere"},
      {"WaylandEglPlugin",
       {NotLoaded("wayland-egl")},
       {"", "", "nowhere"},
       "no display answers at WAYLAND_DISPLAY=nowhere"},
      {"NeitherAnswersInTheOrderTried",
       {NotLoaded("wayland"), NotLoaded("xcb")},
       {"", ":917", "nowhere"},
       "no display answers at WAYLAND_DISPLAY=nowhere or DISPLAY=:917"},
      {"OnlyTheOneThatIsSetIsNamed",
       {NotLoaded("wayland"), NotLoaded("xcb")},
       {"", ":917", ""},
       "no display answers at DISPLAY=:917"},
      {"APlaceTriedTwiceIsNamedOnce",
       {NotLoaded("xcb"), NotLoaded("xcb")},
       {"", ":917", ""},
       "no display answers at DISPLAY=:917"},
      {"WaylandAskedForWithOnlyAnXDisplay",
       {NotLoaded("wayland")},
       {"", ":917", ""},
       "WAYLAND_DISPLAY is not set"},
      {"XAskedForWithOnlyAWaylandDisplay",
       {NotLoaded("xcb")},
       {"", "", "wayland-0"},
       "DISPLAY is not set"},
      {"BothTriedNeitherSet",
       {NotLoaded("wayland"), NotLoaded("xcb")},
       {},
       "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"NoSuchPlugin",
       {NotFound("nosuchplatform")},
       {"", ":0", ""},
       "Qt has no platform plugin \"nosuchplatform\""},
      {"NoSuchPlugins",
       {NotFound("one"), NotFound("two")},
       {},
       "Qt has no platform plugin \"one\", \"two\""},
      {"AMissingPluginBesideADisplayThatDoesNotAnswer",
       {NotFound("nosuchplatform"), NotLoaded("xcb")},
       {"", ":917", ""},
       "no display answers at DISPLAY=:917"},
      {"QtsOwnAbortIsNotTheReason",
       {NotLoaded("xcb"), kNoPlatform},
       {"", ":917", ""},
       "no display answers at DISPLAY=:917"},
      {"APlatformWithoutADisplaySaysWhy",
       {Message(QtFatalMsg, "default", "Could not find DRM device!")},
       {"", ":0", "wayland-0"},
       "Qt says \"Could not find DRM device!\""},
      {"OnlyTheFirstLineOfWhy",
       {Message(QtFatalMsg, "default", "No screen\nto drive")},
       {},
       "Qt says \"No screen\""},
      {"ADisplayThatDoesNotAnswerOverWhy",
       {NotLoaded("xcb"), Message(QtFatalMsg, "default", "Could not find DRM device!")},
       {"", ":917", ""},
       "no display answers at DISPLAY=:917"},
      {"AMissingWaylandPluginIsNoPlaceTried",
       {NotFound("wayland")},
       {},
       "Qt has no platform plugin \"wayland\""},
      {"APluginOfNoWindowSystemIsNoPlaceTried",
       {NotLoaded("eglfs"), Message(QtFatalMsg, "default", "Could not find DRM device!")},
       {"", ":0", ""},
       "Qt says \"Could not find DRM device!\""},
      {"OtherMessagesAlone",
       {kXcbCannotConnect, Message(QtDebugMsg, "default", "Could not load")},
       {},
       "neither DISPLAY nor WAYLAND_DISPLAY is set"},
  };
  // The display names are passed in rather than taken from the environment, so the cases give the
  // same answers with or without a display.
  for (const Case& c : cases) EXPECT_EQ(NoWindowReason(c.held, c.names), c.reason) << c.name;
}

// Once the window system opens, what Qt said meanwhile goes out as it came, once, and what it says
// afterwards goes out at once.
TEST(HeldQtMessages, GoOutOnceWhenTheWindowSystemOpens) {
  // The capture starts before the hold, so a message that slipped through while held would show up
  // in whileHeld.
  testing::internal::CaptureStderr();
  HoldQtMessages({});
  qWarning("first held");
  const std::string whileHeld = testing::internal::GetCapturedStderr();
  // Reading the captured text ends the capture, and GoogleTest allows only one at a time on
  // stderr, so the release needs a new one.
  testing::internal::CaptureStderr();
  ReleaseQtMessages();
  // Said after the release but in the same capture, so the expected text also checks that held
  // messages come out ahead of later ones.
  qWarning("after");
  const std::string released = testing::internal::GetCapturedStderr();
  EXPECT_EQ(whileHeld, "");
  EXPECT_EQ(released, "first held\nafter\n");

  // A second round shows that the release emptied the store: if it had not, "first held" would
  // come out again before "second held".
  HoldQtMessages({});
  qWarning("second held");
  testing::internal::CaptureStderr();
  ReleaseQtMessages();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "second held\n");
}

// A held message goes out as it would have gone out at once, with where it was said for a message
// pattern that shows it, and a message from a Qt built without saying so as it says it.
TEST(HeldQtMessages, GoOutAsTheyWouldHaveGoneOut) {
  // The pattern prints type, category and place, so that a held message which lost any of them
  // would differ from the direct one. QT_MESSAGE_PATTERN in the environment takes precedence over
  // this call and would make the last check fail.
  qSetMessagePattern("%{type} %{category} %{file}:%{line} %{function}: %{message}");
  // One message with a full place and category, and one with neither, so both kinds go through the
  // same comparison.
  const auto say = [] {
    QMessageLogger("held.cpp", 42, "void Held()", "bodymeasures.held").info("with its place");
    QMessageLogger().critical("without");
  };
  testing::internal::CaptureStderr();
  say();
  const std::string atOnce = testing::internal::GetCapturedStderr();
  HoldQtMessages({});
  say();
  // Only what the release writes is captured here. A message that had leaked out during the hold
  // would be absent from it and break the comparison.
  testing::internal::CaptureStderr();
  ReleaseQtMessages();
  const std::string released = testing::internal::GetCapturedStderr();
  // Both runs have to be formatted under the same pattern, so it is changed only after the second
  // has been captured.
  qSetMessagePattern({});
  EXPECT_EQ(released, atOnce);
  // Only the first line is spelled out, since it shows that the place really was printed. Qt
  // reduces "void Held()" to the bare name for %{function}.
  EXPECT_EQ(atOnce.substr(0, atOnce.find('\n')),
            "info bodymeasures.held held.cpp:42 Held: with its place");
}

}  // namespace
}  // namespace bodymeasures
