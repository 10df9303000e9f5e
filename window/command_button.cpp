// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/command_button.h"

#include <QKeyEvent>

namespace bodymeasures {
namespace {

// Hands Return or Enter on as Space, and any other key as it is.
template <class Handle>
void AsSpace(QKeyEvent* event, Handle handle) {
  const bool isReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (!isReturn) return handle(event);
  QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, " ", event->isAutoRepeat());
  handle(&space);
  event->setAccepted(space.isAccepted());
}

}  // namespace

void CommandButton::keyPressEvent(QKeyEvent* event) {
  AsSpace(event, [this](QKeyEvent* key) { QPushButton::keyPressEvent(key); });
}

void CommandButton::keyReleaseEvent(QKeyEvent* event) {
  AsSpace(event, [this](QKeyEvent* key) { QPushButton::keyReleaseEvent(key); });
}

}  // namespace bodymeasures
