// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a double's display form reads back as, worked out with no code of the core: to_chars in
// scientific form with 14 fraction digits (15 significant), read back with from_chars. The round
// trip test and its fuzz target both judge the core against it.
#pragma once

#include <charconv>
#include <optional>
#include <system_error>

namespace bodymeasures {

// Nothing when the 15-digit form lies beyond the largest double.
inline std::optional<double> Oracle(double x) {
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
  double value = 0;
  if (std::from_chars(buffer, written.ptr, value).ec == std::errc::result_out_of_range) {
    return std::nullopt;
  }
  return value;
}

}  // namespace bodymeasures
