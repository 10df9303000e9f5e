// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/box_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>

namespace bodymeasures {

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

// Qt 6.4 gives an empty run at every offset, and Orca 43 then loses a box's last character; can go
// once Debian 12's Qt 6.4 is no longer supported.
QString BoxAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

// The caret's offset (-2) and the end's (-1) as the text interface defines them; Qt's own line
// edit reads the caret's before Qt's text boundaries see it.
int BoxAccessible::offsetOf(int offset) const {
  if (offset == -2) return box()->cursorPosition();
  if (offset == -1) return characterCount();
  return offset;
}

QString BoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
  return QAccessibleTextInterface::textBeforeOffset(offsetOf(offset), boundaryType, startOffset,
                                                    endOffset);
}

// Qt's own search for the word or sentence at an offset never ends where it starts at no item's
// edge: at the end of a text, and at its start before a blank or a sign. The same search here
// stops at the text's ends. At the end, the item is the one the last character belongs to, as at
// every other offset where an item ends.
// Qt 6.4's and 6.8's search loops there; can go once no supported Qt's does.
QString BoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                    int* startOffset, int* endOffset) const {
  offset = offsetOf(offset);
  QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Word;
  if (boundaryType == QAccessible::SentenceBoundary) {
    type = QTextBoundaryFinder::Sentence;
  } else if (boundaryType != QAccessible::WordBoundary) {
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
  }
  const QString text = box()->text();
  *startOffset = *endOffset = -1;
  if (text.isEmpty() || offset < 0 || offset > text.size()) return {};
  const int length = static_cast<int>(text.size());
  if (offset == length) --offset;
  QTextBoundaryFinder finder(type, text);
  const auto atEdge = [&finder] {
    return finder.isAtBoundary() && (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem |
                                                                 QTextBoundaryFinder::EndOfItem));
  };
  finder.setPosition(offset);
  int start = offset;
  while (start > 0 && !atEdge()) start = static_cast<int>(finder.toPreviousBoundary());
  int end = static_cast<int>(finder.toNextBoundary());
  while (end > 0 && end < length && !atEdge()) end = static_cast<int>(finder.toNextBoundary());
  if (end < 0) end = length;
  *startOffset = start;
  *endOffset = end;
  return text.mid(start, end - start);
}

QString BoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
  return QAccessibleTextInterface::textAfterOffset(offsetOf(offset), boundaryType, startOffset,
                                                   endOffset);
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

}  // namespace bodymeasures
