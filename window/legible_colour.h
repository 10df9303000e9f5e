// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fixed text colours kept legible on whatever background the desktop's palette gives.
#pragma once

#include <QColor>

namespace bodymeasures {

// The least contrast WCAG's level AA asks of normal text.
inline constexpr double kLegibleContrast = 4.5;

// WCAG 2's contrast ratio of two opaque colours, from 1 (equal) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The text colour itself where it stands at kLegibleContrast on the background; otherwise the
// nearest lighter colour of its HSL hue and saturation that does, its lightness raised in steps
// of 1/255; failing that, the nearest darker one. One of the two is always found.
QColor LegibleOn(const QColor& text, const QColor& background);

}  // namespace bodymeasures
