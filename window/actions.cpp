// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/actions.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "measures/body_measures.h"
#include "measures/number_text.h"

namespace bodymeasures {
namespace {

// Each calculation action speaks in its own voice: Display BMI says "your", Display weight
// category does not.
struct Voice {
  // Views, not owned strings: each points at a literal that lives as long as the program, so a
  // message can be returned and shown without a copy.
  std::string_view missingWeight;
  std::string_view missingHeight;
  std::string_view heightNotANumber;
  std::string_view heightNotInMetres;
  std::string_view weightNotANumber;
};

// The values fill the fields of Voice by position, and all are of one type: two swapped lines
// would still compile and show the wrong message.
constexpr Voice kDisplayBmiVoice{
    "Please insert your weight",
    "Please insert your height",
    "Please insert your height as a number",
    "Please insert your height in metre",
    "Please insert your weight as a number",
};
constexpr Voice kWeightCategoryVoice{
    "Please insert weight",
    "Please insert height",
    "Please insert height as a number",
    "Please insert height in metre",
    "Please insert weight as a number",
};
// From here on the messages have one wording, whichever action shows them.
constexpr std::string_view kHeightIsZero = "Please insert a height other than 0";
constexpr std::string_view kMissingWaist = "Please insert Waist circumference";
constexpr std::string_view kMissingHip = "Please insert Hip circumference";
constexpr std::string_view kMissingSex = "Please select the gender";
constexpr std::string_view kWaistNotANumber = "Please insert Waist circumference as a number";
constexpr std::string_view kHipNotANumber = "Please insert Hip circumference as a number";
constexpr std::string_view kHipIsZero = "Please insert a Hip circumference other than 0";

// Either what a step found or the one message that ends the action.
template <class Found>
using OrMessage = std::variant<Found, std::string_view>;

// True means the message has been shown and the action must return. Callers test this before
// std::get, which would throw on an outcome that holds the message.
template <class Found>
bool ShowsMessage(WindowSurface& window, const OrMessage<Found>& outcome) {
  const auto* message = std::get_if<std::string_view>(&outcome);
  if (message) window.ShowMessage(*message);
  return message != nullptr;
}

// The texts are kept as typed, because the steps that follow read the numbers from them again.
struct WeightAndHeight {
  std::string weightText;
  std::string heightText;
};

// The checks both actions start with, in their order: a weight, a height, a height that is a
// number, a height in metres.
OrMessage<WeightAndHeight> CheckWeightAndHeight(const WindowSurface& window,
                                                const NumberConventions& conventions,
                                                const Voice& voice) {
  // Weight is only tested for being empty here; its size is judged in IndexAndRangeFor, after
  // every check of this function.
  std::string weightText = window.GetText(Box::txtWeight);
  if (weightText.empty()) return voice.missingWeight;
  std::string heightText = window.GetText(Box::txtHeight);
  if (heightText.empty()) return voice.missingHeight;
  const std::optional<double> height = WholeNumber(heightText, conventions);
  if (!height) return voice.heightNotANumber;
  // A height equal to the limit still passes.
  if (*height > kHeightLimit) return voice.heightNotInMetres;
  return WeightAndHeight{std::move(weightText), std::move(heightText)};
}

struct IndexAndRange {
  double index;
  WeightRange range;
};

// What the checks cannot see from the texts alone: a weight too large for a double, or a height
// whose square, index or range bounds have no value. Weight is looked at before height.
OrMessage<IndexAndRange> IndexAndRangeFor(const WeightAndHeight& texts, RangeFactors factors,
                                          const NumberConventions& conventions,
                                          const Voice& voice) {
  if (!std::isfinite(LeadingNumber(texts.weightText))) return voice.weightNotANumber;
  // value() throws when there is none, so this relies on CheckWeightAndHeight having accepted the
  // same text under the same conventions.
  const double squaredHeight = SquaredHeight(texts.heightText, conventions).value();
  // Tested before the division, so that zero gets its own message instead of the one about metres.
  // A height so small that its square rounds to 0 gets it too.
  if (squaredHeight == 0) return kHeightIsZero;
  // A weight of 70 and a height of 1.75 give a square of 3.0625 and an index of about 22.86.
  const double index = BodyMassIndex(texts.weightText, squaredHeight);
  const std::optional<WeightRange> range = IdealRange(squaredHeight, factors);
  if (!std::isfinite(squaredHeight) || !std::isfinite(index) || !range) {
    return voice.heightNotInMetres;
  }
  return IndexAndRange{index, *range};
}

}  // namespace

// Every check comes before the first write, so an action that ends in a message leaves the boxes
// and the state as they were. The ratio and category boxes are not touched even on success.
void DisplayBmi(WindowSurface& window, WindowState& state, const NumberConventions& conventions) {
  const Voice& voice = kDisplayBmiVoice;
  const auto texts = CheckWeightAndHeight(window, conventions, voice);
  if (ShowsMessage(window, texts)) return;

  const auto figures = IndexAndRangeFor(std::get<WeightAndHeight>(texts), kDisplayBmiRangeFactors,
                                        conventions, voice);
  if (ShowsMessage(window, figures)) return;
  // These names refer into figures, which has to outlive them.
  const auto& [index, range] = std::get<IndexAndRange>(figures);

  window.SetText(Box::txtAnswer, DoubleText(index, conventions));
  state.rangeLow = range.low;
  state.rangeHigh = range.high;
  window.SetText(Box::txtRange, RangeText(state.rangeLow, state.rangeHigh));
}

// Missing entries are reported before unusable ones: with a height of 0 and an empty waist, the
// user is asked for the waist first. As in DisplayBmi, nothing is written until every check has
// passed.
void DisplayWeightCategory(WindowSurface& window, WindowState& state,
                           const NumberConventions& conventions) {
  const Voice& voice = kWeightCategoryVoice;
  const auto texts = CheckWeightAndHeight(window, conventions, voice);
  if (ShowsMessage(window, texts)) return;
  const std::string waistText = window.GetText(Box::txtWaist);
  if (waistText.empty()) return window.ShowMessage(kMissingWaist);
  const std::string hipText = window.GetText(Box::txtHip);
  if (hipText.empty()) return window.ShowMessage(kMissingHip);
  // Male is asked first and would win if both options were set; none is left for the check below.
  const Sex sex = window.GetOption(Option::Male)     ? Sex::male
                  : window.GetOption(Option::Female) ? Sex::female
                                                     : Sex::none;
  if (sex == Sex::none) return window.ShowMessage(kMissingSex);

  const auto figures = IndexAndRangeFor(std::get<WeightAndHeight>(texts),
                                        kWeightCategoryRangeFactors, conventions, voice);
  if (ShowsMessage(window, figures)) return;
  const auto& [index, range] = std::get<IndexAndRange>(figures);
  if (!std::isfinite(LeadingNumber(waistText))) return window.ShowMessage(kWaistNotANumber);
  if (!std::isfinite(LeadingNumber(hipText))) return window.ShowMessage(kHipNotANumber);
  const double ratio = WaistHipRatio(waistText, hipText);
  // A hip of 0 makes the ratio infinite, or not a number when the waist is 0 as well; this one
  // test catches both.
  if (!std::isfinite(ratio)) return window.ShowMessage(kHipIsZero);

  window.SetText(Box::txtAnswer, DoubleText(index, conventions));
  // The state holds the range of whichever action last succeeded, and the box's text is made from
  // it.
  state.rangeLow = range.low;
  state.rangeHigh = range.high;
  window.SetText(Box::txtRange, RangeText(state.rangeLow, state.rangeHigh));
  window.SetText(Box::txtWhr, DoubleText(ratio, conventions));
  // The category is judged from the computed doubles, not from the texts just shown, so their
  // formatting cannot move a result across a limit.
  window.SetText(Box::txtIdeal, WeightCategory(index, ratio, sex));
}

// Works without the state, so the range stored there outlasts the emptied boxes.
void Reset(WindowSurface& window) {
  for (const Box box : {Box::txtIdeal, Box::txtRange, Box::txtAnswer, Box::txtHeight,
                        Box::txtWeight, Box::txtWaist, Box::txtHip, Box::txtWhr}) {
    window.SetText(box, "");
  }
  // Both are cleared, which takes the choice back to none: the next DisplayWeightCategory asks for
  // the gender again.
  window.SetOption(Option::Male, false);
  window.SetOption(Option::Female, false);
}

void Exit(WindowSurface& window) { window.EndProgram(); }

}  // namespace bodymeasures
