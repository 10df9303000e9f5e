// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain under a dark theme (Fusion with a dark palette), drawn offscreen: the window, labels,
// boxes, buttons, frames and rules all take their colours from the palette through the
// system-colour table; Label5 keeps its fixed blue wherever that is legible and otherwise takes the
// nearest legible blue; the focused button shows its focus. The picture goes into the build tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "tests/window/layout_entry.h"
#include "window/frm_main.h"
#include "window/layout.h"
#include "window/legible_colour.h"

namespace bodymeasures {
namespace {

const QColor kWindow(45, 45, 48), kBase(30, 30, 30), kText(235, 235, 235), kButton(60, 60, 64),
    kHighlight(42, 130, 218), kLabel5Blue(0, 0, 192);

// WCAG 2's contrast ratio, worked out here afresh rather than taken from the program.
double Contrast(QColor a, QColor b) {
  const auto luminance = [](QColor c) {
    const auto linear = [](int channel) {
      const double v = channel / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The note's colour on the dark window colour: the first blue of hue 240 and full saturation, its
// HSL lightness raised from Label5's, that stands at 4.5 to 1.
QColor LegibleBlueOn(QColor window) {
  for (int lightness = kLabel5Blue.lightness(); lightness <= 255; ++lightness) {
    const QColor blue = QColor::fromHsl(240, 255, lightness);
    if (Contrast(blue, window) >= 4.5) return blue;
  }
  return Qt::white;
}

QPalette DarkPalette() {
  QPalette palette(kButton, kWindow);
  palette.setColor(QPalette::WindowText, kText);
  palette.setColor(QPalette::Base, kBase);
  palette.setColor(QPalette::AlternateBase, kWindow);
  palette.setColor(QPalette::Text, kText);
  palette.setColor(QPalette::ButtonText, kText);
  palette.setColor(QPalette::Highlight, kHighlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, kBase);
  palette.setColor(QPalette::ToolTipText, kText);
  return palette;
}

int Distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

QRect PixelsOf(const Twips& t) {
  return {Pixels(t.left), Pixels(t.top), Pixels(t.width), Pixels(t.height)};
}

// A window with results in its boxes, so that their text shows too, drawn under the dark palette.
// The palette is there before the window is built, or arrives while it is open, as when the user
// switches the desktop's theme.
QImage DrawnWindow(bool paletteArrivesWhileOpen) {
  QApplication::setPalette(paletteArrivesWhileOpen ? QApplication::style()->standardPalette()
                                                   : DarkPalette());
  frmMain window;
  window.show();
  window.SetText(Box::txtWeight, "70");
  window.SetText(Box::txtHeight, "1.75");
  window.SetText(Box::txtWaist, "80");
  window.SetText(Box::txtHip, "100");
  window.SetOption(Option::Female, true);
  window.findChild<QPushButton*>("cmdWeight")->click();
  QApplication::processEvents();
  QApplication::setPalette(DarkPalette());
  // What reached the screen, not the window drawn afresh: a part that is not repainted when the
  // palette changes keeps its old colours there. The wait ends as soon as the window's own
  // background is dark, and guards only against a window that never is.
  QImage onScreen;
  const auto darkOnScreen = [&] {
    onScreen = window.screen()->grabWindow(window.winId()).toImage();
    return !onScreen.isNull() && onScreen.pixelColor(2, 2) == kWindow;
  };
  static_cast<void>(QTest::qWaitFor(darkOnScreen, 2000));
  return onScreen.convertToFormat(QImage::Format_RGB32);
}

struct Drawing {
  const char* arrival;
  QImage picture;

  QColor At(int x, int y) const { return picture.pixelColor(x, y); }

  // The pixel of the area that stands out most from the colour around it: the ink of its text.
  QColor InkIn(const QRect& area, QColor around) const {
    QColor ink = around;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (Distance(At(x, y), around) > Distance(ink, around)) ink = At(x, y);
      }
    }
    return ink;
  }
};

class ThemeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    drawings = {{"built under the dark palette", DrawnWindow(false)},
                {"dark palette arriving while open", DrawnWindow(true)}};
    drawings.front().picture.save(BODY_SCREENSHOT_DIR "/theme_dark.png");
  }

