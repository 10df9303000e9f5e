// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one way the widget tests open the real window: a frmMain built, shown, and given the
// keyboard where the test types; its controls found by their names, and its buttons clicked as a
// user clicks them, answering every message box the click opens.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string_view>
#include <vector>

#include "tests/window/message_boxes.h"
#include "window/frm_main.h"

namespace bodymeasures {

class WindowFixture : public ::testing::Test {
 protected:
  // A new window in place of the one before, not yet shown, so that a test can fill it first.
  void buildWindow() { window = std::make_unique<frmMain>(); }

  // Shown and drawn; active too, with the keyboard, unless the test only looks at it.
  void showWindow(bool active = true) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (!active) return;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  void openWindow() {
    buildWindow();
    showWindow();
  }

  template <class T = QWidget>
  T* control(std::string_view name) {
    T* found = window->findChild<T*>(QString::fromUtf8(name.data(), name.size()));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QLineEdit* box(std::string_view name) { return control<QLineEdit>(name); }
  QPushButton* button(std::string_view name) { return control<QPushButton>(name); }

  std::vector<Message> click(std::string_view buttonName) {
    return MessagesDuring([&] { QTest::mouseClick(button(buttonName), Qt::LeftButton); });
  }

  std::unique_ptr<frmMain> window;
};

}  // namespace bodymeasures
