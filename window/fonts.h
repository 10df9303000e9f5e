// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The layout's faces as fonts of this machine, and where a label's text starts below its top so
// that it hangs from the label's top edge as on the form.
#pragma once

#include <QFont>
#include <array>
#include <optional>

#include "window/layout.h"

namespace bodymeasures {

// Each face where it is installed, else its metric-compatible Liberation substitute.
QFont FontOf(FontFace face);

// Whether a font of this machine draws the window's digits: with none, as where fontconfig finds
// no font at all, Qt draws every text as empty boxes and says nothing.
bool FontDrawsText();

// How far below a label's top its text starts, worked out for the first label of each face and
// kept for the others, whose fonts are the same.
class LabelTops {
 public:
  int GapAboveText(FontFace face, const QFont& font);

 private:
  std::array<std::optional<int>, 3> gaps_;
};

}  // namespace bodymeasures
