// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain through its real widgets on the offscreen platform: the layout, the fonts, focus and
// tab order, and each button's action as a user sees it, message boxes included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "tests/message_boxes.h"
#include "window/frm_main.h"
#include "window/layout.h"

namespace bodymeasures {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<frmMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  template <class T = QWidget>
  T* control(const char* name) {
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QLineEdit* box(const char* name) { return control<QLineEdit>(name); }

  void type(const char* boxName, const QString& text) {
    box(boxName)->setFocus();
    QTest::keyClicks(box(boxName), text);
  }

  std::vector<Message> messagesDuring(const std::function<void()>& step) {
    return MessagesDuring(step);
  }

  std::vector<Message> click(const char* buttonName) {
    return messagesDuring(
        [&] { QTest::mouseClick(control<QPushButton>(buttonName), Qt::LeftButton); });
  }

  std::unique_ptr<frmMain> window;
};

constexpr const char* kAllBoxes[] = {"txtWeight", "txtHeight", "txtWaist", "txtHip",
                                     "txtAnswer", "txtRange",  "txtIdeal", "txtWhr"};

TEST_F(WindowTest, StartsEmptyWithNoSexAndTheCaretInTheWeight) {
  for (const char* name : kAllBoxes) EXPECT_EQ(box(name)->text(), "") << name;
  EXPECT_FALSE(control<QRadioButton>("Male")->isChecked());
  EXPECT_FALSE(control<QRadioButton>("Female")->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), box("txtWeight"));
  EXPECT_EQ(window->state().rangeLow, 0);
  EXPECT_EQ(window->state().rangeHigh, 0);
  EXPECT_EQ(window->windowTitle(), kApplicationTitle);
}

TEST_F(WindowTest, ClientAreaAndEveryControlSitWhereTheLayoutPutsThem) {
  EXPECT_EQ(window->geometry(), QRect(203, 83, 422, 569));
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  for (const ControlRow& entry : Layout()) {
    const QString name = QString::fromUtf8(entry.name.data(), entry.name.size());
    QWidget* widget = window->findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << entry.name;
    const Twips& t = entry.place;
    const QRect expected =
        entry.kind == ControlKind::line
            ? QRect(Pixels(t.left), Pixels(t.top), Pixels(t.width) + entry.lineWidth,
                    entry.lineWidth)
            : QRect(Pixels(t.left), Pixels(t.top), Pixels(t.width), Pixels(t.height));
    EXPECT_EQ(widget->geometry(), expected) << entry.name;
  }
  EXPECT_EQ(control("txtWeight")->geometry(), QRect(152, 40, 41, 19));
  EXPECT_EQ(control("Picture3")->geometry(), QRect(0, 512, 497, 9));
  EXPECT_EQ(control("Line1")->geometry(), QRect(16, 328, 386, 2));
}

TEST_F(WindowTest, ResizingMovesAndScalesNothing) {
  const QRect before = control("Command3")->geometry();
  window->resize(600, 700);
  QApplication::processEvents();
  EXPECT_EQ(control("Command3")->geometry(), before);
  EXPECT_EQ(control("Shape4")->geometry(), QRect(8, 336, 313, 169));
}

// The window system is told the one size the window takes, and a request to maximise it (Qt's own
// title bar on Wayland offers one) leaves it as it is.
TEST_F(WindowTest, TheWindowHasOneSizeAndIsNeverMaximised) {
  EXPECT_EQ(window->minimumSize(), QSize(422, 569));
  EXPECT_EQ(window->maximumSize(), QSize(422, 569));
  const QRect before = window->geometry();
  window->setWindowState(Qt::WindowMaximized);
  QApplication::processEvents();
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(window->geometry(), before);
}

