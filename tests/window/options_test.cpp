// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's options on their own, as main() answers them before any display is opened: what
// ends the program at once, with what, and what goes on to QApplication.
#include "window/options.h"

#include <gtest/gtest.h>

#include <optional>

namespace bodymeasures {
namespace {

QStringList Arguments(const QStringList& options) { return QStringList{"bodymeasures"} + options; }

const QString kHint = "; try 'bodymeasures --help'";

TEST(Options, HelpAndVersionEndTheProgramWithStatusZero) {
  struct Case {
    QStringList options;
    QString outStart;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: bodymeasures [OPTION]...\n"},
      {{"-h"}, "Usage: bodymeasures [OPTION]...\n"},
      {{"-help"}, "Usage: bodymeasures [OPTION]...\n"},
      {{"--version"}, "bodymeasures " BODY_VERSION "\n"},
      {{"-v"}, "bodymeasures " BODY_VERSION "\n"},
      {{"--version", "--help"}, "Usage: bodymeasures [OPTION]...\n"},
      {{"-platform", "offscreen", "--help"}, "Usage: bodymeasures [OPTION]...\n"},
      {{"-reverse", "-v"}, "bodymeasures " BODY_VERSION "\n"},
  };
  for (const Case& c : cases) {
    const OptionsAnswer answer = AnswerOptions(Arguments(c.options));
    const QString name = c.options.join(' ');
    EXPECT_EQ(answer.exitStatus, 0) << qPrintable(name);
    EXPECT_TRUE(answer.out.startsWith(c.outStart))
        << qPrintable(name) << ": " << qPrintable(answer.out);
    EXPECT_EQ(answer.err, "") << qPrintable(name);
  }
}

// The help as a user reads it, line by line: what the program is, its options and where to read
// more.
TEST(Options, HelpReadsAsWritten) {
  const QString expected =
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
  EXPECT_EQ(AnswerOptions(Arguments({"--help"})).out, expected);
}

// The help names the options as they are typed, and where to read more.
TEST(Options, HelpNamesEveryOptionAndTheManual) {
  const QString help = AnswerOptions(Arguments({"--help"})).out;
  for (const char* named :
       {"-h, --help", "-v, --version", "-platform", "-display", "bodymeasures(1)"}) {
    EXPECT_TRUE(help.contains(named)) << named;
  }
  EXPECT_TRUE(help.endsWith('\n'));
}

TEST(Options, MistakesEndTheProgramWithStatusTwoAndOneLine) {
  struct Case {
    QStringList options;
    QString err;
  };
  const Case cases[] = {
      {{"--bogus"}, "bodymeasures: unknown option '--bogus'" + kHint},
      {{"--bogus=1"}, "bodymeasures: unknown option '--bogus'" + kHint},
      {{"-x"}, "bodymeasures: unknown option '-x'" + kHint},
      {{"-bogus"}, "bodymeasures: unknown option '-bogus'" + kHint},
      {{"-platform", "offscreen", "-q"}, "bodymeasures: unknown option '-q'" + kHint},
      {{"-q", "--bogus"}, "bodymeasures: unknown option '-q'" + kHint},
      {{"", "--bogus"}, "bodymeasures: unknown option '--bogus'" + kHint},
      {{"--", "--bogus"}, "bodymeasures: unexpected argument '--bogus'" + kHint},
      {{"stray"}, "bodymeasures: unexpected argument 'stray'" + kHint},
      {{"-reverse", "stray"}, "bodymeasures: unexpected argument 'stray'" + kHint},
      {{"--", "-h"}, "bodymeasures: unexpected argument '-h'" + kHint},
      {{"-platform"}, "bodymeasures: missing value after '-platform'" + kHint},
      {{"-reverse", "-display"}, "bodymeasures: missing value after '-display'" + kHint},
  };
  for (const Case& c : cases) {
    const OptionsAnswer answer = AnswerOptions(Arguments(c.options));
    const QString name = c.options.join(' ');
    EXPECT_EQ(answer.exitStatus, 2) << qPrintable(name);
    EXPECT_EQ(answer.out, "") << qPrintable(name);
    EXPECT_EQ(answer.err, c.err) << qPrintable(name);
  }
}

// Every option QApplication documents, used as its documentation shows, reaches Qt: a switch
// taken for one with a value would swallow the option after it, an option with a value taken for
// a switch would leave its value as a stray argument.
TEST(Options, QtsOwnOptionsGoOnToTheWindow) {
  struct Case {
    QStringList options;
    QString display;  // the one named by -display
  };
  const Case cases[] = {
      {{}, ""},
      {{"-platform", "xcb", "-reverse"}, ""},
      {{"-platformpluginpath", "/nowhere", "-reverse"}, ""},
      {{"-platformtheme", "gtk3", "-reverse"}, ""},
      {{"-plugin", "evdevmouse", "-reverse"}, ""},
      {{"-qwindowgeometry", "100x100+10+10", "-reverse"}, ""},
      {{"-qwindowtitle", "Scales", "-reverse"}, ""},
      {{"-qwindowicon", "scales", "-reverse"}, ""},
      {{"-geometry", "100x100+10+10", "-reverse"}, ""},
      {{"-title", "Scales", "-reverse"}, ""},
      {{"-icon", "scales", "-reverse"}, ""},
      {{"-session", "1234", "-reverse"}, ""},
      {{"-style", "Fusion", "-reverse"}, ""},
      {{"-stylesheet", "look.qss", "-reverse"}, ""},
      {{"-name", "scales", "-reverse"}, ""},
      {{"-visual", "TrueColor", "-reverse"}, ""},
      {{"-qmljsdebugger", "port:3768", "-reverse"}, ""},
      {{"-reverse", "-sync"}, ""},
      {{"-widgetcount", "-sync"}, ""},
      {{"-sync", "-nograb"}, ""},
      {{"-nograb", "-dograb"}, ""},
      {{"-dograb", "-testability"}, ""},
      {{"-testability", "-reverse"}, ""},
      {{"-display", ":5"}, ":5"},
      {{"-display", ":5", "-platform", "xcb"}, ":5"},
      {{"-reverse", "-display", "remote:0.1"}, "remote:0.1"},
  };
  for (const Case& c : cases) {
    const OptionsAnswer answer = AnswerOptions(Arguments(c.options));
    const QString name = c.options.join(' ');
    EXPECT_EQ(answer.exitStatus, std::nullopt)
        << qPrintable(name) << ": " << qPrintable(answer.err);
    EXPECT_EQ(answer.display, c.display) << qPrintable(name);
  }
}

// The platform and the input plugins the options name, for the start to judge before Qt opens
// them.
TEST(Options, ThePlatformAndThePluginsNamedGoOnToTheStart) {
  const OptionsAnswer answer = AnswerOptions(
      Arguments({"-plugin", "tuiotouch", "-platform", "vnc", "-plugin", "evdevmouse"}));
  EXPECT_EQ(answer.exitStatus, std::nullopt);
  EXPECT_EQ(answer.platform, "vnc");
  EXPECT_EQ(answer.plugins, QStringList({"tuiotouch", "evdevmouse"}));
  EXPECT_EQ(AnswerOptions(Arguments({"-reverse"})).platform, "");
}

// Whether each of Qt's options takes a value, seen where it shows: a switch leaves the option
// after it alone, so help is still answered; an option with a value, last on the line, misses it.
TEST(Options, EachQtOptionTakesAValueOrNoneAsQtDoes) {
  for (const char* name : {"reverse", "widgetcount", "sync", "nograb", "dograb", "testability"}) {
    const OptionsAnswer answer = AnswerOptions(Arguments({QString("-") + name, "--help"}));
    EXPECT_EQ(answer.exitStatus, 0) << name << ": " << qPrintable(answer.err);
    EXPECT_TRUE(answer.out.startsWith("Usage: bodymeasures")) << name;
  }
  for (const char* name :
       {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowtitle", "qwindowicon", "geometry", "title", "icon", "session", "style",
        "stylesheet", "display", "name", "visual", "qmljsdebugger"}) {
    const OptionsAnswer answer = AnswerOptions(Arguments({"--help", QString("-") + name}));
    EXPECT_EQ(answer.exitStatus, 2) << name;
    EXPECT_EQ(answer.err, QString("bodymeasures: missing value after '-") + name + "'" + kHint)
        << name;
  }
}

}  // namespace
}  // namespace bodymeasures
