// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/box_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace bodymeasures {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

BoxAccessible::BoxAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

QLineEdit* BoxAccessible::box() const { return static_cast<QLineEdit*>(widget()); }

QAccessible::State BoxAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = box()->isReadOnly();
  state.editable = !box()->isReadOnly();
  state.selectableText = true;
  return state;
}

QString BoxAccessible::text(QAccessible::Text kind) const {
  return kind == QAccessible::Value ? box()->text() : QAccessibleWidget::text(kind);
}

void BoxAccessible::setText(QAccessible::Text kind, const QString& text) {
  if (kind == QAccessible::Value && !box()->isReadOnly()) box()->setText(text);
}

void* BoxAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void BoxAccessible::selection(int index, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (index != 0 || !box()->hasSelectedText()) return;
  *startOffset = box()->selectionStart();
  *endOffset = box()->selectionEnd();
}

int BoxAccessible::selectionCount() const { return box()->hasSelectedText() ? 1 : 0; }

void BoxAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void BoxAccessible::removeSelection(int index) {
  if (index == 0) box()->deselect();
}

void BoxAccessible::setSelection(int index, int startOffset, int endOffset) {
  if (index == 0) box()->setSelection(startOffset, endOffset - startOffset);
}

int BoxAccessible::cursorPosition() const { return box()->cursorPosition(); }

void BoxAccessible::setCursorPosition(int position) { box()->setCursorPosition(position); }

QString BoxAccessible::text(int startOffset, int endOffset) const {
  if (startOffset > endOffset) return {};
  return box()->text().mid(startOffset, endOffset - startOffset);
}

int BoxAccessible::characterCount() const { return static_cast<int>(box()->text().size()); }

// From the left of the text, which every box of the window aligns left and which fits its box.
QRect BoxAccessible::characterRect(int offset) const {
  const QString text = box()->text();
  if (offset < 0 || offset >= text.size()) return {};
  const QFontMetrics metrics(box()->font());
  const QRect inside = box()->contentsRect().marginsRemoved(box()->textMargins());
  const int left = inside.left() + metrics.horizontalAdvance(text.left(offset));
  const QRect character(left, inside.top(), metrics.horizontalAdvance(text.at(offset)),
                        inside.height());
  return character.translated(box()->mapToGlobal(QPoint(0, 0)));
}

int BoxAccessible::offsetAtPoint(const QPoint& point) const {
  return box()->cursorPositionAt(box()->mapFromGlobal(point));
}

void BoxAccessible::scrollToSubstring(int startIndex, int endIndex) {
  box()->setCursorPosition(endIndex);
  box()->setCursorPosition(startIndex);
}

QString BoxAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

void BoxAccessible::deleteText(int startOffset, int endOffset) {
  if (box()->isReadOnly() || startOffset > endOffset) return;
  box()->setText(box()->text().remove(startOffset, endOffset - startOffset));
}

void BoxAccessible::insertText(int offset, const QString& text) {
  if (box()->isReadOnly()) return;
  box()->setText(box()->text().insert(offset, text));
  box()->setCursorPosition(offset + static_cast<int>(text.size()));
}

void BoxAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  if (box()->isReadOnly() || startOffset > endOffset) return;
  box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
}

#endif

}  // namespace bodymeasures