TEST_F(WindowTest, EveryTextFitsItsControlInTheFontItGot) {
  for (const ControlRow& entry : Layout()) {
    if (entry.text.empty()) continue;
    const QString name = QString::fromUtf8(entry.name.data(), entry.name.size());
    QWidget* widget = window->findChild<QWidget*>(name);
    const QString text = QString::fromUtf8(entry.text.data(), entry.text.size());
    const QFontMetrics metrics(widget->font());
    int room = widget->width();
    if (auto* option = qobject_cast<QRadioButton*>(widget)) {
      QStyleOptionButton style;
      style.initFrom(option);
      room -= option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &style, option) +
              option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &style, option);
    } else if (qobject_cast<QPushButton*>(widget)) {
      room -= 2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin);
    }
    EXPECT_LE(metrics.horizontalAdvance(text), room) << entry.name;
    EXPECT_LE(metrics.height(), widget->height()) << entry.name;
  }
}

// The layout's faces or their Liberation substitutes; where no narrow face is installed (the
// suite runs once more with fontconfig told to hide it), the regular face condensed to the narrow
// one's widths. Never a monospace face, which is what fontconfig gives in the narrow face's place.
TEST_F(WindowTest, FontsAreTheLayoutsFacesOrTheirLiberationSubstitutes) {
  const QStringList installed = QFontDatabase::families();
  const bool narrowInstalled =
      installed.contains("Arial Narrow") || installed.contains("Liberation Sans Narrow");
  const QStringList narrow = {"Arial Narrow", "Liberation Sans Narrow", "MS Sans Serif"};
  const QStringList regular = {"Arial", "Liberation Sans"};
  // The width of the control's text in Arial Narrow's metrics at 96 dots an inch, worked out once.
  struct Case {
    const char* name;
    bool isNarrow;
    double points;
    int textWidth;
  };
  constexpr Case cases[] = {
      {"Label7", true, 9.75, 98},      // Waist Circumference
      {"Label4", true, 9.75, 122},     // Ideal weight range for you
      {"cmdWeight", true, 9.75, 112},  // Display weight category
      {"Female", true, 9.75, 36},      // Female
      {"Label8", true, 8.25, 75},      // Hip Circumference
      {"Label5", true, 8.25, 188},     // You do not need to fill in any box below the line
      {"txtWeight", false, 9.75, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = control(c.name);
    const QFont font = widget->font();
    const QFontInfo face(font);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), c.points);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(face.fixedPitch()) << face.family().toStdString();
    EXPECT_TRUE((c.isNarrow && narrowInstalled ? narrow : regular).contains(face.family()))
        << face.family().toStdString();
    if (c.textWidth < 0) continue;
    const QString text = widget->property("text").toString();
    EXPECT_NEAR(QFontMetrics(font).horizontalAdvance(text), c.textWidth, 1) << text.toStdString();
  }
  EXPECT_EQ(control("Label5")->palette().color(QPalette::WindowText), QColor(0, 0, 192));
}

TEST_F(WindowTest, MessageBoxesAndTooltipsKeepTheDesktopsFont) {
  const QFont desktop = QApplication::font();
  frmMain another;
  EXPECT_EQ(QApplication::font(), desktop);
  EXPECT_NE(desktop, control("Label9")->font());
}

