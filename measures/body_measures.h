// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The formulas of the calculator: squared height, body mass index, ideal weight range,
// waist-to-hip ratio and the weight category that weighs the last two together.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "measures/number_conventions.h"

namespace bodymeasures {

enum class Sex { none, male, female };

// A height above this is taken not to be in metres.
inline constexpr double kHeightLimit = 3;

struct RangeFactors {
  double low;
  double high;
};
inline constexpr RangeFactors kDisplayBmiRangeFactors{18, 22};
inline constexpr RangeFactors kWeightCategoryRangeFactors{18.5, 25};

inline constexpr double kMaleRatioLimit = 0.95;
inline constexpr double kFemaleRatioLimit = 0.8;

struct WeightRange {
  std::int16_t low;
  std::int16_t high;
};

// The height read with WholeNumber, squared and rounded to 15 significant digits (1.6 m gives
// exactly 2.56). Nothing when the text is not a number; infinite when the square is.
std::optional<double> SquaredHeight(std::string_view heightText,
                                    const NumberConventions& conventions);

// Not finite when the squared height is 0 or the quotient overflows; the caller checks.
double BodyMassIndex(std::string_view weightText, double squaredHeight);

// Nothing when a bound rounds outside the 16-bit range.
std::optional<WeightRange> IdealRange(double squaredHeight, RangeFactors factors);

// Not finite when the hip reads as 0 or the quotient overflows; the caller checks.
double WaistHipRatio(std::string_view waistText, std::string_view hipText);

// The ratio limits are strict and come first; the index thresholds are inclusive.
std::string_view WeightCategory(double bodyMassIndex, double ratio, Sex sex);

}  // namespace bodymeasures
