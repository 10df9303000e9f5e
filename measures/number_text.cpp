// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "measures/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "measures/double_arithmetic.h"

namespace bodymeasures {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Steps over a sign at `at`, if there is one; true when it is a minus.
bool SkipSign(std::string_view text, std::size_t& at) {
  if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return false;
  return text[at++] == '-';
}

// Separators are a few bytes long: comparing them byte by byte here is several times quicker than
// the call to memcmp that string_view's comparison makes.
bool StartsWithAt(std::string_view text, std::size_t at, std::string_view part) {
  if (part.empty() || text.size() - at < part.size()) return false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (text[at + i] != part[i]) return false;
  }
  return true;
}

// The length of the group separator at text[at], 0 when there is none. The typewriter apostrophe
// and the typographic one are the same mark to a reader: where a locale groups digits with one of
// them, either is read (Qt gives Swiss locales the one or the other, depending on its version).
std::size_t GroupSeparatorAt(std::string_view text, std::size_t at, std::string_view group) {
  constexpr std::string_view kApostrophe = "'", kRightQuote = "\u2019";
  if (StartsWithAt(text, at, group)) return group.size();
  const std::string_view other = group == kApostrophe   ? kRightQuote
                                 : group == kRightQuote ? kApostrophe
                                                        : std::string_view();
  return StartsWithAt(text, at, other) ? other.size() : 0;
}

// From 1 down to the smallest double, 4.9e-324, are 324 decimal places; up to the largest, 308.
constexpr long long kDoublePlaces = 324;

// from_chars says "out of range" at both ends of a double's range; the place of the first
// significant digit, moved by the exponent, tells which end was passed: it is at least 308 above
// the largest double and at most -324 below the smallest.
bool BeyondLargestDouble(std::string_view ascii) {
  const std::size_t e = std::min(ascii.find_first_of("eE"), ascii.size());
  // The digits and zeros of the text move the place by less than its length, so an exponent
  // counted up to that length and a double's range beyond still decides, and the sum cannot
  // overflow however many digits the exponent has.
  const long long exponentCap = static_cast<long long>(ascii.size()) + kDoublePlaces;
  long long exponent = 0;
  bool negativeExponent = false;
  for (const char c : ascii.substr(std::min(e + 1, ascii.size()))) {
    if (c == '-') negativeExponent = true;
    if (IsDigit(c)) exponent = std::min(exponent * 10 + (c - '0'), exponentCap);
  }
  const std::string_view mantissa = ascii.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  const long long leadingPlace = first < point ? static_cast<long long>(point - first) - 1
                                               : -static_cast<long long>(first - point);
  return leadingPlace + (negativeExponent ? -exponent : exponent) > 0;
}

// Reads an unsigned "digits[.digits][e[+-]digits]" that a reader has already checked, correctly
// rounded; beyond a double's range it gives infinity, below it zero, each with the sign.
double FromPlainAscii(std::string_view ascii, bool negative) {
  double value = 0;
  const auto [end, error] = FromChars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = BeyondLargestDouble(ascii) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && IsBlank(text[at])) ++at;
  };

  skipBlanks();
  const bool negative = SkipSign(text, at);
  // Blanks may stand between the digits, so the number is gathered into a copy of its own.
  std::string ascii;
  bool seenPoint = false;
  bool seenDigit = false;
  for (skipBlanks(); at < text.size(); ++at, skipBlanks()) {
    const char c = text[at];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (!IsDigit(c)) {
      break;
    }
    seenDigit = seenDigit || IsDigit(c);
    ascii += c;
  }
  if (!seenDigit) return 0.0;
  return FromPlainAscii(ascii, negative);
}

