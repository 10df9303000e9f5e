// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the user writes numbers: the separators their locale uses, handed to the core as a value
// so that the core never asks the process which locale it runs in.
#pragma once

#include <string>

namespace bodymeasures {

struct NumberConventions {
  // Each is UTF-8 and may be longer than one byte (U+066B, U+202F, U+2019 ...).
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
};

}  // namespace bodymeasures
