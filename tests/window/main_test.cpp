// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program's start, as main.cpp handles it: its options answered without a display, Qt's
// own options let through, one plain line and status 1 when no window system opens, and a non-zero
// end when the display goes away under it. It starts X servers of its own where it needs one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/x_session.h"

extern char** environ;

namespace bodymeasures {
namespace {

struct Outcome {
  std::optional<int> exitStatus;  // none: killed by a signal
  int signal = 0;
  std::string out, err;
};

// The environment with these variables set ("NAME=value") or taken away ("NAME").
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    bool changed = false;
    for (const std::string& change : changes) {
      changed |= entry.substr(0, entry.find('=')) == change.substr(0, change.find('='));
    }
    if (!changed) result.push_back(entry);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env,
            posix_spawn_file_actions_t* actions = nullptr) {
  pid_t pid = 0;
  const std::vector<char*> args = Pointers(argv), variables = Pointers(env);
  return posix_spawn(&pid, argv.front().c_str(), actions, nullptr, args.data(), variables.data()) ==
                 0
             ? pid
             : -1;
}

// What has come down the pipe: all of it when the pipe blocks, what it holds now when it does not.
void ReadInto(int fd, std::string& text) {
  std::array<char, 4096> buffer;
  for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), n);
}

std::string ReadAll(int fd) {
  std::string text;
  ReadInto(fd, text);
  close(fd);
  return text;
}

