// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a pressed button's action leaves, said at once by a screen reader while the focus stays on
// the button.
#pragma once

#include <QString>
#include <QWidget>

class QAccessibleInterface;

namespace bodymeasures {

// Qt 6.8 announces a message itself. Qt 6.4 has no announcement, and Orca 43 says nothing of the
// focused control's description or name changing (Qt 6.4 sends the control, not the new text),
// but speaks a notification that shows: there the message is one, one pixel wide and drawn in no
// colour, shown until the focus moves on. Can go with Qt 6.8.
class Announcer : public QWidget {
 public:
  explicit Announcer(QWidget* window);

  void Announce(const QString& message);

  // The notification as a screen reader sees it, for the window's accessibility factory.
  static QAccessibleInterface* AccessibleOf(QObject* object);
};

}  // namespace bodymeasures
