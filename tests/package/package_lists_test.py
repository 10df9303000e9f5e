#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The package lists of scripts/packages/ and what debian/ asks for must not drift apart.

The run list must hold what the package build needs without its tests (Build-Depends but those
marked <!nocheck>) and what the installed program depends on by name; the run and test lists
together what the build's tests add and what every autopkgtest of debian/tests/control installs.
A relation "a | b" is held by a line that gives the same names in the same order.
Usage: package_lists_test.py SOURCE_DIR
"""

import os
import re
import sys

SOURCE = sys.argv[1]


def lines_of(name):
    with open(os.path.join(SOURCE, "scripts", "packages", name + ".txt")) as listing:
        return {tuple(n.strip() for n in line.split("|"))
                for line in (raw.strip() for raw in listing)
                if line and not line.startswith("#")}


def paragraphs(path):
    """The fields of each paragraph of a deb822 file, its comments left out."""
    with open(os.path.join(SOURCE, path)) as control:
        text = "".join(line for line in control if not line.startswith("#"))
    for block in re.split(r"\n\s*\n", text):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1].isspace() and name:
                fields[name] += " " + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if fields:
            yield fields


def relations(value):
    """Each relation as the tuple of its alternatives' names, with whether it is <!nocheck>."""
    for relation in filter(None, (r.strip() for r in value.split(","))):
        if relation.startswith(("$", "@")):
            continue
        names = tuple(re.sub(r"\s*[(\[<].*$", "", a.strip()) for a in relation.split("|"))
        yield names, "<!nocheck>" in relation


run, test = lines_of("run"), lines_of("test")
source, binary = list(paragraphs("debian/control"))[:2]
# debhelper-compat is debhelper's way to name its compatibility level.
wanted = []
for names, nocheck in relations(source["Build-Depends"]):
    names = tuple("debhelper" if n == "debhelper-compat" else n for n in names)
    wanted.append(("Build-Depends", names, run | test if nocheck or names == ("debhelper",) else run,
                   "run and test lists" if nocheck else "run list"))
for names, _ in relations(binary["Depends"]):
    wanted.append(("the package's Depends", names, run, "run list"))
for test_paragraph in paragraphs("debian/tests/control"):
    for names, _ in relations(test_paragraph.get("Depends", "")):
        wanted.append((f"the autopkgtest {test_paragraph['Tests']}", names, run | test,
                       "run and test lists"))

missing = [f"{where} asks for {' | '.join(names)}, which is missing from the {lists}"
           for where, names, held, lists in wanted if names not in held]
for line in missing:
    print("FAIL: " + line)
if not missing:
    print(f"the lists hold all {len(wanted)} relations of debian/control and debian/tests/control")
sys.exit(1 if missing else 0)
