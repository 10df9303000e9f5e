// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program in a real X window (run under Xvfb): its window is mapped at its place and
// size, a typed weight and height and a click give a result, each button pressed from the keyboard
// with Space, Return or the keypad's Enter does what a click does, Return in a text box starts
// nothing, and Exit and the close box end it with status 0. Screenshots go into the build tree.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <cctype>
#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/x_session.h"

extern char** environ;

namespace bodymeasures {
namespace {

constexpr int kWidth = kClientPixels.width(), kHeight = kClientPixels.height();
// Inside the index's box, clear of its frame and of where its text begins.
const QRect kAnswerInside = PlacedPixels("txtAnswer").value().adjusted(4, 4, -7, -5);

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server: run this test under xvfb-run";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    char* argv[] = {const_cast<char*>(BODY_PROGRAM), nullptr};
    ASSERT_EQ(posix_spawn(&pid, BODY_PROGRAM, nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
          const std::vector<Window> windows = ProgramWindows(display);
          if (!windows.empty()) window = windows.front();
          return window.has_value();
        },
        20s))
        << "the program's window was never mapped";
    ASSERT_TRUE(WaitFor([&] { return !Uniform(Grab(), QRect(0, 0, kWidth, kHeight)); }, 20s))
        << "the window never showed its content";
  }

  void TearDown() override {
    if (pid > 0 && !exitStatus) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (display) XCloseDisplay(display);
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
  EXPECT_EQ(QRect(x, y, attributes.width, attributes.height), kClientPixels);
  // The window manager is told the one size it takes, so it offers no resizing.
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display, *window, &hints, &supplied));
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(QSize(hints.min_width, hints.min_height), QSize(kWidth, kHeight));
  EXPECT_EQ(QSize(hints.max_width, hints.max_height), QSize(kWidth, kHeight));
  Save(Grab(), "real_window.png");

  EXPECT_TRUE(Uniform(Grab(), kAnswerInside));
  Click(display, *window, kWeightBox);
  Type(display, {"7", "0"});
  Click(display, *window, kHeightBox);
  Type(display, {"1", "period", "7", "5"});
  Click(display, *window, kDisplayBmi);
  EXPECT_TRUE(WaitFor([&] { return !Uniform(Grab(), kAnswerInside); }, 20s))
      << "no index was shown";
  Save(Grab(), "real_window_result.png");

  Click(display, *window, kExit);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 30s)) << "Exit did not end the program";
  EXPECT_TRUE(WIFEXITED(*exitStatus));
  EXPECT_EQ(WEXITSTATUS(*exitStatus), 0);
}

// Each button, reached with Tab or Shift+Tab from the control beside it in the tab order and
// pressed with a key, or clicked.
struct Way {
  const char* name;
  const char* key;  // nullptr: a click
};
struct ButtonPlace {
  Point at;
  Point neighbour;       // a box the button follows or precedes in the tab order
  bool neighbourBefore;  // Tab from it, else Shift+Tab
};
const ButtonPlace kBmiButton{kDisplayBmi, kAnswerBox, true},
    kCategoryButton{kDisplayCategory, kRatioBox, false}, kResetButton{kReset, kCategoryBox, true},
    kExitButton{kExit, kPicture, false};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

class PressTest : public RealWindowTest, public ::testing::WithParamInterface<Way> {
 protected:
  void Press(const ButtonPlace& button) {
    const Way& way = GetParam();
    if (!way.key) return Click(display, *window, button.at);
    Click(display, *window, button.neighbour);
    if (button.neighbourBefore) {
      Type(display, {"Tab"});
    } else {
      TypeWith(display, "Shift_L", "Tab");
    }
    Type(display, {way.key});
  }
};

TEST_P(PressTest, EveryButtonDoesWhatAClickDoes) {
  Click(display, *window, kWeightBox);
  Type(display, {"7", "0"});
  Click(display, *window, kHeightBox);
  Type(display, {"1", "period", "7", "5"});
  ASSERT_TRUE(Uniform(Grab(), kAnswerInside));

  Press(kBmiButton);
  EXPECT_TRUE(WaitFor([&] { return !Uniform(Grab(), kAnswerInside); }, 20s))
      << "Display BMI showed no index";
  // With no waist, Display weight category asks for one.
  Press(kCategoryButton);
  std::vector<Window> windows;
  EXPECT_TRUE(WaitFor([&] { return (windows = ProgramWindows(display)).size() == 2; }, 20s))
      << "Display weight category showed no message";
  for (Window shown : windows) {
    if (shown != *window) Close(display, shown);
  }
  EXPECT_TRUE(WaitFor([&] { return ProgramWindows(display).size() == 1; }, 20s));
  Press(kResetButton);
  EXPECT_TRUE(WaitFor([&] { return Uniform(Grab(), kAnswerInside); }, 20s))
      << "Reset left the index";

  Press(kExitButton);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 30s)) << "Exit did not end the program";
  EXPECT_TRUE(WIFEXITED(*exitStatus));
  EXPECT_EQ(WEXITSTATUS(*exitStatus), 0);
}

INSTANTIATE_TEST_SUITE_P(EachWay, PressTest,
                         ::testing::Values(Way{"Click", nullptr}, Way{"Space", "space"},
                                           Way{"Return", "Return"}, Way{"KeypadEnter", "KP_Enter"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With every box empty each button would show something: a message, or the end of the program.
TEST_F(RealWindowTest, ReturnInATextBoxStartsNothing) {
  for (const Point box : {kWeightBox, kHeightBox, kWaistBox, kHipBox}) {
    for (const char* key : {"Return", "KP_Enter"}) {
      SCOPED_TRACE(std::string(key) + " in the box at " + std::to_string(box.y));
      Click(display, *window, box);
      Type(display, {key});
      EXPECT_FALSE(Ended()) << "the program ended";
      ASSERT_EQ(ProgramWindows(display).size(), 1u) << "a message was shown";
      EXPECT_TRUE(Uniform(Grab(), kAnswerInside)) << "a result was shown";
    }
  }
}

// A started window has loaded the faces its controls draw with, the layout's or their Liberation
// substitutes, and not the desktop's own too: nothing at start is drawn in that.
TEST_F(RealWindowTest, AtStartOnlyTheFacesOfTheControlsAreLoaded) {
  const std::set<std::string> layoutFaces = {
      "liberationsans-regular.ttf", "liberationsansnarrow-regular.ttf", "arial.ttf", "arialn.ttf"};
  std::set<std::string> faces;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    std::string name = line.substr(line.find_last_of('/') + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* ending : {".ttf", ".otf", ".pfb", ".pcf", ".pcf.gz"}) {
      if (name.ends_with(ending)) faces.insert(name);
    }
  }
  EXPECT_FALSE(faces.empty()) << "no font file is open";
  for (const std::string& face : faces) EXPECT_TRUE(layoutFaces.contains(face)) << face;
}

TEST_F(RealWindowTest, TheCloseBoxEndsTheProgram) {
  Close(display, *window);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 30s)) << "closing the window did not end it";
  EXPECT_TRUE(WIFEXITED(*exitStatus));
  EXPECT_EQ(WEXITSTATUS(*exitStatus), 0);
}

}  // namespace
}  // namespace bodymeasures
