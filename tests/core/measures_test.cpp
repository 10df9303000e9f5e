// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The core on its own: the two readers, the display forms, the rounding and the formulas, under
// conventions passed in explicitly.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "measures/body_measures.h"
#include "measures/number_text.h"

namespace bodymeasures {
namespace {

const NumberConventions kEnglish{".", ","};
const NumberConventions kGerman{",", "."};
const NumberConventions kFrench{",", "\u202F"};
const NumberConventions kSwiss{".", "\u2019"};
const NumberConventions kSwissTypewriter{".", "'"};
const NumberConventions kArabic{"\u066B", "\u066C"};

// Separators no locale has, within what the readers accept: only "." itself is read in place.
const NumberConventions kNoDecimal{"", ","};
const NumberConventions kSlash{"/", ","};
const NumberConventions kDash{"-", ","};
const NumberConventions kTwoPoints{"..", ","};

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Zeros(std::size_t count) { return std::string(count, '0'); }

// The parts one after the other. A literal put before a temporary string makes GCC 12 warn,
// wrongly, that the copy may overlap (-Wrestrict, at -O3); appending does not.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// The text's bytes just before a page that cannot be read: a reader that reads past the end of
// its view crashes there, whether or not the byte would have changed what it reads.
class GuardedText {
 public:
  explicit GuardedText(std::string_view text) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    size_ = ((text.size() + page - 1) / page + 1) * page;
    base_ = static_cast<char*>(
        mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) throw std::runtime_error("mmap failed");
    char* guard = base_ + size_ - page;
    if (mprotect(guard, page, PROT_NONE) != 0) throw std::runtime_error("mprotect failed");
    std::memcpy(guard - text.size(), text.data(), text.size());
    view_ = std::string_view(guard - text.size(), text.size());
  }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;
  ~GuardedText() { munmap(base_, size_); }

