// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The round trip of a double through its display form, against an oracle that shares no code
// with the core (tests/core/round_trip_oracle.h). Input: 8 bytes of a double, then the decimal
// separator, NUL, group separator.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "measures/number_text.h"
#include "tests/core/round_trip_oracle.h"

using namespace bodymeasures;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double x = 0;
  if (size < sizeof x) return 0;
  std::memcpy(&x, data, sizeof x);
  const std::vector<Field> fields = Fields(data + sizeof x, size - sizeof x, 2);
  NumberConventions conventions;
  if (!fields[0].view().empty()) conventions.decimalSeparator = fields[0].view();
  if (fields.size() > 1) conventions.groupSeparator = fields[1].view();
  if (!LocaleCouldGive(conventions)) return 0;

  const std::string shown = DoubleText(x, conventions);
  if (!std::isfinite(x)) {
    Require(shown.empty(), "a non-finite value has no text");
    return 0;
  }
  Require(IsPlainNumber(shown, conventions.decimalSeparator), "a finite value shows plainly");
  Require(shown != "-0", "negative zero shows as 0");

  // Within about 5e294 of the largest double the 15-digit form is beyond it: the oracle says
  // "out of range" and WholeNumber fails, and that is agreement.
  const std::optional<double> expected = Oracle(x);
  const std::optional<double> read = WholeNumber(shown, conventions);
  Require(read == expected, "WholeNumber(DoubleText(x)) is x to 15 digits");
  const double rounded = RoundTo15Digits(x);
  Require(expected ? rounded == *expected : std::isinf(rounded), "RoundTo15Digits agrees");
  if (read && *read != 0) Require(std::signbit(*read) == std::signbit(x), "the sign survives");
  return 0;
}
