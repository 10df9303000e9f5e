// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program in a real X window (run under Xvfb): its window is mapped at its place and
// size, a typed weight and height and a click give a result, each button pressed from the keyboard
// with Space, Return or the keypad's Enter does what a click does, Return in a text box starts
// nothing, a paste from a clipboard owner that hangs (before its answer or after, or while another
// paste waits) leaves the window answering and the box as it was while one that answers pastes as
// ever (and Qt's own paste goes ahead where the program has no X connection of its own to ask
// from), what the window selects or cuts it pastes elsewhere, and Exit and the close box end it
// with status 0.
// Screenshots go into the build tree.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/x_session.h"

// After x_session.h, which includes Xlib first.
#include <X11/Xatom.h>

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

// How a client of the test's own that owns a selection takes the questions it is asked: a hung one
// never reads its connection, as a program stopped with SIGSTOP after its copy; the others read
// each question on a thread of their own and answer it at once, hold the answer until they are
// set to answer, or never answer, as one that hangs after it has answered.
enum class Owner { hung, answering, holding, silent };

// Such a client, owning the clipboard, the selection (PRIMARY) or both, and serving its text whole
// in one property.
class SelectionOwner {
 public:
  enum Owns { clipboard = 1, primary = 2, both = 3 };

  SelectionOwner(Owner how, std::string text, Owns owns = both)
      : text_(std::move(text)), owns_(owns), how_(how) {
    display_ = XOpenDisplay(nullptr);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    for (Atom selection : Selections())
      XSetSelectionOwner(display_, selection, window_, CurrentTime);
    XSync(display_, False);
    // Asked before the server starts: Xlib's connection serves one thread at a time, and a question
    // of this thread's beside the server's reading could take the request the server waits for.
    owned_ = true;
    for (Atom selection : Selections())
      owned_ &= XGetSelectionOwner(display_, selection) == window_;
    if (how != Owner::hung) server_ = std::thread([this] { Serve(); });
  }
  ~SelectionOwner() {
    stop_ = true;
    if (server_.joinable()) server_.join();
    XCloseDisplay(display_);
  }
  bool Owned() const { return owned_; }
  // From now on, and for a held question too.
  void Become(Owner how) { how_ = how; }
  // The questions read so far, and those of them for the text rather than the list of targets: a
  // paste asks for the list first, and for the text only once the list has come.
  int Asked() const { return asked_; }
  int AskedForText() const { return askedForText_; }

 private:
  std::vector<Atom> Selections() {
    std::vector<Atom> selections;
    if (owns_ & clipboard) selections.push_back(XInternAtom(display_, "CLIPBOARD", False));
    if (owns_ & primary) selections.push_back(XA_PRIMARY);
    return selections;
  }

  void Serve() {
    pollfd readable{ConnectionNumber(display_), POLLIN, 0};
    std::vector<XSelectionRequestEvent> held;
    while (!stop_) {
      if (how_ == Owner::answering) {
        for (const XSelectionRequestEvent& request : held) Answer(request);
        held.clear();
      }
      if (!XPending(display_)) {
        poll(&readable, 1, 50);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != SelectionRequest) continue;
      ++asked_;
      if (event.xselectionrequest.target != XInternAtom(display_, "TARGETS", False))
        ++askedForText_;
      if (how_ == Owner::answering) Answer(event.xselectionrequest);
      if (how_ == Owner::holding) held.push_back(event.xselectionrequest);
    }
  }

