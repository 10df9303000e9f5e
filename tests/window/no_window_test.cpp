// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one line that says why no window opened, built from the messages Qt gave while it tried, in
// the forms Qt 6.4 and 6.8 give them.
#include "window/no_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace bodymeasures {
namespace {

// The braces fill a HeldMessage in the order type, category, text. The cases below lean on all
// three, since the same text means something else under another type: "Could not load" as a
// QtDebugMsg gives no reason at all.
HeldMessage Message(QtMsgType type, const char* category, const QString& text) {
  return {type, category, text};
}

// A plugin that is present but did not start. The name between the first pair of quotes is what
// ties the message to a window system: the cases expect "xcb" to lead to DISPLAY or -display,
// "wayland" and "wayland-egl" to WAYLAND_DISPLAY, and "eglfs" to neither.
HeldMessage NotLoaded(const QString& plugin) {
  return Message(
      QtWarningMsg, "qt.qpa.plugin",
      "Could not load the Qt platform plugin \"" + plugin + "\" in \"\" even though it was found.");
}

// A plugin Qt does not have, so no display was tried through it. Even for "wayland" the expected
// reason names the missing plugin and leaves WAYLAND_DISPLAY out.
HeldMessage NotFound(const QString& plugin) {
  return Message(QtWarningMsg, "qt.qpa.plugin",
                 "Could not find the Qt platform plugin \"" + plugin + "\" in \"\"");
}

// The display named in this text does not reach the reason. DisplayOptionOverDisplay holds this
// message with :917 in it and still expects "-display :5", which comes from the names passed
// beside the messages.
const HeldMessage kXcbCannotConnect =
    Message(QtWarningMsg, "qt.qpa.xcb", "could not connect to display :917");
// It adds nothing to the reason: WaylandEglPlugin leaves it out and expects the same line as
// WaylandDisplayDoesNotAnswer, which holds it.
const HeldMessage kWaylandFailed = Message(
    QtWarningMsg, "qt.qpa.wayland", "Failed to create wl_display (No such file or directory)");

// A fatal message like "Could not find DRM device!", which is quoted after "Qt says" when it
// stands alone. This one tells the user only that no plugin started, so beside a plugin that did
// not load the reason has to come from the plugin.
const HeldMessage kNoPlatform = Message(
    QtFatalMsg, "default",
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.");

// The cases fix an order of preference. A window system that was tried comes before a missing
// plugin and before a fatal message; a fatal message is quoted where the only plugin that failed
// belongs to no window system. With nothing to go on, the answer is that neither variable is set.
TEST(NoWindowReason, NamesWhereTheWindowSystemWasLookedFor) {
  struct Case {
    const char* name;
    // Order counts: wayland before xcb gives "WAYLAND_DISPLAY=nowhere or DISPLAY=:917". The same
    // plugin held twice still names its place once.
    std::vector<HeldMessage> held;
    // The option hides DISPLAY rather than joining it: with :5 and :917 both given, only :5 is
    // named.
    DisplayNames names;  // the -display option, DISPLAY, WAYLAND_DISPLAY
    QString reason;
  };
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
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the streamed name tells
  // which case failed.
  for (const Case& c : cases) EXPECT_EQ(NoWindowReason(c.held, c.names), c.reason) << c.name;
}

// What the process is asked to run on, refused before Qt opens anything where it is not made
// for: Qt's own reading of the names (any case, options after a colon, a list by semicolons, the
// option over the variable).
TEST(WindowSystemRefusal, OnlyX11WaylandAndOffscreenAndNoInputPlugins) {
  struct Case {
    const char* name;
    // In order: the platform by option, the input plugins by option, the platform by variable, the
    // input plugins by variable, and the text of QT_SCALE_FACTOR.
    WindowSystemAsked asked;
    QString refusal;  // empty: goes on
  };
  // Shared by four cases, which shows what does not alter the line: options after the colon are
  // dropped, and one platform outside the accepted ones is enough to refuse a list, even behind
  // xcb.
  const QString vnc = "it runs on X11 (xcb) or Wayland, not on Qt's \"vnc\" platform";
  // A plugin list is split at commas and the refusal names its first entry without options:
  // "evdevmouse:/dev/input/event0,tuiotouch" gives "evdevmouse", while "," names no plugin and
  // goes on. For the scale, "large" is no number and goes on, but "nan" and "inf" do read as
  // numbers and are refused along with 0 and -2. A scale of 0.5 is accepted.
  const Case cases[] = {
      {"NothingAsked", {}, ""},
      {"X11", {"", {}, "xcb", "", ""}, ""},
      {"X11WithItsOptions", {"", {}, "xcb:nograb", "", ""}, ""},
      {"X11InCapitals", {"", {}, "XCB", "", ""}, ""},
      {"Wayland", {"", {}, "wayland", "", ""}, ""},
      {"WaylandEgl", {"", {}, "wayland-egl", "", ""}, ""},
      {"WaylandThenX11", {"", {}, "wayland;xcb", "", ""}, ""},
      {"Offscreen", {"offscreen", {}, "", "", ""}, ""},
      {"EmptyEntriesInAList", {"", {}, ";xcb;", "", ""}, ""},
      {"Vnc", {"", {}, "vnc", "", ""}, vnc},
      {"VncWithItsOptions", {"", {}, "vnc:size=800x600", "", ""}, vnc},
      {"VncAfterX11", {"", {}, "xcb;vnc", "", ""}, vnc},
      {"VncByTheOption", {"vnc", {}, "xcb", "", ""}, vnc},
      {"TheOptionOverTheVariable", {"xcb", {}, "vnc", "", ""}, ""},
      {"Framebuffer",
       {"", {}, "linuxfb:fb=/dev/fb0", "", ""},
       "it runs on X11 (xcb) or Wayland, not on Qt's \"linuxfb\" platform"},
      {"NoSuchPlatform",
       {"nosuchplatform", {}, "", "", ""},
       "it runs on X11 (xcb) or Wayland, not on Qt's \"nosuchplatform\" platform"},
      {"PluginByOption",
       {"", {"tuiotouch"}, "", "", ""},
       "it takes its input from the window system, not from Qt's \"tuiotouch\" plugin"},
      {"PluginsByVariable",
       {"", {}, "", "evdevmouse:/dev/input/event0,tuiotouch", ""},
       "it takes its input from the window system, not from Qt's \"evdevmouse\" plugin"},
      {"NoPluginInTheList", {"", {}, "", ",", ""}, ""},
      {"Scale", {"", {}, "", "", "1.5"}, ""},
      {"ScaleBelowOne", {"", {}, "", "", "0.5"}, ""},
      {"ScaleQtCannotRead", {"", {}, "", "", "large"}, ""},
      {"ScaleOfZero",
       {"", {}, "", "", "0"},
       "QT_SCALE_FACTOR=0 is no scale: it takes a number above 0"},
      {"NegativeScale",
       {"", {}, "", "", "-2"},
       "QT_SCALE_FACTOR=-2 is no scale: it takes a number above 0"},
      {"ScaleNotANumber",
       {"", {}, "", "", "nan"},
       "QT_SCALE_FACTOR=nan is no scale: it takes a number above 0"},
      {"InfiniteScale",
       {"", {}, "", "", "inf"},
       "QT_SCALE_FACTOR=inf is no scale: it takes a number above 0"},
  };
  // A null QString equals an empty one, so either form counts as going on.
  for (const Case& c : cases) EXPECT_EQ(WindowSystemRefusal(c.asked), c.refusal) << c.name;
}

// A window larger than the screen both ways is refused only where a scale above one made it so: at
// one, or too tall or too wide alone, the screen shows what fits.
TEST(ScaleRefusal, AWindowLargerThanTheScreenAtAScaleAboveOne) {
  struct Case {
    const char* name;
    // Both sizes are already in the same unit, so they are compared as they stand; the scale is
    // used to decide whether it is to blame and to work out the pixels shown in the refusal.
    QSize window, screen;  // device-independent pixels
    double scale;
    // Each entry is a whole NAME=value and is repeated word for word in the refusal. Two are
    // joined by "and" and take "make" instead of "makes"; with none, the scale is put down to the
    // desktop.
    QStringList variables;
    QString refusal;
  };
  const QSize window(422, 569);
  // BothWays: 422 > 421 and 569 > 512 at 1.5, so it is refused, showing 422 * 1.5 = 633 and 569 *
  // 1.5 = 853.5, rounded to 854. An equal side counts as fitting, as in AsWideAsTheScreen. A side
  // of 56900 pixels is still shown, but at 1000 * 1000 the figures are left out, as they are for
  // 1e9 and infinity, where the product would not fit an int.
  const Case cases[] = {
      {"FitsAtOne", window, {1024, 768}, 1, {}, ""},
      {"SmallScreenAtOne", window, {320, 240}, 1, {}, ""},
      {"FitsAtTwo", window, {800, 700}, 2, {"QT_SCALE_FACTOR=2"}, ""},
      {"JustFits", window, {422, 569}, 2, {}, ""},
      {"TooTallAlone", window, {910, 512}, 1.5, {"QT_SCALE_FACTOR=1.5"}, ""},
      {"TooWideAlone", window, {421, 600}, 2, {}, ""},
      {"AsWideAsTheScreen", window, {422, 500}, 2, {}, ""},
      {"AsTallAsTheScreen", window, {400, 569}, 2, {}, ""},
      {"BothWays",
       window,
       {421, 512},
       1.5,
       {"QT_SCALE_FACTOR=1.5"},
       "QT_SCALE_FACTOR=1.5 makes its window 633x854 pixels, larger than the screen"},
      {"BothWaysByTheDesktop",
       window,
       {400, 500},
       2,
       {},
       "the desktop's scale of 2 makes its window 844x1138 pixels, larger than the screen"},
      {"TwoVariables",
       window,
       {10, 8},
       100,
       {"QT_SCALE_FACTOR=10", "QT_SCREEN_SCALE_FACTORS=10"},
       "QT_SCALE_FACTOR=10 and QT_SCREEN_SCALE_FACTORS=10 make its window 42200x56900 pixels, "
       "larger than the screen"},
      {"AMillionPixelsWide",
       {1000, 500},
       {100, 100},
       1000,
       {"QT_SCALE_FACTOR=1000"},
       "QT_SCALE_FACTOR=1000 makes its window larger than the screen"},
      {"AMillionPixelsTall",
       {500, 1000},
       {100, 100},
       1000,
       {"QT_SCALE_FACTOR=1000"},
       "QT_SCALE_FACTOR=1000 makes its window larger than the screen"},
      {"BeyondCounting",
       window,
       {0, 0},
       1e9,
       {"QT_SCALE_FACTOR=1e9"},
       "QT_SCALE_FACTOR=1e9 makes its window larger than the screen"},
      {"Infinite",
       window,
       {0, 0},
       std::numeric_limits<double>::infinity(),
       {"QT_SCREEN_SCALE_FACTORS=inf"},
       "QT_SCREEN_SCALE_FACTORS=inf makes its window larger than the screen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleRefusal(c.window, c.screen, c.scale, c.variables), c.refusal) << c.name;
  }
}

// Qt's X11 backing store draws on 15, 16, 24, 30 and 32 bits a pixel; on fewer it draws nothing.
TEST(DepthRefusal, ScreensOfFewerThanFifteenBits) {
  struct Case {
    int depth;
    QString refusal;
  };
  // The limit lies between 14 and 15. The wording stays "bits" even for a depth of 1.
  const Case cases[] = {
      {1, "the screen's depth is 1 bits, and Qt draws on 15 bits or more"},
      {8, "the screen's depth is 8 bits, and Qt draws on 15 bits or more"},
      {14, "the screen's depth is 14 bits, and Qt draws on 15 bits or more"},
      {15, ""},
      {16, ""},
      {24, ""},
      {30, ""},
      {32, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DepthRefusal(c.depth), c.refusal) << c.depth;
}

// Qt hands a filter each X event as the X server sent it: a DestroyNotify names the window
// destroyed at byte 8, the window told of it at byte 4.
TEST(WindowDestroyed, OnlyTheWindowsOwnDestroyNotify) {
  struct Case {
    const char* name;
    // The first byte of an X event. The X server sets its top bit on events another client sent,
    // so 17 | 0x80 = 145 must still be read as 17, DestroyNotify.
    unsigned char code;
    // A window can be told of the end of another one, such as a child, so a match at byte 4 alone
    // must not count: told 0x200006 with destroyed 0x200009 expects false.
    quint32 told, destroyed;
    bool gone;
  };
  const Case cases[] = {
      {"ItsOwn", 17, 0x200006, 0x200006, true},
      {"SentByAClient", 17 | 0x80, 0x200006, 0x200006, true},
      {"AnotherWindow", 17, 0x200006, 0x200009, false},
      {"ToldOfAnother", 17, 0x200006, 0x400001, false},
      {"UnmapNotify", 18, 0x200006, 0x200006, false},
      {"KeyPress", 2, 0x200006, 0x200006, false},
  };
  for (const Case& c : cases) {
    // An X event is 32 bytes. The initializer sets the code in byte 0 and zeroes the rest.
    unsigned char event[32] = {c.code};
    // memcpy writes the ids in the machine's own byte order, without needing the byte array to be
    // aligned for a quint32.
    std::memcpy(event + 4, &c.told, 4);
    std::memcpy(event + 8, &c.destroyed, 4);
    EXPECT_EQ(TellsWindowDestroyed(event, 0x200006), c.gone) << c.name;
  }
}

// Once the window system opens, what Qt said meanwhile goes out as it came, once, and what it says
// afterwards goes out at once.
TEST(HeldQtMessages, GoOutOnceWhenTheWindowSystemOpens) {
  // The capture starts before the hold, so a message that slipped through would show up in
  // whileHeld. Each capture is ended before the next begins, because googletest allows one on
  // stderr at a time.
  testing::internal::CaptureStderr();
  HoldQtMessages({});
  qWarning("first held");
  const std::string whileHeld = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  ReleaseQtMessages();
  // Said after the release, so the expected text checks both that it is no longer held and that it
  // follows the older message.
  qWarning("after");
  const std::string released = testing::internal::GetCapturedStderr();
  EXPECT_EQ(whileHeld, "");
  EXPECT_EQ(released, "first held\nafter\n");

  // A second round in the same process: had the first release left its message behind, "first
  // held" would come out again here.
  HoldQtMessages({});
  qWarning("second held");
  testing::internal::CaptureStderr();
  ReleaseQtMessages();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "second held\n");
}

// A held message goes out as it would have gone out at once, with where it was said for a message
// pattern that shows it, and a message from a Qt built without saying so as it says it.
TEST(HeldQtMessages, GoOutAsTheyWouldHaveGoneOut) {
  // The pattern prints each piece of context, so one lost while a message is held changes the
  // output.
  qSetMessagePattern("%{type} %{category} %{file}:%{line} %{function}: %{message}");
  const auto say = [] {
    // The second logger carries no file or function, only null pointers. Holding has to keep them
    // null, since Qt may print a null file differently from an empty one.
    QMessageLogger("held.cpp", 42, "void Held()", "bodymeasures.held").info("with its place");
    QMessageLogger().critical("without");
  };
  testing::internal::CaptureStderr();
  say();
  // The reference text, taken while nothing is held; the same two messages are then said again
  // under a hold.
  const std::string atOnce = testing::internal::GetCapturedStderr();
  HoldQtMessages({});
  say();
  testing::internal::CaptureStderr();
  ReleaseQtMessages();
  const std::string released = testing::internal::GetCapturedStderr();
  // The pattern belongs to the whole process and would carry over into later tests. It is replaced
  // only after the release, as a message formatted on its way out takes the pattern set at that
  // moment.
  qSetMessagePattern({});
  EXPECT_EQ(released, atOnce);
  // Comparing the two outputs alone would also pass if both were empty, so the first line is
  // pinned too. Qt shortens "void Held()" to "Held" for %{function}.
  EXPECT_EQ(atOnce.substr(0, atOnce.find('\n')),
            "info bodymeasures.held held.cpp:42 Held: with its place");
}

}  // namespace
}  // namespace bodymeasures
