// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whatever is typed or pasted into frmMain's real widgets (offscreen): the longest texts a box
// takes, Unicode that looks like digits or blanks, numbers beyond a double, lone signs and
// points. Each action ends with one message and every box as it was, or with results that are
// plain numbers; and while a message box is open, no click starts another action.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <optional>

#include "measures/number_text.h"
#include "tests/window/window_fixture.h"

namespace bodymeasures {
namespace {

constexpr int kLongest = 32767;  // QLineEdit's maximum length

const char* const kInputs[] = {"txtWeight", "txtHeight", "txtWaist", "txtHip"};
const char* const kResults[] = {"txtAnswer", "txtRange", "txtWhr", "txtIdeal"};

// What a first Display weight category leaves in the results, for a man of 70 kg and 1.75 m
// with waist 80 and hip 100.
const QStringList kEarlierResults = {"22.8571428571429", "57  to  77", "0.8", "Normal"};

QString Repeated(const QString& part, int length) {
  QString text;
  while (text.size() < length) text += part;
  return text.left(length);
}

QString LoneSurrogate() { return QString(QChar(0xD800)); }

// A text with its lone surrogates left out, as Qt 6.11 leaves them out: its line edit when text is
// pasted, and its conversion to UTF-8, which the window hands the readers.
QString WithoutLoneSurrogates(const QString& text) {
  QString kept;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      kept += text[i];
      kept += text[++i];
    } else if (!text[i].isSurrogate()) {
      kept += text[i];
    }
  }
  return kept;
}

// Whether what reaches the readers from a box holding `held`, pasted as `pasted`, has lost the
// lone surrogates that `pasted` had.
bool LoneSurrogatesLost(const QString& pasted, const QString& held) {
  const QString without = WithoutLoneSurrogates(pasted);
  return without != pasted && held.toStdString() == without.toStdString();
}

class HostileInputTest : public WindowFixture {
 protected:
  void SetUp() override { openWindow(); }

  // As a user pastes: the clipboard's text replaces the whole box.
  void paste(const char* boxName, const QString& text) {
    QApplication::clipboard()->setText(text);
    box(boxName)->setFocus();
    box(boxName)->selectAll();
    QTest::keyClick(box(boxName), Qt::Key_V, Qt::ControlModifier);
  }

  // Through the window system, as a real click arrives: a modal box blocks it there.
  void clickOnScreen(const char* buttonName) {
    QWidget* target = button(buttonName);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(window.get(), target->rect().center()));
  }

  QStringList results() {
    QStringList texts;
    for (const char* name : kResults) texts << box(name)->text();
    return texts;
  }

  void calculateEarlierResults() {
    paste("txtWeight", "70");
    paste("txtHeight", "1.75");
    paste("txtWaist", "80");
    paste("txtHip", "100");
    QTest::mouseClick(control<QRadioButton>("Male"), Qt::LeftButton);
    ASSERT_TRUE(click("cmdWeight").empty());
    ASSERT_EQ(results(), kEarlierResults);
  }
};

struct Hostile {
  const char* name;
  const char* button;                  // Command1 is Display BMI, cmdWeight Display weight category
  QString weight, height, waist, hip;  // a null text leaves the earlier one
  QString message;                     // empty when the action shows results
  QStringList shown;  // then: index and range, and for cmdWeight also ratio and category
  // What the action shows instead where a pasted lone surrogate never reaches the readers, when
  // that leaves a number; empty when it shows the same.
  QStringList shownWithoutSurrogate = {};
};

