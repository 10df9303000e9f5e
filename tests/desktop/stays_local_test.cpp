// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Nothing leaves the machine: the real program, traced with strace under Xvfb while it is used
// (a message box, a calculation, the close box), opens no socket but local ones (the display's,
// the accessibility bus's), connects nowhere else, and writes no file but fontconfig's cache. In
// the user's home it looks only where the manual's FILES section says, and with no
// XDG_RUNTIME_DIR the one folder it makes is Qt's runtime folder in the temporary folder, besides
// fontconfig's cache folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/x_session.h"

extern char** environ;

namespace bodymeasures {
namespace {

constexpr const char* kTraceName = "stays_local.strace";
const std::string kTrace = std::string(BODY_TRACE_DIR "/") + kTraceName;
constexpr const char* kCalls =
    "trace=socket,connect,bind,listen,open,openat,creat,truncate,rename,renameat,renameat2,link,"
    "linkat,symlink,symlinkat,mknod,mknodat,mkdir,mkdirat";

// Where in the home the program may look, as the manual lists them: X resources, compose tables,
// the X authority, fontconfig's user configuration, fonts and caches, the cursor theme, and Qt's
// logging rules.
constexpr const char* kHomeReads[] = {
    ".Xdefaults",          ".XCompose",
    ".config/XCompose",    ".Xauthority",
    ".config/fontconfig/", ".fonts.conf",
    ".fonts.conf.d",       ".fonts",
    ".local/share/fonts",  ".fontconfig/",
    ".cache/fontconfig/",  ".icons/",
    ".local/share/icons/", ".config/QtProject/qtlogging.ini",
};

// qemu-user, which runs a foreign architecture's programs on this one, implements no ptrace, so
// strace cannot trace there: what strace says when it cannot, or nothing when it can. Only that
// one lack is a reason to skip; strace refused for any other reason (a missing permission, a
// broken strace) fails the test as it would anywhere.
std::optional<std::string> PtraceMissing() {
  FILE* probe = popen("strace -o /dev/null true 2>&1", "r");
  if (!probe) return std::nullopt;
  std::string said;
  std::array<char, 256> chunk;
  while (std::fgets(chunk.data(), chunk.size(), probe)) said += chunk.data();
  const int status = pclose(probe);
  if (status == 0 || said.find("Function not implemented") == std::string::npos) {
    return std::nullopt;
  }
  return said;
}

class StaysLocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto said = PtraceMissing()) {
      GTEST_SKIP() << "strace cannot trace on this system, which has no ptrace (as under "
                      "qemu-user): "
                   << *said;
    }
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server: run this test under xvfb-run";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // A home and a temporary folder of the test's own, and no runtime folder, as in a session
    // that gives none.
    const std::filesystem::path own = std::filesystem::path(BODY_TRACE_DIR) / "stays_local.root";
    std::filesystem::remove_all(own);
    std::filesystem::create_directories(own / "home");
    std::filesystem::create_directories(own / "tmp");
    home = (own / "home").string();
    temporary = (own / "tmp").string();
    setenv("HOME", home.c_str(), 1);
    setenv("TMPDIR", temporary.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_DATA_HOME");
    // LeakSanitizer cannot work in a traced process; the other tests look for leaks.
    if (const char* asan = getenv("ASAN_OPTIONS")) {
      setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
    }
    for (const auto& entry : std::filesystem::directory_iterator(BODY_TRACE_DIR)) {
      if (entry.path().filename().string().starts_with(kTraceName)) remove(entry.path());
    }
    const char* argv[] = {"strace", "-ff",  "-qq",        "-o",   kTrace.c_str(),
                          "-e",     kCalls, BODY_PROGRAM, nullptr};
    ASSERT_EQ(posix_spawnp(&pid, "strace", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  }

  void TearDown() override {
    if (pid > 0 && !ended) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (display) XCloseDisplay(display);
  }

  std::vector<Window> Windows() { return ProgramWindows(display); }

  // Fontconfig writes its cache for a font folder that has no current one of the system's: fonts
  // the user added, or a system folder changed after its cache was made (as package installs in
  // a fresh testbed leave /usr/share/fonts/X11/Type1). It writes the user's, or the system's when
  // it may, as root.
  bool InFontCache(const std::string& path) const {
    const std::string cache = home + "/.cache/fontconfig";
    return path == home + "/.cache" || path == cache || path.starts_with(cache + "/") ||
           path.starts_with("/var/cache/fontconfig/");
  }
  // Every path a call names (a rename's or a link's two) is in fontconfig's cache.
  bool AllInFontCache(const std::string& line) const {
    bool any = false;
    for (std::size_t begin = line.find('"'); begin != std::string::npos;
         begin = line.find('"', line.find('"', begin + 1) + 1)) {
      const std::size_t end = line.find('"', begin + 1);
      if (end == std::string::npos || !InFontCache(line.substr(begin + 1, end - begin - 1))) {
        return false;
      }
      any = true;
    }
    return any;
  }

  bool Ended() {
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    ended = true;
    return true;
  }

  Display* display = nullptr;
  std::string home, temporary;
  pid_t pid = 0;
  bool ended = false;
  int status = 0;
};

// Qt names its runtime folder after the user.
std::string User() {
  const passwd* entry = getpwuid(getuid());
  return entry ? entry->pw_name : "";
}

// A line of the trace is "name(arguments) = result".
bool Call(const std::string& line, std::initializer_list<const char*> names) {
  return std::ranges::any_of(names, [&](std::string name) { return line.starts_with(name + "("); });
}

bool Succeeded(const std::string& line) {
  const std::size_t result = line.rfind(") = ");
  return result != std::string::npos && line.compare(result + 4, 2, "-1") != 0;
}

std::string QuotedPath(const std::string& line) {
  const std::size_t begin = line.find('"') + 1;
  return line.substr(begin, line.find('"', begin) - begin);
}

// A path opened for writing that is no regular file now (a terminal, /dev/null) is harmless;
// one that is a regular file, or was one and is gone, is not, but in fontconfig's cache.
bool IsRegularOrGone(const std::string& path) {
  struct stat info = {};
  return stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

TEST_F(StaysLocalTest, OpensOnlyLocalSocketsAndWritesNoFile) {
  std::vector<Window> windows;
  ASSERT_TRUE(WaitFor([&] { return (windows = Windows()).size() == 1; }, 60s))
      << "the program's window was never mapped";
  const Window main = windows.front();
  std::this_thread::sleep_for(500ms);
  Click(display, main, kDisplayBmi);
  EXPECT_TRUE(WaitFor([&] { return (windows = Windows()).size() == 2; }, 20s))
      << "no message box opened";
  // The box takes the keyboard a moment after it maps; a Return typed before would go to the
  // main window, where it starts nothing, and the box would stay.
  Window box = main;
  for (Window shown : windows) {
    if (shown != main) box = shown;
  }
  EXPECT_TRUE(WaitFor([&] { return HasFocus(display, box); }, 20s))
      << "the message box has no keyboard";
  Type(display, {"Return"});
  EXPECT_TRUE(WaitFor([&] { return Windows().size() == 1; }, 20s)) << "the message box stayed";
  Click(display, main, kWeightBox);
  Type(display, {"7", "0"});
  Click(display, main, kHeightBox);
  Type(display, {"1", "period", "7", "5"});
  Click(display, main, kDisplayBmi);
  Close(display, main);
  ASSERT_TRUE(WaitFor([&] { return Ended(); }, 30s)) << "closing the window did not end it";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  // One file per thread, so that no call is split across lines by another thread's.
  int localSockets = 0, traces = 0, folders = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BODY_TRACE_DIR)) {
    if (!entry.path().filename().string().starts_with(kTraceName)) continue;
    ++traces;
    std::ifstream trace(entry.path());
    for (std::string line; std::getline(trace, line);) {
      // Every attempt counts, whether it succeeded or not.
      if (Call(line, {"socket"})) {
        EXPECT_TRUE(line.starts_with("socket(AF_UNIX,")) << line;
        ++localSockets;
      } else if (Call(line, {"connect"})) {
        EXPECT_NE(line.find("{sa_family=AF_UNIX,"), std::string::npos) << line;
      } else if (Call(line, {"bind", "listen"})) {
        ADD_FAILURE() << "serves: " << line;
      } else if (Call(line, {"mkdir", "mkdirat"})) {
        if (Succeeded(line) && !InFontCache(QuotedPath(line))) {
          EXPECT_EQ(QuotedPath(line), temporary + "/runtime-" + User()) << line;
          ++folders;
        }
      } else if (Call(line, {"open", "openat", "creat"})) {
        const std::string path = QuotedPath(line);
        if (path.starts_with(home + "/")) {
          const std::string inHome = path.substr(home.size() + 1);
          EXPECT_TRUE(std::ranges::any_of(
              kHomeReads, [&](std::string place) { return inHome.starts_with(place); }))
              << "looks in the home where the manual does not say: " << line;
        }
        const bool writes = Call(line, {"creat"}) || line.find("O_WRONLY") != std::string::npos ||
                            line.find("O_RDWR") != std::string::npos ||
                            line.find("O_CREAT") != std::string::npos ||
                            line.find("O_TRUNC") != std::string::npos;
        if (writes && Succeeded(line) && !InFontCache(path)) {
          EXPECT_FALSE(IsRegularOrGone(path)) << line;
        }
      } else if (Succeeded(line) && !AllInFontCache(line)) {
        ADD_FAILURE() << "changes the file system: " << line;
      }
    }
  }
  EXPECT_GT(traces, 0) << "strace wrote no trace";
  EXPECT_GT(localSockets, 0) << "the trace shows no display connection: did strace trace?";
  EXPECT_LE(folders, 1);
}

// The platforms and plugins that would serve on the network (a VNC server on port 5900, TUIO on
// UDP port 3333) are refused before Qt starts them: the refusal opens no socket at all.
TEST(StaysLocalWhenRefused, ANetworkPlatformOrPluginOpensNoSocket) {
  if (const auto said = PtraceMissing()) GTEST_SKIP() << "strace cannot trace here: " << *said;
  const std::string trace = std::string(BODY_TRACE_DIR "/") + "refused.strace";
  const std::vector<std::vector<std::string>> runs = {
      {"env", "QT_QPA_PLATFORM=vnc", BODY_PROGRAM},
      {"env", "QT_QPA_PLATFORM=xcb", BODY_PROGRAM, "-platform", "vnc"},
      {"env", "QT_QPA_PLATFORM=xcb", BODY_PROGRAM, "-plugin", "tuiotouch"},
      {"env", "QT_QPA_PLATFORM=xcb", "QT_QPA_GENERIC_PLUGINS=tuiotouch", BODY_PROGRAM},
  };
  for (const auto& run : runs) {
    std::vector<std::string> command = {
        "strace", "-f", "-qq", "-o", trace, "-e", "trace=socket,bind,listen"};
    command.insert(command.end(), run.begin(), run.end());
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "strace", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string name = run.back();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << name << ": status " << status;
    std::ifstream lines(trace);
    int calls = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("socket(") != std::string::npos || line.find("bind(") != std::string::npos) {
        ADD_FAILURE() << name << ": " << line;
      }
      ++calls;
    }
    EXPECT_EQ(calls, 0) << name;
  }
}

}  // namespace
}  // namespace bodymeasures
