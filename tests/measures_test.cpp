// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The core on its own: the two readers, the display forms, the rounding and the formulas, under
// conventions passed in explicitly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "measures/body_measures.h"
#include "measures/number_text.h"

namespace bodymeasures {
namespace {

// Each pair gives the decimal separator first and the group separator second, so the same text can
// mean two numbers: "1.75" is 1.75 under kEnglish and 175 under kGerman. Separators are UTF-8
// strings, not single chars, since the French, Swiss and Arabic ones take more than one byte. The
// French group sign is a narrow no-break space, which is why an ordinary blank is refused there.
const NumberConventions kEnglish{".", ","};
const NumberConventions kGerman{",", "."};
const NumberConventions kFrench{",", "\u202F"};
const NumberConventions kSwiss{".", "\u2019"};
const NumberConventions kArabic{"\u066B", "\u066C"};

constexpr double kInf = std::numeric_limits<double>::infinity();

// This reader takes no conventions: the period is its decimal sign, so "70,5" stops at the comma
// and gives 70. Blanks, tabs and line breaks are skipped even between digits, which makes "1 2 .
// 5" 12.5 and "- 3" minus 3. Exponents and hex are not read, so "1e5" is 1 and "0x10" is 0. A text
// without a leading number gives 0, not an error.
TEST(LeadingNumber, ReadsTheNumberAtTheStartAndIgnoresTheRest) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"70", 70},
      {"70kg", 70},
      {"70,5", 70},
      {"abc", 0},
      {" ", 0},
      {"", 0},
      {".5", 0.5},
      {"5.", 5},
      {"+.5", 0.5},
      {"-1.5", -1.5},
      {"1 2 . 5", 12.5},
      {"\t7\n0 kg", 70},
      {"- 3", -3},
      {"1.2.3", 1.2},
      {"1e5", 1},
      {"0x10", 0},
      {"-", 0},
      {".", 0},
      {"\xEF\xBC\x91", 0},  // a full-width digit is no digit
      {std::string(400, '9'), kInf},
      {"-" + std::string(400, '9'), -kInf},
      {"0." + std::string(400, '0') + "1", 0},
  };
  // Exact comparison is meant here: the rows that are too long for a double expect infinity
  // itself, and infinity equals only itself.
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

// Unlike LeadingNumber, one character that does not fit makes the whole text no number, and blanks
// are allowed only around it. A group separator must stand between digits, before any decimal
// sign, but the group size is not checked: "1,75" is 175 in English. A value too large for a
// double is refused ("1e400"), while one too small becomes 0 ("1e-400").
TEST(WholeNumber, ReadsTheWholeTextInTheGivenConventions) {
  struct Case {
    // A reference, so each row must name one of the namespace constants above, which outlive the
    // table.
    const NumberConventions& conventions;
    std::string text;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {kEnglish, "1.75", 1.75},
      {kEnglish, " \t1.75\n ", 1.75},
      {kEnglish, "+1.75", 1.75},
      {kEnglish, "-1.75", -1.75},
      {kEnglish, "1.", 1},
      {kEnglish, ".5", 0.5},
      {kEnglish, "1,750.5", 1750.5},
      {kEnglish, "1,75", 175},
      {kEnglish, "1.5e2", 150},
      {kEnglish, "15E-1", 1.5},
      {kEnglish, "1e-400", 0},
      {kEnglish, "1.75m", std::nullopt},
      {kEnglish, "1,75 m", std::nullopt},
      {kEnglish, "", std::nullopt},
      {kEnglish, " ", std::nullopt},
      {kEnglish, ".", std::nullopt},
      {kEnglish, "-", std::nullopt},
      {kEnglish, "- 1", std::nullopt},
      {kEnglish, ",5", std::nullopt},
      {kEnglish, "5,", std::nullopt},
      {kEnglish, "1,,5", std::nullopt},
      {kEnglish, "1.5,0", std::nullopt},
      {kEnglish, "1.2.3", std::nullopt},
      {kEnglish, "1e", std::nullopt},
      {kEnglish, "1e+", std::nullopt},
      {kEnglish, "1e400", std::nullopt},
      {kEnglish, std::string(400, '9'), std::nullopt},
      {kEnglish, "0x10", std::nullopt},
      {kEnglish, "\xD9\xA1\xD9\xAB\xD9\xA7\xD9\xA5", std::nullopt},  // Arabic-Indic digits
      {kGerman, "1,75", 1.75},
      {kGerman, "1.750,5", 1750.5},
      {kGerman, "1.75", 175},
      {kFrench, "1\u202F750,5", 1750.5},
      {kFrench, "1 750,5", std::nullopt},
      {kSwiss, "1\u2019750.5", 1750.5},
      {kArabic, "1\u066B75", 1.75},
      {kArabic, "1\u066C750\u066B5", 1750.5},
      {kArabic, "1.75", std::nullopt},
  };
  for (const Case& c : cases) {
    // Both sides are optionals, so a refused text matches only nullopt and is never taken for 0.
    EXPECT_EQ(WholeNumber(c.text, c.conventions), c.expected)
        << '"' << c.text << "\" with decimal \"" << c.conventions.decimalSeparator << '"';
  }
}

