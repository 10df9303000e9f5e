// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the tests that run the real program under Xvfb share: waiting with a limit, finding the
// program's window on the X server, and clicking, typing and closing it as a user would, at the
// places of tests/window/layout_reference.h (so a test that includes it links Qt's core for QRect).
// Xlib's macros (None, Status, Bool) clash with names in other headers: include this one last.
#pragma once

#include <string_view>

#include "tests/window/layout_reference.h"

// After every Qt header, which Xlib's macros would break.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace bodymeasures {

using namespace std::chrono_literals;

inline constexpr const char* kProgramTitle = "Body Mass Index Calculator";

struct Point {
  int x, y;
};

// Where a test clicks a control: the middle of its place of reference, in window coordinates.
inline Point CentreOf(std::string_view name) {
  const QRect place = PlacedPixels(name).value();
  return {place.x() + place.width() / 2, place.y() + place.height() / 2};
}
inline const Point kWeightBox = CentreOf("txtWeight"), kHeightBox = CentreOf("txtHeight"),
                   kWaistBox = CentreOf("txtWaist"), kHipBox = CentreOf("txtHip"),
                   kAnswerBox = CentreOf("txtAnswer"), kCategoryBox = CentreOf("txtIdeal"),
                   kRatioBox = CentreOf("txtWhr"), kPicture = CentreOf("Picture3"),
                   kDisplayBmi = CentreOf("Command1"), kDisplayCategory = CentreOf("cmdWeight"),
                   kReset = CentreOf("Command2"), kExit = CentreOf("Command3");

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(20ms)) {
    if (condition()) return true;
  }
  return false;
}

// The program's top-level windows that are mapped: its main window, and a message box while one
// is open. A window may go between listing it and reading it: that error is no fault.
inline std::vector<Window> ProgramWindows(Display* display) {
  XSync(display, False);
  const auto handler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> found;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name == std::string(kProgramTitle) &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found.push_back(children[i]);
    }
    if (name) XFree(name);
  }
  if (children) XFree(children);
  XSync(display, False);
  XSetErrorHandler(handler);
  return found;
}

inline void Click(Display* display, Window window, Point at) {
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), at.x, at.y, &x, &y, &child);
  XTestFakeMotionEvent(display, -1, x, y, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
  std::this_thread::sleep_for(200ms);
}

// Whether the keyboard's focus is in the window or one of its children.
inline bool HasFocus(Display* display, Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  while (focus != 0 && focus != PointerRoot && focus != DefaultRootWindow(display)) {
    if (focus == window) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    focus = parent;
  }
  return false;
}

inline void Type(Display* display, std::initializer_list<const char*> keysyms) {
  for (const char* keysym : keysyms) {
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
  }
  XFlush(display);
  std::this_thread::sleep_for(200ms);
}

// One key pressed while a modifier (Shift_L, Control_L...) is held down.
inline void TypeWith(Display* display, const char* modifier, const char* keysym) {
  const KeyCode held = XKeysymToKeycode(display, XStringToKeysym(modifier));
  XTestFakeKeyEvent(display, held, True, 0);
  Type(display, {keysym});
  XTestFakeKeyEvent(display, held, False, 0);
  XFlush(display);
}

// What the close box does: the window manager's request to close the window.
inline void Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace bodymeasures
