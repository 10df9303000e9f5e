// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window described as data: every control with its place in twips, its tab position, font,
// colours and tooltip, and the one conversion of its places to pixels and its colours to palette
// roles. frmMain builds its widgets from this one table.
#pragma once

#include <QPalette>
#include <QRect>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "window/surface.h"

namespace bodymeasures {

enum class ControlKind {
  label,
  textBox,
  readOnlyTextBox,
  optionButton,
  pushButton,
  outlineRectangle,
  line,
  pictureBox,
};

enum class FontFace { window, arial, msSansSerif };

// The window system's colour indices, as the layout names them; RoleOf maps each to a role of the
// desktop's palette so that the window follows the theme.
enum class SystemColour {
  none = 0,
  activeCaption = 2,
  windowBackground = 5,
  windowText = 8,
  activeBorder = 10,
  inactiveBorder = 11,
};

struct Twips {
  int left;
  int top;
  int width;  // a line runs from (left, top) to (left + width, top + height)
  int height;
};

inline constexpr int kTwipsPerPixel = 15;
constexpr int Pixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
QRect PixelRect(const Twips& twips);

QPalette::ColorRole RoleOf(SystemColour colour);

inline constexpr Twips kClientArea{3045, 1245, 6330, 8535};
inline constexpr int kNoTab = -1;

struct ControlRow {
  std::string_view name;
  ControlKind kind;
  std::string_view text;
  Twips place;
  int tab = kNoTab;
  FontFace font = FontFace::window;
  SystemColour background = SystemColour::none;
  SystemColour colour = SystemColour::none;  // border or line colour; a picture's foreground
  std::string_view tooltip = {};
  int lineWidth = 1;                          // pixels
  std::optional<std::uint32_t> textRgb = {};  // 0xRRGGBB, fixed whatever the theme
};

// Frames and lines come first so that they lie beneath everything drawn over them.
std::span<const ControlRow> Layout();

// The four push buttons, each behind one action.
enum class Button { Command1, cmdWeight, Command2, Command3 };

// The buttons' names as the layout and the window's controls have them, in the order of Button.
inline constexpr auto kButtonNames =
    std::to_array<std::string_view>({"Command1", "cmdWeight", "Command2", "Command3"});
static_assert(kButtonNames.size() == static_cast<std::size_t>(Button::Command3) + 1,
              "a name for each button");

// The button of that name; none for a control that is not a push button.
constexpr std::optional<Button> ButtonNamed(std::string_view name) {
  return Named<Button>(kButtonNames, name);
}

// Which label names which box, for the screen reader and for the label's mnemonic buddy, and the
// label beside it that gives its unit, if any: a screen reader hears the unit in the box's name.
struct LabelFor {
  std::string_view label;
  Box box;
  std::string_view unit = {};
};
std::span<const LabelFor> BoxLabels();

// The label that names the two option buttons as one group.
inline constexpr std::string_view kOptionsLabel = "Label13";

}  // namespace bodymeasures
