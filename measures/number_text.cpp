#include "measures/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace bodymeasures {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithAt(std::string_view text, std::size_t at, std::string_view part) {
  return !part.empty() && text.substr(at).starts_with(part);
}

// A number both readers have taken apart, in ASCII digits.
struct DecimalParts {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  long long exponent = 0;
};

// Far beyond any exponent a double can reach, yet small enough to add digit counts to safely.
constexpr long long kExponentCap = 1'000'000'000;

// Correctly rounded; overflow gives infinity and underflow zero, each with the number's sign.
double ToDouble(const DecimalParts& parts) {
  std::string ascii = parts.integerDigits.empty() ? "0" : parts.integerDigits;
  ascii += '.';
  ascii += parts.fractionDigits;
  ascii += 'e';
  ascii += std::to_string(parts.exponent);

  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error == std::errc::result_out_of_range) {
    // from_chars says "out of range" for both ends; the place of the first significant digit
    // tells which end was passed.
    const auto firstInteger = parts.integerDigits.find_first_not_of('0');
    const long long leadingPlace =
        firstInteger != std::string::npos
            ? static_cast<long long>(parts.integerDigits.size() - firstInteger) - 1
            : -static_cast<long long>(parts.fractionDigits.find_first_not_of('0')) - 1;
    value = leadingPlace + parts.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return parts.negative ? -value : value;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  DecimalParts parts;
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && IsBlank(text[at])) ++at;
  };

  skipBlanks();
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    parts.negative = text[at] == '-';
    ++at;
  }
  bool seenPoint = false;
  for (skipBlanks(); at < text.size(); ++at, skipBlanks()) {
    const char c = text[at];
    if (IsDigit(c)) {
      (seenPoint ? parts.fractionDigits : parts.integerDigits) += c;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return 0.0;
  return ToDouble(parts);
}

std::optional<double> WholeNumber(std::string_view text, const NumberConventions& conventions) {
  const std::string_view decimal = conventions.decimalSeparator;
  const std::string_view group = conventions.groupSeparator;
  DecimalParts parts;
  std::size_t at = 0;
  const auto readDigits = [&](std::string& digits) {
    while (at < text.size() && IsDigit(text[at])) digits += text[at++];
  };

  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    parts.negative = text[at] == '-';
    ++at;
  }
  readDigits(parts.integerDigits);
  // A group separator counts only between two digits, and the decimal separator wins where the
  // two could both be read.
  while (!parts.integerDigits.empty() && !StartsWithAt(text, at, decimal) &&
         StartsWithAt(text, at, group) && at + group.size() < text.size() &&
         IsDigit(text[at + group.size()])) {
    at += group.size();
    readDigits(parts.integerDigits);
  }
  if (StartsWithAt(text, at, decimal)) {
    at += decimal.size();
    readDigits(parts.fractionDigits);
  }
  if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return std::nullopt;

  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negativeExponent = text[at] == '-';
      ++at;
    }
    if (at == text.size() || !IsDigit(text[at])) return std::nullopt;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
      parts.exponent = std::min(parts.exponent * 10 + (text[at] - '0'), kExponentCap);
    }
    if (negativeExponent) parts.exponent = -parts.exponent;
  }

  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at != text.size()) return std::nullopt;

  const double value = ToDouble(parts);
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
  const Significand15 s = ToSignificand15(x);
  return ToDouble(DecimalParts{s.negative, s.digits.substr(0, 1), s.digits.substr(1), s.exponent});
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
