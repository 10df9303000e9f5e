// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/options.h"

#include <QCommandLineParser>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace bodymeasures {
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

OptionsAnswer Refusal(const QString& clause) {
  return {2, {}, "bodymeasures: " + clause + "; try 'bodymeasures --help'", {}};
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

}  // namespace

OptionsAnswer AnswerOptions(const QStringList& arguments) {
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
    if (!unknown.isEmpty()) {
      return Refusal("unknown option '" + Typed(arguments, unknown.first()) + "'");
    }
    // Qt's sentence, as a clause of the one line.
    QString error = parser.errorText();
    if (error.endsWith('.')) error.chop(1);
    if (!error.isEmpty()) error[0] = error[0].toLower();
    return Refusal(error);
  }
  if (parser.isSet(help)) return {0, kHelp, {}, {}};
  if (parser.isSet(version)) return {0, "bodymeasures " BODY_VERSION "\n", {}, {}};
  if (!parser.positionalArguments().isEmpty()) {
    return Refusal("unexpected argument '" + parser.positionalArguments().first() + "'");
  }
  return {std::nullopt,           {}, {}, parser.value("display"), parser.value("platform"),
          parser.values("plugin")};
}

OptionsAnswer HandleOptions(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  OptionsAnswer answer = AnswerOptions(arguments);
  if (!answer.exitStatus) return answer;
  std::fputs(qPrintable(answer.out), stdout);
  // Text the caller never got is a failure, as with any program that writes its answer: a full
  // disk or a closed pipe shows only when the buffer goes out.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "bodymeasures: write error: %s\n", std::strerror(errno));
    std::exit(1);
  }
  if (!answer.err.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(answer.err));
  std::exit(*answer.exitStatus);
}

}  // namespace bodymeasures
