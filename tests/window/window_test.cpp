// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain through its real widgets on the offscreen platform: the layout, the fonts, focus and
// tab order, and each button's action as a user sees it, message boxes included.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>

#include "tests/window/layout_reference.h"
#include "tests/window/window_fixture.h"
#include "window/frm_main.h"
#include "window/layout.h"
#include "window/paste_guard.h"

namespace bodymeasures {
namespace {

class WindowTest : public WindowFixture {
 protected:
  void SetUp() override { openWindow(); }

  void type(std::string_view boxName, const QString& text) {
    box(boxName)->setFocus();
    QTest::keyClicks(box(boxName), text);
  }
};

TEST_F(WindowTest, StartsEmptyWithNoSexAndTheCaretInTheWeight) {
  for (const std::string_view name : kBoxNames) EXPECT_EQ(box(name)->text(), "") << name;
  EXPECT_FALSE(control<QRadioButton>("Male")->isChecked());
  EXPECT_FALSE(control<QRadioButton>("Female")->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), box("txtWeight"));
  EXPECT_EQ(window->state().rangeLow, 0);
  EXPECT_EQ(window->state().rangeHigh, 0);
  EXPECT_EQ(window->windowTitle(), kApplicationTitle);
}

// Against pixels written down once, not worked out again from the table: a control the table
// moved by a pixel would move such an expectation with it.
TEST_F(WindowTest, ClientAreaAndEveryControlSitWhereTheLayoutPutsThem) {
  EXPECT_EQ(window->geometry(), kClientPixels);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(std::size(kPlacedControls), Layout().size());
  for (const ControlRow& entry : Layout()) {
    const QString name = QString::fromUtf8(entry.name.data(), entry.name.size());
    QWidget* widget = window->findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << entry.name;
    const std::optional<QRect> placed = PlacedPixels(entry.name);
    ASSERT_TRUE(placed) << entry.name << " has no place of reference";
    // In the window's coordinates: the option buttons sit in their group.
    EXPECT_EQ(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()), *placed)
        << entry.name;
  }
}

TEST_F(WindowTest, ResizingMovesAndScalesNothing) {
  const QRect before = control("Command3")->geometry();
  window->resize(600, 700);
  QApplication::processEvents();
  EXPECT_EQ(control("Command3")->geometry(), before);
  EXPECT_EQ(control("Shape4")->geometry(), PlacedPixels("Shape4"));
}

// The window system is told the one size the window takes, and a request to maximise it (Qt's own
// title bar on Wayland offers one) leaves it as it is.
TEST_F(WindowTest, TheWindowHasOneSizeAndIsNeverMaximised) {
  EXPECT_EQ(window->minimumSize(), kClientPixels.size());
  EXPECT_EQ(window->maximumSize(), kClientPixels.size());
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
    // A label's text starts below its top where the face's ascents differ, and must still end
    // inside it.
    EXPECT_LE(widget->contentsRect().top() + metrics.height(), widget->height()) << entry.name;
  }
}