  void Answer(const XSelectionRequestEvent& request) {
    const Atom targets = XInternAtom(display_, "TARGETS", False),
               utf8 = XInternAtom(display_, "UTF8_STRING", False);
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    answer.property = request.property;
    if (request.target == targets) {
      const Atom offered[] = {targets, utf8, XA_STRING};
      XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
    } else if (request.target == utf8 || request.target == XA_STRING) {
      XChangeProperty(display_, request.requestor, request.property, request.target, 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(text_.data()),
                      static_cast<int>(text_.size()));
    } else {
      answer.property = 0;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
    XFlush(display_);
  }

  std::string text_;
  Owns owns_;
  Display* display_;
  Window window_;
  bool owned_ = false;
  std::thread server_;
  std::atomic<bool> stop_ = false;
  std::atomic<Owner> how_;
  std::atomic<int> asked_ = 0, askedForText_ = 0;
};

// Each way a box pastes: its Paste keys (Ctrl+Shift+Insert pastes the selection on X11, as the
// middle click does; the others the clipboard), its context menu's Paste (reached by its mnemonic
// once the menu shows) and the middle click.
enum class PasteWay { controlV, shiftInsert, controlShiftInsert, menu, middleClick };
struct PasteCase {
  const char* name;
  PasteWay way;
  Owner clipboard, primary;
};

void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }

// QLineEdit's maxLength, which the window leaves as Qt sets it.
constexpr std::size_t kBoxLimit = 32767;

// A text far over that limit, of digits that show where a cut falls.
std::string Megabyte() {
  std::string megabyte(1 << 20, '0');
  for (std::size_t i = 0; i < megabyte.size(); ++i) megabyte[i] = static_cast<char>('0' + i % 10);
  return megabyte;
}

class PasteTest : public RealWindowTest {
 protected:
  void Paste(PasteWay way, Point box) {
    switch (way) {
      case PasteWay::controlV:
        return TypeWith(display, "Control_L", "v");
      case PasteWay::shiftInsert:
        return TypeWith(display, "Shift_L", "Insert");
      case PasteWay::controlShiftInsert: {
        const KeyCode control = XKeysymToKeycode(display, XStringToKeysym("Control_L"));
        XTestFakeKeyEvent(display, control, True, 0);
        TypeWith(display, "Shift_L", "Insert");
        XTestFakeKeyEvent(display, control, False, 0);
        XFlush(display);
        return;
      }
      case PasteWay::menu:
        OpenMenu(box);
        Type(display, {"p"});
        // Where the menu's Paste was disabled, it is still open.
        if (MenuShown()) Type(display, {"Escape"});
        return;
      case PasteWay::middleClick:
        return Press(box, 2);
    }
  }

  void OpenMenu(Point box) {
    Press(box, 3);
    // Qt's own menu asks the clipboard before it shows.
    EXPECT_TRUE(Answers()) << "the window did not answer while its menu was on its way";
    ASSERT_TRUE(WaitFor([&] { return MenuShown(); }, 20s)) << "no context menu showed";
  }

  void Press(Point at, unsigned button) {
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(display, *window, DefaultRootWindow(display), at.x, at.y, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, button, True, 0);
    XTestFakeButtonEvent(display, button, False, 0);
    XFlush(display);
    std::this_thread::sleep_for(200ms);
  }

  // The left button held down from one end of a box to the other, as a user selects its text.
  void Drag(const char* box) {
    const QRect place = PlacedPixels(box).value();
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(display, *window, DefaultRootWindow(display), place.left() + 2,
                          place.center().y(), &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeMotionEvent(display, -1, x + place.width() - 4, y, 50);
    XTestFakeButtonEvent(display, 1, False, 50);
    XFlush(display);
    std::this_thread::sleep_for(200ms);
  }

  // A popup of the program's mapped, as a menu is: a window the window manager does not frame,
  // other than a tooltip, which Qt names so.
  bool MenuShown() {
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
               tooltip = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !shown; ++i) {
      XWindowAttributes attributes;
      Atom actual = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* value = nullptr;
      if (children[i] != *window && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable && attributes.override_redirect &&
          XGetWindowProperty(display, children[i], type, 0, 8, False, XA_ATOM, &actual, &format,
                             &items, &after, &value) == Success &&
          value) {
        shown = items > 0 && reinterpret_cast<Atom*>(value)[0] != tooltip;
      }
      if (value) XFree(value);
    }
    if (children) XFree(children);
    return shown;
  }

