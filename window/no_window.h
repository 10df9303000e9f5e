// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The report of a window system that cannot be opened: Qt's messages held while QApplication
// opens it, and the one line built from them when it fails.
#pragma once

#include <QByteArray>
#include <QString>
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

// Around QApplication's construction: holds Qt's messages back until the window system opens,
// and when none does, prints the one line and ends the program with status 1.
void HoldQtMessages(const QString& displayOption);
// Lets the held messages out as they came, and any further ones as Qt prints them.
void ReleaseQtMessages();

}  // namespace bodymeasures
