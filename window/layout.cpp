// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Kept as its users know it: every name, text, spelling, twip and tab stop stays (CONTRIBUTING.md).

#include "window/layout.h"

namespace bodymeasures {
namespace {

using enum ControlKind;
using enum FontFace;
using enum SystemColour;

// One control a row: frames and rules first, then the controls group by group.
// clang-format off
constexpr ControlRow kLayout[] = {
    // name, kind, text, {left, top, width, height}, tab, font, background, colour, tooltip, ...
    {"Shape1", outlineRectangle, "", {120, 480, 3375, 2655}, kNoTab, window, none, activeCaption},
    {"Shape2", outlineRectangle, "", {120, 3240, 3375, 975}, kNoTab, window, none, windowBackground},
    {"Shape4", outlineRectangle, "", {120, 5040, 4695, 2535}, kNoTab, window, none, windowText},
    {"Line2", line, "", {360, 1680, 2400, 0}, kNoTab, window, none, windowText, {}, 1},
    {"Line1", line, "", {240, 4920, 5760, 0}, kNoTab, window, none, windowText, {}, 2},

    {"Label9", label, "Your weight", {240, 600, 1815, 255}, 19, window, inactiveBorder},
    {"txtWeight", textBox, "", {2280, 600, 615, 285}, 0, arial},
    {"Label2", label, "kg", {3000, 720, 375, 255}, 7, window, inactiveBorder},
    {"Label1", label, "Your height", {240, 1200, 1815, 255}, 6, window, inactiveBorder},
    {"txtHeight", textBox, "", {2280, 1200, 615, 285}, 1, arial},
    {"Label10", label, "m", {3000, 1320, 495, 255}, 20, window, activeBorder},
    {"Label7", label, "Waist Circumference", {240, 1920, 1935, 255}, 15, window, activeBorder},
    {"txtWaist", textBox, "", {2280, 1920, 615, 315}, 17, arial},
    {"Label11", label, "cm", {3000, 2040, 375, 255}, 21, window, activeBorder},
    {"Label8", label, "Hip Circumference", {240, 2520, 2055, 255}, 16, msSansSerif, activeBorder},
    {"txtHip", textBox, "", {2280, 2520, 615, 330}, 18, arial},
    {"Label12", label, "cm", {3000, 2640, 375, 255}, 22, window, activeBorder},

    {"Label13", label, "Sex", {240, 3360, 855, 255}, 23, window, activeBorder},
    {"Male", optionButton, "Male", {2280, 3480, 1095, 255}, 24, window, activeBorder},
    {"Female", optionButton, "Female", {2280, 3840, 1095, 255}, 25, window, activeBorder},

    {"Label5", label, "You do not need to fill in any box below the line", {1320, 4440, 3375, 255},
     10, msSansSerif, activeBorder, none, {}, 1, 0x0000C0},

    {"Label3", label, "Body Mass Index for you", {240, 5280, 1815, 255}, 8, window, inactiveBorder},
    {"txtAnswer", readOnlyTextBox, "", {2640, 5280, 615, 285}, 2, arial, none, none,
     "Your Bodi Mass Idex "},
    {"Label4", label, "Ideal weight range for you", {240, 5880, 2175, 255}, 9, window,
     inactiveBorder},
    {"txtRange", readOnlyTextBox, "", {2640, 5880, 1695, 285}, 4, arial, none, none,
     "ideal weight range"},
    {"Label19", label, "kg", {4440, 5880, 255, 255}, 29, window, activeBorder},
    {"Label6", label, "Your weight category", {240, 6480, 1695, 255}, 11, window, inactiveBorder},
    {"txtIdeal", readOnlyTextBox, "", {2640, 6480, 1695, 285}, 5, arial, none, none,
     "your weight category"},
    {"Label14", label, "Your wiast hip ratio", {240, 7080, 1935, 255}, 28, window, activeBorder},
    {"txtWhr", readOnlyTextBox, "", {2640, 7080, 495, 345}, 27, arial},

    {"Picture3", pictureBox, "", {0, 7680, 7455, 135}, 14, msSansSerif, windowBackground,
     windowText},
    {"Command1", pushButton, "Display BMI", {240, 8040, 1215, 375}, 3, window, none, none,
     "Displays your BMI without considering your waist/hip ratio"},
    {"cmdWeight", pushButton, "Display weight category", {1680, 8040, 1935, 375}, 26, window, none,
     none, "Displays your weight category considering your BMI and waist/hip ratio"},
    {"Command2", pushButton, "Reset", {3840, 8040, 735, 375}, 12},
    {"Command3", pushButton, "Exit", {4800, 8040, 615, 375}, 13, window, none, none,
     "Click to exit from this application"},
};
// clang-format on

constexpr LabelFor kBoxLabels[] = {
    {"Label9", Box::txtWeight, "Label2"},
    {"Label1", Box::txtHeight, "Label10"},
    {"Label7", Box::txtWaist, "Label11"},
    {"Label8", Box::txtHip, "Label12"},
    {"Label3", Box::txtAnswer},
    {"Label4", Box::txtRange, "Label19"},
    {"Label6", Box::txtIdeal},
    {"Label14", Box::txtWhr},
};
}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep pointers
// into it, as createTabOrder does. Row order is the order of creation: the frames and rules come
// first, so the sibling controls made later lie above them. It is not the tab order, which
// createTabOrder sorts out from the tab field: txtAnswer has tab 2 and comes before Command1 with
// tab 3, though its row stands well ahead.
std::span<const ControlRow> Layout() { return kLayout; }
// The window's constructor looks up both names with findChild and uses the label unchecked, so
// each must be the name of a label row in the layout, and the controls must exist first. An empty
// unit is allowed and adds nothing to what is said. The Label9 row, for example, gives txtWeight
// the label "Your weight" and the unit " kg".
std::span<const LabelFor> BoxLabels() { return kBoxLabels; }

// The rectangle is in the window's own coordinates; createControl maps it for the option buttons,
// whose parent is their group.
QRect PixelRect(const Twips& twips) {
  // Width and height are converted by themselves, not taken from the converted edges, so boxes 615
  // twips wide come out equally wide at left 2280 and at 2640.
  return {Pixels(twips.left), Pixels(twips.top), Pixels(twips.width), Pixels(twips.height)};
}

// Gives a role, not a colour, so that what is drawn follows the palette when the desktop's theme
// changes.
QPalette::ColorRole RoleOf(SystemColour colour) {
  switch (colour) {
    // A Qt palette has no role for a title bar, so Shape1's frame takes the selection colour.
    case SystemColour::activeCaption:
      return QPalette::Highlight;
    case SystemColour::windowBackground:
      return QPalette::Base;
    case SystemColour::windowText:
      return QPalette::WindowText;
    // createControl leaves a background of none unset before it gets here, so those controls keep
    // their style's own.
    case SystemColour::none:
    case SystemColour::activeBorder:
    case SystemColour::inactiveBorder:
      break;
  }
  // Both border colours end here, so labels with either one blend into the window, whose own
  // background role is the same.
  return QPalette::Window;
}

}  // namespace bodymeasures
