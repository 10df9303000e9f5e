// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A long session through frmMain's real widgets (offscreen): thousands of calculations with
// results and of messages, each answered with OK, and resets between them. After each tenth it
// prints the resident memory and the open files; once the first tenth has filled Qt's caches both
// must stay level. It prints the figures and a verdict, and fails only when it cannot run.
//
//   soak [ROUNDS]    (5000 unless given; a round is two calculations, two messages and a reset)
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "window/frm_main.h"

namespace bodymeasures {
namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// The listing itself holds one descriptor while it runs; it is counted each time alike.
long OpenFiles() {
  const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
  return std::distance(std::filesystem::begin(entries), std::filesystem::end(entries));
}

// Answers every message box as soon as it shows, with its one button, as a user would. A check
// every few milliseconds (tests/window/message_boxes.h) would make the waiting most of the run.
class MessageAnswerer : public QObject {
 public:
  int answered = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
    if (box != nullptr) {
      ++answered;
      QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
    }
    return false;
  }
};

// The offscreen platform warns at every message box that it cannot pass size hints on.
QtMessageHandler qtHandler = nullptr;
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!message.contains(QLatin1String("propagateSizeHints"))) qtHandler(type, context, message);
}

struct Sample {
  int round;
  long residentKb;
  long openFiles;
};

class Session {
 public:
  explicit Session(frmMain& window) : window_(window) {}

  void type(const char* name, const QString& text) {
    window_.findChild<QLineEdit*>(name)->setText(text);
  }
  void click(const char* name) {
    QTest::mouseClick(window_.findChild<QAbstractButton*>(name), Qt::LeftButton);
  }
  QString text(const char* name) { return window_.findChild<QLineEdit*>(name)->text(); }

  // Two results, two messages and a reset, with numbers that change from round to round.
  bool round(int k) {
    type("txtWeight", QString::number(40 + k % 80));
    type("txtHeight", QStringLiteral("1.%1").arg(50 + k % 50));
    click("Command1");
    const bool index = !text("txtAnswer").isEmpty();

    type("txtWaist", QString::number(60 + k % 50));
    type("txtHip", QString::number(80 + k % 40) + QStringLiteral(" cm"));
    click(k % 2 ? "Male" : "Female");
    click("cmdWeight");
    const bool category = !text("txtIdeal").isEmpty();

    type("txtHeight", QString());
    click("Command1");  // Please insert your height
    click("Command2");
    type("txtWeight", QStringLiteral("70"));
    type("txtHeight", QStringLiteral("1.75"));
    type("txtWaist", QStringLiteral("80"));
    type("txtHip", QStringLiteral("100"));
    click("cmdWeight");  // Please select the gender
    click("Command2");
    return index && category && text("txtWeight").isEmpty();
  }

 private:
  frmMain& window_;
};

}  // namespace
}  // namespace bodymeasures

int main(int argc, char* argv[]) {
  using namespace bodymeasures;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "en_US.UTF-8");
  qtHandler = qInstallMessageHandler(QuietOffscreen);
  QApplication application(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5000;
  if (rounds < 10) {
    std::fprintf(stderr, "usage: soak [ROUNDS], at least 10\n");
    return 1;
  }

  MessageAnswerer answerer;
  application.installEventFilter(&answerer);
  frmMain window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "soak: the window was never shown\n");
    return 1;
  }
  Session session(window);

  std::printf("%d rounds of 2 calculations, 2 messages and a reset\n", rounds);
  std::printf("%8s %12s %8s\n", "round", "VmRSS (kB)", "files");
  const Sample start{0, ResidentKilobytes(), OpenFiles()};
  std::printf("%8d %12ld %8ld\n", start.round, start.residentKb, start.openFiles);
  std::vector<Sample> tenths;
  for (int k = 1; k <= rounds; ++k) {
    if (!session.round(k)) {
      std::fprintf(stderr, "soak: round %d did not show its results\n", k);
      return 1;
    }
    if (k == rounds * static_cast<int>(tenths.size() + 1) / 10) {
      QCoreApplication::processEvents();
      tenths.push_back({k, ResidentKilobytes(), OpenFiles()});
      std::printf("%8d %12ld %8ld\n", k, tenths.back().residentKb, tenths.back().openFiles);
      std::fflush(stdout);
    }
  }
  if (answerer.answered != 2 * rounds) {
    std::fprintf(stderr, "soak: %d messages answered, %d expected\n", answerer.answered,
                 2 * rounds);
    return 1;
  }

  // Level: after the first tenth, memory moves by less than 1 % and no file stays open.
  const Sample& first = tenths.front();
  long highest = 0;
  long mostFiles = 0;
  for (const Sample& s : tenths) {
    highest = std::max(highest, s.residentKb);
    mostFiles = std::max(mostFiles, s.openFiles);
  }
  const long growth = highest - first.residentKb;
  const bool level = growth * 100 <= first.residentKb && mostFiles == first.openFiles;
  std::printf("%d calculations, %d messages answered\n", 2 * rounds, answerer.answered);
  std::printf("after the first tenth: VmRSS %+ld kB (%.2f %%), open files %+ld: %s\n", growth,
              100.0 * static_cast<double>(growth) / static_cast<double>(first.residentKb),
              mostFiles - first.openFiles, level ? "levels off" : "STILL GROWING");
  return 0;
}
