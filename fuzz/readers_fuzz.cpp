// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// LeadingNumber and WholeNumber on any bytes under any conventions. Input: the text, then
// optionally NUL, decimal separator, NUL, group separator (en_US's "." and "," when absent).
#include <cmath>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "measures/number_text.h"

using namespace bodymeasures;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Field> fields = Fields(data, size, 3);
  const std::string_view text = fields[0].view();
  NumberConventions conventions;
  if (fields.size() > 1) conventions.decimalSeparator = fields[1].view();
  if (fields.size() > 2) conventions.groupSeparator = fields[2].view();

  const double leading = LeadingNumber(text);
  Require(!std::isnan(leading), "LeadingNumber is never NaN");
  // The number stops at the first character that cannot continue it, and "x" never can.
  Require(LeadingNumber(std::string(text) + "x") == leading, "LeadingNumber ignores what follows");

  const std::optional<double> whole = WholeNumber(text, conventions);
  if (!whole) return 0;
  Require(std::isfinite(*whole), "WholeNumber gives only finite values");

  // Where the two readers' rules meet (a decimal point, no group separator, no exponent, no
  // blanks) they must read the same value. Where a locale groups with an apostrophe, either
  // apostrophe groups.
  const auto holds = [&](std::string_view mark) {
    return !mark.empty() && text.find(mark) != std::string_view::npos;
  };
  const std::string_view group = conventions.groupSeparator;
  const bool apostrophe = group == "'" || group == "\u2019";
  const bool rulesMeet = conventions.decimalSeparator == "." && !holds(group) &&
                         !(apostrophe && (holds("'") || holds("\u2019"))) &&
                         text.find_first_of("eE \t\n") == std::string_view::npos;
  if (rulesMeet) Require(leading == *whole, "LeadingNumber agrees with WholeNumber");

  if (LocaleCouldGive(conventions)) {
    // Whatever is read can be shown, and what is shown reads back as the 15-digit rounding; a
    // 15-digit form beyond the largest double is the one place where nothing reads back.
    const std::string shown = DoubleText(*whole, conventions);
    Require(IsPlainNumber(shown, conventions.decimalSeparator), "a read number shows plainly");
    const std::optional<double> again = WholeNumber(shown, conventions);
    const double rounded = RoundTo15Digits(*whole);
    Require(again ? *again == rounded : std::isinf(rounded), "a shown number reads back");
  }
  return 0;
}