// The layout's own faces where they are installed (the font tests run once more on a fixture that
// has them), else their Liberation substitutes; where no narrow face is installed (the suite runs
// once more with fontconfig told to hide it), the regular face condensed to the narrow one's
// widths. Never a monospace face, which is what fontconfig gives in the narrow face's place.
TEST_F(WindowTest, FontsAreTheLayoutsFacesOrTheirLiberationSubstitutes) {
  const QStringList installed = QFontDatabase::families();
  const bool narrowInstalled =
      installed.contains("Arial Narrow") || installed.contains("Liberation Sans Narrow");
  const QStringList narrow = {"Arial Narrow", "Liberation Sans Narrow", "MS Sans Serif"};
  const QStringList regular = {"Arial", "Liberation Sans"};
  // The width of the control's text in Arial Narrow's metrics (a box's in Arial's) at 96 dots an
  // inch, worked out once.
  struct Case {
    const char* name;
    QString face;
    double points;
    int textWidth;
  };
  const Case cases[] = {
      {"Label7", "Arial Narrow", 9.75, 98},      // Waist Circumference
      {"Label4", "Arial Narrow", 9.75, 122},     // Ideal weight range for you
      {"cmdWeight", "Arial Narrow", 9.75, 112},  // Display weight category
      {"Female", "Arial Narrow", 9.75, 36},      // Female
      {"Label8", "MS Sans Serif", 8.25, 75},     // Hip Circumference
      {"Label5", "MS Sans Serif", 8.25, 188},    // You do not need to fill in any box below…
      {"txtWeight", "Arial", 9.75, 112},         // 22.8571428571429, typed in below
  };
  control<QLineEdit>("txtWeight")->setText("22.8571428571429");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = control(c.name);
    const QFont font = widget->font();
    const QFontInfo face(font);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), c.points);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(face.fixedPitch()) << face.family().toStdString();
    // The family asked for as well as the face given: with no family asked for, Qt may still
    // pick the right face by chance.
    if (installed.contains(c.face)) {
      EXPECT_EQ(font.family(), c.face);
      EXPECT_EQ(face.family(), c.face);
    } else {
      const QStringList& substitutes = c.face != "Arial" && narrowInstalled ? narrow : regular;
      EXPECT_TRUE(substitutes.contains(font.family())) << font.family().toStdString();
      EXPECT_TRUE(substitutes.contains(face.family())) << face.family().toStdString();
    }
    const QString text = widget->property("text").toString();
    EXPECT_NEAR(QFontMetrics(font).horizontalAdvance(text), c.textWidth, 1) << text.toStdString();
  }
  EXPECT_EQ(control("Label5")->palette().color(QPalette::WindowText), QColor(0, 0, 192));
}

// A desktop whose own font is large and bold still gets the layout's faces as the form has them.
TEST_F(WindowTest, TheDesktopsFontSizeAndWeightDoNotReachTheControls) {
  const QFont desktop = QApplication::font();
  QFont heavy = desktop;
  heavy.setPointSizeF(15);
  heavy.setWeight(QFont::Bold);
  QApplication::setFont(heavy);
  const frmMain another;
  QApplication::setFont(desktop);
  for (const char* name : {"Label9", "txtWeight", "Label5", "Command1"}) {
    const QFont font = another.findChild<QWidget*>(name)->font();
    EXPECT_EQ(font.weight(), QFont::Normal) << name;
    EXPECT_LT(font.pointSizeF(), 10) << name;
  }
}

