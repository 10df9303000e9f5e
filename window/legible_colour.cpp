// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/legible_colour.h"

#include <cmath>

namespace bodymeasures {
namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  return 0.2126 * Linear(colour.red()) + 0.7152 * Linear(colour.green()) +
         0.0722 * Linear(colour.blue());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LegibleOn(const QColor& text, const QColor& background) {
  const auto atLightness = [&](int lightness) {
    return lightness == text.lightness()
               ? text
               : QColor::fromHsl(text.hslHue(), text.hslSaturation(), lightness);
  };
  // Lighter first, the way a dark background asks for; then darker, for a mid-grey one on which
  // no lighter colour is legible. The search always ends in a legible colour: it reaches white
  // and black, whose ratios against any background multiply to 21, so that one of them stands at
  // the square root of 21 (4.58) or more.
  for (int step : {1, -1}) {
    for (int lightness = text.lightness(); lightness >= 0 && lightness <= 255; lightness += step) {
      const QColor candidate = atLightness(lightness);
      if (ContrastRatio(candidate, background) >= kLegibleContrast) return candidate;
    }
  }
  return text;
}

}  // namespace bodymeasures
