// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the actions need of the window: the named boxes and options, a message box and the end
// of the program. frmMain implements it over real widgets; the tests over a recording fake.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bodymeasures {

// The member of E whose name in names is name; none for a name not there. Each list of names gives
// its enum's members in their order.
template <class E, std::size_t N>
constexpr std::optional<E> Named(const std::array<std::string_view, N>& names,
                                 std::string_view name) {
  const auto found = std::ranges::find(names, name);
  if (found == names.end()) return std::nullopt;
  return static_cast<E>(found - names.begin());
}

enum class Box { txtWeight, txtHeight, txtWaist, txtHip, txtAnswer, txtRange, txtIdeal, txtWhr };

// The boxes' names as the layout and the window's controls have them, in the order of Box.
inline constexpr auto kBoxNames =
    std::to_array<std::string_view>({"txtWeight", "txtHeight", "txtWaist", "txtHip", "txtAnswer",
                                     "txtRange", "txtIdeal", "txtWhr"});
static_assert(kBoxNames.size() == static_cast<std::size_t>(Box::txtWhr) + 1, "a name for each box");

constexpr std::string_view BoxName(Box box) { return kBoxNames[static_cast<std::size_t>(box)]; }

// The box of that name; none for a control that is not a box.
constexpr std::optional<Box> BoxNamed(std::string_view name) { return Named<Box>(kBoxNames, name); }

enum class Option { Male, Female };

// The option buttons' names as the layout and the window's controls have them, in the order of
// Option.
inline constexpr auto kOptionNames = std::to_array<std::string_view>({"Male", "Female"});
static_assert(kOptionNames.size() == static_cast<std::size_t>(Option::Female) + 1,
              "a name for each option");

constexpr std::string_view OptionName(Option option) {
  return kOptionNames[static_cast<std::size_t>(option)];
}

// The option of that name; none for a control that is not an option button.
constexpr std::optional<Option> OptionNamed(std::string_view name) {
  return Named<Option>(kOptionNames, name);
}

class WindowSurface {
 public:
  virtual ~WindowSurface() = default;

  // Texts are UTF-8; a box nobody has typed in gives the empty text.
  virtual std::string GetText(Box box) const = 0;
  virtual void SetText(Box box, std::string_view text) = 0;
  virtual bool GetOption(Option option) const = 0;
  // The actions only ever clear an option, never select one.
  virtual void SetOption(Option option, bool selected) = 0;
  // Modal: returns once the user has dismissed the box, however they did it.
  virtual void ShowMessage(std::string_view text) = 0;
  virtual void EndProgram() = 0;
};

// What the window keeps between actions: the bounds of the last range shown.
struct WindowState {
  std::int16_t rangeLow = 0;
  std::int16_t rangeHigh = 0;
};

}  // namespace bodymeasures