  std::string_view view() const { return view_; }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::string_view view_;
};

// Every reader case runs on its text, on views of it cut from longer texts (a reader that reads
// one byte too far takes in the next one: a digit, a blank, a separator, an exponent, a sign),
// and on a view that ends at an unreadable page. A std::string alone would hide such a read
// behind its terminating zero.
template <class Check>
void OnEveryView(const std::string& text, Check check) {
  check(std::string_view(text), "the text itself");
  for (const char* next : {"5", " ", ".", ",", "e", "-", "\xD9"}) {
    const std::string longer = text + next + "5";
    check(std::string_view(longer).substr(0, text.size()), std::string("a cut before ") + next);
  }
  const GuardedText guarded(text);
  check(guarded.view(), "before an unreadable page");
}

TEST(LeadingNumber, ReadsTheNumberAtTheStartAndIgnoresTheRest) {
  struct Case {
    std::string text;
    double expected;  // its sign too: "-0" is -0, a text that is no number plain 0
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
      {" -5", -5},
      {"\t+5", 5},
      {"-0", -0.0},
      {"1.2.3", 1.2},
      {"1e5", 1},
      {"0x10", 0},
      {"-", 0},
      {".", 0},
      {"-.", 0},
      {"-..5", 0},
      {"-x7", 0},
      {"--5", 0},
      {"+-5", 0},
      {"-+5", 0},
      {"$5", 0},
      {",5", 0},
      {"*5", 0},
      {"/5", 0},
      {"\xEF\xBC\x91", 0},  // a full-width digit is no digit
      {std::string(400, '9'), kInf},
      {Joined({"-", std::string(400, '9')}), -kInf},
      {Joined({"0.", Zeros(400), "1"}), 0},
  };
  for (const Case& c : cases) {
    OnEveryView(c.text, [&](std::string_view text, const std::string& view) {
      const double read = LeadingNumber(text);
      EXPECT_EQ(read, c.expected) << '"' << c.text << "\" as " << view;
      EXPECT_EQ(std::signbit(read), std::signbit(c.expected)) << '"' << c.text << "\" as " << view;
    });
  }
}

TEST(WholeNumber, ReadsTheWholeTextInTheGivenConventions) {
  struct Case {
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
      // Either apostrophe wherever a locale groups with one of them, and only there.
      {kSwiss, "1'750.5", 1750.5},
      {kSwiss, "1'000\u2019000", 1e6},
      {kSwiss, "1'\u2019000", std::nullopt},
      {kSwiss, "1\u2019", std::nullopt},
      {kSwiss, "1'", std::nullopt},
      {kSwissTypewriter, "1'750.5", 1750.5},
      {kSwissTypewriter, "1\u2019750.5", 1750.5},
      {kSwissTypewriter, "1\u2019\u2019750", std::nullopt},
      {kEnglish, "1'750", std::nullopt},
      {kEnglish, "1\u2019750", std::nullopt},
      {kArabic, "1\u066B75", 1.75},
      {kArabic, "1\u066C750\u066B5", 1750.5},
      {kArabic, "1.75", std::nullopt},
      {kEnglish, " -1.75", -1.75},
      {kEnglish, "--1", std::nullopt},
      {kEnglish, "+-1", std::nullopt},
      {kEnglish, "1/", std::nullopt},  // the characters next to the digits in ASCII
      {kEnglish, "/1", std::nullopt},
      {kEnglish, "1:", std::nullopt},
      {kEnglish, ":1", std::nullopt},
      {kEnglish, "1e+5", 1e5},
      {kEnglish, "1e 5", std::nullopt},
      {kEnglish, "1,000e2", 1e5},
      {kEnglish, "1,000e-2", 10},
      {kEnglish, "1,000.5e1", 10005},
      {kGerman, "1.000e2", 1e5},
      // Beyond a double's range: too large is a failure, too small is 0. The place of the first
      // significant digit decides, wherever digits, zeros, a point and an exponent put it.
      {kEnglish, "12e308", std::nullopt},
      {kEnglish, "12e-330", 0},
      {kEnglish, ".1e400", std::nullopt},
      {kEnglish, ".1e-400", 0},
      {kEnglish, "0001e400", std::nullopt},
      {kEnglish, Zeros(500) + "1e-400", 0},
      {kEnglish, Zeros(500) + ".1e400", std::nullopt},
      {kEnglish, Joined({"1", Zeros(500), "e-100"}), std::nullopt},
      {kEnglish, Joined({"1", Zeros(100), "e-500"}), 0},
      {kEnglish, Joined({"1.", Zeros(500), "1e400"}), std::nullopt},
      {kEnglish, Joined({"1.", Zeros(500), "1e-330"}), 0},
      {kEnglish, Joined({"0.", Zeros(400), "1e5"}), 0},
      {kEnglish, Joined({"0.", Zeros(499), "1e100"}), 0},
      {kEnglish, Joined({"0.", Zeros(9689), "1e9999"}), std::nullopt},  // 1e309
      {kEnglish, Joined({"0.", Zeros(10323), "1e9999"}), 0},            // 1e-325
      {kEnglish, Joined({"1e", std::string(30, '9')}), std::nullopt},
      {kEnglish, Joined({"1e-", std::string(30, '9')}), 0},
      {kNoDecimal, "1,000", 1000},
      {kNoDecimal, "1.5", std::nullopt},
      {kSlash, "1/5", 1.5},
      {kDash, "1-5", 1.5},
      {kTwoPoints, "1..5", 1.5},
      {kTwoPoints, "1.5", std::nullopt},
  };
  for (const Case& c : cases) {
    OnEveryView(c.text, [&](std::string_view text, const std::string& view) {
      EXPECT_EQ(WholeNumber(text, c.conventions), c.expected)
          << '"' << c.text << "\" as " << view << " with decimal \""
          << c.conventions.decimalSeparator << '"';
    });
  }
}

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
  EXPECT_EQ(smallest, Joined({"0.", std::string(323, '0'), "494065645841247"}));
  const std::string largest = DoubleText(1e308, kEnglish);
  EXPECT_EQ(largest, Joined({"1", std::string(308, '0')}));
  EXPECT_EQ(WholeNumber(largest, kEnglish), 1e308);
}