  // The window manager's ping, which Qt answers on the window's own thread, sent back to the root,
  // within `limit`: Qt's own paste from an owner that hangs held that thread 5 s a question.
  bool Answers(std::chrono::seconds limit = 5s) {
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False),
               ping = XInternAtom(display, "_NET_WM_PING", False);
    const long stamp = ++pings_;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(*window);
    XSendEvent(display, *window, False, NoEventMask, &event);
    XFlush(display);
    return WaitFor(
        [&] {
          XEvent reply;
          while (XCheckTypedEvent(display, ClientMessage, &reply)) {
            if (reply.xclient.message_type == protocols &&
                static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                reply.xclient.data.l[1] == stamp) {
              return true;
            }
          }
          return false;
        },
        limit);
  }

  // The box's whole text, as its Copy puts it on the clipboard and the program then serves it. The
  // reader holds the clipboard until the program takes it, so that a slow Copy (as under
  // emulation) is waited for, not read from the owner before it.
  std::optional<std::string> TextOf(Point box) {
    const Window reader =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False),
               utf8 = XInternAtom(display, "UTF8_STRING", False),
               property = XInternAtom(display, "BOX_TEXT", False);
    XSetSelectionOwner(display, clipboard, reader, CurrentTime);
    Click(display, *window, box);
    TypeWith(display, "Control_L", "a");
    TypeWith(display, "Control_L", "c");
    const bool copied =
        WaitFor([&] { return XGetSelectionOwner(display, clipboard) != reader; }, 30s);
    XConvertSelection(display, clipboard, utf8, property, reader, CurrentTime);
    XFlush(display);
    XEvent notify;
    const bool answered =
        copied &&
        WaitFor([&] { return XCheckTypedWindowEvent(display, reader, SelectionNotify, &notify); },
                10s);
    std::optional<std::string> text;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (answered && notify.xselection.property == property &&
        XGetWindowProperty(display, reader, property, 0, 1 << 24, True, AnyPropertyType, &type,
                           &format, &items, &after, &value) == Success &&
        type == utf8) {
      text = std::string(reinterpret_cast<char*>(value), items);
    }
    if (value) XFree(value);
    XDestroyWindow(display, reader);
    return text;
  }

  // An owner's megabyte, pasted into the box and cut at its limit. It comes in pieces, each a round
  // trip to the owner; under the sanitizers on loaded cores that takes seconds, and the window
  // answers once it has it all.
  void ExpectPasted(Point box, const std::string& megabyte) {
    EXPECT_TRUE(Answers(60s)) << "the window did not answer after the paste";
    const std::optional<std::string> pasted = TextOf(box);
    ASSERT_TRUE(pasted) << "the box's text could not be read";
    EXPECT_EQ(pasted->size(), kBoxLimit);
    EXPECT_TRUE(*pasted == megabyte.substr(0, kBoxLimit)) << "the box holds another text";
  }

  long pings_ = 0;
};

class EachPasteTest : public PasteTest, public ::testing::WithParamInterface<PasteCase> {};

// The owner is asked on the program's own connection while the window goes on answering: the
// window answers a ping while the owner hangs, and again once the paste has been given up (Qt's
// own paste waits 15 s); the box keeps what was typed. An owner that answers has its text pasted,
// a megabyte cut at the box's limit. Each way asks the owner of what it pastes, not the other's.
TEST_P(EachPasteTest, AHungOwnerLeavesTheWindowAnsweringAnAnsweringOnePastes) {
  const PasteCase& c = GetParam();
  const bool selection = c.way == PasteWay::controlShiftInsert || c.way == PasteWay::middleClick;
  const bool answers = (selection ? c.primary : c.clipboard) == Owner::answering;
  const std::string megabyte = Megabyte();
  Click(display, *window, kWeightBox);
  if (!answers) Type(display, {"7", "0"});
  SelectionOwner clipboard(c.clipboard, megabyte, SelectionOwner::clipboard),
      primary(c.primary, megabyte, SelectionOwner::primary);
  ASSERT_TRUE(clipboard.Owned() && primary.Owned());
  Paste(c.way, kWeightBox);
  if (!answers) {
    EXPECT_TRUE(Answers()) << "the window did not answer while the owner hung";
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(Answers()) << "the window did not answer once the paste was given up";
    EXPECT_EQ(TextOf(kWeightBox), "70");
    return;
  }
  ExpectPasted(kWeightBox, megabyte);
}

