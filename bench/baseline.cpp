// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The least a Qt Widgets window costs to start: what the program's own start-up is compared with.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Start-up baseline"));
  // The same client area as the program's window, so both fill the same number of pixels.
  window.resize(422, 569);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Start-up baseline"), &window));
  window.show();
  return app.exec();
}
