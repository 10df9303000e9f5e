// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's boxes as a screen reader reads them, through their text interface on the offscreen
// platform: words, sentences and the other boundaries, selection, editing and where characters sit.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <ostream>
#include <span>
#include <utility>

#include "tests/window/window_fixture.h"

namespace bodymeasures {
namespace {

// What a screen reader gets when it asks for the text at, before or after an offset.
struct Read {
  QString text;
  int start;
  int end;
  bool operator==(const Read&) const = default;
};

// GoogleTest finds this by the type's namespace, so it has to stay beside Read. Without it a
// failure would print raw bytes.
void PrintTo(const Read& read, std::ostream* out) {
  *out << '"' << read.text.toStdString() << "\" " << read.start << ".." << read.end;
}

enum class Ask { At, Before, After };

// Offsets with a meaning of their own: -2 asks at the caret wherever it stands, and -1 asks at the
// end of the text.
constexpr int kCaret = -2;
constexpr int kEnd = -1;

// The weight box holding a text with its caret at a place, asked about an offset.
struct BoundaryCase {
  const char* name;
  Ask ask;
  const char* text;
  int caret;
  int offset;
  QAccessible::TextBoundaryType boundary;
  const char* expected;
  int start;
  int end;
};

// A screen reader reads a box through its text interface; these are the answers it gets.
class BoxReadingTest : public WindowFixture {
 protected:
  void SetUp() override { openWindow(); }

  // Qt keeps the interface and owns it, so the tests must not delete it.
  QAccessibleInterface* reader(const char* name) {
    return QAccessible::queryAccessibleInterface(box(name));
  }

  // The text goes in first because setText moves the caret to the end. The interface reads the
  // live box, so a second call changes what an interface obtained earlier reports.
  QAccessibleTextInterface* weight(const char* text, int caret) {
    box("txtWeight")->setText(text);
    box("txtWeight")->setCursorPosition(caret);
    return reader("txtWeight")->textInterface();
  }

  static Read ask(QAccessibleTextInterface* text, Ask ask, int offset,
                  QAccessible::TextBoundaryType boundary) {
    // -7 is an offset that no answer uses, so a call that leaves the offsets alone cannot pass for
    // one that reports -1.
    Read read{{}, -7, -7};
    if (ask == Ask::At) read.text = text->textAtOffset(offset, boundary, &read.start, &read.end);
    if (ask == Ask::Before)
      read.text = text->textBeforeOffset(offset, boundary, &read.start, &read.end);
    if (ask == Ask::After)
      read.text = text->textAfterOffset(offset, boundary, &read.start, &read.end);
    return read;
  }