TEST_F(HostileInputTest, EveryActionEndsInOneMessageOrPlainResults) {
  const QString digits = Repeated("7", kLongest), blanks = Repeated(" ", kLongest);
  const QString junk = Repeated("x!#\u00E9\u20AC\t;\u00A0%$", kLongest);
  const QString emoji = Repeated("\U0001F600", 40000);  // cut in the middle of a pair at 32767
  const QString nines = Repeated("9", 400);
  // clang-format off
  const Hostile cases[] = {
      {"longest digits weight", "Command1", digits, "1.75", {}, {}, "Please insert your weight as a number", {}},
      {"longest digits height", "Command1", "70", digits, {}, {}, "Please insert your height as a number", {}},
      {"longest zeros height", "Command1", "70", Repeated("0", kLongest), {}, {}, "Please insert a height other than 0", {}},
      {"longest digits waist", "cmdWeight", "70", "1.75", digits, "100", "Please insert Waist circumference as a number", {}},
      {"longest digits hip", "cmdWeight", "70", "1.75", "80", digits, "Please insert Hip circumference as a number", {}},
      {"longest blanks weight", "Command1", blanks, "1.75", {}, {}, {}, {"0", "55  to  67"}},
      {"longest blanks height", "Command1", "70", blanks, {}, {}, "Please insert your height as a number", {}},
      {"longest junk weight", "Command1", junk, "1.75", {}, {}, {}, {"0", "55  to  67"}},
      {"longest junk height", "cmdWeight", "70", junk, {}, {}, "Please insert height as a number", {}},
      {"longest junk hip", "cmdWeight", "70", "1.75", "80", junk, "Please insert a Hip circumference other than 0", {}},
      {"tiny weight of the longest length", "Command1", "0." + Repeated("0", kLongest - 3) + "1", "1.75", {}, {}, {}, {"0", "55  to  67"}},
      {"emoji cut to a lone surrogate", "cmdWeight", emoji, "1.75", emoji, emoji, "Please insert a Hip circumference other than 0", {}},
      {"emoji after the weight", "Command1", "70\U0001F600", "1.75", {}, {}, {}, {"22.8571428571429", "55  to  67"}},
      {"emoji before the weight", "Command1", "\U0001F60070", "1.75", {}, {}, {}, {"0", "55  to  67"}},
      {"right-to-left mark in the height", "Command1", "70", "\u200F1.75", {}, {}, "Please insert your height as a number", {}},
      {"left-to-right mark after the height", "Command1", "70", "1.75\u200E", {}, {}, "Please insert your height as a number", {}},
      {"zero-width no-break space in the height", "Command1", "70", "1\uFEFF.75", {}, {}, "Please insert your height as a number", {}},
      {"no-break space in the weight", "Command1", "7\u00A00", "1.75", {}, {}, {}, {"2.28571428571429", "55  to  67"}},
      {"no-break space in the height", "Command1", "70", "1.75\u00A0", {}, {}, "Please insert your height as a number", {}},
      {"full-width digits in the height", "Command1", "70", "\uFF11\uFF0E\uFF17\uFF15", {}, {}, "Please insert your height as a number", {}},
      {"full-width digits in the weight", "Command1", "\uFF17\uFF10", "1.75", {}, {}, {}, {"0", "55  to  67"}},
      {"lone surrogate in the height", "Command1", "70", LoneSurrogate() + "1.75", {}, {}, "Please insert your height as a number", {}, {"22.8571428571429", "55  to  67"}},
      {"lone surrogate after the weight", "cmdWeight", "70" + LoneSurrogate(), "1.75", "90", "100", {}, {"22.8571428571429", "57  to  77", "0.9", "Normal"}},
      {"combining accent on the height", "Command1", "70", "1.75\u0301", {}, {}, "Please insert your height as a number", {}},
      {"400-digit weight", "Command1", nines, "1.75", {}, {}, "Please insert your weight as a number", {}},
      {"400-digit height", "Command1", "70", nines, {}, {}, "Please insert your height as a number", {}},
      {"400-digit hip", "cmdWeight", "70", "1.75", "80", nines, "Please insert Hip circumference as a number", {}},
      {"400 decimals in the height", "Command1", "70", "1." + nines, {}, {}, {}, {"17.5", "72  to  88"}},
      {"height below 1e-400", "Command1", "70", "0." + Repeated("0", 400) + "1", {}, {}, "Please insert a height other than 0", {}},
      {"height 1e400", "Command1", "70", "1e400", {}, {}, "Please insert your height as a number", {}},
      {"weight 1e400 reads no exponent", "Command1", "1e400", "1.75", {}, {}, {}, {"0.326530612244898", "55  to  67"}},
      {"height whose square has no index", "Command1", "70", "1e-160", {}, {}, "Please insert your height in metre", {}},
      {"height -0", "Command1", "70", "-0", {}, {}, "Please insert a height other than 0", {}},
      {"height +.5", "Command1", "70", "+.5", {}, {}, {}, {"280", "4  to  6"}},
      {"height .", "Command1", "70", ".", {}, {}, "Please insert your height as a number", {}},
      {"weight .", "Command1", ".", "1.75", {}, {}, {}, {"0", "55  to  67"}},
      {"height -", "cmdWeight", "70", "-", {}, {}, "Please insert height as a number", {}},
      {"weight -", "Command1", "-", "1.75", {}, {}, {}, {"0", "55  to  67"}},
      {"height 1..2", "Command1", "70", "1..2", {}, {}, "Please insert your height as a number", {}},
      {"weight 1..2", "Command1", "1..2", "1.75", {}, {}, {}, {"0.326530612244898", "55  to  67"}},
      {"Arabic-Indic height", "Command1", "70", "\u0661\u066B\u0667\u0665", {}, {}, "Please insert your height as a number", {}},
      {"Arabic-Indic weight", "Command1", "\u0667\u0660", "1.75", {}, {}, {}, {"0", "55  to  67"}},
      {"hip -0", "cmdWeight", "70", "1.75", "80", "-0", "Please insert a Hip circumference other than 0", {}},
      {"negative height beyond the range", "cmdWeight", "70", "-40", {}, {}, "Please insert height in metre", {}},
  };
  // clang-format on
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    openWindow();
    calculateEarlierResults();
    const QString typed[] = {c.weight, c.height, c.waist, c.hip};
    for (int i = 0; i < 4; ++i) {
      if (!typed[i].isNull()) paste(kInputs[i], typed[i]);
    }
    QStringList inputs;
    for (const char* name : kInputs) inputs << box(name)->text();
    // A line edit keeps what was pasted or drops its lone surrogates, and the conversion to
    // UTF-8 keeps a mark for them or leaves them out: the action must agree with what reaches
    // the readers.
    bool lost = false;
    for (int i = 0; i < 4; ++i) {
      if (typed[i].isNull()) continue;
      const QString pasted = typed[i].left(kLongest);
      EXPECT_TRUE(inputs[i] == pasted || inputs[i] == WithoutLoneSurrogates(pasted)) << kInputs[i];
      lost = lost || LoneSurrogatesLost(pasted, inputs[i]);
    }
    const bool showsWithout = lost && !c.shownWithoutSurrogate.isEmpty();

    const std::vector<Message> messages = click(c.button);

    if (c.message.isEmpty() || showsWithout) {
      EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
      QStringList expected = showsWithout ? c.shownWithoutSurrogate : c.shown;
      if (expected.size() == 2) expected << kEarlierResults[2] << kEarlierResults[3];
      EXPECT_EQ(results(), expected);
    } else {
      EXPECT_EQ(messages.size(), 1u);
      if (!messages.empty()) {
        EXPECT_EQ(messages[0].text, c.message);
      }
      EXPECT_EQ(results(), kEarlierResults);
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(box(kInputs[i])->text(), inputs[i]) << kInputs[i];
    }
  }
}

