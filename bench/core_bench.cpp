// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The core's number readers and display form, and a whole Display weight category on a light
// window surface, each timed beside its floor: what std::to_chars and std::from_chars take for the
// same texts and numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "bench/ratio_reporter.h"
#include "measures/number_text.h"
#include "window/actions.h"
#include "window/surface.h"

namespace bodymeasures {
namespace {

// The figures of the typical request: 70 kg, 1.75 m, waist 90 cm, hip 100 cm.
constexpr double kIndex = 70 / (1.75 * 1.75);
constexpr const char* kHeightText = "1.75";
constexpr const char* kWeightText = "70";
constexpr const char* kWaistText = "90";
constexpr const char* kHipText = "100";

const NumberConventions kConventions{".", ","};

double FromChars(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void DoubleTextBench(benchmark::State& state) {
  double x = kIndex;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    std::string text = DoubleText(x, kConventions);
    benchmark::DoNotOptimize(text.data());
  }
}

void DoubleTextFloor(benchmark::State& state) {
  double x = kIndex;
  char buffer[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    // Not const: Google Benchmark 1.8 deprecates keeping a const value, which the compiler may
    // then compute ahead of the loop.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
    benchmark::DoNotOptimize(end.ptr);
    benchmark::ClobberMemory();
  }
}

void WholeNumberBench(benchmark::State& state) {
  std::string_view text = kHeightText;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(WholeNumber(text, kConventions));
  }
}

void LeadingNumberBench(benchmark::State& state) {
  std::string_view text = kWeightText;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(LeadingNumber(text));
  }
}

void FromCharsFloor(benchmark::State& state, std::string_view text) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(FromChars(text));
  }
}

// Boxes and options in memory, and nothing recorded: the fake the tests use logs every call.
class LightSurface : public WindowSurface {
 public:
  std::array<std::string, 8> texts;
  bool female = true;
  bool messageShown = false;

  std::string GetText(Box box) const override { return texts[static_cast<int>(box)]; }
  void SetText(Box box, std::string_view text) override { texts[static_cast<int>(box)] = text; }
  bool GetOption(Option option) const override { return option == Option::Female && female; }
  void SetOption(Option option, bool selected) override {
    if (option == Option::Female) female = selected;
  }
  void ShowMessage(std::string_view) override { messageShown = true; }
  void EndProgram() override {}
};

void DisplayWeightCategoryBench(benchmark::State& state) {
  LightSurface window;
  window.SetText(Box::txtWeight, kWeightText);
  window.SetText(Box::txtHeight, kHeightText);
  window.SetText(Box::txtWaist, kWaistText);
  window.SetText(Box::txtHip, kHipText);
  WindowState windowState;
  for (auto _ : state) {
    DisplayWeightCategory(window, windowState, kConventions);
    benchmark::DoNotOptimize(window.texts.data());
  }
  if (window.messageShown || window.texts[static_cast<int>(Box::txtIdeal)] != "Obese") {
    state.SkipWithError("the request did not give its weight category");
  }
}

// The same request through the standard primitives alone: four texts read, the index, the
// ratio and the two bounds computed, and the four figures written.
void DisplayWeightCategoryFloor(benchmark::State& state) {
  std::array<std::string_view, 4> inputs{kWeightText, kHeightText, kWaistText, kHipText};
  std::array<std::array<char, 32>, 4> outputs{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(inputs.data());
    const double weight = FromChars(inputs[0]);
    const double height = FromChars(inputs[1]);
    const double index = weight / (height * height);
    const double ratio = FromChars(inputs[2]) / FromChars(inputs[3]);
    const auto low = static_cast<int>(std::nearbyint(height * height * 18.5));
    const auto high = static_cast<int>(std::nearbyint(height * height * 25));
    const auto write = [&](int slot, auto value, auto... format) {
      auto& out = outputs[static_cast<std::size_t>(slot)];
      return std::to_chars(out.data(), out.data() + out.size(), value, format...).ptr;
    };
    benchmark::DoNotOptimize(write(0, index, std::chars_format::general, 15));
    benchmark::DoNotOptimize(write(1, ratio, std::chars_format::general, 15));
    benchmark::DoNotOptimize(write(2, low));
    benchmark::DoNotOptimize(write(3, high));
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace bodymeasures

int main(int argc, char* argv[]) {
  using namespace bodymeasures;
  benchmark::RegisterBenchmark("DoubleText", DoubleTextBench);
  benchmark::RegisterBenchmark("DoubleText floor", DoubleTextFloor);
  benchmark::RegisterBenchmark("WholeNumber", WholeNumberBench);
  benchmark::RegisterBenchmark("WholeNumber floor", FromCharsFloor, kHeightText);
  benchmark::RegisterBenchmark("LeadingNumber", LeadingNumberBench);
  benchmark::RegisterBenchmark("LeadingNumber floor", FromCharsFloor, kWeightText);
  benchmark::RegisterBenchmark("DisplayWeightCategory", DisplayWeightCategoryBench);
  benchmark::RegisterBenchmark("DisplayWeightCategory floor", DisplayWeightCategoryFloor);

  std::vector<char*> args = bench::WithDefaultFlags(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  bench::RatioReporter reporter({
      {"DoubleText", "DoubleText floor", "at most 3x its floor"},
      {"WholeNumber", "WholeNumber floor", "at most 3x its floor"},
      {"LeadingNumber", "LeadingNumber floor", ""},
      {"DisplayWeightCategory", "DisplayWeightCategory floor", ""},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