  // All rows share the weight box, and each one sets text and caret anew, so a row does not depend
  // on the one before it.
  void ExpectReads(std::span<const BoundaryCase> cases) {
    for (const BoundaryCase& c : cases) {
      EXPECT_EQ(ask(weight(c.text, c.caret), c.ask, c.offset, c.boundary),
                (Read{c.expected, c.start, c.end}))
          << c.name;
    }
  }
};

// The word and the sentence are the box's own search, as AT-SPI defines them from one start to
// the next (GTK's entries answer so), what comes before the first word a piece of its own; it has
// to end at the text's ends.
TEST_F(BoxReadingTest, TheWordOrSentenceAtAnOffset) {
  constexpr auto W = QAccessible::WordBoundary;
  constexpr auto S = QAccessible::SentenceBoundary;
  // A piece runs from one start to the next and so includes the blanks after it: in "70 kg" the
  // words are 0..3 and 3..5. The offset just behind the text (5) still belongs to the last word,
  // the one after it (6) to none. A sign starts no word, so "-5" splits into "-" and "5", but it
  // is part of the sentence. "a. b. c" is one sentence, as a small letter after a stop starts no
  // new one, while "Yes. No" splits at 5.
  const BoundaryCase cases[] = {
      {"empty, start", Ask::At, "", 0, 0, W, "", -1, -1},
      {"empty, end", Ask::At, "", 0, kEnd, W, "", -1, -1},
      {"empty, caret", Ask::At, "", 0, kCaret, S, "", -1, -1},
      {"empty, past the end", Ask::At, "", 0, 1, S, "", -1, -1},
      {"number, start", Ask::At, "70", 0, 0, W, "70", 0, 2},
      {"number, middle", Ask::At, "70", 0, 1, W, "70", 0, 2},
      {"number, end", Ask::At, "70", 0, 2, W, "70", 0, 2},
      {"number, past the end", Ask::At, "70", 0, 3, W, "", -1, -1},
      {"number, -1", Ask::At, "70", 0, kEnd, W, "70", 0, 2},
      {"decimal, caret", Ask::At, "1.75", 3, kCaret, W, "1.75", 0, 4},
      {"decimal, end", Ask::At, "1.75", 0, 4, W, "1.75", 0, 4},
      {"unit, first word", Ask::At, "70 kg", 0, 1, W, "70 ", 0, 3},
      {"unit, the blank", Ask::At, "70 kg", 0, 2, W, "70 ", 0, 3},
      {"unit, last word", Ask::At, "70 kg", 0, 4, W, "kg", 3, 5},
      {"unit, end", Ask::At, "70 kg", 0, 5, W, "kg", 3, 5},
      {"unit, -1", Ask::At, "70 kg", 0, kEnd, W, "kg", 3, 5},
      {"unit, caret at the start", Ask::At, "70 kg", 0, kCaret, W, "70 ", 0, 3},
      {"unit, caret in the last word", Ask::At, "70 kg", 4, kCaret, W, "kg", 3, 5},
      {"unit, past the end", Ask::At, "70 kg", 0, 6, W, "", -1, -1},
      {"two digits, the first", Ask::At, "7 0", 0, 0, W, "7 ", 0, 2},
      {"two digits, the blank", Ask::At, "7 0", 0, 1, W, "7 ", 0, 2},
      {"two digits, the second", Ask::At, "7 0", 0, 2, W, "0", 2, 3},
      {"two digits, end", Ask::At, "7 0", 0, 3, W, "0", 2, 3},
      {"two digits, caret after the blank", Ask::At, "7 0", 2, kCaret, W, "0", 2, 3},
      {"exponent, start", Ask::At, "1e3 x", 0, 0, W, "1e3 ", 0, 4},
      {"exponent, inside", Ask::At, "1e3 x", 0, 2, W, "1e3 ", 0, 4},
      {"exponent, the blank", Ask::At, "1e3 x", 0, 3, W, "1e3 ", 0, 4},
      {"exponent, the letter after", Ask::At, "1e3 x", 0, 4, W, "x", 4, 5},
      {"exponent, end", Ask::At, "1e3 x", 0, 5, W, "x", 4, 5},
      {"blank first, start", Ask::At, " 70", 0, 0, W, " ", 0, 1},
      {"blank first, word", Ask::At, " 70", 0, 1, W, "70", 1, 3},
      {"blank first, end", Ask::At, " 70", 0, 3, W, "70", 1, 3},
      {"blank and sign first, start", Ask::At, " -5", 0, 0, W, " -", 0, 2},
      {"sign, start", Ask::At, "-5", 0, 0, W, "-", 0, 1},
      {"sign, end", Ask::At, "-5", 0, 2, W, "5", 1, 2},
      {"sign, caret after it", Ask::At, "-5", 1, kCaret, W, "5", 1, 2},
      {"sign alone", Ask::At, "-", 0, 0, W, "-", 0, 1},
      {"numbers, first", Ask::At, "1 2 3", 0, 0, W, "1 ", 0, 2},
      {"numbers, blank", Ask::At, "1 2 3", 0, 1, W, "1 ", 0, 2},
      {"numbers, middle", Ask::At, "1 2 3", 0, 2, W, "2 ", 2, 4},
      {"numbers, end", Ask::At, "1 2 3", 0, 5, W, "3", 4, 5},
      {"numbers, past the end", Ask::At, "1 2 3", 0, 6, W, "", -1, -1},
      {"letters, first", Ask::At, "a. b. c", 0, 0, W, "a. ", 0, 3},
      {"letters, stop and blank", Ask::At, "a. b. c", 0, 1, W, "a. ", 0, 3},
      {"letters, inside stop and blank", Ask::At, "a. b. c", 0, 2, W, "a. ", 0, 3},
      {"letters, caret", Ask::At, "a. b. c", 2, kCaret, W, "a. ", 0, 3},
      {"letters, second", Ask::At, "a. b. c", 0, 3, W, "b. ", 3, 6},
      {"letters, last", Ask::At, "a. b. c", 0, 6, W, "c", 6, 7},
      {"letters, end", Ask::At, "a. b. c", 0, 7, W, "c", 6, 7},
      {"letters, -1", Ask::At, "a. b. c", 0, kEnd, W, "c", 6, 7},
      {"number, sentence at the start", Ask::At, "70", 0, 0, S, "70", 0, 2},
      {"number, sentence at the end", Ask::At, "70", 0, 2, S, "70", 0, 2},
      {"number, sentence past the end", Ask::At, "70", 0, 3, S, "", -1, -1},
      {"blank first, sentence at the start", Ask::At, " 70", 0, 0, S, " 70", 0, 3},
      {"sign, sentence at the start", Ask::At, "-5", 0, 0, S, "-5", 0, 2},
      {"sign, sentence at the caret", Ask::At, "-5", 2, kCaret, S, "-5", 0, 2},
      {"unit, sentence in the middle", Ask::At, "70 kg", 0, 2, S, "70 kg", 0, 5},
      {"unit, sentence at -1", Ask::At, "70 kg", 0, kEnd, S, "70 kg", 0, 5},
      {"letters, sentence in the middle", Ask::At, "a. b. c", 0, 2, S, "a. b. c", 0, 7},
      {"letters, sentence at the end", Ask::At, "a. b. c", 0, 7, S, "a. b. c", 0, 7},
      {"letters, sentence past the end", Ask::At, "a. b. c", 0, 8, S, "", -1, -1},
      {"two sentences, the first", Ask::At, "Yes. No", 0, 2, S, "Yes. ", 0, 5},
      {"two sentences, the blank", Ask::At, "Yes. No", 0, 4, S, "Yes. ", 0, 5},
      {"two sentences, the second", Ask::At, "Yes. No", 0, 5, S, "No", 5, 7},
      {"two sentences, end", Ask::At, "Yes. No", 0, 7, S, "No", 5, 7},
  };
  ExpectReads(cases);
}

// The other boundaries are Qt's, reached through the caret's and the end's offsets as the box
// gives them.
TEST_F(BoxReadingTest, TheCharacterLineParagraphOrWholeTextAtAnOffset) {
  constexpr auto C = QAccessible::CharBoundary;
  constexpr auto L = QAccessible::LineBoundary;
  constexpr auto P = QAccessible::ParagraphBoundary;
  constexpr auto N = QAccessible::NoBoundary;
  // The end differs between the kinds: no character sits at offset 2 of "70", so the answer there
  // is -1 and -1, but the line at that offset is still the whole text. The box has a single line,
  // so line, paragraph and whole text give the same span. An empty text has not even an empty line
  // to report.
  const BoundaryCase cases[] = {
      {"empty, character", Ask::At, "", 0, 0, C, "", -1, -1},
      {"empty, line", Ask::At, "", 0, 0, L, "", -1, -1},
      {"number, first character", Ask::At, "70", 0, 0, C, "7", 0, 1},
      {"number, character at the caret", Ask::At, "70", 1, kCaret, C, "0", 1, 2},
      {"number, character at the end", Ask::At, "70", 0, 2, C, "", -1, -1},
      {"number, character at -1", Ask::At, "70", 0, kEnd, C, "", -1, -1},
      {"decimal, character in the middle", Ask::At, "1.75", 0, 2, C, "7", 2, 3},
      {"decimal, last character", Ask::At, "1.75", 0, 3, C, "5", 3, 4},
      {"decimal, character past the end", Ask::At, "1.75", 0, 5, C, "", -1, -1},
      {"numbers, character at the caret", Ask::At, "1 2 3", 4, kCaret, C, "3", 4, 5},
      {"number, line at the start", Ask::At, "70", 0, 0, L, "70", 0, 2},
      {"number, line at the end", Ask::At, "70", 0, 2, L, "70", 0, 2},
      {"number, line past the end", Ask::At, "70", 0, 3, L, "", -1, -1},
      {"unit, line at -1", Ask::At, "70 kg", 0, kEnd, L, "70 kg", 0, 5},
      {"unit, line at the caret", Ask::At, "70 kg", 3, kCaret, L, "70 kg", 0, 5},
      {"decimal, paragraph in the middle", Ask::At, "1.75", 0, 2, P, "1.75", 0, 4},
      {"decimal, paragraph at -1", Ask::At, "1.75", 0, kEnd, P, "1.75", 0, 4},
      {"decimal, paragraph past the end", Ask::At, "1.75", 0, 5, P, "", -1, -1},
      {"numbers, whole text at the start", Ask::At, "1 2 3", 0, 0, N, "1 2 3", 0, 5},
      {"numbers, whole text at the caret", Ask::At, "1 2 3", 2, kCaret, N, "1 2 3", 0, 5},
      {"numbers, whole text at the end", Ask::At, "1 2 3", 0, 5, N, "1 2 3", 0, 5},
      {"numbers, whole text past the end", Ask::At, "1 2 3", 0, 6, N, "", -1, -1},
  };
  ExpectReads(cases);
}

TEST_F(BoxReadingTest, TheTextBeforeAndAfterAnOffset) {
  constexpr auto C = QAccessible::CharBoundary;
  constexpr auto W = QAccessible::WordBoundary;
  constexpr auto S = QAccessible::SentenceBoundary;
  constexpr auto L = QAccessible::LineBoundary;
  // Before and after are counted from the piece that holds the offset, not from the offset itself.
  // In "70 kg" offset 2 is the blank that belongs to "70 ", so no word comes before it and "kg"
  // comes after it. Before offset 5, which belongs to "kg", comes "70 ". For characters this means
  // offset - 1 and offset + 1. With a single line, no line comes before or after.
  const BoundaryCase cases[] = {
      {"character before the start", Ask::Before, "70 kg", 0, 0, C, "", -1, -1},
      {"character before the middle", Ask::Before, "70 kg", 0, 2, C, "0", 1, 2},
      {"character before the end", Ask::Before, "70 kg", 0, 5, C, "g", 4, 5},
      {"character before -1", Ask::Before, "70 kg", 0, kEnd, C, "g", 4, 5},
      {"character before the caret", Ask::Before, "70 kg", 1, kCaret, C, "7", 0, 1},
      {"character before past the end", Ask::Before, "70 kg", 0, 6, C, "", -1, -1},
      {"word before the first", Ask::Before, "70 kg", 0, 2, W, "", -1, -1},
      {"word before the end", Ask::Before, "70 kg", 0, 5, W, "70 ", 0, 3},
      {"word before -1", Ask::Before, "1 2 3", 0, kEnd, W, "2 ", 2, 4},
      {"word before the caret", Ask::Before, "1 2 3", 4, kCaret, W, "2 ", 2, 4},
      {"word before the second digit", Ask::Before, "7 0", 0, 2, W, "7 ", 0, 2},
      {"word before the end of two digits", Ask::Before, "7 0", 0, 3, W, "7 ", 0, 2},
      {"word before the first after a blank", Ask::Before, " 70", 0, 1, W, " ", 0, 1},
      {"sentence before the second", Ask::Before, "Yes. No", 0, 6, S, "Yes. ", 0, 5},
      {"sentence before the first", Ask::Before, "Yes. No", 0, 2, S, "", -1, -1},
      {"line before", Ask::Before, "70 kg", 0, 4, L, "", -1, -1},
      {"character after the start", Ask::After, "70 kg", 0, 0, C, "0", 1, 2},
      {"character after the middle", Ask::After, "70 kg", 0, 2, C, "k", 3, 4},
      {"character after the last", Ask::After, "70 kg", 0, 4, C, "", -1, -1},
      {"character after -1", Ask::After, "70 kg", 0, kEnd, C, "", -1, -1},
      {"character after the caret", Ask::After, "1.75", 1, kCaret, C, "7", 2, 3},
      {"character after past the end", Ask::After, "1.75", 0, 5, C, "", -1, -1},
      {"word after the start", Ask::After, "70 kg", 0, 0, W, "kg", 3, 5},
      {"word after the blank", Ask::After, "70 kg", 0, 2, W, "kg", 3, 5},
      {"word after the caret", Ask::After, "1 2 3", 1, kCaret, W, "2 ", 2, 4},
      {"word after -1", Ask::After, "1 2 3", 0, kEnd, W, "", -1, -1},
      {"word after the only word", Ask::After, "1.75", 0, 1, W, "", -1, -1},
      {"word after the first digit", Ask::After, "7 0", 0, 0, W, "0", 2, 3},
      {"word after the exponent", Ask::After, "1e3 x", 0, 1, W, "x", 4, 5},
      {"word after the last", Ask::After, "1e3 x", 0, 4, W, "", -1, -1},
      {"sentence after the first", Ask::After, "Yes. No", 0, 0, S, "No", 5, 7},
      {"sentence after the last", Ask::After, "Yes. No", 0, 5, S, "", -1, -1},
      {"sentence after the only one", Ask::After, "a. b. c", 0, 0, S, "", -1, -1},
      {"line after", Ask::After, "70 kg", 0, 0, L, "", -1, -1},
  };
  ExpectReads(cases);
}

// One run for the whole text, whatever the offset asked.
TEST_F(BoxReadingTest, AttributesAreOneRunOverTheWholeText) {
  struct Case {
    const char* name;
    const char* text;
    int offset;
    // The run starts at 0 in every row, so only its end is listed, and that is the length of the
    // text.
    int end;
  };
  const Case cases[] = {
      {"empty", "", 0, 0},     {"start", "1.75", 0, 4}, {"middle", "1.75", 2, 4},
      {"last", "70 kg", 4, 5}, {"end", "70 kg", 5, 5},  {"-1", "70", kEnd, 2},
  };
  for (const Case& c : cases) {
    // Starting from -7 shows that the call writes both offsets, also for the empty text where both
    // become 0.
    int start = -7;
    int end = -7;
    EXPECT_EQ(weight(c.text, 0)->attributes(c.offset, &start, &end), "") << c.name;
    EXPECT_EQ(start, 0) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
}

TEST_F(BoxReadingTest, CharacterCountAndTextBetweenOffsets) {
  struct Case {
    const char* name;
    const char* text;
    int start;
    int end;
    const char* expected;
  };
  // The end is exclusive and is cut back to the text, so 2 to 99 gives "75". A reversed range
  // gives nothing rather than being swapped, and so does a start behind the text.
  const Case cases[] = {
      {"whole", "1.75", 0, 4, "1.75"},         {"middle", "1.75", 1, 3, ".7"},
      {"one character", "1.75", 1, 2, "."},    {"end past the text", "1.75", 2, 99, "75"},
      {"nothing", "1.75", 2, 2, ""},           {"ends the wrong way round", "1.75", 3, 1, ""},
      {"start past the text", "70", 3, 5, ""}, {"empty text", "", 0, 3, ""},
  };
  for (const Case& c : cases) {
    // The text interface is fetched anew for each row, because this call is also what puts the
    // row's text into the box.
    QAccessibleTextInterface* text = weight(c.text, 0);
    EXPECT_EQ(text->characterCount(), QString(c.text).size()) << c.name;
    EXPECT_EQ(text->text(c.start, c.end), c.expected) << c.name;
  }
}

TEST_F(BoxReadingTest, TheCaretMovesBothWays) {
  QAccessibleTextInterface* text = weight("70 kg", 0);
  // First the interface moves the caret and the box is asked, then the other way round. That shows
  // both share one caret and neither keeps a copy.
  text->setCursorPosition(3);
  EXPECT_EQ(box("txtWeight")->cursorPosition(), 3);
  box("txtWeight")->setCursorPosition(1);
  EXPECT_EQ(text->cursorPosition(), 1);
}

TEST_F(BoxReadingTest, OneSelectionAtMost) {
  QAccessibleTextInterface* text = weight("1.75", 0);
  // Reads a selection's two offsets. They start at -7, so the 0 and 0 expected where nothing is
  // selected must have been written by the call.
  const auto selected = [&](int index) {
    std::pair<int, int> offsets{-7, -7};
    text->selection(index, &offsets.first, &offsets.second);
    return offsets;
  };
  EXPECT_EQ(text->selectionCount(), 0);
  EXPECT_EQ(selected(0), std::make_pair(0, 0));

  // Index 0 is the only selection there is. Setting index 1 does nothing, rather than adding a
  // second one or falling back to the first.
  text->setSelection(1, 1, 3);
  EXPECT_EQ(text->selectionCount(), 0);
  // The end is exclusive here too: 1 to 3 of "1.75" covers the point and the 7.
  text->setSelection(0, 1, 3);
  EXPECT_EQ(box("txtWeight")->selectedText(), ".7");
  EXPECT_EQ(text->selectionCount(), 1);
  EXPECT_EQ(selected(0), std::make_pair(1, 3));
  EXPECT_EQ(selected(1), std::make_pair(0, 0));

  // Removing a selection that does not exist must leave the real one alone.
  text->removeSelection(1);
  EXPECT_EQ(box("txtWeight")->selectedText(), ".7");
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);
  EXPECT_EQ(box("txtWeight")->selectedText(), "");

  // With nothing selected, adding a selection makes it number 0.
  text->addSelection(2, 4);
  EXPECT_EQ(box("txtWeight")->selectedText(), "75");
  EXPECT_EQ(selected(0), std::make_pair(2, 4));
}

TEST_F(BoxReadingTest, StateNameAndValue) {
  struct Case {
    const char* box;
    bool editable;
  };
  const Case cases[] = {
      {"txtWeight", true}, {"txtHip", true}, {"txtAnswer", false}, {"txtWhr", false}};
  for (const Case& c : cases) {
    // A read-only QLineEdit still takes text from the program, so the result boxes can be filled
    // the same way as the others.
    box(c.box)->setText("1.75");
    QAccessibleInterface* read = reader(c.box);
    const QAccessible::State state = read->state();
    // The state's flags are one-bit fields, turned into bool to compare them with the expected
    // value.
    EXPECT_EQ(bool(state.editable), c.editable) << c.box;
    EXPECT_EQ(bool(state.readOnly), !c.editable) << c.box;
    EXPECT_TRUE(state.selectableText) << c.box;
    // The role is the same for inputs and results. What tells a reader that a result cannot be
    // edited is the state checked above.
    EXPECT_EQ(read->role(), QAccessible::EditableText) << c.box;
    EXPECT_EQ(read->text(QAccessible::Value), "1.75") << c.box;
    EXPECT_EQ(read->text(QAccessible::Name), box(c.box)->accessibleName()) << c.box;
  }
}

// A screen reader may set a box's value, never its name, and never a result's.
TEST_F(BoxReadingTest, SettingTheValue) {
  struct Case {
    const char* box;
    QAccessible::Text kind;
    const char* expected;
  };
  // "70" is put in before each attempt to write "80", so a row expecting "70" is one where the
  // attempt must have no effect. Only the value of an input box can be changed.
  const Case cases[] = {
      {"txtWeight", QAccessible::Value, "80"},       {"txtWeight", QAccessible::Name, "70"},
      {"txtWeight", QAccessible::Description, "70"}, {"txtAnswer", QAccessible::Value, "70"},
      {"txtAnswer", QAccessible::Name, "70"},
  };
  for (const Case& c : cases) {
    box(c.box)->setText("70");
    // Taken before the attempt, so that a name changed by it would be noticed even where the text
    // is as expected.
    const QString name = box(c.box)->accessibleName();
    reader(c.box)->setText(c.kind, "80");
    EXPECT_EQ(box(c.box)->text(), c.expected) << c.box << ' ' << c.kind;
    EXPECT_EQ(box(c.box)->accessibleName(), name) << c.box << ' ' << c.kind;
  }
}

TEST_F(BoxReadingTest, EditingAnEditableBoxButNeverAResult) {
  enum class Edit { Insert, Delete, Replace };
  struct Case {
    const char* name;
    const char* box;
    Edit edit;
    int start;
    int end;
    const char* with;
    const char* expected;
    int caret;
  };
  // After an insertion the caret stands behind the new text: "00" at 2 leaves it at 4. A deletion
  // or replacement leaves it at the end of the whole text, so ",8" over 1 to 3 gives "1,85" with
  // the caret at 4, not 3. Even deleting nothing moves it to the end. A reversed range, or any
  // edit of a result, changes neither the text nor the caret.
  const Case cases[] = {
      {"insert at the start", "txtWeight", Edit::Insert, 0, 0, "-", "-1.75", 1},
      {"insert in the middle", "txtWeight", Edit::Insert, 2, 2, "00", "1.0075", 4},
      {"insert at the end", "txtWeight", Edit::Insert, 4, 4, " m", "1.75 m", 6},
      {"delete the middle", "txtWeight", Edit::Delete, 1, 3, "", "15", 2},
      {"delete one at the end", "txtWeight", Edit::Delete, 3, 4, "", "1.7", 3},
      {"delete nothing", "txtWeight", Edit::Delete, 2, 2, "", "1.75", 4},
      {"delete the wrong way round", "txtWeight", Edit::Delete, 3, 1, "", "1.75", 1},
      {"replace the middle", "txtWeight", Edit::Replace, 1, 3, ",8", "1,85", 4},
      {"replace at the end", "txtWeight", Edit::Replace, 2, 4, "8", "1.8", 3},
      {"replace the wrong way round", "txtWeight", Edit::Replace, 3, 1, "x", "1.75", 1},
      {"insert into a result", "txtAnswer", Edit::Insert, 0, 0, "-", "1.75", 1},
      {"delete from a result", "txtAnswer", Edit::Delete, 1, 3, "", "1.75", 1},
      {"replace in a result", "txtAnswer", Edit::Replace, 1, 3, "x", "1.75", 1},
  };
  for (const Case& c : cases) {
    box(c.box)->setText("1.75");
    // setText has just put the caret at the end. Moving it to 1 lets a refused edit, which leaves
    // it at 1, be told from one that ends at 4.
    box(c.box)->setCursorPosition(1);
    // Result boxes offer this interface as well, so the refusal has to come from each edit and
    // cannot be seen from a null pointer.
    QAccessibleEditableTextInterface* edit = reader(c.box)->editableTextInterface();
    ASSERT_NE(edit, nullptr) << c.name;
    if (c.edit == Edit::Insert) edit->insertText(c.start, c.with);
    if (c.edit == Edit::Delete) edit->deleteText(c.start, c.end);
    if (c.edit == Edit::Replace) edit->replaceText(c.start, c.end, c.with);
    EXPECT_EQ(box(c.box)->text(), c.expected) << c.name;
    EXPECT_EQ(box(c.box)->cursorPosition(), c.caret) << c.name;
  }
}

// Every box of the window aligns its text left and is wide enough for it.
TEST_F(BoxReadingTest, CharactersSitSideBySideFromTheBoxsLeft) {
  QLineEdit* weightBox = box("txtWeight");
  QAccessibleTextInterface* text = weight("1.75", 0);
  // The area the text is drawn in: the box without its frame and without its text margins.
  const QRect inside = weightBox->contentsRect().marginsRemoved(weightBox->textMargins());
  const QFontMetrics metrics(weightBox->font());
  // Here -1 does not stand for the end as it does in the boundary calls. It has no character and
  // gives an empty rectangle, as does 4, the offset behind the last one.
  EXPECT_EQ(text->characterRect(-1), QRect());
  EXPECT_EQ(text->characterRect(4), QRect());
  // Character rectangles are in screen coordinates, so the box's corner is mapped before
  // comparing. The height is that of the whole inner area, not of the glyph.
  EXPECT_EQ(text->characterRect(0), QRect(weightBox->mapToGlobal(inside.topLeft()),
                                          QSize(metrics.horizontalAdvance('1'), inside.height())));
  for (int offset = 1; offset < 4; ++offset) {
    const QRect before = text->characterRect(offset - 1);
    const QRect character = text->characterRect(offset);
    // right() of a QRect is one pixel short of left plus width, so the sum is used to find where
    // the next character begins.
    EXPECT_EQ(character.left(), before.left() + before.width()) << offset;
    EXPECT_EQ(character.top(), before.top()) << offset;
    // The width is the font's advance, which includes the space around the glyph. That is what
    // lets the rectangles meet without gaps.
    EXPECT_EQ(character.width(), metrics.horizontalAdvance(QString("1.75").at(offset))) << offset;
  }
}

// A text longer than its box scrolls to show the start of the part asked for, with the caret there.
TEST_F(BoxReadingTest, ScrollingToAPartOfALongText) {
  QLineEdit* weightBox = box("txtWeight");
  // Called only for the interface. The long text is set afterwards, and the interface sees it
  // because it reads the box itself.
  QAccessibleTextInterface* text = weight("", 0);
  // Sixty digits have to be wider than the box. If they all fitted, nothing would scroll and the
  // check for a left edge above 0 would fail.
  weightBox->setText(QString(60, '7'));
  weightBox->setCursorPosition(0);
  // QLineEdit works out its horizontal scroll while painting, and repaint() paints at once. The
  // first call settles the view at the start of the text, the one after the scroll request brings
  // the view up to date before it is measured.
  weightBox->repaint();
  text->scrollToSubstring(40, 44);
  weightBox->repaint();
  EXPECT_EQ(weightBox->cursorPosition(), 40);
  const QRect inside = weightBox->contentsRect().marginsRemoved(weightBox->textMargins());
  // The offsets under the inner left and right edges show which part of the text is in view.
  const int left = text->offsetAtPoint(weightBox->mapToGlobal(inside.topLeft()));
  const int right = text->offsetAtPoint(weightBox->mapToGlobal(inside.topRight()));
  // Above 0 means that the view has moved from the start of the text. The two checks below place
  // offset 40 between the edges without fixing where, since that depends on the font and the width
  // of the box.
  EXPECT_GT(left, 0);
  EXPECT_LE(left, 40);
  EXPECT_GE(right, 40);
}

}  // namespace
}  // namespace bodymeasures
