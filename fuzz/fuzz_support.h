// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the fuzz targets share: cutting the input into fields, the conventions a locale can give,
// the shape of a displayed number, and how a broken property is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "measures/number_conventions.h"

namespace bodymeasures {

// NUL bytes end the fields and the last field runs to the end of the input, NULs included, so
// seed files stay plain text. Each field gets a heap block of exactly its size, so a read past
// it is an error the address sanitizer reports.
class Field {
 public:
  explicit Field(std::string_view text)
      : size_(text.size()), bytes_(new char[text.size() == 0 ? 1 : text.size()]) {
    if (size_ != 0) std::memcpy(bytes_.get(), text.data(), size_);
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// At most `count` fields; fewer when the input holds fewer NULs.
inline std::vector<Field> Fields(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<Field> fields;
  while (fields.size() + 1 < count) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) break;
    fields.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  fields.emplace_back(rest);
  return fields;
}

inline bool HasAsciiDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

// The conventions ConventionsOf can hand down: a decimal separator that is there and holds no
// digit, a group separator with no digit that differs from it (or none).
inline bool LocaleCouldGive(const NumberConventions& conventions) {
  return !conventions.decimalSeparator.empty() && !HasAsciiDigit(conventions.decimalSeparator) &&
         !HasAsciiDigit(conventions.groupSeparator) &&
         conventions.groupSeparator != conventions.decimalSeparator;
}

inline bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// An optional "-", digits, and optionally the decimal separator and more digits: the only
// shape a displayed number may take, whatever the separator is made of.
inline bool IsPlainNumber(std::string_view text, std::string_view decimal) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (AllDigits(text)) return true;
  for (std::size_t at = 1; at < text.size(); ++at) {
    if (AllDigits(text.substr(0, at)) && text.substr(at).starts_with(decimal) &&
        AllDigits(text.substr(at + decimal.size()))) {
      return true;
    }
  }
  return false;
}

// A broken property is a finding: say which, and end the way libFuzzer records a crash.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace bodymeasures
