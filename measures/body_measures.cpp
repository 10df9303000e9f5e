// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "measures/body_measures.h"

#include <cmath>

#include "measures/double_arithmetic.h"
#include "measures/number_text.h"

namespace bodymeasures {

std::optional<double> SquaredHeight(std::string_view heightText,
                                    const NumberConventions& conventions) {
  const std::optional<double> height = WholeNumber(heightText, conventions);
  // WholeNumber needs the entire text to be a number, so "1.6m" or an empty box stops here.
  if (!height) return std::nullopt;
  // The bare product 1.6 * 1.6 is 2.5600000000000005, which would put a weight of 64 just under
  // the inclusive index threshold of 25.
  return RoundTo15Digits(Product(*height, *height));
}

double BodyMassIndex(std::string_view weightText, double squaredHeight) {
  // Text without a leading number counts as 0, while "70kg" reads as 70.
  return Quotient(LeadingNumber(weightText), squaredHeight);
}

std::optional<WeightRange> IdealRange(double squaredHeight, RangeFactors factors) {
  // For 2.56 and factors 18.5 and 25, 47.36 becomes 47 and 64 stays 64; an infinite square yields
  // nothing.
  const std::optional<std::int16_t> low = RoundToInt16(Product(squaredHeight, factors.low));
  const std::optional<std::int16_t> high = RoundToInt16(Product(squaredHeight, factors.high));
  if (!low || !high) return std::nullopt;
  return WeightRange{*low, *high};
}

double WaistHipRatio(std::string_view waistText, std::string_view hipText) {
  const double waist = LeadingNumber(waistText);
  return Quotient(waist, LeadingNumber(hipText));
}

std::string_view WeightCategory(double bodyMassIndex, double ratio, Sex sex) {
  // Sex::none skips both limits, leaving the index alone to decide.
  if (sex == Sex::male && ratio > kMaleRatioLimit) return "Obese";
  if (sex == Sex::female && ratio > kFemaleRatioLimit) return "Obese";

  struct Threshold {
    double lowestIndex;
    std::string_view category;
  };
  // Must stay in descending order, since the first match wins: 27 fails 40, 35 and 30, then stops
  // at 25.
  static constexpr Threshold kThresholds[] = {
      {40, "Obese class 3"}, {35, "Obese class 2"}, {30, "Obese claas 1"},
      {25, "Over weight"},   {18.5, "Normal"},
  };
  for (const Threshold& threshold : kThresholds) {
    if (bodyMassIndex >= threshold.lowestIndex) return threshold.category;
  }
  return "Under weight";
}

}  // namespace bodymeasures