// A label's text hangs from its top edge, as on the form, rather than being centred in its
// height: its baseline lies the face's Windows ascent below the label's top, as the form's own
// drawing puts it, even where Qt takes the face's shorter typographic ascent for its line (the
// narrow face from Debian 13 on), and its first inked row is where that puts the tallest letter's
// top. There no letter may reach above the label, where its top row would be cut off. The baseline
// is written down as measured, the same in every font configuration the suite runs: Liberation
// Sans's Windows ascent is 1854 units of 2048 and the narrow face's 1888 (in 1.07), and any from
// 1812 to 1954 gives the same rows at 13 and 11 pixels.
TEST_F(WindowTest, LabelTextHangsFromItsFontsWindowsAscent) {
  struct Case {
    FontFace face;
    double points;
    int baseline;  // the pixel row below the label's top
  };
  constexpr Case cases[] = {
      {FontFace::window, 9.75, 12},
      {FontFace::msSansSerif, 8.25, 10},
  };
  const frmMain fresh;
  int labels = 0;
  for (const Case& c : cases) {
    for (const ControlRow& entry : Layout()) {
      if (entry.kind != ControlKind::label || entry.font != c.face) continue;
      ++labels;
      auto* label =
          window->findChild<QLabel*>(QString::fromUtf8(entry.name.data(), entry.name.size()));
      ASSERT_NE(label, nullptr) << entry.name;
      EXPECT_DOUBLE_EQ(label->font().pointSizeF(), c.points) << entry.name;
      const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QRgb background = drawn.pixel(drawn.width() - 1, drawn.height() - 1);
      int firstInked = -1;
      for (int y = 0; y < drawn.height() && firstInked < 0; ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
          if (drawn.pixel(x, y) != background) {
            firstInked = y;
            break;
          }
        }
      }
      const QFontMetrics metrics(label->font());
      const int baseline = label->contentsRect().top() + metrics.ascent();
      EXPECT_EQ(baseline, c.baseline) << entry.name;
      // The gap above the text is the label's top margin, and its only one: the text starts at
      // the label's left edge. Read as set too, in a window not yet shown: Qt 6.4 drops a margin
      // larger than the label once it is.
      const auto* unshown =
          fresh.findChild<QLabel*>(QString::fromUtf8(entry.name.data(), entry.name.size()));
      EXPECT_EQ(unshown->contentsMargins(), QMargins(0, c.baseline - metrics.ascent(), 0, 0))
          << entry.name;
      const int tallest = baseline + metrics.tightBoundingRect(label->text()).top();
      EXPECT_GE(tallest, 0) << entry.name;
      // Smoothing may ink a row above the outline's top, never one below it.
      EXPECT_LE(firstInked, tallest) << entry.name;
      EXPECT_GE(firstInked, tallest - 1) << entry.name;
    }
  }
  // Every label of the layout has a face of the table.
  EXPECT_EQ(labels, std::ranges::count(Layout(), ControlKind::label, &ControlRow::kind));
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

// Every text the form shows, as it shows it, misspellings included.
TEST_F(WindowTest, EveryLabelButtonAndOptionSaysWhatTheFormSays) {
  struct Case {
    const char* control;
    const char* text;
  };
  const Case cases[] = {
      {"Label9", "Your weight"},
      {"Label2", "kg"},
      {"Label1", "Your height"},
      {"Label10", "m"},
      {"Label7", "Waist Circumference"},
      {"Label11", "cm"},
      {"Label8", "Hip Circumference"},
      {"Label12", "cm"},
      {"Label13", "Sex"},
      {"Label5", "You do not need to fill in any box below the line"},
      {"Label3", "Body Mass Index for you"},
      {"Label4", "Ideal weight range for you"},
      {"Label19", "kg"},
      {"Label6", "Your weight category"},
      {"Label14", "Your wiast hip ratio"},
  };
  for (const Case& c : cases) EXPECT_EQ(control<QLabel>(c.control)->text(), c.text) << c.control;
  const Case buttons[] = {
      {"Male", "Male"},
      {"Female", "Female"},
      {"Command1", "Display BMI"},
      {"cmdWeight", "Display weight category"},
      {"Command2", "Reset"},
      {"Command3", "Exit"},
  };
  for (const Case& c : buttons) {
    EXPECT_EQ(control<QAbstractButton>(c.control)->text(), c.text) << c.control;
  }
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

// The sex stays one choice after the actions set it: a click on the other clears the first.
TEST_F(WindowTest, TheSexIsOneChoiceAfterTheActionsSetIt) {
  window->SetOption(Option::Male, true);
  QTest::mouseClick(control<QRadioButton>("Female"), Qt::LeftButton);
  EXPECT_TRUE(control<QRadioButton>("Female")->isChecked());
  EXPECT_FALSE(control<QRadioButton>("Male")->isChecked());
  window->SetOption(Option::Female, false);
  EXPECT_FALSE(control<QRadioButton>("Female")->isChecked());
  QTest::mouseClick(control<QRadioButton>("Male"), Qt::LeftButton);
  QTest::mouseClick(control<QRadioButton>("Female"), Qt::LeftButton);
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

// A screen reader says of an alert its labels that take no focus (Orca 51 leaves the others out):
// the message's text is one of them.
TEST_F(WindowTest, AMessagesTextTakesNoFocusSoThatScreenReadersSayIt) {
  QStringList texts, focusable;
  const auto look = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QLabel* label : box->findChildren<QLabel*>()) {
      texts << label->text();
      if (QAccessible::queryAccessibleInterface(label)->state().focusable)
        focusable << label->text();
    }
  };
  MessagesDuring([&] { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); },
                 look);
  EXPECT_TRUE(texts.contains("Please insert your weight")) << texts.join(", ").toStdString();
  EXPECT_EQ(focusable.join(", ").toStdString(), "");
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
  for (const std::string_view name : kBoxNames) EXPECT_EQ(box(name)->text(), "") << name;
  EXPECT_FALSE(control<QRadioButton>("Female")->isChecked());
  EXPECT_EQ(window->state().rangeLow, 57);

  const QSignalSpy ended(window.get(), &frmMain::endRequested);
  EXPECT_TRUE(click("Command3").empty());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(ended.count(), 1);
}

