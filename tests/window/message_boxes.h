// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs a step of a widget test and answers every message box it opens with the box's OK
// button, as a user would, recording what each box said.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace bodymeasures {

struct Message {
  QString title;
  QString text;
};

// `whileOpen` runs while the first box is open, before it is answered.
inline std::vector<Message> MessagesDuring(const std::function<void()>& step,
                                           const std::function<void()>& whileOpen = {}) {
  std::vector<Message> seen;
  // The boxes seen and not yet answered.
  std::vector<QMessageBox*> answering;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    // Looked for among all windows, so that a box that fails to be modal is answered too.
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* candidate = qobject_cast<QMessageBox*>(widget);
      if (candidate && candidate->isVisible() && std::ranges::count(answering, candidate) == 0) {
        box = candidate;
      }
    }
    if (box == nullptr) return;
    answering.push_back(box);
    seen.push_back({box->windowTitle(), box->text()});
    EXPECT_EQ(QApplication::activeModalWidget(), box);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->buttons().size(), 1);
    // Answered from a fresh event, not from inside this timer's slot, which Qt does not run
    // again while it is running: a box that `whileOpen` opens on top is answered as well.
    QTimer::singleShot(0, box, [&, box, first = seen.size() == 1] {
      if (first && whileOpen) whileOpen();
      box->button(QMessageBox::Ok)->click();
      std::erase(answering, box);
    });
  });
  answer.start(5);
  step();
  return seen;
}

}  // namespace bodymeasures
