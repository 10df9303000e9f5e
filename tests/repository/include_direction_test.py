#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The includes of the libraries' folders point one way.

A unit is a header and its source (window/fonts.h and window/fonts.cpp); a unit depends on another
when one of its files includes the other's header. No unit may depend on itself through another,
directly (a.cpp includes b.h, b.cpp includes a.h) or through a chain: that is a circle, and the
libraries' layers could no longer be told apart.
Usage: include_direction_test.py SOURCE_DIR
"""

import os
import re
import sys

SOURCE = sys.argv[1]
FOLDERS = ["measures", "window"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unit_of(path):
    return os.path.splitext(path)[0]


def dependencies():
    """Each unit of FOLDERS and the units whose headers its files include."""
    depends = {}
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(SOURCE, folder))):
            if not name.endswith((".cpp", ".h")):
                continue
            path = f"{folder}/{name}"
            with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
                included = INCLUDE.findall(f.read())
            unit = unit_of(path)
            depends.setdefault(unit, set()).update(
                unit_of(header) for header in included
                if unit_of(header) != unit and header.split("/")[0] in FOLDERS)
    return depends


def circle_from(start, depends):
    """A chain of units from start back to start, or None."""
    path, seen = [start], set()

    def walk(unit):
        for nxt in sorted(depends.get(unit, ())):
            if nxt == start:
                return path + [start]
            if nxt in seen:
                continue
            seen.add(nxt)
            path.append(nxt)
            found = walk(nxt)
            if found:
                return found
            path.pop()
        return None

    return walk(start)


def main():
    depends = dependencies()
    circles = {tuple(c) for c in (circle_from(u, depends) for u in depends) if c}
    for circle in sorted(circles):
        print("an include circle: " + " -> ".join(circle), file=sys.stderr)
    if not depends:
        print(f"no sources found under {SOURCE}", file=sys.stderr)
        return 1
    print(f"{len(depends)} units, no circle" if not circles else f"{len(circles)} circles")
    return 1 if circles else 0


if __name__ == "__main__":
    sys.exit(main())
