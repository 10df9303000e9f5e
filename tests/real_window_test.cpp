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

// Xlib's macros (None, Status, Bool) clash with names in the headers above, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
constexpr const char* kTitle = "Body Mass Index Calculator";

// The client area in pixels, as the layout gives it in twips.
constexpr int kLeft = 203, kTop = 83, kWidth = 422, kHeight = 569;

struct Point {
  int x, y;
};
// Centres of controls, in window coordinates.
constexpr Point kWeightBox{172, 49}, kHeightBox{172, 89}, kDisplayBmi{56, 548}, kExit{340, 548};
constexpr Point kAnswerBoxCorner{180, 356};

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 20s) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(20ms)) {
    if (condition()) return true;
  }
  return false;
}

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server: run this test under xvfb-run";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    char* argv[] = {const_cast<char*>(BODY_PROGRAM), nullptr};
    ASSERT_EQ(posix_spawn(&pid, BODY_PROGRAM, nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindow()).has_value(); }))
        << "the program's window was never mapped";
    ASSERT_TRUE(WaitFor([&] { return !Uniform(Grab(), QRect(0, 0, kWidth, kHeight)); }))
        << "the window never showed its content";
  }

  void TearDown() override {
    if (pid > 0 && !exitStatus) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (display) XCloseDisplay(display);
  }

  std::optional<Window> FindWindow() {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display, children[i], &name) && name == std::string(kTitle) &&
          XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
  }

  QImage Grab() {
    XImage* image = XGetImage(display, *window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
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
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixel(x, y) != image.pixel(area.topLeft())) return false;
      }
    }
    return true;
  }

  void Click(Point at) {
    XTestFakeMotionEvent(display, -1, kLeft + at.x, kTop + at.y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    std::this_thread::sleep_for(100ms);
  }

  void Type(const char* keysyms[]) {
    for (; *keysyms; ++keysyms) {
      const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(*keysyms));
      XTestFakeKeyEvent(display, key, True, 0);
      XTestFakeKeyEvent(display, key, False, 0);
    }
    XFlush(display);
    std::this_thread::sleep_for(100ms);
  }

  bool Ended() {
    int status = 0;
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
  XTranslateCoordinates(display, *window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  EXPECT_EQ(QRect(x, y, attributes.width, attributes.height), QRect(kLeft, kTop, kWidth, kHeight));
  Save(Grab(), "real_window.png");

  const QRect answer(kAnswerBoxCorner.x, kAnswerBoxCorner.y, 30, 10);
  EXPECT_TRUE(Uniform(Grab(), answer));
  Click(kWeightBox);
  const char* weight[] = {"7", "0", nullptr};
  Type(weight);
  Click(kHeightBox);
  const char* height[] = {"1", "period", "7", "5", nullptr};
  Type(height);
  Click(kDisplayBmi);
  EXPECT_TRUE(WaitFor([&] { return !Uniform(Grab(), answer); }, 5s)) << "no index was shown";
  Save(Grab(), "real_window_result.png");

  Click(kExit);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 10s)) << "Exit did not end the program";
  EXPECT_TRUE(WIFEXITED(*exitStatus));
  EXPECT_EQ(WEXITSTATUS(*exitStatus), 0);
}

TEST_F(RealWindowTest, TheCloseBoxEndsTheProgram) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = *window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, *window, False, NoEventMask, &event);
  XFlush(display);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 10s)) << "closing the window did not end it";
  EXPECT_TRUE(WIFEXITED(*exitStatus));
  EXPECT_EQ(WEXITSTATUS(*exitStatus), 0);
}

}  // namespace
