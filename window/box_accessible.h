// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A text box as a screen reader reads it, where Qt's own reading of line edits loses text or
// never answers.
#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace bodymeasures {

// Everything but the two below is Qt's reading through the line edit's own public interface.
// Qt 6.4 reports a line edit's text attributes as an empty run at every offset, from which Orca 43
// builds a line without the box's last character: here a line edit has one run, its whole text,
// with no attributes (Qt 6.8 reads a line edit whole). Qt's search for a word or sentence at some
// offsets never ends and freezes the window, and its words are not AT-SPI's: the box answers
// words and sentences itself (see textPiece).
class BoxAccessible : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
 public:
  explicit BoxAccessible(QLineEdit* box);

  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text kind, const QString& text) override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  void selection(int index, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int index) override;
  void setSelection(int index, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;

  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  QLineEdit* box() const;
  int offsetOf(int offset) const;
  // The word or sentence at the offset (step 0), or the one before (-1) or after (1) it.
  QString textPiece(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                    int* startOffset, int* endOffset) const;
};

}  // namespace bodymeasures