// Counts the times a widget is shown.
class ShowCounter : public QObject {
 public:
  ShowCounter(QWidget* widget, int* shown) : shown_(shown) { widget->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++*shown_;
    return false;
  }

 private:
  int* shown_;
};

// What a screen reader is told after a button's action while the focus stays on the button: Qt
// 6.8's announcement events, or before it the text of the notification the window shows.
class Announcements {
 public:
  explicit Announcements(QWidget* window) : window_(window) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    heard_.clear();
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
      if (event->type() == QAccessible::Announcement)
        heard_ << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    });
#endif
  }
  ~Announcements() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessible::installUpdateHandler(nullptr);
#endif
  }
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

  // What was said since the last call, one entry an announcement.
  QStringList taken() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return std::exchange(heard_, {});
#else
    QWidget* notification = window_->findChild<QWidget*>("announcer");
    if (!notification || !notification->isVisible()) return {};
    QStringList shown{QAccessible::queryAccessibleInterface(notification)->text(QAccessible::Name)};
    notification->hide();  // taken, as the focus moving on would
    return shown;
#endif
  }

 private:
  QWidget* window_;
  static inline QStringList heard_;
};

TEST_F(WindowTest, EachActionTellsAScreenReaderWhatItWrote) {
  Announcements announcements(window.get());
  struct Step {
    const char* button;
    const char* said;  // nothing where the action ended in a message
  };
  const Step steps[] = {
      {"Command1", nullptr},  // no weight
      {"cmdWeight", nullptr},
      {"Command2", "All boxes emptied, no sex selected"},
  };
  for (const Step& step : steps) {
    click(step.button);
    const QStringList said = announcements.taken();
    EXPECT_EQ(said, step.said ? QStringList{step.said} : QStringList{}) << step.button;
  }

  type("txtWeight", "70");
  type("txtHeight", "1.75");
  const QString index =
      "Body Mass Index for you 22.8571428571429. Ideal weight range for you 55  to  67 kg";
  for (int time = 0; time < 2; ++time) {  // the same result pressed for again is said again
    EXPECT_TRUE(click("Command1").empty());
    EXPECT_EQ(announcements.taken(), QStringList{index}) << time;
  }
  type("txtWaist", "90");
  type("txtHip", "100");
  QTest::mouseClick(control<QRadioButton>("Female"), Qt::LeftButton);
  EXPECT_TRUE(click("cmdWeight").empty());
  EXPECT_EQ(announcements.taken(),
            QStringList{"Body Mass Index for you 22.8571428571429. Ideal weight range for you 57 "
                        " to  77 kg. Your weight category Obese. Your wiast hip ratio 0.9"});
}