constexpr Owner kHung = Owner::hung, kAnswering = Owner::answering;

INSTANTIATE_TEST_SUITE_P(
    EachWay, EachPasteTest,
    ::testing::Values(
        PasteCase{"ControlVHung", PasteWay::controlV, kHung, kHung},
        PasteCase{"ShiftInsertHung", PasteWay::shiftInsert, kHung, kHung},
        PasteCase{"MenuHung", PasteWay::menu, kHung, kHung},
        PasteCase{"MiddleClickHung", PasteWay::middleClick, kHung, kHung},
        PasteCase{"ControlVAnswering", PasteWay::controlV, kAnswering, kAnswering},
        PasteCase{"MenuAnswering", PasteWay::menu, kAnswering, kAnswering},
        PasteCase{"MiddleClickAnswering", PasteWay::middleClick, kAnswering, kAnswering},
        // One selection's owner hangs, the other's answers.
        PasteCase{"ControlVHungClipboard", PasteWay::controlV, kHung, kAnswering},
        PasteCase{"ShiftInsertHungClipboard", PasteWay::shiftInsert, kHung, kAnswering},
        PasteCase{"ControlShiftInsertHungSelection", PasteWay::controlShiftInsert, kAnswering,
                  kHung},
        PasteCase{"ControlShiftInsertAnswering", PasteWay::controlShiftInsert, kHung, kAnswering},
        PasteCase{"MiddleClickHungSelection", PasteWay::middleClick, kAnswering, kHung}),
    [](const auto& info) { return std::string(info.param.name); });

// Text selected with the mouse is offered as the selection, and a middle click in another box
// pastes it; cut from one box's menu, it is pasted into another with Ctrl+V. The program is then
// the owner that the paste asks.
TEST_F(PasteTest, WhatTheWindowSelectsOrCutsItPastesElsewhere) {
  Click(display, *window, kWeightBox);
  Type(display, {"7", "0"});
  Drag("txtWeight");
  Press(kHeightBox, 2);
  EXPECT_EQ(TextOf(kHeightBox), "70") << "the middle click did not paste what was selected";

  Click(display, *window, kWaistBox);
  Type(display, {"8", "1"});
  TypeWith(display, "Control_L", "a");
  OpenMenu(kWaistBox);
  Type(display, {"t"});
  Click(display, *window, kHipBox);
  TypeWith(display, "Control_L", "v");
  EXPECT_EQ(TextOf(kHipBox), "81") << "the menu's Cut did not cut, or Ctrl+V did not paste it";
}

// An owner that answers a paste, and the menu on its way, and hangs before the menu's Paste is
// chosen: the Paste asks again, and is given up without asking for the text (Qt's own paste would
// ask, and wait 5 s for it).
TEST_F(PasteTest, AnOwnerThatHangsOnceTheMenuShowsHasItsPasteGivenUp) {
  SelectionOwner owner(Owner::answering, Megabyte());
  ASSERT_TRUE(owner.Owned());
  Click(display, *window, kWeightBox);
  TypeWith(display, "Control_L", "v");
  EXPECT_TRUE(Answers(60s)) << "the window did not answer after the first paste";
  TypeWith(display, "Control_L", "a");
  Type(display, {"7", "0"});
  OpenMenu(kWeightBox);
  owner.Become(Owner::silent);
  const int askedForText = owner.AskedForText();
  Type(display, {"p"});
  EXPECT_TRUE(Answers()) << "the window did not answer while the owner hung";
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(Answers()) << "the window did not answer once the paste was given up";
  EXPECT_EQ(owner.AskedForText(), askedForText) << "the hung owner was asked for its text";
  EXPECT_EQ(TextOf(kWeightBox), "70");
}

