// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A control's row of the layout table, found by its name, for the tests that draw the window and
// look at a control's pixels.
#pragma once

#include <stdexcept>
#include <string_view>

#include "window/layout.h"

namespace bodymeasures {

inline const ControlRow& Entry(std::string_view name) {
  for (const ControlRow& entry : Layout()) {
    if (entry.name == name) return entry;
  }
  throw std::logic_error("no such control");
}

}  // namespace bodymeasures
