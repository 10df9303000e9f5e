// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two calculation actions on a recording fake surface with any box texts, sex and
// conventions. Input: one byte (bit 0 picks Display weight category, bits 1 and 2 check Male and
// Female), then weight, height, waist, hip, decimal separator and group separator, NUL between
// them; fields left out are empty boxes and en_US's separators.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "measures/number_text.h"
#include "tests/core/fake_surface.h"
#include "window/actions.h"

using namespace bodymeasures;

namespace {

constexpr std::string_view kCategories[] = {"Obese",         "Obese class 3", "Obese class 2",
                                            "Obese claas 1", "Over weight",   "Normal",
                                            "Under weight"};

constexpr Box kInputBoxes[] = {Box::txtWeight, Box::txtHeight, Box::txtWaist, Box::txtHip};

std::optional<std::string> Written(const std::string& call, Box box) {
  const std::string prefix = "SetText " + std::string(BoxName(box)) + " ";
  if (!call.starts_with(prefix)) return std::nullopt;
  return call.substr(prefix.size());
}

// The bounds as Int16Text writes them, joined as RangeText joins them.
bool IsRange(const std::string& text, const WindowState& state) {
  return text == RangeText(state.rangeLow, state.rangeHigh) && state.rangeLow <= state.rangeHigh;
}

void CheckNumber(const std::string& text, const NumberConventions& conventions) {
  Require(IsPlainNumber(text, conventions.decimalSeparator), "a result shows plainly");
  if (!LocaleCouldGive(conventions)) return;
  // A result reads back, but for a 15-digit form beyond the largest double (309 digits before
  // the separator).
  const std::size_t integerDigits =
      std::min(text.find(conventions.decimalSeparator), text.size()) - text.starts_with('-');
  Require(WholeNumber(text, conventions).has_value() || integerDigits >= 309,
          "a result reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool weightCategory = data[0] & 1;
  FakeSurface window;
  window.male = data[0] & 2;
  window.female = data[0] & 4;
  const std::vector<Field> fields = Fields(data + 1, size - 1, 6);
  for (std::size_t i = 0; i < std::min<std::size_t>(fields.size(), 4); ++i) {
    window.texts[kInputBoxes[i]] = fields[i].view();
  }
  NumberConventions conventions;
  if (fields.size() > 4) conventions.decimalSeparator = fields[4].view();
  if (fields.size() > 5) conventions.groupSeparator = fields[5].view();
  const FakeSurface before = window;

  WindowState state{-1, -1};
  if (weightCategory) {
    DisplayWeightCategory(window, state, conventions);
  } else {
    DisplayBmi(window, state, conventions);
  }

  for (const Box box : kInputBoxes) {
    Require(window.GetText(box) == before.GetText(box), "no input box changes");
  }
  Require(window.male == before.male && window.female == before.female, "the sex stays");
  if (window.calls.size() == 1 && window.calls[0].starts_with("ShowMessage Please ")) {
    Require(state.rangeLow == -1 && state.rangeHigh == -1, "a message leaves the state");
    return 0;
  }

  std::vector<Box> order = {Box::txtAnswer, Box::txtRange};
  if (weightCategory) order.insert(order.end(), {Box::txtWhr, Box::txtIdeal});
  Require(window.calls.size() == order.size(), "one message, or every result once");
  for (std::size_t i = 0; i < order.size(); ++i) {
    Require(Written(window.calls[i], order[i]).has_value(), "results go out in their order");
  }
  CheckNumber(window.GetText(Box::txtAnswer), conventions);
  Require(IsRange(window.GetText(Box::txtRange), state), "the range is the state's bounds");
  if (!weightCategory) return 0;
  CheckNumber(window.GetText(Box::txtWhr), conventions);
  Require(std::ranges::find(kCategories, window.GetText(Box::txtIdeal)) != std::end(kCategories),
          "the category is one of the category texts");
  return 0;
}
