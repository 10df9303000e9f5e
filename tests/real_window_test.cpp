// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program in a real X window (run under Xvfb): its window is mapped at its place and
// size, a typed weight and height and a click give a result, and Exit and the close box end it
// with status 0. Screenshots go into the build tree.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/x_session.h"

// POSIX leaves this declaration to the program. It is handed to the child so that the platform set
// in SetUp reaches it.
extern char** environ;

namespace bodymeasures {
namespace {

// The client area in pixels, as the layout gives it in twips.
constexpr int kLeft = 203, kTop = 83, kWidth = 422, kHeight = 569;
// Counted from the window's own corner, as Grab's images are, whereas kLeft and kTop are places on
// the screen.
constexpr Point kAnswerBoxCorner{180, 356};

// Each test gets its own program process and its own connection to the X server. SetUp leaves a
// window that has been mapped and painted, and the tests drive it through X events and read it
// back as pixels. An end of the program is recorded in exitStatus, which also tells TearDown
// whether there is still a process to stop.
class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server: run this test under xvfb-run";
    // Has to come before the spawn, as the child receives the environment as it is at that moment.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    char* argv[] = {const_cast<char*>(BODY_PROGRAM), nullptr};
    // posix_spawn returns the error number itself, so 0 is the only success.
    ASSERT_EQ(posix_spawn(&pid, BODY_PROGRAM, nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
          const std::vector<Window> windows = ProgramWindows(display);
          if (!windows.empty()) window = windows.front();
          return window.has_value();
        },
        20s))
        << "the program's window was never mapped";
    // A mapped window may not have been painted yet. Content counts as shown once the area has
    // more than one colour.
    ASSERT_TRUE(WaitFor([&] { return !Uniform(Grab(), QRect(0, 0, kWidth, kHeight)); }, 20s))
        << "the window never showed its content";
  }

  void TearDown() override {
    // TearDown also runs when SetUp failed halfway. With pid still 0, kill would signal the test's
    // own process group. Once exitStatus is set the child has been reaped, and its number may
    // belong to another process. The comma keeps both calls under the one condition.
    if (pid > 0 && !exitStatus) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (display) XCloseDisplay(display);
  }

  QImage Grab() {
    XImage* image = XGetImage(display, *window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    // A failed grab becomes a null image, which Uniform takes for blank, so a waiting loop simply
    // tries again.
    if (!image) return {};
    QImage copy(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) copy.setPixel(x, y, XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return copy;
  }

  static bool Uniform(const QImage& image, const QRect& area) {
    if (image.isNull()) return true;
    // bottom() and right() of a QRect are the last row and column inside it, hence the <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixel(x, y) != image.pixel(area.topLeft())) return false;
      }
    }
    return true;
  }

  bool Ended() {
    int status = 0;
    // With WNOHANG the call returns 0 while the program still runs. The first success reaps the
    // child, so a later call finds nothing and returns false; the status has to be kept here.
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    exitStatus = status;
    return true;
  }

  void Save(const QImage& image, const char* name) {
    image.save(QString(BODY_SCREENSHOT_DIR "/") + name);
  }

  Display* display = nullptr;
  pid_t pid = 0;
  std::optional<Window> window;
  std::optional<int> exitStatus;
};

TEST_F(RealWindowTest, OpensAtItsPlaceAndSizeAndWorksUntilExit) {
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, *window, &attributes));
  Window child;
  int x = 0, y = 0;
  // The attributes give a position relative to the parent window, which need not be the root, so
  // the corner is translated to screen coordinates.
  XTranslateCoordinates(display, *window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  EXPECT_EQ(QRect(x, y, attributes.width, attributes.height), QRect(kLeft, kTop, kWidth, kHeight));
  Save(Grab(), "real_window.png");

  // A patch of 30 by 10 pixels inside the answer box. It is of one colour while the box is empty,
  // and the digits of a result break that up.
  const QRect answer(kAnswerBoxCorner.x, kAnswerBoxCorner.y, 30, 10);
  EXPECT_TRUE(Uniform(Grab(), answer));
  Click(display, *window, kWeightBox);
  Type(display, {"7", "0"});
  Click(display, *window, kHeightBox);
  Type(display, {"1", "period", "7", "5"});
  Click(display, *window, kDisplayBmi);
  // The program handles the events in its own time, so the result is waited for rather than read
  // once.
  EXPECT_TRUE(WaitFor([&] { return !Uniform(Grab(), answer); }, 5s)) << "no index was shown";
  Save(Grab(), "real_window_result.png");

  Click(display, *window, kExit);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 10s)) << "Exit did not end the program";
  // WEXITSTATUS means something only after a normal exit. A program killed by a signal fails here
  // first.
  EXPECT_TRUE(WIFEXITED(*exitStatus));
  EXPECT_EQ(WEXITSTATUS(*exitStatus), 0);
}

TEST_F(RealWindowTest, TheCloseBoxEndsTheProgram) {
  Close(display, *window);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 10s)) << "closing the window did not end it";
  EXPECT_TRUE(WIFEXITED(*exitStatus));
  EXPECT_EQ(WEXITSTATUS(*exitStatus), 0);
}

}  // namespace
}  // namespace bodymeasures
