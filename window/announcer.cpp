// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>

namespace bodymeasures {

Announcer::Announcer(QWidget* window) : QWidget(window) {
  setObjectName("announcer");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 1, 1);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this] { hide(); });
}

void Announcer::Announce(const QString& message) {
  if (message.isEmpty()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent announcement(parentWidget(), message);
  QAccessible::updateAccessibility(&announcement);
#else
  // Qt 6.4 has no announcement event; can go once Debian 12's Qt 6.4 is no longer supported.
  // Hidden first, so that the same message pressed for again shows, and is said, again.
  hide();
  setAccessibleName(message);
  show();
#endif
}

QAccessibleInterface* Announcer::AccessibleOf(QObject* object) {
  if (auto* announcer = dynamic_cast<Announcer*>(object))
    return new QAccessibleWidget(announcer, QAccessible::Notification);
  return nullptr;
}

}  // namespace bodymeasures