// A program started with its standard error into a pipe, which Wait reads as it runs, and its
// standard output to the file named, if one is.
struct Started {
  pid_t pid = -1;
  int errors = -1;  // the pipe's end to read
};
Started SpawnWithErrors(std::vector<std::string> argv, std::vector<std::string> env,
                        const char* output = nullptr) {
  int err[2];
  if (pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  const pid_t pid = Spawn(std::move(argv), std::move(env), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (pid < 0) {
    close(err[0]);
    return {};
  }
  return {pid, err[0]};
}

// A pipe the program writes to, and what has come down it.
struct Reading {
  int fd;
  std::string* text;
};

// Where each thread of a process is: its name, what it waits in, and the number of the system call
// it is in (the first number of /proc's syscall: 1 is a write, 7 a poll, 202 a futex on x86-64).
std::string Threads(pid_t pid) {
  std::string text;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
  std::error_code gone;  // it may end meanwhile
  for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
    const auto first = [&](const char* file) {
      std::ifstream in(task.path() / file);
      std::string line;
      std::getline(in, line);
      return line;
    };
    const std::string call = first("syscall");
    text += first("comm") + ": in " + first("wchan") + ", system call " +
            call.substr(0, call.find(' ')) + "\n";
  }
  return text;
}

// Waits for the program with a generous limit that only guards against a hang; what it used, and
// where its threads were when it hung, on request. Meanwhile it reads the pipes given, each to the
// end once the program has ended (or to what it holds, when something the program started still has
// it open): a report longer than a pipe holds, such as a sanitizer's at exit, can then never keep
// the program from ending.
std::optional<int> Wait(pid_t pid, std::chrono::seconds limit = 60s, rusage* usage = nullptr,
                        const std::vector<Reading>& pipes = {}, std::string* threads = nullptr) {
  for (const Reading& reading : pipes) fcntl(reading.fd, F_SETFL, O_NONBLOCK);
  const auto take = [&] {
    for (const Reading& reading : pipes) ReadInto(reading.fd, *reading.text);
  };
  int status = 0;
  const bool ended = WaitFor(
      [&] {
        take();
        return wait4(pid, &status, WNOHANG, usage) == pid;
      },
      limit);
  if (!ended) {
    if (threads) *threads = Threads(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  take();
  for (const Reading& reading : pipes) close(reading.fd);
  if (!ended) return std::nullopt;
  return status;
}

// Waits for a program started with SpawnWithErrors, and keeps what it said.
std::optional<int> Wait(const Started& started, std::string& errors,
                        std::chrono::seconds limit = 60s, rusage* usage = nullptr,
                        std::string* threads = nullptr) {
  return Wait(started.pid, limit, usage, {{started.errors, &errors}}, threads);
}

Outcome RunProgram(std::vector<std::string> arguments, const std::vector<std::string>& changes) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  arguments.insert(arguments.begin(), BODY_PROGRAM);
  const pid_t pid = Spawn(arguments, Environment(changes), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (pid < 0) return {};
  Outcome outcome;
  const std::optional<int> status =
      Wait(pid, 60s, nullptr, {{out[0], &outcome.out}, {err[0], &outcome.err}});
  if (!status) {
    outcome.signal = SIGKILL;
  } else if (WIFEXITED(*status)) {
    outcome.exitStatus = WEXITSTATUS(*status);
  } else {
    outcome.signal = WTERMSIG(*status);
  }
  return outcome;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A display number no X server on this machine answers at.
std::string UnusedDisplay() {
  for (int number = 917;; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    struct stat info;
    if (stat(socket.c_str(), &info) != 0 && stat(lock.c_str(), &info) != 0) {
      return std::string(":").append(std::to_string(number));
    }
  }
}

const std::string kNoDisplays[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                   "QT_QPA_PLATFORM"};

std::vector<std::string> WithoutDisplays(std::vector<std::string> changes) {
  changes.insert(changes.begin(), std::begin(kNoDisplays), std::end(kNoDisplays));
  return changes;
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // changes, on top of no display at all
  int status;
  std::string out;                 // exactly, or its first line when it ends in "..."
  std::vector<std::string> inErr;  // what the one line on standard error names
};

const std::string kUnused = UnusedDisplay();

const Case kCases[] = {
    {"Help", {"--help"}, {}, 0, "Usage: bodymeasures [OPTION]......", {}},
    {"HelpShort", {"-h"}, {}, 0, "Usage: bodymeasures [OPTION]......", {}},
    {"Version", {"--version"}, {}, 0, "bodymeasures " BODY_VERSION "\n", {}},
    {"VersionShort", {"-v"}, {}, 0, "bodymeasures " BODY_VERSION "\n", {}},
    {"HelpWinsOverAQtOption",
     {"-platform", "offscreen", "--help"},
     {},
     0,
     "Usage: bodymeasures [OPTION]......",
     {}},
    {"UnknownOption", {"--bogus"}, {}, 2, "", {"'--bogus'", "--help"}},
    {"UnknownOptionWithValue", {"--bogus=1"}, {}, 2, "", {"'--bogus'", "--help"}},
    {"UnknownShortOption", {"-x"}, {}, 2, "", {"'-x'", "--help"}},
    {"UnknownOptionAfterAQtOption", {"-platform", "offscreen", "-q"}, {}, 2, "", {"'-q'"}},
    {"StrayArgument", {"stray"}, {}, 2, "", {"'stray'", "--help"}},
    {"StrayArgumentAfterDashes", {"--", "-h"}, {}, 2, "", {"'-h'", "--help"}},
    {"QtOptionWithoutItsValue", {"-platform"}, {}, 2, "", {"-platform", "--help"}},
    {"NoDisplay", {}, {}, 1, "", {"DISPLAY", "WAYLAND_DISPLAY"}},
    // libwayland itself complains of a missing XDG_RUNTIME_DIR, which every desktop session sets.
    {"NoDisplayForWayland",
     {},
     {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=/tmp"},
     1,
     "",
     {"WAYLAND_DISPLAY"}},
    {"DisplayThatDoesNotAnswer", {}, {"DISPLAY=" + kUnused}, 1, "", {"DISPLAY=" + kUnused}},
    {"WaylandDisplayThatDoesNotAnswer",
     {},
     {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=nowhere", "XDG_RUNTIME_DIR=/tmp"},
     1,
     "",
     {"WAYLAND_DISPLAY=nowhere"}},
    {"WaylandSessionWithNeitherAnswering",
     {},
     {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=nowhere", "XDG_RUNTIME_DIR=/tmp",
      "DISPLAY=" + kUnused},
     1,
     "",
     {"WAYLAND_DISPLAY=nowhere", "DISPLAY=" + kUnused}},
    {"QtPlatformOptionReachesQt", {"-platform", "nosuchplatform"}, {}, 1, "", {"nosuchplatform"}},
    {"QtDisplayOptionReachesQt", {"-display", kUnused}, {}, 1, "", {"-display " + kUnused}},
    {"WaylandAskedForWithOnlyAnXDisplay",
     {},
     {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=/tmp", "DISPLAY=" + kUnused},
     1,
     "",
     {"WAYLAND_DISPLAY is not set"}},
    // Platforms it is not made for: a framebuffer, a console, a VNC server open to the network.
    // They are refused before Qt starts any, a display or none.
    {"LinuxFramebuffer", {}, {"QT_QPA_PLATFORM=linuxfb"}, 1, "", {"\"linuxfb\" platform"}},
    {"Vnc", {}, {"QT_QPA_PLATFORM=vnc", "DISPLAY=" + kUnused}, 1, "", {"\"vnc\" platform"}},
    {"VncWithItsOptions", {}, {"QT_QPA_PLATFORM=vnc:size=800x600"}, 1, "", {"\"vnc\""}},
    {"VncInCapitals", {}, {"QT_QPA_PLATFORM=VNC"}, 1, "", {"\"VNC\" platform"}},
    {"VncAfterX11", {}, {"QT_QPA_PLATFORM=xcb;vnc"}, 1, "", {"\"vnc\" platform"}},
    {"VncByOption", {"-platform", "vnc"}, {"QT_QPA_PLATFORM=xcb"}, 1, "", {"\"vnc\" platform"}},
    {"Minimal", {}, {"QT_QPA_PLATFORM=minimal"}, 1, "", {"\"minimal\" platform"}},
    {"Eglfs", {}, {"QT_QPA_PLATFORM=eglfs"}, 1, "", {"\"eglfs\" platform"}},
    // Input plugins, which read raw devices, and one of which (tuiotouch) listens on the network.
    {"TuioTouchPlugin", {"-plugin", "tuiotouch"}, {}, 1, "", {"\"tuiotouch\" plugin"}},
    {"InputPluginsVariable",
     {},
     {"QT_QPA_GENERIC_PLUGINS=evdevmouse,tuiotouch"},
     1,
     "",
     {"\"evdevmouse\" plugin"}},
    // Scales that are none, refused before any display is asked for.
    {"ScaleOfZero", {}, {"QT_SCALE_FACTOR=0"}, 1, "", {"QT_SCALE_FACTOR=0 "}},
    {"NegativeScale", {}, {"QT_SCALE_FACTOR=-1"}, 1, "", {"QT_SCALE_FACTOR=-1 "}},
    {"ScaleNotANumber", {}, {"QT_SCALE_FACTOR=nan"}, 1, "", {"QT_SCALE_FACTOR=nan "}},
    {"InfiniteScale", {}, {"QT_SCALE_FACTOR=inf"}, 1, "", {"QT_SCALE_FACTOR=inf "}},
};

// Each case reads by its name in the test list.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MainTest : public ::testing::TestWithParam<Case> {};

TEST_P(MainTest, AnswersOrRefusesWithoutADisplay) {
  const Case& c = GetParam();
  const Outcome outcome = RunProgram(c.arguments, WithoutDisplays(c.environment));
  ASSERT_TRUE(outcome.exitStatus) << "ended by signal " << outcome.signal;
  EXPECT_EQ(*outcome.exitStatus, c.status) << outcome.err;
  if (c.out.ends_with("...")) {
    EXPECT_EQ(Lines(outcome.out).front(), c.out.substr(0, c.out.size() - 3)) << outcome.out;
  } else {
    EXPECT_EQ(outcome.out, c.out);
  }
  if (c.status == 0) {
    EXPECT_EQ(outcome.err, "");
    return;
  }
  const std::vector<std::string> lines = Lines(outcome.err);
  ASSERT_EQ(lines.size(), 1u) << outcome.err;
  EXPECT_TRUE(lines.front().starts_with("bodymeasures: ")) << lines.front();
  for (const std::string& named : c.inErr) {
    EXPECT_NE(lines.front().find(named), std::string::npos) << lines.front();
  }
  EXPECT_EQ(lines.front().find("einstall"), std::string::npos) << lines.front();
}

INSTANTIATE_TEST_SUITE_P(Options, MainTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An X server of the test's own, on a display number it chooses itself.
class OwnX : public ::testing::Test {
 protected:
  void SetUp() override { StartServer("1024x768x24"); }

  void StartServer(const std::string& screen) {
    int number[2];
    ASSERT_EQ(pipe(number), 0);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", std::to_string(number[1]),
                                     "-screen",       "0",          screen,
                                     "-nolisten",     "tcp",        "-noreset"};
    server = Spawn(args, Environment({}));
    close(number[1]);
    ASSERT_GT(server, 0);
    std::string text = ReadAll(number[0]);
    ASSERT_FALSE(text.empty()) << "Xvfb did not start";
    name = std::string(":").append(text, 0, text.find('\n'));
    display = XOpenDisplay(name.c_str());
    ASSERT_NE(display, nullptr);
  }

  void TearDown() override {
    if (display) XCloseDisplay(display);
    if (program > 0) kill(program, SIGKILL), waitpid(program, nullptr, 0);
    if (server > 0) kill(server, SIGTERM), waitpid(server, nullptr, 0);
  }

  bool WindowShown() {
    return WaitFor([&] { return !ProgramWindows(display).empty(); }, 30s);
  }

  pid_t server = -1, program = -1;
  std::string name;
  Display* display = nullptr;
};

// With no DISPLAY at all, Qt's -platform and -display options alone bring the window up.
TEST_F(OwnX, QtsOwnOptionsOpenTheWindow) {
  program = Spawn({BODY_PROGRAM, "-platform", "xcb", "-display", name, "-reverse"},
                  Environment(WithoutDisplays({})));
  ASSERT_GT(program, 0);
  ASSERT_TRUE(WindowShown()) << "no window on " << name;
  Close(display, ProgramWindows(display).front());
  const std::optional<int> status = Wait(program);
  program = -1;
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// The X server ends under the running program: the program ends too, with status 1, as when no
// display opens, and Qt's own words for it reach the user, as what Qt says once the window is
// open does.
TEST_F(OwnX, TheProgramEndsWhenItsDisplayGoesAway) {
  const Started started =
      SpawnWithErrors({BODY_PROGRAM}, Environment(WithoutDisplays({"DISPLAY=" + name})));
  program = started.pid;
  ASSERT_GT(program, 0);
  ASSERT_TRUE(WindowShown()) << "no window on " << name;
  XCloseDisplay(display);
  display = nullptr;
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  server = -1;
  std::string errors, threads;
  const std::optional<int> status = Wait(started, errors, 60s, nullptr, &threads);
  program = -1;
  ASSERT_TRUE(status) << "the program went on without its display, its threads\n"
                      << threads << "having said:\n"
                      << errors;
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << ":\n" << errors;
  EXPECT_EQ(WEXITSTATUS(*status), 1) << errors;
  EXPECT_NE(errors.find("The X11 connection broke"), std::string::npos) << errors;
  // A sanitizer's report at that exit would end it with status 1 too.
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
}

// Another client destroys the window, as xdotool windowclose does: with nothing left to close,
// the program ends as when it is closed.
TEST_F(OwnX, TheProgramEndsWhenItsWindowIsDestroyed) {
  program = Spawn({BODY_PROGRAM}, Environment(WithoutDisplays({"DISPLAY=" + name})));
  ASSERT_GT(program, 0);
  ASSERT_TRUE(WindowShown()) << "no window on " << name;
  XDestroyWindow(display, ProgramWindows(display).front());
  XFlush(display);
  const std::optional<int> status = Wait(program);
  program = -1;
  ASSERT_TRUE(status) << "the program went on without its window";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// A scale that makes the window larger than the screen, read by Qt from the variable: one line
// and status 1, with no window asked of the X server and no picture of that size drawn.
TEST_F(OwnX, ScalesThatMakeTheWindowLargerThanTheScreenAreRefused) {
  const std::string variables[] = {"QT_SCALE_FACTOR=1e9", "QT_SCALE_FACTOR=100",
                                   "QT_SCALE_FACTOR=3", "QT_SCREEN_SCALE_FACTORS=100",
                                   "QT_FONT_DPI=100000"};
  for (const std::string& variable : variables) {
    const Started started = SpawnWithErrors(
        {BODY_PROGRAM}, Environment(WithoutDisplays({"DISPLAY=" + name, variable})));
    ASSERT_GT(started.pid, 0);
    rusage usage{};
    std::string errors;
    const std::optional<int> status = Wait(started, errors, 60s, &usage);
    const std::vector<std::string> lines = Lines(errors);
    ASSERT_TRUE(status) << variable << ": it waited on";
    ASSERT_TRUE(WIFEXITED(*status)) << variable << ": ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1) << variable;
    EXPECT_LT(usage.ru_maxrss, 300 * 1024) << variable << ": kilobytes at most";
    ASSERT_EQ(lines.size(), 1u) << variable;
    EXPECT_TRUE(lines.front().starts_with("bodymeasures: cannot open a window: " + variable))
        << lines.front();
    EXPECT_NE(lines.front().find("larger than the screen"), std::string::npos) << lines.front();
  }
}

// The window's place on screens of each size: its own where the screen holds it, else as much of
// it as fits, its top-left first.
struct Placement {
  const char* name;
  const char* screen;
  int x, y;  // of the window's top-left, on the screen
};

class PlacedOnScreen : public OwnX, public ::testing::WithParamInterface<Placement> {
 protected:
  void SetUp() override { StartServer(GetParam().screen); }
};

void PrintTo(const Placement& c, std::ostream* out) { *out << c.name; }

TEST_P(PlacedOnScreen, TheWholeWindowOrItsTopLeftShows) {
  program = Spawn({BODY_PROGRAM}, Environment(WithoutDisplays({"DISPLAY=" + name})));
  ASSERT_GT(program, 0);
  ASSERT_TRUE(WindowShown()) << "no window on " << name;
  const Window window = ProgramWindows(display).front();
  Window child;
  int x = -1, y = -1;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, GetParam().x);
  EXPECT_EQ(y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlacedOnScreen,
                         ::testing::Values(Placement{"Large", "1280x1024x24", 203, 83},
                                           Placement{"Usual", "1024x768x24", 203, 83},
                                           Placement{"TooShort", "640x480x24", 203, 0},
                                           Placement{"FitsMovedUpAndLeft", "600x650x24", 178, 81},
                                           Placement{"Tiny", "320x240x24", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen's depth: on fewer than 15 bits, where Qt would draw nothing and crash at the first
// caret, one line and status 1 before any window shows; on 16 and 24 bits the window opens.
struct Depth {
  const char* name;
  const char* screen;
  std::string refusal;  // the whole line, empty where the window opens
};

class OnScreenDepth : public OwnX, public ::testing::WithParamInterface<Depth> {
 protected:
  void SetUp() override { StartServer(GetParam().screen); }
};

void PrintTo(const Depth& c, std::ostream* out) { *out << c.name; }

TEST_P(OnScreenDepth, TooFewBitsAreRefusedTheOthersOpen) {
  const Depth& c = GetParam();
  const Started started =
      SpawnWithErrors({BODY_PROGRAM}, Environment(WithoutDisplays({"DISPLAY=" + name})));
  program = started.pid;
  ASSERT_GT(program, 0);
  std::string errors;
  if (c.refusal.empty()) {
    ASSERT_TRUE(WindowShown()) << "no window on " << c.screen;
    Close(display, ProgramWindows(display).front());
  }
  const std::optional<int> status = Wait(started, errors);
  program = -1;
  ASSERT_TRUE(status) << "it went on, having said:\n" << errors;
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << ":\n" << errors;
  if (c.refusal.empty()) {
    EXPECT_EQ(WEXITSTATUS(*status), 0) << errors;
    return;
  }
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(errors, c.refusal + "\n");
  EXPECT_TRUE(ProgramWindows(display).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Depths, OnScreenDepth,
    ::testing::Values(Depth{"EightBits", "1280x1024x8",
                            "bodymeasures: cannot open a window: the screen's depth is 8 bits, and "
                            "Qt draws on 15 bits or more"},
                      Depth{"SixteenBits", "1280x1024x16", ""},
                      Depth{"TwentyFourBits", "1280x1024x24", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Fontconfig with no font at all: the window opens as ever, its text as empty boxes, and the user
// is told so in one line; with the machine's fonts nothing is said. A runtime folder of its own
// keeps Qt from saying that it made one, and a locale every Debian has keeps Qt 6.8 from saying
// that the caller's (a mutation run's en_US.UTF-8 in a minimal root) is missing.
TEST_F(OwnX, NoFontAtAllIsSaidInOneLine) {
  struct Case {
    const char* name;
    std::vector<std::string> fonts;  // the environment's change for fontconfig
    std::string said;
  };
  const Case cases[] = {
      {"NoFontAtAll",
       {"FONTCONFIG_FILE=" BODY_EMPTY_FONTCONFIG},
       "bodymeasures: fontconfig finds no font, so the window's text shows as empty boxes\n"},
      {"TheMachinesFonts", {}, ""},
  };
  char folder[] = "/tmp/bodymeasures-runtime.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  for (const Case& c : cases) {
    std::vector<std::string> changes = {"DISPLAY=" + name, "LC_ALL=C.UTF-8",
                                        std::string("XDG_RUNTIME_DIR=") + folder};
    changes.insert(changes.end(), c.fonts.begin(), c.fonts.end());
    const Started started = SpawnWithErrors({BODY_PROGRAM}, Environment(WithoutDisplays(changes)));
    program = started.pid;
    ASSERT_GT(program, 0) << c.name;
    EXPECT_TRUE(WindowShown()) << c.name << ": no window";
    if (!ProgramWindows(display).empty()) Close(display, ProgramWindows(display).front());
    std::string errors;
    const std::optional<int> status = Wait(started, errors);
    program = -1;
    ASSERT_TRUE(status && WIFEXITED(*status)) << c.name << ":\n" << errors;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << c.name;
    EXPECT_EQ(errors, c.said) << c.name;
  }
  rmdir(folder);
}

// The help and the version to an output that cannot take them, such as a full disk: the caller
// learns that the text was lost, as from any program.
TEST(MainWriteErrorTest, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    const Started started =
        SpawnWithErrors({BODY_PROGRAM, option}, Environment(WithoutDisplays({})), "/dev/full");
    ASSERT_GT(started.pid, 0);
    std::string errors;
    const std::optional<int> status = Wait(started, errors);
    const std::vector<std::string> lines = Lines(errors);
    ASSERT_TRUE(status && WIFEXITED(*status)) << option;
    EXPECT_EQ(WEXITSTATUS(*status), 1) << option;
    ASSERT_EQ(lines.size(), 1u) << option;
    EXPECT_EQ(lines.front(), "bodymeasures: write error: No space left on device") << option;
  }
}

// Qt's -platform offscreen needs no display: the program runs on, as it does with a window,
// rather than refusing the option (status 2) or finding no display (status 1).
TEST(MainOffscreenTest, QtsOffscreenPlatformNeedsNoDisplay) {
  const pid_t program = Spawn({BODY_PROGRAM, "-platform", "offscreen"},
                              Environment(WithoutDisplays({"QT_QPA_PLATFORM=xcb"})));
  ASSERT_GT(program, 0);
  const std::optional<int> status = Wait(program, 3s);
  EXPECT_FALSE(status) << "it ended with status " << WEXITSTATUS(*status);
}

}  // namespace
}  // namespace bodymeasures