// The notification Qt 6.4's screen readers hear: one pixel in the window's corner that takes no
// click, hidden until an action speaks, and hidden again when the focus moves on.
TEST_F(WindowTest, TheNotificationIsAPixelThatShowsOnlyWhileAResultIsNew) {
  QWidget* notification = control("announcer");
  ASSERT_NE(notification, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(notification)->role(), QAccessible::Notification);
  EXPECT_EQ(notification->geometry(), QRect(0, 0, 1, 1));
  EXPECT_TRUE(notification->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(notification->isVisible());
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  int shown = 0;
  ShowCounter counter(notification, &shown);
  type("txtWeight", "70");
  type("txtHeight", "1.75");
  click("Command1");
  EXPECT_TRUE(notification->isVisible());
  click("Command1");  // the same result shows anew, so that it is said again
  EXPECT_EQ(shown, 2);
  box("txtWaist")->setFocus();
  EXPECT_FALSE(notification->isVisible());
#endif
}

// A window that the desktop opens without the focus, behind another, may never take it: its
// notification is hidden from the moment the window shows, not only once the focus comes, so that a
// screen reader reviewing the window meets no empty one. (Offscreen, the window takes the focus
// later, from the event loop.)
TEST(NotificationTest, IsHiddenFromTheMomentTheWindowShows) {
  frmMain window;
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  QWidget* notification = window.findChild<QWidget*>("announcer");
  ASSERT_NE(notification, nullptr);
  window.show();
  EXPECT_FALSE(notification->isVisible());
}

TEST_F(WindowTest, OnlyAClickStartsAnAction) {
  type("txtWeight", "70");
  type("txtHeight", "1.75");
  const std::vector<Message> messages = MessagesDuring([&] {
    QTest::keyClick(box("txtHeight"), Qt::Key_Return);
    QTest::mouseClick(control<QRadioButton>("Male"), Qt::LeftButton);
    QTest::keyClick(control<QRadioButton>("Male"), Qt::Key_Enter);
  });
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(box("txtAnswer")->text(), "");
}

TEST_F(WindowTest, ScreenReadersGetEachBoxsLabel) {
  struct Case {
    const char* box;
    const char* label;
    const char* name;
  };
  const Case cases[] = {
      {"txtWeight", "Label9", "Your weight"},
      {"txtHeight", "Label1", "Your height"},
      {"txtWaist", "Label7", "Waist Circumference"},
      {"txtHip", "Label8", "Hip Circumference"},
      {"txtAnswer", "Label3", "Body Mass Index for you"},
      {"txtRange", "Label4", "Ideal weight range for you"},
      {"txtIdeal", "Label6", "Your weight category"},
      {"txtWhr", "Label14", "Your wiast hip ratio"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box(c.box)->accessibleName(), c.name) << c.box;
    EXPECT_EQ(control<QLabel>(c.label)->buddy(), box(c.box)) << c.box;
  }
  EXPECT_EQ(control("Picture3")->accessibleName(), "Photograph");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(control("Picture3"))->role(),
            QAccessible::Graphic);
  QWidget* group = control("Male")->parentWidget();
  EXPECT_EQ(control("Female")->parentWidget(), group);
  EXPECT_EQ(group->accessibleName(), "Sex");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(group)->role(), QAccessible::Grouping);
}

// What the pointer's tooltip says, and what a screen reader reads as a button's description.
TEST_F(WindowTest, TooltipsAndButtonDescriptionsAreTheForms) {
  struct Case {
    const char* control;
    const char* tooltip;
  };
  const Case cases[] = {
      {"txtAnswer", "Your Bodi Mass Idex "},
      {"txtIdeal", "your weight category"},
      {"Command1", "Displays your BMI without considering your waist/hip ratio"},
      {"cmdWeight", "Displays your weight category considering your BMI and waist/hip ratio"},
      {"Command2", ""},
      {"Command3", "Click to exit from this application"},
      {"Label9", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(control(c.control)->toolTip(), c.tooltip) << c.control;
    // What a screen reader reads as the description is the tooltip that the pointer shows.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(control(c.control))->text(QAccessible::Description),
        c.tooltip)
        << c.control;
  }
  // A box with a unit is described by it, whatever its tooltip.
  struct Unit {
    const char* box;
    const char* tooltip;
    const char* unit;
  };
  const Unit units[] = {
      {"txtWeight", "", "kg"},
      {"txtHeight", "", "m"},
      {"txtWaist", "", "cm"},
      {"txtHip", "", "cm"},
      {"txtRange", "ideal weight range", "kg"},
      {"txtWhr", "", ""},
  };
  for (const auto& [box, tooltip, unit] : units) {
    EXPECT_EQ(control(box)->toolTip(), tooltip) << box;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control(box))->text(QAccessible::Description),
              unit)
        << box;
  }
}

