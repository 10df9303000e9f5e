// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMain in a real X window (run under Xvfb) at QT_SCALE_FACTOR=2: the window is exactly twice
// its size at twice its offset, every control is drawn at twice its place and size, and text is
// drawn afresh at the larger size rather than enlarged. The picture goes into the build tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <stdexcept>

#include "tests/window/layout_entry.h"
#include "tests/window/layout_reference.h"
#include "tests/window/window_fixture.h"
#include "window/frm_main.h"
#include "window/layout.h"

// Xlib's macros (None, Status, Bool) clash with names in the headers above, so it comes last.
#include <X11/Xlib.h>

namespace bodymeasures {
namespace {

constexpr int kScale = 2;

// A place of reference in device pixels.
QRect Scaled(const QRect& pixels) {
  return {kScale * pixels.x(), kScale * pixels.y(), kScale * pixels.width(),
          kScale * pixels.height()};
}
QRect Scaled(std::string_view name) {
  const std::optional<QRect> pixels = PlacedPixels(name);
  if (!pixels) throw std::logic_error("no place of reference");
  return Scaled(*pixels);
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class HighDpiTest : public WindowFixture {
 protected:
  void SetUp() override {
    buildWindow();
    window->SetText(Box::txtWeight, "70");
    window->SetText(Box::txtHeight, "1.75");
    window->SetText(Box::txtWaist, "80");
    window->SetText(Box::txtHip, "100");
    window->SetOption(Option::Female, true);
    button("cmdWeight")->click();
    showWindow(false);
    QImage grabbed;
    for (int tries = 0; tries < 100 && !Painted(grabbed); ++tries) {
      QTest::qWait(20);
      grabbed = window->screen()->grabWindow(window->winId()).toImage();
    }
    ASSERT_TRUE(Painted(grabbed)) << "the window never showed its content";
    picture = grabbed.convertToFormat(QImage::Format_RGB32);
    background = picture.pixel(2, 2);
  }

  // Its frames and rules at least, down the middle of the window.
  static bool Painted(const QImage& image) {
    int changes = 0;
    for (int y = 1; y < image.height(); ++y) {
      changes += image.pixel(image.width() / 2, y) != image.pixel(image.width() / 2, y - 1);
    }
    return changes > 4;
  }

  bool Ink(int x, int y) const { return picture.pixel(x, y) != background; }

  QImage picture;
  QRgb background = 0;
};

TEST_F(HighDpiTest, TheWindowIsExactlyTwiceItsSizeAtTwiceItsOffset) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no X server: run this test under xvfb-run";
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, window->winId(), &attributes));
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window->winId(), DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XCloseDisplay(display);
  EXPECT_EQ(QRect(x, y, attributes.width, attributes.height), Scaled(kClientPixels));
  EXPECT_EQ(picture.size(), Scaled(kClientPixels).size());
  picture.save(BODY_SCREENSHOT_DIR "/high_dpi.png");
}

// Boxes and buttons stand out from the window's background: their drawn extent across their
// middle, and down their left side, is their layout rectangle doubled.
TEST_F(HighDpiTest, EveryBoxAndButtonIsDrawnAtTwiceItsPlaceAndSize) {
  for (const ControlRow& entry : Layout()) {
    if (entry.kind != ControlKind::textBox && entry.kind != ControlKind::readOnlyTextBox &&
        entry.kind != ControlKind::pushButton) {
      continue;
    }
    const QRect place = Scaled(entry.name);
    const int row = place.center().y(), column = place.left() + 6;
    int left = place.left() - 6, right = place.right() + 6;
    while (left < right && !Ink(left, row)) ++left;
    while (right > left && !Ink(right, row)) --right;
    int top = place.top() - 6, bottom = place.bottom() + 6;
    while (top < bottom && !Ink(column, top)) ++top;
    while (bottom > top && !Ink(column, bottom)) --bottom;
    EXPECT_EQ(QRect(QPoint(left, top), QPoint(right, bottom)), place) << entry.name;
  }
}

// Four pixels in a step across a frame's left side or down through a rule: one before it, its
// first and last pixel, one after it.
struct Step {
  QPoint before, first, last, after;
};

Step Across(const ControlRow& entry) {
  const QRect place = Scaled(entry.name);
  if (entry.kind == ControlKind::line) {
    const int x = place.center().x(), top = place.top(), thick = kScale * entry.lineWidth;
    return {{x, top - 1}, {x, top}, {x, top + thick - 1}, {x, top + thick}};
  }
  const int y = place.center().y(), left = place.left();
  return {{left - 1, y}, {left, y}, {left + kScale - 1, y}, {left + kScale, y}};
}

TEST_F(HighDpiTest, FramesAndRulesAreTwiceAsFarAndTwiceAsThick) {
  for (const char* name : {"Shape1", "Shape2", "Shape4", "Line1", "Line2"}) {
    const Step step = Across(Entry(name));
    const QRgb drawn = picture.pixel(step.first);
    EXPECT_NE(drawn, background) << name;
    EXPECT_EQ(picture.pixel(step.last), drawn) << name;
    EXPECT_NE(picture.pixel(step.before), drawn) << name;
    EXPECT_NE(picture.pixel(step.after), drawn) << name;
  }
}

// Enlarged text would be made of 2-by-2 blocks of one colour and no taller than before.
TEST_F(HighDpiTest, LabelTextIsDrawnAtTwiceItsHeightAndSharp) {
  for (const ControlRow& entry : Layout()) {
    if (entry.kind != ControlKind::label) continue;
    const auto* label = window->findChild<QLabel*>(ToQString(entry.name));
    const QFontMetrics metrics(label->font());
    // Only as far as the text runs: a label's far end may lie under the box it names.
    QRect place = Scaled(entry.name);
    place.setWidth(std::min(place.width(), kScale * metrics.horizontalAdvance(label->text())));
    int inkTop = place.bottom(), inkBottom = place.top(), blocks = 0, mixed = 0;
    for (int y = place.top(); y + 1 <= place.bottom(); y += kScale) {
      for (int x = place.left(); x + 1 <= place.right(); x += kScale) {
        const QRgb corner = picture.pixel(x, y);
        const bool inked = Ink(x, y) || Ink(x + 1, y) || Ink(x, y + 1) || Ink(x + 1, y + 1);
        if (!inked) continue;
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y + 1);
        ++blocks;
        mixed += picture.pixel(x + 1, y) != corner || picture.pixel(x, y + 1) != corner ||
                 picture.pixel(x + 1, y + 1) != corner;
      }
    }
    ASSERT_GT(blocks, 0) << entry.name << " shows no text";
    EXPECT_GT(mixed * 2, blocks) << entry.name << ": " << mixed << " of " << blocks
                                 << " inked blocks are finer than a pixel doubled";
    const int height = metrics.tightBoundingRect(label->text()).height();
    EXPECT_NEAR(inkBottom - inkTop + 1, kScale * height, 4) << entry.name;
  }
}

}  // namespace
}  // namespace bodymeasures

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QT_SCALE_FACTOR", "2");
  qputenv("LC_ALL", "en_US.UTF-8");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