TEST(RangeText, JoinsTheBoundsWithTwoBlanksAroundTo) {
  EXPECT_EQ(RangeText(55, 67), "55  to  67");
  EXPECT_EQ(RangeText(-32768, 32767), "-32768  to  32767");
  EXPECT_EQ(RangeText(0, 0), "0  to  0");
}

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

TEST(RoundTo15Digits, KeepsFifteenSignificantDigitsAndLeavesNonFiniteValuesAsTheyAre) {
  const double payloadNan = std::bit_cast<double>(std::uint64_t{0xFFF8'0000'0000'0123});
  struct Case {
    double value;
    double expected;
  };
  const Case cases[] = {
      {1.5241578750190521, 1.52415787501905},
      {-1.5241578750190521, -1.52415787501905},
      {-0.0, -0.0},
      {std::numeric_limits<double>::max(), kInf},
      {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::denorm_min()},
      {kInf, kInf},
      {-kInf, -kInf},
      {payloadNan, payloadNan},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(RoundTo15Digits(c.value)),
              std::bit_cast<std::uint64_t>(c.expected))
        << c.value;
  }
}

TEST(SquaredHeight, IsRoundedToFifteenDigits) {
  struct Case {
    std::string height;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1.75", 3.0625},
      {"1.6", 2.56},
      {"1.04", 1.0816},
      {"-1.75", 3.0625},
      {"0", 0},
      {"-1e200", kInf},
      {"abc", std::nullopt},
      {"1.23456789", 1.52415787501905},  // 1.524157875019052 to 15 digits
      {"0.000123456789", 1.52415787501905e-8},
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
    const double squared = SquaredHeight(c.height, kEnglish).value();
    const auto range = [&](RangeFactors factors) {
      const WeightRange r = IdealRange(squared, factors).value();
      return RangeText(r.low, r.high);
    };
    EXPECT_EQ(DoubleText(BodyMassIndex(c.weight, squared), kEnglish), c.index) << c.weight;
    EXPECT_EQ(range(kDisplayBmiRangeFactors), c.displayBmiRange) << c.height;
    EXPECT_EQ(range(kWeightCategoryRangeFactors), c.weightCategoryRange) << c.height;
  }
}

TEST(Formulas, RangeOutsideSixteenBitsAndNonFiniteQuotients) {
  EXPECT_EQ(IdealRange(1490, kDisplayBmiRangeFactors), std::nullopt);  // 1490 x 22 = 32780
  EXPECT_FALSE(std::isfinite(BodyMassIndex("70", 0)));
  EXPECT_FALSE(std::isfinite(WaistHipRatio("80", "0")));
  EXPECT_FALSE(std::isfinite(WaistHipRatio("80", "abc")));
  EXPECT_EQ(DoubleText(WaistHipRatio("80", "100"), kEnglish), "0.8");
}

TEST(WeightCategory, FollowsTheRatioFirstThenTheIndexThresholds) {
  const auto below = [](double x) { return std::nextafter(x, 0.0); };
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

TEST(WeightCategory, RatioLimitsHoldForTypedCircumferences) {
  EXPECT_EQ(WeightCategory(22, WaistHipRatio("95", "100"), Sex::male), "Normal");
  EXPECT_EQ(WeightCategory(22, WaistHipRatio("96", "100"), Sex::male), "Obese");
  EXPECT_EQ(WeightCategory(22, WaistHipRatio("80", "100"), Sex::female), "Normal");
  EXPECT_EQ(WeightCategory(22, WaistHipRatio("81", "100"), Sex::female), "Obese");
}

// Each figure is the IEEE double of its operation, rounded once, on every architecture: the x87
// unit of i386 rounded these twice (to its 64-bit significand, then to the double's 53 bits) and
// showed the digits, or the category, that amd64, arm64 and s390x do not.
TEST(SameDigitsEverywhere, FiguresAreIeeeDoublesRoundedOnce) {
  struct Case {
    std::string weight, height, waist, hip;
    std::string index, ratio;
    std::string_view male, female;
  };
  const Case cases[] = {
      {"258.932", "2.3", "176.34450", "33.8", "48.9474480151229", "5.21729289940828", "Obese",
       "Obese"},
      {"110.8386", "2.77206", "74.6", "192", "14.4240021775148", "0.388541666666667",
       "Under weight", "Under weight"},
      // Indexes a unit in the last place below a threshold: shown as it, but not in its class.
      {"53.16350624", "1.6952", "70", "100", "18.5", "0.7", "Under weight", "Under weight"},
      {"201.18021875", "2.3975", "70", "100", "35", "0.7", "Obese claas 1", "Obese claas 1"},
      {"239.96281960", "2.4493", "70", "100", "40", "0.7", "Obese class 2", "Obese class 2"},
      // Ratios a unit in the last place above a limit.
      {"70", "1.75", "56.88", "71.10", "22.8571428571429", "0.8", "Normal", "Obese"},
      {"70", "1.75", "121.4575", "127.85", "22.8571428571429", "0.95", "Obese", "Obese"},
      // A subnormal quotient: rounded to 53 bits first and to its place below the normal range
      // after, it would end in 862.
      {"70", "1.75", Joined({"0.", Zeros(310), "45206"}), "67.36", "22.8571428571429",
       Joined({"0.", Zeros(312), "671110451308863"}), "Normal", "Normal"},
  };
  for (const Case& c : cases) {
    const double index = BodyMassIndex(c.weight, SquaredHeight(c.height, kEnglish).value());
    const double ratio = WaistHipRatio(c.waist, c.hip);
    EXPECT_EQ(DoubleText(index, kEnglish), c.index) << c.weight << " kg, " << c.height << " m";
    EXPECT_EQ(DoubleText(ratio, kEnglish), c.ratio) << c.waist << " / " << c.hip;
    EXPECT_EQ(WeightCategory(index, ratio, Sex::male), c.male) << c.weight << ", " << c.waist;
    EXPECT_EQ(WeightCategory(index, ratio, Sex::female), c.female) << c.weight << ", " << c.waist;
  }
}

// std::from_chars reads a text with a positive exponent by one multiplication, which the x87 unit
// rounded twice.
TEST(SameDigitsEverywhere, ReadersRoundOnce) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"2082963089027404e20", 0x1.40ee684b35a0bp+117},
      {"8242567673979141e15", 0x1.a024b0b5d5653p+102},
      {"-2082963089027404e20", -0x1.40ee684b35a0bp+117},
  };
  for (const Case& c : cases) {
    const std::optional<double> read = WholeNumber(c.text, kEnglish);
    EXPECT_EQ(read, c.expected) << c.text << " read as " << std::hexfloat << read.value_or(0);
  }
}

