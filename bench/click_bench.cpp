// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// From a click on Display weight category to its last result box written, through frmMain's real
// widgets on the offscreen platform: the mouse events, the button, the action, the four boxes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "bench/ratio_reporter.h"
#include "window/frm_main.h"

namespace bodymeasures {
namespace {

void ClickToResult(benchmark::State& state) {
  frmMain window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    state.SkipWithError("the window was never shown");
    return;
  }
  const auto box = [&](const char* name) { return window.findChild<QLineEdit*>(name); };
  // A request that gives a result: a message box would wait for a hand to dismiss it.
  QTest::keyClicks(box("txtWeight"), "70");
  QTest::keyClicks(box("txtHeight"), "1.75");
  QTest::keyClicks(box("txtWaist"), "90");
  QTest::keyClicks(box("txtHip"), "100");
  QTest::mouseClick(window.findChild<QRadioButton*>("Female"), Qt::LeftButton);
  auto* button = window.findChild<QPushButton*>("cmdWeight");
  QLineEdit* last = box("txtIdeal");

  for (auto _ : state) {
    // Emptied, and the repaint of the last round done, outside the measured time.
    state.PauseTiming();
    last->clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();

    QTest::mouseClick(button, Qt::LeftButton);
    if (last->text().isEmpty()) {
      state.SkipWithError("the click wrote no weight category");
      break;
    }
  }
}

}  // namespace
}  // namespace bodymeasures

int main(int argc, char* argv[]) {
  // Headless, and in one fixed locale so that "1.75" reads as a height wherever this runs.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "en_US.UTF-8");
  QApplication application(argc, argv);

  benchmark::RegisterBenchmark("ClickToResult", bodymeasures::ClickToResult)
      ->Unit(benchmark::kMicrosecond);
  std::vector<char*> args = bodymeasures::bench::WithDefaultFlags(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  bodymeasures::bench::RatioReporter reporter({
      {"ClickToResult", "", "under 0.2 ms"},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
