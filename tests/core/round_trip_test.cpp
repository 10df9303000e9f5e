// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Generated doubles through their display form and back, under the conventions real locales
// give through Qt: what DoubleText writes, WholeNumber reads as the 15-digit rounding, also with
// the digits grouped and blanks around them, against an oracle that shares no code with the core
// (tests/core/round_trip_oracle.h).
#include <gtest/gtest.h>

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "measures/number_text.h"
#include "tests/core/round_trip_oracle.h"
#include "window/locale_conventions.h"

namespace bodymeasures {
namespace {

struct LocaleCase {
  const char* name;
  const char* decimal;
  const char* group;
  // The group separator that another Qt release gives the locale: Qt 6.11 gives de_CH the
  // typewriter apostrophe, earlier releases the typographic one.
  const char* otherGroup = nullptr;
};

const LocaleCase kLocales[] = {
    {"en_US", ".", ","},           {"de_DE", ",", "."},           {"fr_FR", ",", "\u202F"},
    {"de_CH", ".", "\u2019", "'"}, {"ar_EG", "\u066B", "\u066C"},
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

TEST(ConventionsOf, GivesEachLocalesSeparatorsAsQtReportsThem) {
  for (const LocaleCase& c : kLocales) {
    const QLocale locale(c.name);
    const NumberConventions conventions = ConventionsOf(locale);
    EXPECT_EQ(conventions.decimalSeparator, c.decimal) << c.name;
    EXPECT_TRUE(conventions.groupSeparator == c.group ||
                (c.otherGroup != nullptr && conventions.groupSeparator == c.otherGroup))
        << c.name << " groups with \"" << conventions.groupSeparator << '"';
    EXPECT_EQ(conventions.decimalSeparator, locale.decimalPoint().toStdString()) << c.name;
    EXPECT_EQ(conventions.groupSeparator, locale.groupSeparator().toStdString()) << c.name;
  }
}

// Doubles of every kind a calculation can show: any bit pattern, the sizes people have, values
// next to powers of ten, and 16-digit decimals that end in 5, where rounding to 15 digits is
// closest to a tie.
class Doubles {
 public:
  double next() {
    switch (count_++ % 4) {
      case 0: {
        double x;
        do {
          const std::uint64_t bits = random_();
          std::memcpy(&x, &bits, sizeof x);
        } while (!std::isfinite(x));
        return x;
      }
      case 1:
        return std::uniform_real_distribution<double>(-1000, 1000)(random_);
      case 2: {
        const double power = std::pow(10.0, std::uniform_int_distribution(-323, 308)(random_));
        const double towards = random_() % 2 ? 0.0 : std::numeric_limits<double>::infinity();
        double x = power;
        for (int steps = static_cast<int>(random_() % 3); steps > 0; --steps) {
          x = std::nextafter(x, towards);
        }
        return std::isfinite(x) ? x : power;
      }
      default: {
        const auto digits = std::uniform_int_distribution<std::int64_t>(
            100'000'000'000'000, 999'999'999'999'999)(random_);
        const std::string text = std::to_string(digits) + "5e" +
                                 std::to_string(std::uniform_int_distribution(-330, 290)(random_));
        double x = 0;
        std::from_chars(text.data(), text.data() + text.size(), x);
        return x;
      }
    }
  }

 private:
  std::mt19937_64 random_{20240607};
  int count_ = 0;
};

// The integer digits of a plain decimal text grouped in threes, as a user of the locale may
// type them.
std::string Grouped(const std::string& text, const NumberConventions& conventions) {
  const std::size_t sign = text.starts_with('-') ? 1 : 0;
  const std::size_t integerEnd = std::min(text.find(conventions.decimalSeparator), text.size());
  std::string grouped = text.substr(integerEnd);
  for (std::size_t end = integerEnd; end > sign;) {
    const std::size_t begin = end - sign > 3 ? end - 3 : sign;
    grouped.insert(0, text.substr(begin, end - begin));
    if (begin > sign) grouped.insert(0, conventions.groupSeparator);
    end = begin;
  }
  return text.substr(0, sign) + grouped;
}

class RoundTrip : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(RoundTrip, WholeNumberReadsDoubleTextBackAsItsFifteenDigitRounding) {
  const NumberConventions conventions = ConventionsOf(QLocale(GetParam().name));
  Doubles doubles;
  int failures = 0;
  for (int i = 0; i < 100'000 && failures < 5; ++i) {
    const double x = doubles.next();
    const std::string text = DoubleText(x, conventions);
    const std::optional<double> expected = Oracle(x);
    // Within about 5e294 of the largest double the 15-digit form lies beyond it: the oracle
    // says "out of range" and WholeNumber fails too, and that is agreement.
    const auto agrees = [&](const std::string& typed) {
      return WholeNumber(typed, conventions) == expected;
    };
    const bool plain = text.find_first_of("eE") == std::string::npos &&
                       text.find("nan") == std::string::npos &&
                       text.find("inf") == std::string::npos;
    const std::string grouped = Grouped(text, conventions);
    if (!plain || !agrees(text) || !agrees(grouped) || !agrees(" " + grouped + "\t")) {
      ++failures;
      ADD_FAILURE() << "x = " << x << " shows as \"" << text << "\", grouped \"" << grouped
                    << "\", expected " << (expected ? std::to_string(*expected) : "a failure");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RealLocales, RoundTrip, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTrip, TheLargestDoublesHaveAFifteenDigitFormBeyondRange) {
  const NumberConventions conventions = ConventionsOf(QLocale("en_US"));
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(WholeNumber(DoubleText(largest, conventions), conventions), std::nullopt);
  EXPECT_EQ(Oracle(largest), std::nullopt);
  const double below = 1.7976931348623e308;
  EXPECT_EQ(WholeNumber(DoubleText(below, conventions), conventions), below);
}

}  // namespace
}  // namespace bodymeasures