// The digits are counted from the first significant one, not from the decimal point. 0.1 + 0.2 is
// stored slightly above 0.3 and comes out as "0.3"; 123456789012345678 is cut to 123456789012346
// and filled up with zeros. Rounding can carry into a new digit, as 999999999999999.9 shows, and
// minus zero loses its sign.
TEST(DoubleText, WritesFifteenDigitsInPlainDecimalNotation) {
  struct Case {
    const NumberConventions& conventions;
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {kEnglish, 22.857142857142858, "22.8571428571429"},
      {kEnglish, 0.8, "0.8"},
      {kEnglish, 25, "25"},
      {kEnglish, 0, "0"},
      {kEnglish, -0.0, "0"},
      {kEnglish, -2.5, "-2.5"},
      {kEnglish, 0.1 + 0.2, "0.3"},
      {kEnglish, 1e20, "100000000000000000000"},
      {kEnglish, 123456789012345678.0, "123456789012346000"},
      {kEnglish, 1.5e-7, "0.00000015"},
      {kEnglish, 999999999999999.9, "1000000000000000"},
      {kGerman, 0.8, "0,8"},
      {kArabic, 1.75, "1\u066B75"},
  };
  for (const Case& c : cases) EXPECT_EQ(DoubleText(c.value, c.conventions), c.expected);
}

TEST(DoubleText, GivesNoTextForNonFiniteValues) {
  EXPECT_EQ(DoubleText(kInf, kEnglish), "");
  EXPECT_EQ(DoubleText(std::nan(""), kEnglish), "");
}

TEST(DoubleText, ExtremeMagnitudesHaveNoExponent) {
  const std::string smallest = DoubleText(std::numeric_limits<double>::denorm_min(), kEnglish);
  // The smallest double is about 4.94e-324, so 323 zeros stand between the point and its first
  // digit, followed by the usual fifteen digits.
  EXPECT_EQ(smallest, "0." + std::string(323, '0') + "494065645841247");
  const std::string largest = DoubleText(1e308, kEnglish);
  EXPECT_EQ(largest, "1" + std::string(308, '0'));
  // The long form still reads back as the same double, so writing without an exponent loses
  // nothing here.
  EXPECT_EQ(WholeNumber(largest, kEnglish), 1e308);
}

TEST(RangeText, JoinsTheBoundsWithTwoBlanksAroundTo) {
  EXPECT_EQ(RangeText(55, 67), "55  to  67");
  EXPECT_EQ(RangeText(-32768, 32767), "-32768  to  32767");
  EXPECT_EQ(RangeText(0, 0), "0  to  0");
}

