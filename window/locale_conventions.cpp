// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/locale_conventions.h"

#include <algorithm>

namespace bodymeasures {

NumberConventions ConventionsOf(const QLocale& locale) {
  // A separator made of digits could not be told from the number; no real locale has one, but
  // the core must still read back what it writes.
  const auto usable = [](const QString& separator) {
    return !separator.isEmpty() && std::none_of(separator.begin(), separator.end(),
                                                [](QChar c) { return c >= u'0' && c <= u'9'; });
  };
  const QString decimal = usable(locale.decimalPoint()) ? locale.decimalPoint() : ".";
  const QString group = locale.groupSeparator();
  return {decimal.toStdString(),
          usable(group) && group != decimal ? group.toStdString() : std::string()};
}

}  // namespace bodymeasures
