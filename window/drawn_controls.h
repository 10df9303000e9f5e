// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The controls the window draws itself rather than taking from the style, its frames and rules and
// the photograph's strip, and the widget that holds the option buttons.
#pragma once

#include <QFrame>
#include <QImage>
#include <QWidget>
#include <future>

#include "window/layout.h"

namespace bodymeasures {

// A frame or a rule, drawn in its palette colour; it takes no input.
class Decoration : public QWidget {
 public:
  Decoration(const ControlRow& entry, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool outline_;
  QPalette::ColorRole colour_;
};

// The two option buttons, drawn as before, inside one widget that a screen reader hears as their
// group.
class OptionsGroup : public QWidget {
 public:
  using QWidget::QWidget;
};

// The photograph, unscaled from its top-left corner and clipped to the box. Only the part that
// shows is decoded, on a worker thread from the moment the strip is built: loading the JPEG
// reader and decoding then overlap building and showing the rest of the window, and the first
// paint collects the result.
class PictureStrip : public QFrame {
 public:
  PictureStrip(const ControlRow& entry, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::future<QImage> decoding_;
  QImage picture_;
};

}  // namespace bodymeasures