  static inline std::vector<Drawing> drawings;
};

TEST_F(ThemeTest, TheWindowAndEveryLabelStandOnTheWindowColourInTheTextColour) {
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.arrival);
    EXPECT_EQ(d.At(2, 2), kWindow) << "the window's own background";
    for (const ControlRow& entry : Layout()) {
      if (entry.kind != ControlKind::label && entry.kind != ControlKind::optionButton) continue;
      const QRect area = PixelsOf(entry.place);
      EXPECT_EQ(d.At(area.left() + 1, area.bottom()), kWindow) << entry.name;
      const QColor expected = entry.name == "Label5" ? LegibleBlueOn(kWindow) : kText;
      EXPECT_LT(Distance(d.InkIn(area, kWindow), expected), 60)
          << entry.name << " is written in " << d.InkIn(area, kWindow).name().toStdString();
    }
  }
}

TEST_F(ThemeTest, FramesAndRulesAreDrawnInTheirSystemColoursRole) {
  struct Case {
    const char* name;
    QColor colour;
  };
  const Case cases[] = {
      {"Shape1", kHighlight},  // active caption
      {"Shape2", kBase},       // window background
      {"Shape4", kText},       // window text
      {"Line1", kText},        // window text
      {"Line2", kText},        // window text
  };
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.arrival);
    for (const Case& c : cases) {
      const ControlRow& entry = Entry(c.name);
      const QPoint start(Pixels(entry.place.left), Pixels(entry.place.top));
      if (entry.kind == ControlKind::line) {
        const QPoint onIt = start + QPoint(Pixels(entry.place.width) / 2, 0);
        EXPECT_EQ(d.At(onIt.x(), onIt.y()), c.colour) << c.name;
        continue;
      }
      // All four sides, one pixel thin, around the window's own colour.
      const QRect frame = PixelsOf(entry.place);
      const QPoint middle = frame.center();
      for (const QPoint side :
           {QPoint(frame.left(), middle.y()), QPoint(frame.right(), middle.y()),
            QPoint(middle.x(), frame.top()), QPoint(middle.x(), frame.bottom())}) {
        EXPECT_EQ(d.At(side.x(), side.y()), c.colour)
            << c.name << " at " << side.x() << "," << side.y();
      }
      for (const QPoint inside :
           {QPoint(frame.left() + 1, middle.y()), QPoint(frame.right() - 1, middle.y()),
            QPoint(middle.x(), frame.top() + 1), QPoint(middle.x(), frame.bottom() - 1)}) {
        EXPECT_EQ(d.At(inside.x(), inside.y()), kWindow)
            << c.name << " inside, at " << inside.x() << "," << inside.y();
      }
    }
  }
}

TEST_F(ThemeTest, BoxesButtonsAndThePictureFrameFollowThePalette) {
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.arrival);
    for (const char* name : {"txtWeight", "txtHip", "txtAnswer", "txtIdeal", "txtWhr"}) {
      const QRect box = PixelsOf(Entry(name).place);
      EXPECT_EQ(d.At(box.right() - 3, box.center().y()), kBase) << name;
      EXPECT_LT(Distance(d.InkIn(box.adjusted(3, 3, -3, -3), kBase), kText), 60) << name;
    }
    for (const char* name : {"Command1", "cmdWeight", "Command2", "Command3"}) {
      const QRect button = PixelsOf(Entry(name).place);
      const QColor face = d.At(button.left() + 4, button.center().y());
      EXPECT_LT(Distance(face, kButton), 80)
          << name << " has the face " << face.name().toStdString();
      EXPECT_LT(Distance(d.InkIn(button.adjusted(4, 4, -4, -4), face), kText), 60) << name;
    }
    const QRect strip = PixelsOf(Entry("Picture3").place);
    EXPECT_EQ(d.At(strip.left(), strip.center().y()), kText) << "Picture3's border";
  }
}

