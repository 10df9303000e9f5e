// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/box_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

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

namespace {

// A text cut where AT-SPI's word-start or sentence-start boundaries fall: each piece runs from one
// word's (or sentence's) start to the next one's, what lies before the first word is a piece of its
// own, and the last piece runs to the text's end. A word-end question gets the same answer: Qt's
// bridge asks the box both as one.
std::vector<int> Cuts(const QString& text, QAccessible::TextBoundaryType boundaryType) {
  const bool words = boundaryType == QAccessible::WordBoundary;
  QTextBoundaryFinder finder(words ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence,
                             text);
  std::vector<int> cuts{0};
  // Each step moves forward, so the walk ends at the text's end.
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size();
       at = finder.toNextBoundary()) {
    if (!words || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
      cuts.push_back(static_cast<int>(at));
    }
  }
  cuts.push_back(static_cast<int>(text.size()));
  return cuts;
}

bool IsPieceBoundary(QAccessible::TextBoundaryType boundaryType) {
  return boundaryType == QAccessible::WordBoundary || boundaryType == QAccessible::SentenceBoundary;
}

}  // namespace

// Qt's own search for the word or sentence at an offset never ends where it starts at no item's
// edge (at the end of a text, and at its start before a blank or a sign), and it answers with the
// word alone, the blank after it a word of its own, where AT-SPI and GTK's entries give the text
// from one word's start to the next's. Qt 6.4's and 6.8's search does both; this can go once no
// supported Qt's does either.
QString BoxAccessible::textPiece(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                                 int* startOffset, int* endOffset) const {
  const QString text = box()->text();
  *startOffset = *endOffset = -1;
  offset = offsetOf(offset);
  if (text.isEmpty() || offset < 0 || offset > text.size()) return {};
  const std::vector<int> cuts = Cuts(text, boundaryType);
  // The piece the offset is in; at the text's end, the last one, as at every other offset where a
  // piece ends.
  const auto after = std::upper_bound(cuts.begin(), cuts.end() - 1, offset);
  const auto piece = (after - cuts.begin()) - 1 + step;
  if (piece < 0 || piece + 1 >= static_cast<std::ptrdiff_t>(cuts.size())) return {};
  *startOffset = cuts[piece];
  *endOffset = cuts[piece + 1];
  return text.mid(*startOffset, *endOffset - *startOffset);
}

QString BoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
  if (IsPieceBoundary(boundaryType))
    return textPiece(offset, boundaryType, -1, startOffset, endOffset);
  return QAccessibleTextInterface::textBeforeOffset(offsetOf(offset), boundaryType, startOffset,
                                                    endOffset);
}

QString BoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                    int* startOffset, int* endOffset) const {
  if (IsPieceBoundary(boundaryType))
    return textPiece(offset, boundaryType, 0, startOffset, endOffset);
  return QAccessibleTextInterface::textAtOffset(offsetOf(offset), boundaryType, startOffset,
                                                endOffset);
}

QString BoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
  if (IsPieceBoundary(boundaryType))
    return textPiece(offset, boundaryType, 1, startOffset, endOffset);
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