// A fixed sequence, the same on every architecture: xorshift64*, in integers only.
class Generator {
 public:
  std::uint64_t Below(std::uint64_t bound) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1D % bound;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15;
};

// units / 10^places, written out.
std::string Decimal(std::uint64_t units, int places) {
  const auto fraction = static_cast<std::size_t>(places);
  std::string digits = std::to_string(units);
  if (digits.size() <= fraction) digits = Joined({Zeros(fraction + 1 - digits.size()), digits});
  if (fraction == 0) return digits;
  const std::string_view all = digits;
  return Joined({all.substr(0, all.size() - fraction), ".", all.substr(all.size() - fraction)});
}

// A double's bits in hexadecimal, which no byte order changes; every NaN alike, since
// architectures differ in the one they make.
std::string Bits(double x) {
  if (std::isnan(x)) return "nan";
  char buffer[16];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::bit_cast<std::uint64_t>(x), 16);
  return std::string(buffer, end.ptr);
}

// Inputs of five kinds, each where rounding twice shows most: many digits; an index or a ratio
// within a unit in the last place of a threshold or limit; quotients below the normal range;
// squares below it; heights with a positive exponent, which from_chars reads by multiplying.
struct Inputs {
  std::string weight, height, waist, hip;
};

Inputs Generated(Generator& random, int kind) {
  const auto digits = [&](std::uint64_t below, int places) {
    std::uint64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    return Decimal(random.Below(below * scale) + 1, places);
  };
  const auto tiny = [&](int zeros) {
    return Joined({"0.", Zeros(static_cast<std::size_t>(zeros) + random.Below(20)),
                   std::to_string(random.Below(1'000'000) + 1)});
  };
  const auto places = [&] { return static_cast<int>(random.Below(6)); };
  switch (kind) {
    case 0:
      return {digits(300, places()), digits(3, places()), digits(200, places()),
              digits(200, places())};
    case 1: {
      constexpr std::uint64_t kDoubledThresholds[] = {37, 50, 60, 70, 80};
      constexpr std::uint64_t kRatioLimits[] = {80, 95};
      const std::uint64_t height = random.Below(300'000) + 1;
      const std::uint64_t doubled = kDoubledThresholds[random.Below(5)];
      const std::uint64_t hip = random.Below(20'000) + 1;
      return {Decimal(doubled * height * height * 5, 11), Decimal(height, 5),
              Decimal(kRatioLimits[random.Below(2)] * hip, 4), Decimal(hip, 2)};
    }
    case 2:
      return {tiny(300), digits(3, places()), tiny(300), digits(200, places())};
    case 3:
      return {tiny(300), tiny(155), digits(200, places()), digits(200, places())};
    default:
      return {digits(300, places()),
              Joined({"-", std::to_string(random.Below(std::uint64_t{1} << 53)), "e",
                      std::to_string(random.Below(22) + 1)}),
              digits(200, places()), digits(200, places())};
  }
}

// Every figure and text of many generated inputs, folded into one digest (FNV-1a of 64 bits) and
// compared with the digest amd64 gives. A difference on another architecture means that some
// figure there is not the IEEE double that amd64 computes.
TEST(SameDigitsEverywhere, GeneratedInputsGiveTheDigestOfAmd64) {
  constexpr int kInputs = 30'000;
  constexpr std::uint64_t kAmd64Digest = 0xAB44014C42D4069A;
  std::uint64_t digest = 0xCBF29CE484222325;
  const auto fold = [&](std::string_view text) {
    for (const char c : text) digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001B3;
    digest = (digest ^ '|') * 0x100000001B3;
  };
  Generator random;
  for (int i = 0; i < kInputs; ++i) {
    const Inputs in = Generated(random, i % 5);
    fold(Bits(LeadingNumber(in.weight)));
    fold(Bits(WholeNumber(in.height, kEnglish).value()));
    fold(Bits(LeadingNumber(in.waist)));
    fold(Bits(LeadingNumber(in.hip)));
    const double squared = SquaredHeight(in.height, kEnglish).value();
    fold(Bits(squared));
    const double index = BodyMassIndex(in.weight, squared);
    fold(Bits(index));
    fold(DoubleText(index, kEnglish));
    for (const RangeFactors factors : {kDisplayBmiRangeFactors, kWeightCategoryRangeFactors}) {
      const std::optional<WeightRange> range = IdealRange(squared, factors);
      fold(range ? RangeText(range->low, range->high) : "none");
    }
    const double ratio = WaistHipRatio(in.waist, in.hip);
    fold(Bits(ratio));
    fold(DoubleText(ratio, kEnglish));
    for (const Sex sex : {Sex::none, Sex::male, Sex::female}) {
      fold(WeightCategory(index, ratio, sex));
    }
  }
  EXPECT_EQ(digest, kAmd64Digest) << "digest 0x" << std::hex << digest;
}

}  // namespace
}  // namespace bodymeasures
