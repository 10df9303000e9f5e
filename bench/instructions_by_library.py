#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What a difference in instructions is made of: two callgrind profiles side by side.

    bench/instructions_by_library.py [--functions N] BASELINE.out PROGRAM.out

Prints the instructions each library (and the program itself) executed in each profile, all
threads together, with the difference, largest first; with --functions, also the N functions
whose own instructions differ most. Reads callgrind's own file format; standard library only.
"""

import argparse
import collections
import re
import sys


def self_costs(path):
    """Instructions spent in each (object, function), excluding the costs of the calls they make."""
    costs = collections.Counter()
    names = {"ob": {}, "fn": {}}
    current = {"ob": "???", "fn": "???"}
    after_call = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            match = re.match(r"(ob|fn|cob|cfn)=(?:\((\d+)\))?\s*(.*)", line.rstrip("\n"))
            if match:
                key, number, name = match.groups()
                kind = key[-2:]
                if number and name:
                    names[kind][number] = name
                if key in ("ob", "fn"):
                    current[key] = names[kind].get(number, name) if number else name
                continue
            if line.startswith("calls="):
                after_call = True  # the next cost line is the call's inclusive cost
                continue
            if line[:1].isdigit() or line[:1] in "+-*":
                fields = line.split()
                if after_call:
                    after_call = False
                elif len(fields) >= 2:
                    costs[(current["ob"], current["fn"])] += int(fields[1])
    return costs


def library(path):
    return path.rsplit("/", 1)[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--functions", type=int, default=0)
    parser.add_argument("baseline")
    parser.add_argument("program")
    args = parser.parse_args()
    base, prog = self_costs(args.baseline), self_costs(args.program)

    by_library = collections.defaultdict(lambda: [0, 0])
    for (ob, _), n in base.items():
        by_library[library(ob)][0] += n
    for (ob, _), n in prog.items():
        by_library[library(ob)][1] += n
    total = [sum(base.values()), sum(prog.values())]
    print(f"{'instructions by library':36} {'baseline':>12} {'program':>12} {'difference':>12}")
    rows = sorted(by_library.items(), key=lambda kv: kv[1][0] - kv[1][1])
    for name, (b, p) in rows:
        if abs(p - b) >= total[1] // 1000:
            print(f"{name:36} {b:12,} {p:12,} {p - b:+12,}")
    print(f"{'all':36} {total[0]:12,} {total[1]:12,} {total[1] - total[0]:+12,}")

    if args.functions:
        print(f"\n{'functions, own instructions':60} {'difference':>12}")
        keys = set(base) | set(prog)
        diffs = sorted(keys, key=lambda k: base.get(k, 0) - prog.get(k, 0))
        for ob, fn in diffs[: args.functions]:
            print(f"{(fn + ' (' + library(ob) + ')')[:60]:60} {prog.get((ob, fn), 0) - base.get((ob, fn), 0):+12,}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