// The program's ratio against figures worked out by hand from WCAG's formula; the dark grey is on
// the straight part of the sRGB curve, below a channel of 11.
TEST(ContrastRatio, FollowsWcag) {
  struct Case {
    QColor a, b;
    double expected;
  };
  const Case cases[] = {
      {Qt::black, Qt::white, 21},
      {Qt::white, Qt::black, 21},
      {QColor(118, 118, 118), QColor(118, 118, 118), 1},
      {QColor(10, 10, 10), Qt::black, 1.0607054},
      {kLabel5Blue, QColor(239, 239, 239), 10.3699857},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.expected, 1e-6)
        << c.a.name().toStdString() << " on " << c.b.name().toStdString();
  }
}

// The note on window colours light and dark, as the palette changes while the window is open:
// its own blue wherever that stands at 4.5 to 1, else the nearest blue of its hue that does.
TEST_F(ThemeTest, TheNoteIsLegibleOnEveryWindowColourAndKeepsItsBlueWhereItCan) {
  enum Shade { itsOwnBlue, lighterBlue, darkerBlue };
  struct Case {
    const char* name;
    QColor window;
    Shade shade;
  };
  const Case cases[] = {
      {"Fusion's light palette", QColor(239, 239, 239), itsOwnBlue},
      {"white", Qt::white, itsOwnBlue},
      {"a pale yellow", QColor(255, 255, 204), itsOwnBlue},
      {"a light grey", QColor(192, 192, 192), itsOwnBlue},
      {"the dark palette", kWindow, lighterBlue},
      {"black", Qt::black, lighterBlue},
      {"a dark blue", QColor(0, 0, 64), lighterBlue},
      {"a dark grey", QColor(90, 90, 90), lighterBlue},
      {"a grey on which, of the lighter blues, only white is legible", QColor(118, 118, 118),
       lighterBlue},
      {"a mid grey, where no lighter blue is legible", QColor(128, 128, 128), darkerBlue},
      {"Fusion's light palette again", QColor(239, 239, 239), itsOwnBlue},
  };
  frmMain window;
  window.show();
  QApplication::processEvents();
  auto* note = window.findChild<QLabel*>("Label5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, c.window);
    QApplication::setPalette(palette);
    QApplication::processEvents();
    const QColor ink = note->palette().color(QPalette::WindowText);
    const QColor behind = note->palette().color(note->backgroundRole());
    EXPECT_EQ(behind, c.window);
    EXPECT_GE(Contrast(ink, behind), 4.5) << ink.name().toStdString();
    if (c.shade == itsOwnBlue) {
      EXPECT_EQ(ink, kLabel5Blue) << ink.name().toStdString();
      continue;
    }
    EXPECT_EQ(ink.hslHue(), 240) << ink.name().toStdString();
    EXPECT_EQ(ink.hslSaturation(), 255) << ink.name().toStdString();
    // The nearest: one step nearer Label5's blue is not legible.
    const int step = c.shade == lighterBlue ? -1 : 1;
    EXPECT_EQ(c.shade == lighterBlue, ink.lightness() > kLabel5Blue.lightness());
    EXPECT_LT(Contrast(QColor::fromHsl(240, 255, ink.lightness() + step), behind), 4.5)
        << ink.name().toStdString();
  }
  QApplication::setPalette(QApplication::style()->standardPalette());
}

// Each button with the focus looks different from the same button without it, under the light
// and the dark palette.
TEST_F(ThemeTest, TheFocusedButtonShowsItsFocus) {
  for (const auto& [name, palette] :
       {std::pair{"light", QApplication::style()->standardPalette()}, {"dark", DarkPalette()}}) {
    SCOPED_TRACE(name);
    QApplication::setPalette(palette);
    frmMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char* button : {"Command1", "cmdWeight", "Command2", "Command3"}) {
      auto* widget = window.findChild<QPushButton*>(button);
      // Reached with Tab, as a keyboard user reaches it: styles show the focus after Tab.
      widget->previousInFocusChain()->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_TRUE(widget->hasFocus()) << button;
      const QImage focused = widget->grab().toImage();
      focused.save(QString(BODY_SCREENSHOT_DIR "/focus_%1_%2.png").arg(name, button));
      QTest::keyClick(widget, Qt::Key_Backtab);
      ASSERT_FALSE(widget->hasFocus()) << button;
      EXPECT_NE(focused, widget->grab().toImage()) << button << " does not show its focus";
    }
  }
  QApplication::setPalette(QApplication::style()->standardPalette());
}

}  // namespace
}  // namespace bodymeasures
