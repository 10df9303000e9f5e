// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain through its real widgets on the offscreen platform: the layout, the fonts, focus and
// tab order, and each button's action as a user sees it, message boxes included.
#include <gtest/gtest.h>

#include <QAccessible>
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
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>

#include "tests/layout_reference.h"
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
  for (const char* name : kAllBoxes) EXPECT_EQ(box(name)->text(), "") << name;
  EXPECT_FALSE(control<QRadioButton>("Female")->isChecked());
  EXPECT_EQ(window->state().rangeLow, 57);

  EXPECT_TRUE(click("Command3").empty());
  EXPECT_FALSE(window->isVisible());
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
  const std::vector<Message> messages = messagesDuring([&] {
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

// A screen reader reads a box through its text interface; these are the answers it gets.
class BoxReadingTest : public WindowTest {
 public:
  struct Read {
    QString text;
    int start;
    int end;
    bool operator==(const Read&) const = default;
  };

  enum class Ask { At, Before, After };

 protected:
  QAccessibleInterface* reader(const char* name) {
    return QAccessible::queryAccessibleInterface(box(name));
  }

  // The weight box holding a text with its caret at a place.
  QAccessibleTextInterface* weight(const char* text, int caret) {
    box("txtWeight")->setText(text);
    box("txtWeight")->setCursorPosition(caret);
    return reader("txtWeight")->textInterface();
  }

  static Read ask(QAccessibleTextInterface* text, Ask ask, int offset,
                  QAccessible::TextBoundaryType boundary) {
    Read read{{}, -7, -7};
    if (ask == Ask::At) read.text = text->textAtOffset(offset, boundary, &read.start, &read.end);
    if (ask == Ask::Before)
      read.text = text->textBeforeOffset(offset, boundary, &read.start, &read.end);
    if (ask == Ask::After)
      read.text = text->textAfterOffset(offset, boundary, &read.start, &read.end);
    return read;
  }
};

void PrintTo(const BoxReadingTest::Read& read, std::ostream* out) {
  *out << '"' << read.text.toStdString() << "\" " << read.start << ".." << read.end;
}

constexpr int kCaret = -2;
constexpr int kEnd = -1;

struct BoundaryCase {
  const char* name;
  const char* text;
  int caret;
  int offset;
  QAccessible::TextBoundaryType boundary;
  const char* expected;
  int start;
  int end;
};

// The word and the sentence are the box's own search; it has to end at the text's ends.
TEST_F(BoxReadingTest, TheWordOrSentenceAtAnOffset) {
  constexpr auto W = QAccessible::WordBoundary;
  constexpr auto S = QAccessible::SentenceBoundary;
  const BoundaryCase cases[] = {
      {"empty, start", "", 0, 0, W, "", -1, -1},
      {"empty, end", "", 0, kEnd, W, "", -1, -1},
      {"empty, caret", "", 0, kCaret, S, "", -1, -1},
      {"empty, past the end", "", 0, 1, S, "", -1, -1},
      {"number, start", "70", 0, 0, W, "70", 0, 2},
      {"number, middle", "70", 0, 1, W, "70", 0, 2},
      {"number, end", "70", 0, 2, W, "70", 0, 2},
      {"number, past the end", "70", 0, 3, W, "", -1, -1},
      {"number, -1", "70", 0, kEnd, W, "70", 0, 2},
      {"decimal, caret", "1.75", 3, kCaret, W, "1.75", 0, 4},
      {"decimal, end", "1.75", 0, 4, W, "1.75", 0, 4},
      {"unit, first word", "70 kg", 0, 1, W, "70", 0, 2},
      {"unit, the blank", "70 kg", 0, 2, W, " ", 2, 3},
      {"unit, last word", "70 kg", 0, 4, W, "kg", 3, 5},
      {"unit, end", "70 kg", 0, 5, W, "kg", 3, 5},
      {"unit, -1", "70 kg", 0, kEnd, W, "kg", 3, 5},
      {"unit, caret at the start", "70 kg", 0, kCaret, W, "70", 0, 2},
      {"unit, caret in the last word", "70 kg", 4, kCaret, W, "kg", 3, 5},
      {"unit, past the end", "70 kg", 0, 6, W, "", -1, -1},
      {"blank first, start", " 70", 0, 0, W, " ", 0, 1},
      {"blank first, word", " 70", 0, 1, W, "70", 1, 3},
      {"blank first, end", " 70", 0, 3, W, "70", 1, 3},
      {"blank and sign first, start", " -5", 0, 0, W, " -", 0, 2},
      {"sign, start", "-5", 0, 0, W, "-", 0, 1},
      {"sign, end", "-5", 0, 2, W, "5", 1, 2},
      {"sign, caret after it", "-5", 1, kCaret, W, "5", 1, 2},
      {"numbers, first", "1 2 3", 0, 0, W, "1", 0, 1},
      {"numbers, blank", "1 2 3", 0, 1, W, " ", 1, 2},
      {"numbers, middle", "1 2 3", 0, 2, W, "2", 2, 3},
      {"numbers, end", "1 2 3", 0, 5, W, "3", 4, 5},
      {"numbers, past the end", "1 2 3", 0, 6, W, "", -1, -1},
      {"letters, first", "a. b. c", 0, 0, W, "a", 0, 1},
      {"letters, stop and blank", "a. b. c", 0, 1, W, ". ", 1, 3},
      {"letters, inside stop and blank", "a. b. c", 0, 2, W, ". ", 1, 3},
      {"letters, caret", "a. b. c", 2, kCaret, W, ". ", 1, 3},
      {"letters, end", "a. b. c", 0, 7, W, "c", 6, 7},
      {"letters, -1", "a. b. c", 0, kEnd, W, "c", 6, 7},
      {"number, sentence at the start", "70", 0, 0, S, "70", 0, 2},
      {"number, sentence at the end", "70", 0, 2, S, "70", 0, 2},
      {"number, sentence past the end", "70", 0, 3, S, "", -1, -1},
      {"blank first, sentence at the start", " 70", 0, 0, S, " 70", 0, 3},
      {"sign, sentence at the start", "-5", 0, 0, S, "-5", 0, 2},
      {"sign, sentence at the caret", "-5", 2, kCaret, S, "-5", 0, 2},
      {"unit, sentence in the middle", "70 kg", 0, 2, S, "70 kg", 0, 5},
      {"unit, sentence at -1", "70 kg", 0, kEnd, S, "70 kg", 0, 5},
      {"letters, sentence in the middle", "a. b. c", 0, 2, S, "a. b. c", 0, 7},
      {"letters, sentence at the end", "a. b. c", 0, 7, S, "a. b. c", 0, 7},
      {"letters, sentence past the end", "a. b. c", 0, 8, S, "", -1, -1},
  };
  for (const BoundaryCase& c : cases) {
    EXPECT_EQ(ask(weight(c.text, c.caret), Ask::At, c.offset, c.boundary),
              (Read{c.expected, c.start, c.end}))
        << c.name;
  }
}

// The other boundaries are Qt's, reached through the caret's and the end's offsets as the box
// gives them.
TEST_F(BoxReadingTest, TheCharacterLineParagraphOrWholeTextAtAnOffset) {
  constexpr auto C = QAccessible::CharBoundary;
  constexpr auto L = QAccessible::LineBoundary;
  constexpr auto P = QAccessible::ParagraphBoundary;
  constexpr auto N = QAccessible::NoBoundary;
  const BoundaryCase cases[] = {
      {"empty, character", "", 0, 0, C, "", -1, -1},
      {"empty, line", "", 0, 0, L, "", -1, -1},
      {"number, first character", "70", 0, 0, C, "7", 0, 1},
      {"number, character at the caret", "70", 1, kCaret, C, "0", 1, 2},
      {"number, character at the end", "70", 0, 2, C, "", -1, -1},
      {"number, character at -1", "70", 0, kEnd, C, "", -1, -1},
      {"decimal, character in the middle", "1.75", 0, 2, C, "7", 2, 3},
      {"decimal, last character", "1.75", 0, 3, C, "5", 3, 4},
      {"decimal, character past the end", "1.75", 0, 5, C, "", -1, -1},
      {"numbers, character at the caret", "1 2 3", 4, kCaret, C, "3", 4, 5},
      {"number, line at the start", "70", 0, 0, L, "70", 0, 2},
      {"number, line at the end", "70", 0, 2, L, "70", 0, 2},
      {"number, line past the end", "70", 0, 3, L, "", -1, -1},
      {"unit, line at -1", "70 kg", 0, kEnd, L, "70 kg", 0, 5},
      {"unit, line at the caret", "70 kg", 3, kCaret, L, "70 kg", 0, 5},
      {"decimal, paragraph in the middle", "1.75", 0, 2, P, "1.75", 0, 4},
      {"decimal, paragraph at -1", "1.75", 0, kEnd, P, "1.75", 0, 4},
      {"decimal, paragraph past the end", "1.75", 0, 5, P, "", -1, -1},
      {"numbers, whole text at the start", "1 2 3", 0, 0, N, "1 2 3", 0, 5},
      {"numbers, whole text at the caret", "1 2 3", 2, kCaret, N, "1 2 3", 0, 5},
      {"numbers, whole text at the end", "1 2 3", 0, 5, N, "1 2 3", 0, 5},
      {"numbers, whole text past the end", "1 2 3", 0, 6, N, "", -1, -1},
  };
  for (const BoundaryCase& c : cases) {
    EXPECT_EQ(ask(weight(c.text, c.caret), Ask::At, c.offset, c.boundary),
              (Read{c.expected, c.start, c.end}))
        << c.name;
  }
}

TEST_F(BoxReadingTest, TheTextBeforeAndAfterAnOffset) {
  constexpr auto C = QAccessible::CharBoundary;
  constexpr auto W = QAccessible::WordBoundary;
  constexpr auto L = QAccessible::LineBoundary;
  struct Case {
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
  const Case cases[] = {
      {"character before the start", Ask::Before, "70 kg", 0, 0, C, "", -1, -1},
      {"character before the middle", Ask::Before, "70 kg", 0, 2, C, "0", 1, 2},
      {"character before the end", Ask::Before, "70 kg", 0, 5, C, "g", 4, 5},
      {"character before -1", Ask::Before, "70 kg", 0, kEnd, C, "g", 4, 5},
      {"character before the caret", Ask::Before, "70 kg", 1, kCaret, C, "7", 0, 1},
      {"character before past the end", Ask::Before, "70 kg", 0, 6, C, "", -1, -1},
      {"word before the middle", Ask::Before, "70 kg", 0, 2, W, "70", 0, 2},
      {"word before the end", Ask::Before, "70 kg", 0, 5, W, "kg", 3, 5},
      {"word before -1", Ask::Before, "1 2 3", 0, kEnd, W, "3", 4, 5},
      {"word before the caret", Ask::Before, "1 2 3", 4, kCaret, W, " ", 3, 4},
      {"line before", Ask::Before, "70 kg", 0, 4, L, "", -1, -1},
      {"character after the start", Ask::After, "70 kg", 0, 0, C, "0", 1, 2},
      {"character after the middle", Ask::After, "70 kg", 0, 2, C, "k", 3, 4},
      {"character after the last", Ask::After, "70 kg", 0, 4, C, "", -1, -1},
      {"character after -1", Ask::After, "70 kg", 0, kEnd, C, "", -1, -1},
      {"character after the caret", Ask::After, "1.75", 1, kCaret, C, "7", 2, 3},
      {"character after past the end", Ask::After, "1.75", 0, 5, C, "", -1, -1},
      {"word after the start", Ask::After, "70 kg", 0, 0, W, " ", 2, 3},
      {"word after the blank", Ask::After, "70 kg", 0, 2, W, "kg", 3, 5},
      {"word after the caret", Ask::After, "1 2 3", 1, kCaret, W, "2", 2, 3},
      {"word after -1", Ask::After, "1 2 3", 0, kEnd, W, "", -1, -1},
      {"word after the only word", Ask::After, "1.75", 0, 1, W, "", -1, -1},
      {"line after", Ask::After, "70 kg", 0, 0, L, "", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ask(weight(c.text, c.caret), c.ask, c.offset, c.boundary),
              (Read{c.expected, c.start, c.end}))
        << c.name;
  }
}

// One run for the whole text, whatever the offset asked.
TEST_F(BoxReadingTest, AttributesAreOneRunOverTheWholeText) {
  struct Case {
    const char* name;
    const char* text;
    int offset;
    int end;
  };
  const Case cases[] = {
      {"empty", "", 0, 0},     {"start", "1.75", 0, 4}, {"middle", "1.75", 2, 4},
      {"last", "70 kg", 4, 5}, {"end", "70 kg", 5, 5},  {"-1", "70", kEnd, 2},
  };
  for (const Case& c : cases) {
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
  const Case cases[] = {
      {"whole", "1.75", 0, 4, "1.75"},         {"middle", "1.75", 1, 3, ".7"},
      {"one character", "1.75", 1, 2, "."},    {"end past the text", "1.75", 2, 99, "75"},
      {"nothing", "1.75", 2, 2, ""},           {"ends the wrong way round", "1.75", 3, 1, ""},
      {"start past the text", "70", 3, 5, ""}, {"empty text", "", 0, 3, ""},
  };
  for (const Case& c : cases) {
    QAccessibleTextInterface* text = weight(c.text, 0);
    EXPECT_EQ(text->characterCount(), QString(c.text).size()) << c.name;
    EXPECT_EQ(text->text(c.start, c.end), c.expected) << c.name;
  }
}

TEST_F(BoxReadingTest, TheCaretMovesBothWays) {
  QAccessibleTextInterface* text = weight("70 kg", 0);
  text->setCursorPosition(3);
  EXPECT_EQ(box("txtWeight")->cursorPosition(), 3);
  box("txtWeight")->setCursorPosition(1);
  EXPECT_EQ(text->cursorPosition(), 1);
}

TEST_F(BoxReadingTest, OneSelectionAtMost) {
  QAccessibleTextInterface* text = weight("1.75", 0);
  const auto selected = [&](int index) {
    std::pair<int, int> offsets{-7, -7};
    text->selection(index, &offsets.first, &offsets.second);
    return offsets;
  };
  EXPECT_EQ(text->selectionCount(), 0);
  EXPECT_EQ(selected(0), std::make_pair(0, 0));

  text->setSelection(1, 1, 3);
  EXPECT_EQ(text->selectionCount(), 0);
  text->setSelection(0, 1, 3);
  EXPECT_EQ(box("txtWeight")->selectedText(), ".7");
  EXPECT_EQ(text->selectionCount(), 1);
  EXPECT_EQ(selected(0), std::make_pair(1, 3));
  EXPECT_EQ(selected(1), std::make_pair(0, 0));

  text->removeSelection(1);
  EXPECT_EQ(box("txtWeight")->selectedText(), ".7");
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);
  EXPECT_EQ(box("txtWeight")->selectedText(), "");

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
    box(c.box)->setText("1.75");
    QAccessibleInterface* read = reader(c.box);
    const QAccessible::State state = read->state();
    EXPECT_EQ(bool(state.editable), c.editable) << c.box;
    EXPECT_EQ(bool(state.readOnly), !c.editable) << c.box;
    EXPECT_TRUE(state.selectableText) << c.box;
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
  const Case cases[] = {
      {"txtWeight", QAccessible::Value, "80"},       {"txtWeight", QAccessible::Name, "70"},
      {"txtWeight", QAccessible::Description, "70"}, {"txtAnswer", QAccessible::Value, "70"},
      {"txtAnswer", QAccessible::Name, "70"},
  };
  for (const Case& c : cases) {
    box(c.box)->setText("70");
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
    box(c.box)->setCursorPosition(1);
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
  const QRect inside = weightBox->contentsRect().marginsRemoved(weightBox->textMargins());
  const QFontMetrics metrics(weightBox->font());
  EXPECT_EQ(text->characterRect(-1), QRect());
  EXPECT_EQ(text->characterRect(4), QRect());
  EXPECT_EQ(text->characterRect(0), QRect(weightBox->mapToGlobal(inside.topLeft()),
                                          QSize(metrics.horizontalAdvance('1'), inside.height())));
  for (int offset = 1; offset < 4; ++offset) {
    const QRect before = text->characterRect(offset - 1);
    const QRect character = text->characterRect(offset);
    EXPECT_EQ(character.left(), before.left() + before.width()) << offset;
    EXPECT_EQ(character.top(), before.top()) << offset;
    EXPECT_EQ(character.width(), metrics.horizontalAdvance(QString("1.75").at(offset))) << offset;
  }
}

// A text longer than its box scrolls to show the start of the part asked for, with the caret there.
TEST_F(BoxReadingTest, ScrollingToAPartOfALongText) {
  QLineEdit* weightBox = box("txtWeight");
  QAccessibleTextInterface* text = weight("", 0);
  weightBox->setText(QString(60, '7'));
  weightBox->setCursorPosition(0);
  weightBox->repaint();
  text->scrollToSubstring(40, 44);
  weightBox->repaint();
  EXPECT_EQ(weightBox->cursorPosition(), 40);
  const QRect inside = weightBox->contentsRect().marginsRemoved(weightBox->textMargins());
  const int left = text->offsetAtPoint(weightBox->mapToGlobal(inside.topLeft()));
  const int right = text->offsetAtPoint(weightBox->mapToGlobal(inside.topRight()));
  EXPECT_GT(left, 0);
  EXPECT_LE(left, 40);
  EXPECT_GE(right, 40);
}

}  // namespace
}  // namespace bodymeasures