std::optional<double> WholeNumber(std::string_view text, const NumberConventions& conventions) {
  const std::string_view decimal = conventions.decimalSeparator;
  const std::string_view group = conventions.groupSeparator;
  std::size_t at = 0;
  const auto skipDigits = [&] {
    const std::size_t from = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at - from;
  };

  while (at < text.size() && IsBlank(text[at])) ++at;
  const bool negative = SkipSign(text, at);

  const std::size_t numberBegin = at;
  std::size_t integerDigits = skipDigits();
  bool grouped = false;
  // A group separator counts only between two digits, and the decimal separator wins where the
  // two could both be read.
  while (integerDigits > 0 && !StartsWithAt(text, at, decimal)) {
    const std::size_t separator = GroupSeparatorAt(text, at, group);
    if (separator == 0 || at + separator >= text.size() || !IsDigit(text[at + separator])) break;
    at += separator;
    grouped = true;
    integerDigits += skipDigits();
  }
  const std::size_t integerEnd = at;
  const bool hasDecimal = StartsWithAt(text, at, decimal);
  if (hasDecimal) at += decimal.size();
  const std::size_t fractionDigits = skipDigits();
  if (integerDigits + fractionDigits == 0) return std::nullopt;

  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    SkipSign(text, at);
    if (skipDigits() == 0) return std::nullopt;
  }
  const std::size_t numberEnd = at;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at != text.size()) return std::nullopt;

  double value = 0;
  if (!grouped && (!hasDecimal || decimal == ".")) {
    // Already in from_chars's own form: read in place, with no copy.
    value = FromPlainAscii(text.substr(numberBegin, numberEnd - numberBegin), negative);
  } else {
    std::string ascii;
    // The integer part holds only digits and, after a digit, group separators.
    for (std::size_t i = numberBegin; i < integerEnd;) {
      if (IsDigit(text[i])) {
        ascii += text[i++];
      } else {
        i += GroupSeparatorAt(text, i, group);
      }
    }
    if (hasDecimal) ascii += '.';
    ascii += text.substr(integerEnd + (hasDecimal ? decimal.size() : 0),
                         numberEnd - integerEnd - (hasDecimal ? decimal.size() : 0));
    value = FromPlainAscii(ascii, negative);
  }
  if (std::isinf(value)) return std::nullopt;
  return value;
}

namespace {

// x as 15 significant digits: "d.dddddddddddddde[+-]x", the form both rounding and display start
// from.
struct Significand15 {
  bool negative;
  std::string digits;  // 15 digits, the first non-zero unless x is zero
  int exponent;        // the power of ten of the first digit
};

Significand15 ToSignificand15(double x) {
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14).ptr;
  std::string_view text(buffer, end - buffer);
  Significand15 result{};
  result.negative = text.front() == '-';
  if (result.negative) text.remove_prefix(1);
  const std::size_t e = text.find('e');
  result.digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  std::string_view exponent = text.substr(e + 1);
  if (exponent.front() == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), result.exponent);
  return result;
}

}  // namespace

double RoundTo15Digits(double x) {
  if (!std::isfinite(x)) return x;
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14)
          .ptr;
  return FromPlainAscii(std::string_view(buffer, end - buffer), std::signbit(x));
}

std::string DoubleText(double x, const NumberConventions& conventions) {
  if (!std::isfinite(x)) return {};
  Significand15 s = ToSignificand15(x);
  s.digits.erase(s.digits.find_last_not_of('0') + 1);
  if (s.digits.empty()) return "0";  // also negative zero

  std::string text = s.negative ? "-" : "";
  if (s.exponent < 0) {
    text += '0';
    text += conventions.decimalSeparator;
    text.append(static_cast<std::size_t>(-s.exponent - 1), '0');
    text += s.digits;
    return text;
  }
  const auto integerLength = static_cast<std::size_t>(s.exponent) + 1;
  if (s.digits.size() <= integerLength) {
    text += s.digits;
    text.append(integerLength - s.digits.size(), '0');
  } else {
    text += s.digits.substr(0, integerLength);
    text += conventions.decimalSeparator;
    text += s.digits.substr(integerLength);
  }
  return text;
}

std::string Int16Text(std::int16_t n) { return std::to_string(n); }

std::string RangeText(std::int16_t low, std::int16_t high) {
  return Int16Text(low) + std::string(kRangeJoiner) + Int16Text(high);
}

std::optional<std::int16_t> RoundToInt16(double x) {
  // nearbyint follows the rounding mode, which nothing in the program changes from
  // round-half-to-even.
  const double rounded = std::nearbyint(x);
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace bodymeasures
