// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's push buttons, which Return and the keypad's Enter press as Space does.
#pragma once

#include <QPushButton>

class QKeyEvent;

namespace bodymeasures {

// Down on the key's press and clicked on its release, as in other toolkits and in the button
// pattern screen-reader users learn. QPushButton reacts to Return only as a dialog's default
// button, and no button is one.
class CommandButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

}  // namespace bodymeasures
