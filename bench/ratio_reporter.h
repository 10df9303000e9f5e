// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Google Benchmark's console report, followed by a table that sets each operation beside its
// floor: the median, over the repetitions, of the operation's time divided by the floor's time in
// the same repetition.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bodymeasures::bench {

struct Comparison {
  std::string operation;
  std::string floor;  // empty: the operation is reported on its own
  std::string goal;   // how the figure is judged, for the reader of the table
};

// Repetitions, interleaved in random order so that a drift of the machine hits every benchmark
// alike. Flags given on the command line come later and win.
inline std::vector<char*> WithDefaultFlags(int argc, char* argv[]) {
  static char repetitions[] = "--benchmark_repetitions=15";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], repetitions, interleaving};
  args.insert(args.end(), argv + 1, argv + argc);
  return args;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A run that failed or was skipped has no time to go by. Google Benchmark 1.8 replaced the run's
// error flag with the reason it was skipped (Debian 12 has 1.7, Debian 13 has 1.9).
template <typename BenchmarkRun>
bool HasNoTime(const BenchmarkRun& run) {
  if constexpr (requires(const BenchmarkRun& r) { r.skipped; }) {
    return static_cast<bool>(run.skipped);  // NotSkipped is 0
  } else {
    return run.error_occurred;
  }
}

// A time in the unit that reads best for it.
inline std::string Readable(double seconds) {
  char text[32];
  if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  } else if (seconds >= 1e-6) {
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  }
  return text;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the report is mostly read from a script's output.
  explicit RatioReporter(std::vector<Comparison> comparisons)
      : ConsoleReporter(OO_Tabular), comparisons_(std::move(comparisons)) {}

  // The console shows the aggregates of repeated runs (mean, median, spread); the table needs
  // each repetition.
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
    }
    ConsoleReporter::ReportRuns(shown);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || HasNoTime(run)) continue;
      // Seconds, whatever unit the benchmark reports in.
      seconds_[run.run_name.function_name].push_back(
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-22s %12s %12s %8s  %s\n", "median of repetitions", "time", "floor", "ratio",
                "goal");
    for (const Comparison& comparison : comparisons_) {
      const std::vector<double>& times = seconds_[comparison.operation];
      if (times.empty()) continue;
      if (comparison.floor.empty()) {
        std::printf("%-22s %12s %12s %8s  %s\n", comparison.operation.c_str(),
                    Readable(Median(times)).c_str(), "", "", comparison.goal.c_str());
        continue;
      }
      const std::vector<double>& floors = seconds_[comparison.floor];
      std::vector<double> ratios;
      for (std::size_t i = 0; i < std::min(times.size(), floors.size()); ++i) {
        if (floors[i] > 0) ratios.push_back(times[i] / floors[i]);
      }
      std::printf("%-22s %12s %12s %8.2f  %s\n", comparison.operation.c_str(),
                  Readable(Median(times)).c_str(), Readable(Median(floors)).c_str(), Median(ratios),
                  comparison.goal.c_str());
    }
    std::fflush(stdout);
  }

 private:
  std::vector<Comparison> comparisons_;
  std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace bodymeasures::bench
