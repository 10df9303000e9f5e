// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as a screen reader reads it: each control's role where Qt's would mislead, and the
// boxes' names, units and first caret.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace bodymeasures {

// A window that a screen reader hears as a window, and whose own line edits it reads as the
// calculator's boxes; the calculator's window is one.
class ReadableWindow : public QWidget {
 public:
  using QWidget::QWidget;
};

// Gives the window, the option buttons' group, the photograph, the notification and the boxes the
// roles and readings they have; once for the program: a factory already there is kept as is.
void InstallAccessibleControls();

// Named by its label, described by its unit (which may be empty); ready for its first focus.
void MakeReadable(QLineEdit* box, const QString& label, const QString& unit);

}  // namespace bodymeasures
