// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the window and each of its controls stand, in pixels at the normal scale: worked out once
// from the twips of the original form (15 to a pixel, a half rounded up; a rule from its first
// point to its last, as thick as its width), and written down here so that a control the layout
// table moves fails the tests that compare with it, rather than moving their expectation along.
#pragma once

#include <QRect>
#include <optional>
#include <string_view>

namespace bodymeasures {

inline constexpr QRect kClientPixels(203, 83, 422, 569);

struct PlacedControl {
  std::string_view name;
  QRect pixels;
};

// clang-format off
inline constexpr PlacedControl kPlacedControls[] = {
    {"Shape1", {8, 32, 225, 177}},     {"Shape2", {8, 216, 225, 65}},
    {"Shape4", {8, 336, 313, 169}},    {"Line2", {24, 112, 161, 1}},
    {"Line1", {16, 328, 386, 2}},
    {"Label9", {16, 40, 121, 17}},     {"txtWeight", {152, 40, 41, 19}},
    {"Label2", {200, 48, 25, 17}},     {"Label1", {16, 80, 121, 17}},
    {"txtHeight", {152, 80, 41, 19}},  {"Label10", {200, 88, 33, 17}},
    {"Label7", {16, 128, 129, 17}},    {"txtWaist", {152, 128, 41, 21}},
    {"Label11", {200, 136, 25, 17}},   {"Label8", {16, 168, 137, 17}},
    {"txtHip", {152, 168, 41, 22}},    {"Label12", {200, 176, 25, 17}},
    {"Label13", {16, 224, 57, 17}},    {"Male", {152, 232, 73, 17}},
    {"Female", {152, 256, 73, 17}},    {"Label5", {88, 296, 225, 17}},
    {"Label3", {16, 352, 121, 17}},    {"txtAnswer", {176, 352, 41, 19}},
    {"Label4", {16, 392, 145, 17}},    {"txtRange", {176, 392, 113, 19}},
    {"Label19", {296, 392, 17, 17}},   {"Label6", {16, 432, 113, 17}},
    {"txtIdeal", {176, 432, 113, 19}}, {"Label14", {16, 472, 129, 17}},
    {"txtWhr", {176, 472, 33, 23}},    {"Picture3", {0, 512, 497, 9}},
    {"Command1", {16, 536, 81, 25}},   {"cmdWeight", {112, 536, 129, 25}},
    {"Command2", {256, 536, 49, 25}},  {"Command3", {320, 536, 41, 25}},
};
// clang-format on

inline std::optional<QRect> PlacedPixels(std::string_view name) {
  for (const PlacedControl& placed : kPlacedControls) {
    if (placed.name == name) return placed.pixels;
  }
  return std::nullopt;
}

}  // namespace bodymeasures