// A paste asked for while another waits takes its place: the clipboard's answer to a Ctrl+V that
// comes while a middle click waits for a hung selection's owner goes ahead with neither.
TEST_F(PasteTest, AnAnswerForAPasteThatWasReplacedIsNoAnswerForTheOther) {
  Click(display, *window, kWeightBox);
  Type(display, {"7", "0"});
  const std::string megabyte = Megabyte();
  SelectionOwner clipboard(Owner::holding, megabyte, SelectionOwner::clipboard),
      primary(Owner::silent, megabyte, SelectionOwner::primary);
  ASSERT_TRUE(clipboard.Owned() && primary.Owned());
  TypeWith(display, "Control_L", "v");
  ASSERT_TRUE(WaitFor([&] { return clipboard.Asked() > 0; }, 20s)) << "Ctrl+V asked no owner";
  Press(kWeightBox, 2);
  ASSERT_TRUE(WaitFor([&] { return primary.Asked() > 0; }, 20s)) << "the click asked no owner";
  clipboard.Become(Owner::answering);
  EXPECT_TRUE(Answers()) << "the window did not answer while the selection's owner hung";
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(Answers()) << "the window did not answer once the paste was given up";
  EXPECT_EQ(primary.AskedForText(), 0) << "the hung owner was asked for its text";
  EXPECT_EQ(clipboard.AskedForText(), 0) << "the replaced paste went ahead";
  EXPECT_EQ(TextOf(kWeightBox), "70");
}

// A display that refuses the program a connection of its own, as one at its limit of clients does,
// leaves the paste to Qt as it was before the owner was asked first: the box still takes its keys,
// and an answering owner's text is pasted.
TEST_F(PasteTest, WithNoConnectionOfItsOwnTheBoxPastesAsQtDoes) {
  const std::string megabyte = Megabyte();
  SelectionOwner owner(Owner::answering, megabyte);
  ASSERT_TRUE(owner.Owned());
  std::vector<Display*> taken;
  while (taken.size() < 4096) {
    Display* more = XOpenDisplay(nullptr);
    if (!more) break;
    taken.push_back(more);
  }
  ASSERT_LT(taken.size(), 4096u) << "the display took every connection asked for";
  Click(display, *window, kWeightBox);
  TypeWith(display, "Control_L", "v");
  EXPECT_TRUE(Answers(60s)) << "the window did not answer after the paste";
  for (Display* more : taken) XCloseDisplay(more);
  ExpectPasted(kWeightBox, megabyte);
}

// The program's own connection cut by another client, as xkill cuts the client of a window it is
// pointed at: from then on the paste is Qt's, as with no connection of its own.
TEST_F(PasteTest, ItsOwnConnectionCutLeavesThePasteToQt) {
  const std::string megabyte = Megabyte();
  SelectionOwner owner(Owner::answering, megabyte);
  ASSERT_TRUE(owner.Owned());
  Click(display, *window, kHeightBox);
  TypeWith(display, "Control_L", "v");
  EXPECT_TRUE(Answers(60s)) << "the window did not answer after the first paste";
  // The window the program asks from, the one window of the screen that takes no input or output
  // (Qt makes none such).
  std::optional<Window> asker;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.c_class == InputOnly) {
      asker = children[i];
    }
  }
  if (children) XFree(children);
  ASSERT_TRUE(asker) << "the program asked the owner from no window of its own";
  XKillClient(display, *asker);
  XSync(display, False);
  EXPECT_TRUE(Answers()) << "the window did not answer once its own connection was cut";
  Click(display, *window, kWeightBox);
  TypeWith(display, "Control_L", "v");
  ExpectPasted(kWeightBox, megabyte);
}

TEST_F(RealWindowTest, TheCloseBoxEndsTheProgram) {
  Close(display, *window);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 30s)) << "closing the window did not end it";
  EXPECT_TRUE(WIFEXITED(*exitStatus));
  EXPECT_EQ(WEXITSTATUS(*exitStatus), 0);
}

}  // namespace
}  // namespace bodymeasures