TEST_F(WindowTest, TabVisitsTheControlsInTheirOrder) {
  const QStringList expected = {"txtHeight", "txtAnswer", "Command1", "txtRange", "txtIdeal",
                                "Command2",  "Command3",  "Picture3", "txtWaist", "txtHip",
                                "Male",      "cmdWeight", "txtWhr",   "txtWeight"};
  QStringList visited;
  for (int i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(visited, expected);
}

TEST_F(WindowTest, ResultBoxesCannotBeTypedInto) {
  for (const char* name : {"txtAnswer", "txtRange", "txtIdeal", "txtWhr"}) {
    type(name, "12");
    EXPECT_EQ(box(name)->text(), "") << name;
    EXPECT_TRUE(box(name)->isReadOnly()) << name;
  }
}

TEST_F(WindowTest, ChoosingFemaleClearsMale) {
  QTest::mouseClick(control<QRadioButton>("Male"), Qt::LeftButton);
  EXPECT_TRUE(control<QRadioButton>("Male")->isChecked());
  QTest::mouseClick(control<QRadioButton>("Female"), Qt::LeftButton);
  EXPECT_TRUE(control<QRadioButton>("Female")->isChecked());
  EXPECT_FALSE(control<QRadioButton>("Male")->isChecked());
}

TEST_F(WindowTest, DisplayBmiShowsTheIndexAndTheRange) {
  type("txtWeight", "70");
  type("txtHeight", "1.75");
  EXPECT_TRUE(click("Command1").empty());
  EXPECT_EQ(box("txtAnswer")->text(), "22.8571428571429");
  EXPECT_EQ(box("txtRange")->text(), "55  to  67");
  EXPECT_EQ(box("txtAnswer")->cursorPosition(), 0);
  EXPECT_EQ(window->state().rangeLow, 55);
  EXPECT_EQ(window->state().rangeHigh, 67);
}

TEST_F(WindowTest, MessagesCarryTheApplicationTitleAndChangeNothing) {
  const std::vector<Message> messages = click("Command1");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, kApplicationTitle);
  EXPECT_EQ(messages[0].text, "Please insert your weight");

  type("txtWeight", "70");
  type("txtHeight", "175");
  ASSERT_EQ(click("cmdWeight").size(), 1u);
  EXPECT_EQ(click("cmdWeight")[0].text, "Please insert height in metre");
  for (const char* name : {"txtAnswer", "txtRange", "txtIdeal", "txtWhr"}) {
    EXPECT_EQ(box(name)->text(), "") << name;
  }
}

TEST_F(WindowTest, DisplayWeightCategoryThenResetThenExit) {
  type("txtWeight", "70");
  type("txtHeight", "1.75");
  type("txtWaist", "90");
  type("txtHip", "100");
  EXPECT_EQ(click("cmdWeight")[0].text, "Please select the gender");
  QTest::mouseClick(control<QRadioButton>("Female"), Qt::LeftButton);
  EXPECT_TRUE(click("cmdWeight").empty());
  EXPECT_EQ(box("txtAnswer")->text(), "22.8571428571429");
  EXPECT_EQ(box("txtRange")->text(), "57  to  77");
  EXPECT_EQ(box("txtWhr")->text(), "0.9");
  EXPECT_EQ(box("txtIdeal")->text(), "Obese");

  box("txtHeight")->setFocus();
  EXPECT_TRUE(click("Command2").empty());
  for (const char* name : kAllBoxes) EXPECT_EQ(box(name)->text(), "") << name;
  EXPECT_FALSE(control<QRadioButton>("Female")->isChecked());
  EXPECT_EQ(window->state().rangeLow, 57);

  EXPECT_TRUE(click("Command3").empty());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, OnlyAClickStartsAnAction) {
  type("txtWeight", "70");
  type("txtHeight", "1.75");
  const std::vector<Message> messages = messagesDuring([&] {
    QTest::keyClick(box("txtHeight"), Qt::Key_Return);
    QTest::mouseClick(control<QRadioButton>("Male"), Qt::LeftButton);
    QTest::keyClick(control<QRadioButton>("Male"), Qt::Key_Enter);
  });
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(box("txtAnswer")->text(), "");
}

TEST_F(WindowTest, ScreenReadersGetEachBoxsLabelAndEachButtonsTooltip) {
  EXPECT_EQ(box("txtWeight")->accessibleName(), "Your weight");
  EXPECT_EQ(box("txtWhr")->accessibleName(), "Your wiast hip ratio");
  EXPECT_EQ(control<QLabel>("Label8")->buddy(), box("txtHip"));
  EXPECT_EQ(control("Command1")->accessibleDescription(),
            "Displays your BMI without considering your waist/hip ratio");
  EXPECT_EQ(box("txtAnswer")->toolTip(), "Your Bodi Mass Idex ");
}

}  // namespace
}  // namespace bodymeasures
