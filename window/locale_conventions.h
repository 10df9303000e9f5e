// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's number conventions as Qt reports them for a locale, handed to the core as a value.
#pragma once

#include <QLocale>

#include "measures/number_conventions.h"

namespace bodymeasures {

NumberConventions ConventionsOf(const QLocale& locale);

}  // namespace bodymeasures
