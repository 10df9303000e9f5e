// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Turning typed text into numbers and numbers back into text for the boxes. Two readers with
// different rules: LeadingNumber (weight, waist, hip) and WholeNumber (height, in the user's
// conventions).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "measures/number_conventions.h"

namespace bodymeasures {

inline constexpr std::string_view kRangeJoiner = "  to  ";

// The number at the start of the text, with "." as the decimal point whatever the locale;
// blanks are skipped anywhere, the rest of the text is ignored, and a text that does not start
// with a number reads as 0. Digits beyond a double's range read as infinity.
double LeadingNumber(std::string_view text);

// The whole text as one number in the user's conventions: blanks around it, a sign, digits with
// group separators between digits of the integer part, a decimal separator, an exponent. Any
// other text, or a value beyond a double's range, is a failure.
std::optional<double> WholeNumber(std::string_view text, const NumberConventions& conventions);

// The double nearest to x's 15-significant-digit decimal form: what WholeNumber reads back from
// DoubleText(x), without the detour through text. Infinite when that form is beyond a double; a
// non-finite x comes back as it is.
double RoundTo15Digits(double x);

// x to 15 significant digits in plain decimal notation, never with an exponent or grouping.
// Only finite values have a text; a non-finite one gives the empty text.
std::string DoubleText(double x, const NumberConventions& conventions);

std::string Int16Text(std::int16_t n);
std::string RangeText(std::int16_t low, std::int16_t high);

// Nearest integer, halves to even; nothing when outside the 16-bit range.
std::optional<std::int16_t> RoundToInt16(double x);

}  // namespace bodymeasures
