// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's options: help, version and mistakes answered before any display is opened, and
// Qt's own options let through to QApplication.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace bodymeasures {

// What the arguments ask of the program: to end at once, with what it prints and its status, or
// to go on and open its window.
struct OptionsAnswer {
  std::optional<int> exitStatus;  // none: go on to the window
  QString out;                    // for standard output
  QString err;                    // one line for standard error
  QString display = {};           // named by -display, which QApplication takes over DISPLAY
  QString platform = {};          // named by -platform, which QApplication takes over the variable
  QStringList plugins = {};       // each -plugin
};

// The arguments as main() has them, the program's name first.
OptionsAnswer AnswerOptions(const QStringList& arguments);

// Prints the answer and ends the program when the arguments ask it to, or when its output cannot
// be written; otherwise gives the answer, for what Qt's options name.
OptionsAnswer HandleOptions(int argc, char* argv[]);

}  // namespace bodymeasures
