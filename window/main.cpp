// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "window/frm_main.h"

namespace {

constexpr const char* kHelp =
    "Usage: bodymeasures [OPTION]...\n"
    "Body mass index calculator: a window that gives your body mass index, an ideal weight\n"
    "range, your waist-to-hip ratio and a weight category.\n"
    "\n"
    "  -h, --help       print this help and exit\n"
    "  -v, --version    print the version and exit\n"
    "\n"
    "Qt's own options work too, such as -platform NAME, -display DISPLAY, -style STYLE\n"
    "and -reverse.\n"
    "See bodymeasures(1) for the manual.\n";

// QApplication takes its own options out of the arguments, after this parse has seen them: the
// parser knows them, and whether each takes a value, only to let them through.
constexpr std::pair<const char*, bool> kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowtitle", true},
    {"qwindowicon", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"session", true},
    {"reverse", false},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"sync", false},
    {"nograb", false},
    {"dograb", false},
    {"testability", false},
    {"qmljsdebugger", true},
};

// The display named by -display, which QApplication takes in place of DISPLAY.
QString displayOption;

void Refuse(const QString& what, const QString& argument) {
  std::fprintf(stderr, "bodymeasures: %s '%s'; try 'bodymeasures --help'\n", qPrintable(what),
               qPrintable(argument));
  std::exit(2);
}

// The argument as the user typed it, for an unknown option the parser names without its dashes.
QString Typed(const QStringList& arguments, const QString& name) {
  for (const QString& argument : arguments.sliced(1)) {
    if (argument == "--") break;
    QString bare = argument.section('=', 0, 0);
    while (bare.startsWith('-')) bare.remove(0, 1);
    if (argument.startsWith('-') && bare == name) return argument.section('=', 0, 0);
  }
  return name;
}

// Help, version and mistakes are answered here, before any connection to a display.
void HandleOptions(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{"h", "help"});
  const QCommandLineOption version(QStringList{"v", "version"});
  parser.addOption(help);
  parser.addOption(version);
  for (const auto& [name, takesValue] : kQtOptions) {
    parser.addOption(takesValue ? QCommandLineOption(name, {}, "value") : QCommandLineOption(name));
  }
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) Refuse("unknown option", Typed(arguments, unknown.first()));
    // Qt's sentence, as a clause of the one line.
    QString error = parser.errorText();
    if (error.endsWith('.')) error.chop(1);
    if (!error.isEmpty()) error[0] = error[0].toLower();
    std::fprintf(stderr, "bodymeasures: %s; try 'bodymeasures --help'\n", qPrintable(error));
    std::exit(2);
  }
  if (parser.isSet(help)) {
    std::fputs(kHelp, stdout);
    std::exit(0);
  }
  if (parser.isSet(version)) {
    std::puts("bodymeasures " BODY_VERSION);
    std::exit(0);
  }
  displayOption = parser.value("display");
  if (!parser.positionalArguments().isEmpty()) {
    Refuse("unexpected argument", parser.positionalArguments().first());
  }
}

// While QApplication opens the window system, Qt's messages are held back: when no platform
// opens, Qt explains its failure in several lines that end in advice to reinstall and an abort.
// The user gets one line instead, and status 1; when the window system opens, the held messages
// go out as they came.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::mutex heldMutex;
std::vector<HeldMessage> held;

QString Variable(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// Where each platform that Qt found but could not open looked for its display: "NAME=value", or
// just NAME when it is unset.
QStringList PlacesTried() {
  QStringList places;
  for (const HeldMessage& message : held) {
    if (!message.text.startsWith("Could not load the Qt platform plugin")) continue;
    const QString plugin = message.text.section('"', 1, 1);
    QString place;
    if (plugin == "xcb") {
      place = !displayOption.isEmpty()        ? "-display " + displayOption
              : Variable("DISPLAY").isEmpty() ? "DISPLAY"
                                              : "DISPLAY=" + Variable("DISPLAY");
    } else if (plugin.startsWith("wayland")) {
      place = Variable("WAYLAND_DISPLAY").isEmpty()
                  ? "WAYLAND_DISPLAY"
                  : "WAYLAND_DISPLAY=" + Variable("WAYLAND_DISPLAY");
    }
    if (!place.isEmpty() && !places.contains(place)) places << place;
  }
  return places;
}

[[noreturn]] void NoWindowSystem() {
  QStringList missingPlugins;
  for (const HeldMessage& message : held) {
    if (message.text.startsWith("Could not find the Qt platform plugin")) {
      missingPlugins << message.text.section('"', 1, 1);
    }
  }
  const QStringList places = PlacesTried();
  QStringList named, unset;
  for (const QString& place : places)
    (place.contains('=') || place.contains(' ') ? named : unset) << place;
  QString reason;
  if (!named.isEmpty()) {
    reason = "no display answers at " + named.join(" or ");
  } else if (unset.size() == 1 &&
             !(Variable("DISPLAY").isEmpty() && Variable("WAYLAND_DISPLAY").isEmpty())) {
    // The other one is set, for a platform that was not asked for.
    reason = unset.front() + " is not set";
  } else if (!missingPlugins.isEmpty() && places.isEmpty()) {
    reason = "Qt has no platform plugin \"" + missingPlugins.join("\", \"") + "\"";
  } else {
    reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  std::fprintf(stderr, "bodymeasures: cannot open a window: %s\n", qPrintable(reason));
  std::fflush(stderr);
  // Half-built Qt state is not safe to tear down, and there is nothing to save.
  _exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::lock_guard lock(heldMutex);
  if (type == QtFatalMsg) NoWindowSystem();
  held.push_back({type, context.category, text});
}

void ReleaseMessages() {
  qInstallMessageHandler(nullptr);
  std::lock_guard lock(heldMutex);
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
  held.clear();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Started from the desktop's menu it has no arguments, and its start is not made to wait.
  if (argc > 1) HandleOptions(argc, argv);
  // After loading the libraries, reading fontconfig's configuration and font cache is the largest
  // single cost of a Qt window's start. It runs on a worker thread while QApplication connects to
  // the display, and the window's first font finds it done.
  std::thread fontconfig([] { FcInit(); });
  // The desktop matches the window to its entry, and so to its icon, by these names: the class
  // the application name gives it on X11, the entry's own name on Wayland. The program loads
  // neither.
  QApplication::setApplicationName("bodymeasures");
  QApplication::setApplicationVersion(BODY_VERSION);
  QApplication::setDesktopFileName(BODY_APPLICATION_ID);
  qInstallMessageHandler(HoldMessage);
  QApplication application(argc, argv);
  ReleaseMessages();
  fontconfig.join();
  bodymeasures::frmMain window;
  window.show();
  return application.exec();
}
