// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The four actions against a recording fake surface: the order of the checks, the exact
// messages, which boxes are written and in which order, and what is left alone.
#include "window/actions.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "measures/body_measures.h"
#include "tests/core/fake_surface.h"

namespace bodymeasures {
namespace {

using Calls = std::vector<std::string>;

// The decimal separator comes first, the group separator second. Only the height is read by these
// conventions. The weight, waist and hip take "." as the decimal point whatever is passed in.
const NumberConventions kEnglish{".", ","};
const NumberConventions kGerman{",", "."};

// Shorter initialisers leave the rest at these defaults: {"70", "1.75"} means empty waist and hip
// boxes and no sex chosen. An empty box is itself a checked case, so an omitted field still
// affects which message is expected.
struct Inputs {
  std::string weight{}, height{}, waist{}, hip{};
  Sex sex = Sex::none;
};

// Fills the boxes and options directly rather than through SetText and SetOption, so the log is
// still empty when the action under test starts. Sex::none leaves both options off.
FakeSurface SurfaceWith(const Inputs& in) {
  FakeSurface surface;
  surface.texts = {{Box::txtWeight, in.weight},
                   {Box::txtHeight, in.height},
                   {Box::txtWaist, in.waist},
                   {Box::txtHip, in.hip}};
  surface.male = in.sex == Sex::male;
  surface.female = in.sex == Sex::female;
  return surface;
}

// The name only labels a failure. The message is the bare text; the log's "ShowMessage " prefix is
// added when comparing.
struct MessageCase {
  const char* name;
  Inputs inputs;
  std::string message;
};

using Action = void (*)(WindowSurface&, WindowState&, const NumberConventions&);

// Each case shows exactly its one message, writes no box and leaves the stored bounds alone.
void ExpectOneMessageEach(Action action, std::span<const MessageCase> cases) {
  for (const MessageCase& c : cases) {
    FakeSurface surface = SurfaceWith(c.inputs);
    // Marker bounds that no case here computes, so a store made before a failed check shows up.
    // With height -38.6 the low bound, 1489.96 x 18, still fits 16 bits while the high one,
    // 1489.96 x 22 = 32779.12, does not; neither may be stored.
    WindowState state{7, 9};
    action(surface, state, kEnglish);
    // Comparing the whole log also proves that no box was written, before or after the message.
    // Reads are not logged, so they may happen freely.
    EXPECT_EQ(surface.calls, Calls{"ShowMessage " + c.message}) << c.name;
    EXPECT_EQ(state.rangeLow, 7) << c.name;
    EXPECT_EQ(state.rangeHigh, 9) << c.name;
  }
}

TEST(DisplayBmi, ChecksInOrderAndShowsOneMessage) {
  // 400 nines are beyond a double and read as infinity, which is refused as not a number. The 1
  // with 300 zeros below is still finite, so it passes that check and fails only later, in a
  // quotient.
  const std::string huge(400, '9');
  const std::string big = "1" + std::string(300, '0');
  // Several cases pass the early checks to reach a later one. A blank height is not empty, so it
  // fails as a number instead. -1e200 is under the upper limit of 3, but its square is infinite.
  // 1e-200 squared underflows to 0 and gets the message for zero. 1e300 over the square of 1e-150
  // would be 1e600, so the index overflows.
  const MessageCase cases[] = {
      {"both empty", {"", "", "", ""}, "Please insert your weight"},
      {"height empty", {"70", "", "", ""}, "Please insert your height"},
      {"height in centimetres", {"70", "175", "", ""}, "Please insert your height in metre"},
      {"just above the limit", {"70", "3.01", "", ""}, "Please insert your height in metre"},
      {"height with a unit", {"70", "1.75m", "", ""}, "Please insert your height as a number"},
      {"height blank", {"70", " ", "", ""}, "Please insert your height as a number"},
      {"height zero", {"70", "0", "", ""}, "Please insert a height other than 0"},
      {"squared height underflows",
       {"70", "1e-200", "", ""},
       "Please insert a height other than 0"},
      {"squared height overflows", {"70", "-1e200", "", ""}, "Please insert your height in metre"},
      {"index overflows", {big, "1e-150", "", ""}, "Please insert your height in metre"},
      {"bound beyond 16 bits", {"70", "-38.6", "", ""}, "Please insert your height in metre"},
      {"weight beyond a double", {huge, "1.75", "", ""}, "Please insert your weight as a number"},
      {"weight before height", {huge, "0", "", ""}, "Please insert your weight as a number"},
  };
  ExpectOneMessageEach(DisplayBmi, cases);
}

TEST(DisplayBmi, WritesTheIndexThenTheRange) {
  struct Case {
    Inputs inputs;
    const NumberConventions& conventions;
    Calls calls;
  };
  // For 1.75 the square is 3.0625, and the bounds are 3.0625 x 18 = 55.125 and x 22 = 67.375,
  // shown as 55 and 67. A height of exactly 3 is still accepted. A blank weight is not empty and
  // reads as 0. In the German cases "1,75" is 1.75, but "70,5" stops at the comma and reads as 70,
  // hence the same index.
  const Case cases[] = {
      {{"70", "1.75"},
       kEnglish,
       {"SetText txtAnswer 22.8571428571429", "SetText txtRange 55  to  67"}},
      {{"70", "1"}, kEnglish, {"SetText txtAnswer 70", "SetText txtRange 18  to  22"}},
      {{" ", "1.75"}, kEnglish, {"SetText txtAnswer 0", "SetText txtRange 55  to  67"}},
      {{"70", "3"},
       kEnglish,
       {"SetText txtAnswer 7.77777777777778", "SetText txtRange 162  to  198"}},
      {{"70", "1,75"},
       kGerman,
       {"SetText txtAnswer 22,8571428571429", "SetText txtRange 55  to  67"}},
      {{"70,5", "1,75"},
       kGerman,
       {"SetText txtAnswer 22,8571428571429", "SetText txtRange 55  to  67"}},
  };
  for (const Case& c : cases) {
    FakeSurface surface = SurfaceWith(c.inputs);
    WindowState state;
    DisplayBmi(surface, state, c.conventions);
    EXPECT_EQ(surface.calls, c.calls) << c.inputs.weight << " / " << c.inputs.height;
  }
}

// Display BMI refreshes only its own two boxes and the bounds, so the category and ratio of an
// earlier action stay beside the new index. Here "Normal" remains next to 31.1, which the other
// action would call "Obese claas 1" for the same man.
TEST(DisplayBmi, StoresTheBoundsAndLeavesCategoryAndRatioAlone) {
  FakeSurface surface = SurfaceWith({"70", "1.75", "80", "100", Sex::male});
  WindowState state;
  DisplayWeightCategory(surface, state, kEnglish);
  surface.texts[Box::txtHeight] = "1.5";
  // Drops the first action's writes, so that the comparison below sees only those of Display BMI.
  surface.calls.clear();

  DisplayBmi(surface, state, kEnglish);
  // Both bounds fall on a half and go to the even neighbour: 2.25 x 18 = 40.5 gives 40, 2.25 x 22
  // = 49.5 gives 50. The extra parentheses keep the commas inside the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(surface.calls,
            (Calls{"SetText txtAnswer 31.1111111111111", "SetText txtRange 40  to  50"}));
  EXPECT_EQ(state.rangeLow, 40);
  EXPECT_EQ(state.rangeHigh, 50);
  EXPECT_EQ(surface.texts[Box::txtIdeal], "Normal");
  EXPECT_EQ(surface.texts[Box::txtWhr], "0.8");
}

TEST(DisplayWeightCategory, ChecksInOrderAndShowsOneMessage) {
  const std::string huge(400, '9');
  const std::string big = "1" + std::string(300, '0');
  // The wording differs from Display BMI's, so the texts cannot be shared. Height problems such as
  // 4 or "x" are reported before an empty waist, and a zero height before a zero hip. A hip of
  // "abc" reads as 0. The overflowing ratio divides 1e300 by 1e-31; its hip is not 0, yet it gets
  // the same message as a zero hip.
  const MessageCase cases[] = {
      {"everything empty", {"", "", "", ""}, "Please insert weight"},
      {"height empty", {"70", "", "80", "100", Sex::male}, "Please insert height"},
      {"height before circumferences", {"70", "4", "", ""}, "Please insert height in metre"},
      {"height not a number before circumferences",
       {"70", "x", "", ""},
       "Please insert height as a number"},
      {"waist empty", {"70", "1.75", "", "100", Sex::male}, "Please insert Waist circumference"},
      {"hip empty", {"70", "1.75", "80", "", Sex::male}, "Please insert Hip circumference"},
      {"no sex", {"70", "1.75", "80", "100"}, "Please select the gender"},
      {"height zero", {"70", "0", "80", "100", Sex::male}, "Please insert a height other than 0"},
      {"squared height overflows",
       {"70", "-1e200", "80", "100", Sex::male},
       "Please insert height in metre"},
      {"index overflows", {big, "1e-150", "80", "100", Sex::male}, "Please insert height in metre"},
      {"bound beyond 16 bits",
       {"70", "-36.3", "80", "100", Sex::female},
       "Please insert height in metre"},
      {"weight beyond a double",
       {huge, "1.75", "80", "100", Sex::male},
       "Please insert weight as a number"},
      {"waist beyond a double",
       {"70", "1.75", huge, "100", Sex::male},
       "Please insert Waist circumference as a number"},
      {"hip beyond a double",
       {"70", "1.75", "80", huge, Sex::male},
       "Please insert Hip circumference as a number"},
      {"waist before hip",
       {"70", "1.75", huge, huge, Sex::male},
       "Please insert Waist circumference as a number"},
      {"hip zero",
       {"70", "1.75", "80", "0", Sex::female},
       "Please insert a Hip circumference other than 0"},
      {"hip not a number reads as zero",
       {"70", "1.75", "80", "abc", Sex::female},
       "Please insert a Hip circumference other than 0"},
      {"both circumferences zero",
       {"70", "1.75", "0", "-0", Sex::female},
       "Please insert a Hip circumference other than 0"},
      {"ratio overflows",
       {"70", "1.75", big, "0." + std::string(30, '0') + "1", Sex::male},
       "Please insert a Hip circumference other than 0"},
      {"height before hip",
       {"70", "0", "80", "0", Sex::male},
       "Please insert a height other than 0"},
  };
  ExpectOneMessageEach(DisplayWeightCategory, cases);
}

TEST(DisplayWeightCategory, WritesIndexRangeRatioAndCategoryInOrder) {
  struct Case {
    Inputs inputs;
    Calls calls;
  };
  // This action's range uses the factors 18.5 and 25: 3.0625 gives 56.66 and 76.56, shown as 57
  // and 77. The ratio is judged before the index: 0.9 is above the female limit of 0.8, so index
  // 22.9 still gives "Obese", while for a man it is below 0.95 and the index of 32.7 decides.
  // Units after a circumference are ignored.
  const Case cases[] = {
      {{"70", "1.75", "80", "100", Sex::male},
       {"SetText txtAnswer 22.8571428571429", "SetText txtRange 57  to  77", "SetText txtWhr 0.8",
        "SetText txtIdeal Normal"}},
      {{"70", "1.75", "90", "100", Sex::female},
       {"SetText txtAnswer 22.8571428571429", "SetText txtRange 57  to  77", "SetText txtWhr 0.9",
        "SetText txtIdeal Obese"}},
      {{"100", "1.75", "90", "100", Sex::male},
       {"SetText txtAnswer 32.6530612244898", "SetText txtRange 57  to  77", "SetText txtWhr 0.9",
        "SetText txtIdeal Obese claas 1"}},
      {{"70", "1.5", "80cm", "100 cm", Sex::male},
       {"SetText txtAnswer 31.1111111111111", "SetText txtRange 42  to  56", "SetText txtWhr 0.8",
        "SetText txtIdeal Obese claas 1"}},
  };
  for (const Case& c : cases) {
    FakeSurface surface = SurfaceWith(c.inputs);
    WindowState state;
    DisplayWeightCategory(surface, state, kEnglish);
    EXPECT_EQ(surface.calls, c.calls) << c.inputs.weight << " / " << c.inputs.waist;
  }
}

TEST(Reset, EmptiesEveryBoxInOrderThenClearsBothOptions) {
  FakeSurface surface = SurfaceWith({"70", "1.75", "80", "100", Sex::female});
  WindowState state;
  DisplayWeightCategory(surface, state, kEnglish);
  surface.calls.clear();

  Reset(surface);
  // Each entry ends in a blank because the fake surface puts one between the box name and the
  // text, which is empty here.
  EXPECT_EQ(surface.calls, (Calls{"SetText txtIdeal ", "SetText txtRange ", "SetText txtAnswer ",
                                  "SetText txtHeight ", "SetText txtWeight ", "SetText txtWaist ",
                                  "SetText txtHip ", "SetText txtWhr ", "SetOption Male false",
                                  "SetOption Female false"}));
  // Reset is given only the surface, so the bounds stored by the earlier action survive it.
  EXPECT_EQ(state.rangeLow, 57);
  EXPECT_EQ(state.rangeHigh, 77);

  surface.calls.clear();
  DisplayBmi(surface, state, kEnglish);
  EXPECT_EQ(surface.calls, Calls{"ShowMessage Please insert your weight"});

  // Replaces the texts only and leaves the options as Reset left them. Female was selected at the
  // start, so asking for the gender now proves that Reset really cleared it; otherwise the action
  // would show results.
  surface.texts = SurfaceWith({"70", "1.75", "80", "100"}).texts;
  surface.calls.clear();
  DisplayWeightCategory(surface, state, kEnglish);
  EXPECT_EQ(surface.calls, Calls{"ShowMessage Please select the gender"});
}

TEST(Exit, EndsTheProgramAndNothingElse) {
  FakeSurface surface = SurfaceWith({"70", "1.75"});
  Exit(surface);
  // The boxes are filled beforehand, so a write, a clear or a question before the end would appear
  // as an extra entry.
  EXPECT_EQ(surface.calls, Calls{"EndProgram"});
}

}  // namespace
}  // namespace bodymeasures
