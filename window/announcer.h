// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a pressed button's action leaves, said at once by a screen reader while the focus stays on
// the button.
#pragma once

#include <QString>
#include <QWidget>

class QAccessibleInterface;

namespace bodymeasures {

// From Qt 6.8 the message is an announcement event. Before it the message is a notification that
// shows, one pixel wide and drawn in no colour, until the focus moves on: Orca 43 speaks that, and
// nothing of the focused control's name or description changing.
class Announcer : public QWidget {
 public:
  explicit Announcer(QWidget* window);

  void Announce(const QString& message);

  // The notification as a screen reader sees it, for the window's accessibility factory.
  static QAccessibleInterface* AccessibleOf(QObject* object);
};

}  // namespace bodymeasures