TEST_F(HostileInputTest, WhileAMessageIsOpenNoClickStartsAnotherAction) {
  paste("txtWeight", "70");
  QTest::mouseClick(control<QRadioButton>("Female"), Qt::LeftButton);
  const std::vector<Message> messages =
      MessagesDuring([&] { QTest::mouseClick(button("Command1"), Qt::LeftButton); },
                     [&] {
                       for (const char* name : {"Command1", "cmdWeight", "Command2", "Command3"}) {
                         clickOnScreen(name);
                       }
                       QApplication::processEvents();
                     });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Please insert your height");
  EXPECT_EQ(box("txtWeight")->text(), "70");
  EXPECT_TRUE(control<QRadioButton>("Female")->isChecked());
  EXPECT_TRUE(window->isVisible());

  // The same click once the box is gone does reach the button.
  EXPECT_TRUE(MessagesDuring([&] { clickOnScreen("Command2"); }).empty());
  EXPECT_EQ(box("txtWeight")->text(), "");
}

// Whatever the line edit and the conversion let through, the readers refuse a height with a lone
// surrogate in any form it can reach them in (encoded on its own, or as U+FFFD), and the window
// shows the message whenever one reaches them.
TEST_F(HostileInputTest, ALoneSurrogateInTheHeightIsNoNumber) {
  const NumberConventions conventions{".", ","};
  for (const char* height : {"\xED\xA0\x80"
                             "1.75",
                             "1.75\xED\xA0\x80", "1\xED\xA0\x80.75",
                             "\xEF\xBF\xBD"
                             "1.75",
                             "1.75\xEF\xBF\xBD"}) {
    SCOPED_TRACE(height);
    EXPECT_EQ(WholeNumber(height, conventions), std::nullopt);
  }
  box("txtWeight")->setText("70");
  box("txtHeight")->setText(LoneSurrogate() + "1.75");
  const std::vector<Message> messages = click("Command1");
  if (LoneSurrogatesLost(LoneSurrogate() + "1.75", box("txtHeight")->text())) {
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(results()[0], "22.8571428571429");
  } else {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Please insert your height as a number");
  }
}

}  // namespace
}  // namespace bodymeasures
