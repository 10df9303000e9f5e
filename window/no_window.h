// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The report of a window system that cannot be opened: Qt's messages held while QApplication
// opens it, and the one line built from them when it fails.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace bodymeasures {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
  // Where in the source it was said, null where Qt was built without saying.
  QByteArray file = {}, function = {};
  int line = 0;
};

// Where the session names its displays: the -display option and the two variables, each empty
// when not given.
struct DisplayNames {
  QString displayOption;
  QString display;
  QString waylandDisplay;
};

// Why no window opened, as Qt's held messages tell it, for "cannot open a window: ...".
QString NoWindowReason(const std::vector<HeldMessage>& held, const DisplayNames& names);

// What the process was asked to run on: the -platform and -plugin options, and the variables
// Qt reads for them and for the scale, each empty when not given.
struct WindowSystemAsked {
  QString platformOption;
  QStringList pluginOptions;
  QString platform;     // QT_QPA_PLATFORM
  QString plugins;      // QT_QPA_GENERIC_PLUGINS
  QString scaleFactor;  // QT_SCALE_FACTOR
};

// Why the window cannot open on what was asked, before Qt opens anything: a platform other than
// X11, Wayland and the headless offscreen one, an input plugin, or a scale that is no number above
// zero. Empty when nothing stands in the way.
QString WindowSystemRefusal(const WindowSystemAsked& asked);

// Why a window of this size cannot show on a screen of this size, both in device-independent
// pixels at this scale: larger than the screen both ways at a scale above one. Too wide or too tall
// alone, as at 150 % on a laptop's 768 lines, it opens as on a small screen, its top-left first.
// The variables ("NAME=value") are those that set the scale, none when the desktop did.
QString ScaleRefusal(QSize window, QSize screen, double scale, const QStringList& scaleVariables);

// Why the window cannot show on a screen of this depth, in bits a pixel: Qt's X11 backing store
// draws on 15 bits and more (15, 16, 24, 30, 32), and on fewer draws nothing and crashes on the
// first caret. Empty for the depths it draws on.
QString DepthRefusal(int depth);

// Prints "bodymeasures: cannot open a window: REASON" and ends the program with status 1.
[[noreturn]] void NoWindow(const QString& reason);

// Around QApplication's construction: holds Qt's messages back until the window system opens,
// and when none does, prints the one line and ends the program with status 1.
void HoldQtMessages(const QString& displayOption);
// Lets the held messages out as they came, and any further ones as Qt prints them.
void ReleaseQtMessages();

// Whether an X event, as Qt hands it to a native event filter, tells that this window is gone.
bool TellsWindowDestroyed(const void* xcbEvent, quint32 window);
// Ends the program with status 0, as its close box does, when another client destroys its X
// window: with no window left there is nothing for the user to close.
void EndWhenWindowDestroyed(quint32 window);

}  // namespace bodymeasures