// The strip's border is drawn in the window's text colour, as the form's foreground colour says,
// not in the colour of text in boxes, which a theme may make another.
TEST_F(WindowTest, ThePicturesBorderIsInTheWindowTextColour) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
  palette.setColor(QPalette::Text, QColor(0, 160, 0));
  window->setPalette(palette);
  QWidget* strip = control("Picture3");
  const QImage drawn = strip->grab().toImage();
  EXPECT_EQ(QColor(drawn.pixel(0, strip->height() / 2)), QColor(200, 0, 0));
  EXPECT_EQ(QColor(drawn.pixel(strip->width() / 2, 0)), QColor(200, 0, 0));
}

// Inside its one-pixel border the strip shows the photograph from its top-left corner, unscaled.
TEST_F(WindowTest, ThePictureShowsThePhotographsTopLeftCornerInsideItsBorder) {
  const QImage photograph = QImage(":/picture.jpg").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(photograph.isNull());
  QWidget* strip = control("Picture3");
  const QImage drawn = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor border(drawn.pixel(0, 0));
  for (int y = 1; y < strip->height() - 1; ++y) {
    for (int x = 1; x < strip->width() - 1; x += 7) {
      const QColor want(photograph.pixel(x - 1, y - 1)), got(drawn.pixel(x, y));
      ASSERT_LE(std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                    std::abs(want.blue() - got.blue()),
                6)
          << "at " << x << "," << y;
    }
    EXPECT_EQ(QColor(drawn.pixel(strip->width() - 1, y)), border) << y;
  }
}

// A focused button takes Space, Return and the keypad's Enter as a press; Return with a modifier
// held, or any other key, leaves it alone.
TEST_F(WindowTest, AFocusedButtonIsPressedBySpaceReturnAndEnterAlone) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
  };
  const Case cases[] = {
      {"Space", Qt::Key_Space, Qt::NoModifier, true},
      {"Return", Qt::Key_Return, Qt::NoModifier, true},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
      {"Enter", Qt::Key_Enter, Qt::NoModifier, true},
      {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false},
      {"Shift+Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, false},
      {"Alt+Return", Qt::Key_Return, Qt::AltModifier, false},
      {"A", Qt::Key_A, Qt::NoModifier, false},
      {"keypad 5", Qt::Key_5, Qt::KeypadModifier, false},
  };
  // Reset asks nothing, so no message box waits for an answer.
  auto* button = control<QPushButton>("Command2");
  for (const Case& c : cases) {
    int clicks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(button, &QPushButton::clicked, button, [&] { ++clicks; });
    button->setFocus();
    QTest::keyClick(button, c.key, c.modifiers);
    QObject::disconnect(counting);
    EXPECT_EQ(clicks, c.presses ? 1 : 0) << c.name;
    EXPECT_FALSE(button->isDown()) << c.name;
  }
}

// An icon theme of the test's own with an icon for each entry of a box's menu, as a desktop's has.
class MenuIcons {
 public:
  MenuIcons() {
    QDir(folder_.path()).mkpath("menu-icons/16x16");
    QFile index(folder_.filePath("menu-icons/index.theme"));
    if (index.open(QIODevice::WriteOnly)) {
      index.write(
          "[Icon Theme]\nName=menu-icons\nDirectories=16x16\n\n[16x16]\nSize=16\nType=Fixed\n");
    }
    index.close();
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::darkGreen);
    for (const char* name : {"edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste",
                             "edit-delete", "edit-select-all"}) {
      icon.save(folder_.filePath(QString("menu-icons/16x16/%1.png").arg(name)));
    }
    paths_ = QIcon::themeSearchPaths();
    theme_ = QIcon::themeName();
    QIcon::setThemeSearchPaths({folder_.path()});
    QIcon::setThemeName("menu-icons");
  }
  ~MenuIcons() {
    QIcon::setThemeSearchPaths(paths_);
    QIcon::setThemeName(theme_);
  }

 private:
  QTemporaryDir folder_;
  QStringList paths_;
  QString theme_;
};

