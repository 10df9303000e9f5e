// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The four actions behind the push buttons, written only against WindowSurface and the core so
// that they run the same on real widgets and on a test's fake.
#pragma once

#include "measures/number_conventions.h"
#include "window/surface.h"

namespace bodymeasures {

void DisplayBmi(WindowSurface& window, WindowState& state, const NumberConventions& conventions);
void DisplayWeightCategory(WindowSurface& window, WindowState& state,
                           const NumberConventions& conventions);
void Reset(WindowSurface& window);
void Exit(WindowSurface& window);

}  // namespace bodymeasures