// The limits apply to the rounded value, not to the value given. 32767.5 goes to the even 32768
// and is out, while -32768.5 goes to the even -32768 and is still in.
TEST(RoundToInt16, RoundsHalvesToEvenWithinSixteenBits) {
  struct Case {
    double value;
    std::optional<std::int16_t> expected;
  };
  const Case cases[] = {
      {18.5, 18},
      {40.5, 40},
      {49.5, 50},
      {-0.5, 0},
      {2.5000001, 3},
      {32767.4, 32767},
      {32767.5, std::nullopt},
      {-32768.5, -32768},
      {-32768.6, std::nullopt},
      {kInf, std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt16(c.value), c.expected) << c.value;
}

// In doubles 1.6 x 1.6 is 2.5600000000000005, and the rounding brings it back to the 2.56 expected
// here. The sign of the height vanishes in the square. An overflow stays infinity, while a height
// that is no number gives no value.
TEST(SquaredHeight, IsRoundedToFifteenDigits) {
  struct Case {
    std::string height;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1.75", 3.0625}, {"1.6", 2.56},    {"1.04", 1.0816},      {"-1.75", 3.0625},
      {"0", 0},         {"-1e200", kInf}, {"abc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SquaredHeight(c.height, kEnglish), c.expected) << c.height;
  EXPECT_EQ(SquaredHeight("1,6", kGerman), 2.56);
}

TEST(Formulas, WorkedExamples) {
  struct Case {
    std::string weight;
    std::string height;
    std::string index;
    std::string displayBmiRange;
    std::string weightCategoryRange;
  };
  // At 1.75 the square is 3.0625. Factors of 18 and 22 fit the first range: 55.125 and 67.375
  // round to 55 and 67. Factors of 18.5 and 25 fit the second: 56.65625 and 76.5625 round to 57
  // and 77. The rows with heights 1 and 1.5 land on halves, such as 2.25 x 22 = 49.5, which goes
  // to the even 50.
  const Case cases[] = {
      {"70", "1.75", "22.8571428571429", "55  to  67", "57  to  77"},
      {"35.6", "1.04", "32.914201183432", "19  to  24", "20  to  27"},
      {"100", "1.75", "32.6530612244898", "55  to  67", "57  to  77"},
      {"70", "1", "70", "18  to  22", "18  to  25"},
      {"90", "1.5", "40", "40  to  50", "42  to  56"},
      {"abc", "1.75", "0", "55  to  67", "57  to  77"},
      {"70", "-1.75", "22.8571428571429", "55  to  67", "57  to  77"},
  };
  for (const Case& c : cases) {
    // value() throws on an empty optional, so every row needs a readable height and ranges that
    // fit sixteen bits.
    const double squared = SquaredHeight(c.height, kEnglish).value();
    const auto range = [&](RangeFactors factors) {
      const WeightRange r = IdealRange(squared, factors).value();
      return RangeText(r.low, r.high);
    };
    // The weight goes in as text and is read leniently: "abc" counts as 0 and gives the index 0.
    EXPECT_EQ(DoubleText(BodyMassIndex(c.weight, squared), kEnglish), c.index) << c.weight;
    EXPECT_EQ(range(kDisplayBmiRangeFactors), c.displayBmiRange) << c.height;
    EXPECT_EQ(range(kWeightCategoryRangeFactors), c.weightCategoryRange) << c.height;
  }
}

TEST(Formulas, RangeOutsideSixteenBitsAndNonFiniteQuotients) {
  // One bound beyond 32767 is enough to lose the whole range, even though the low one would still
  // fit.
  EXPECT_EQ(IdealRange(1490, kDisplayBmiRangeFactors), std::nullopt);  // 1490 x 22 = 32780
  EXPECT_FALSE(std::isfinite(BodyMassIndex("70", 0)));
  EXPECT_FALSE(std::isfinite(WaistHipRatio("80", "0")));
  // "abc" is read as 0, so it ends in the same division by zero as "0".
  EXPECT_FALSE(std::isfinite(WaistHipRatio("80", "abc")));
  EXPECT_EQ(DoubleText(WaistHipRatio("80", "100"), kEnglish), "0.8");
}

// An index threshold belongs to the class above it: 40 is class 3, the next double below is class
// 2. A ratio limit is still allowed: 0.95 passes for a man, the next double above does not. A
// ratio over the limit decides even at index 10, and with Sex::none the ratio is ignored.
TEST(WeightCategory, FollowsTheRatioFirstThenTheIndexThresholds) {
  const auto below = [](double x) { return std::nextafter(x, 0.0); };
  // Stepping towards 1 goes upwards only for values under 1, which both ratio limits are.
  const auto above = [](double x) { return std::nextafter(x, 1.0); };
  struct Case {
    double index;
    double ratio;
    Sex sex;
    std::string_view expected;
  };
  const Case cases[] = {
      {40, 0.5, Sex::male, "Obese class 3"},  {below(40), 0.5, Sex::male, "Obese class 2"},
      {35, 0.5, Sex::male, "Obese class 2"},  {below(35), 0.5, Sex::male, "Obese claas 1"},
      {30, 0.5, Sex::male, "Obese claas 1"},  {below(30), 0.5, Sex::male, "Over weight"},
      {25, 0.5, Sex::male, "Over weight"},    {below(25), 0.5, Sex::male, "Normal"},
      {18.5, 0.5, Sex::male, "Normal"},       {below(18.5), 0.5, Sex::male, "Under weight"},
      {0, 0.5, Sex::female, "Under weight"},  {22, 0.95, Sex::male, "Normal"},
      {22, above(0.95), Sex::male, "Obese"},  {22, 0.8, Sex::female, "Normal"},
      {22, above(0.8), Sex::female, "Obese"}, {10, 0.9, Sex::female, "Obese"},
      {10, 0.9, Sex::male, "Under weight"},   {45, 2, Sex::none, "Obese class 3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeightCategory(c.index, c.ratio, c.sex), c.expected)
        << "index " << c.index << " ratio " << c.ratio;
  }
}

// Division rounds 95 / 100 to the same double as the literal 0.95, so a typed ratio exactly on the
// limit does not tip over it.
TEST(WeightCategory, RatioLimitsHoldForTypedCircumferences) {
  EXPECT_EQ(WeightCategory(22, WaistHipRatio("95", "100"), Sex::male), "Normal");
  EXPECT_EQ(WeightCategory(22, WaistHipRatio("96", "100"), Sex::male), "Obese");
  EXPECT_EQ(WeightCategory(22, WaistHipRatio("80", "100"), Sex::female), "Normal");
  EXPECT_EQ(WeightCategory(22, WaistHipRatio("81", "100"), Sex::female), "Obese");
}

}  // namespace
}  // namespace bodymeasures