// The menu a box shows where the clipboard's owner does not answer is Qt's own, entry for entry
// (text, shortcut, icon, state and separators), as Qt's shows it over an empty clipboard, which
// disables its Paste too: in each state that changes an entry, with no icon theme and with one;
// and each of its entries does what Qt's does.
TEST_F(WindowTest, TheMenuWithoutTheClipboardIsQtsOwnMenu) {
  struct Case {
    const char* name;
    QString text;
    int selectFrom, selected;  // -1: nothing selected
    bool typed;                // typed rather than set, so that it can be undone
  };
  const Case cases[] = {
      {"Empty", "", -1, 0, false},           {"Typed", "70", -1, 0, true},
      {"PartSelected", "1.75", 1, 2, false}, {"AllSelected", "1.75", 0, 4, false},
      {"UndoneOnce", "70", -1, 0, true},
  };
  QGuiApplication::clipboard()->clear();
  std::optional<MenuIcons> icons;
  for (const bool themed : {false, true}) {
    if (themed) icons.emplace();
    for (const Case& c : cases) {
      SCOPED_TRACE(themed ? "with an icon theme" : "with no icon theme");
      const auto prepare = [&c](QLineEdit& box) {
        if (c.typed) {
          QTest::keyClicks(&box, c.text);
          if (std::string_view(c.name) == "UndoneOnce") box.undo();
        } else {
          box.setText(c.text);
        }
        if (c.selectFrom >= 0) box.setSelection(c.selectFrom, c.selected);
      };
      QLineEdit box;
      prepare(box);
      const std::unique_ptr<QMenu> qts(box.createStandardContextMenu()),
          ours(MenuWithoutClipboard(&box));
      const auto entries = [](const QMenu& menu) {
        QStringList listed;
        for (const QAction* action : menu.actions()) {
          listed << (action->isSeparator()
                         ? QString("-")
                         : action->text() + (action->isEnabled() ? " on" : " off") +
                               " icon:" + action->icon().name());
        }
        return listed;
      };
      EXPECT_EQ(entries(*ours), entries(*qts)) << c.name;
      EXPECT_EQ(ours->objectName(), qts->objectName()) << c.name;
      if (themed) {
        EXPECT_FALSE(ours->actions().front()->icon().isNull()) << c.name;
      }
      // Each entry that is on does to its box, and to the clipboard, what Qt's does to a box alike.
      for (qsizetype i = 0; i < qts->actions().size() && !themed; ++i) {
        if (!qts->actions()[i]->isEnabled() || i >= ours->actions().size()) continue;
        QLineEdit qtsBox, oursBox;
        prepare(qtsBox);
        prepare(oursBox);
        const std::unique_ptr<QMenu> qtsMenu(qtsBox.createStandardContextMenu()),
            oursMenu(MenuWithoutClipboard(&oursBox));
        qtsMenu->actions()[i]->trigger();
        const QString qtsClipboard = QGuiApplication::clipboard()->text();
        QGuiApplication::clipboard()->clear();
        oursMenu->actions()[i]->trigger();
        const QString entry = c.name + (": " + qts->actions()[i]->text());
        EXPECT_EQ(oursBox.text(), qtsBox.text()) << entry.toStdString();
        EXPECT_EQ(oursBox.selectedText(), qtsBox.selectedText()) << entry.toStdString();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), qtsClipboard) << entry.toStdString();
        QGuiApplication::clipboard()->clear();
      }
    }
  }
}

}  // namespace
}  // namespace bodymeasures
