// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/drawn_controls.h"

#include <QImageReader>
#include <QPainter>
#include <QRegion>

namespace bodymeasures {

Decoration::Decoration(const ControlRow& entry, QWidget* parent)
    : QWidget(parent),
      outline_(entry.kind == ControlKind::outlineRectangle),
      colour_(RoleOf(entry.colour)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (outline_) {
    setGeometry(PixelRect(entry.place));
  } else {
    const QPoint from(Pixels(entry.place.left), Pixels(entry.place.top));
    const QPoint to(Pixels(entry.place.left + entry.place.width),
                    Pixels(entry.place.top + entry.place.height));
    setGeometry(QRect(from, to + QPoint(entry.lineWidth - 1, entry.lineWidth - 1)));
  }
}

void Decoration::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor colour = palette().color(colour_);
  if (outline_) {
    // Filled as four one-pixel strips: a stroked outline stays one device pixel thin when the
    // window is scaled up, and no longer reaches its right and bottom edges.
    const QRegion frame = QRegion(rect()).subtracted(rect().adjusted(1, 1, -1, -1));
    for (const QRect& strip : frame) painter.fillRect(strip, colour);
  } else {
    painter.fillRect(rect(), colour);
  }
}

PictureStrip::PictureStrip(const ControlRow& entry, QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setGeometry(PixelRect(entry.place));
  decoding_ = std::async(std::launch::async, [shown = contentsRect().size()] {
    QImageReader reader(":/picture.jpg");
    reader.setClipRect(QRect(QPoint(0, 0), shown));
    return reader.read();
  });
}

void PictureStrip::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (decoding_.valid()) picture_ = decoding_.get();
  QPainter painter(this);
  painter.setClipRect(contentsRect());
  painter.drawImage(contentsRect().topLeft(), picture_);
}

}  // namespace bodymeasures
