#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the README, CONTRIBUTING.md and docs/ cite must exist, so that a rename leaves no doc behind.

- a test name written as code (`WindowTest.DisplayBmiShowsTheIndexAndTheRange`, `Wayland.XWayland`,
  `NoNarrowFace.*`), a name anywhere in the text that starts with a known suite (`WindowTest.`),
  the pattern after `ctest -R` and after `--gtest_filter=` must name at least one test of the build:
  ctest's list and each test program's own (--gtest_list_tests);
- a path written as code that starts with a top folder or file of the tree (`window/layout.cpp`,
  `scripts/packages/LIST.txt`, `tests/drivers/`), and a file name written alone (`frm_main.cpp`),
  must be a file or folder of the tree (git's, where it has one) or a file the build makes (`window/bodymeasures`); a
  name in capitals is a placeholder, `*` a wildcard, and a program named without its extension is
  its source (`bench/soak`);
- a link to another file of the tree, and its anchor, must lead to that file and to a heading in it.
Usage: docs_citations_test.py SOURCE_DIR BUILD_DIR CTEST
"""

import fnmatch
import glob
import os
import re
import subprocess
import sys

SOURCE, BUILD, CTEST = sys.argv[1:4]

# Files that the checks write and the docs name beside the tree's own.
WRITTEN_BY_CHECKS = {"run-installed.txt"}
# What a file name written alone must end with to be taken for one of the tree's files.
SOURCE_ENDINGS = (".cpp", ".c", ".h", ".py", ".sh", ".md", ".in", ".conf", ".json", ".txt",
                  ".cmake", ".supp", ".qrc", ".toml")
TEST_NAME = re.compile(r"^[A-Z][A-Za-z0-9_/]*(\.([A-Z][A-Za-z0-9_/]*|\*))+$")
PLACEHOLDER = re.compile(r"^[A-Z][A-Z0-9_-]*$")


def documents():
    names = ["README.md", "CONTRIBUTING.md"]
    names += sorted(os.path.relpath(p, SOURCE) for p in glob.glob(os.path.join(SOURCE, "docs", "*"))
                    if p.endswith((".md", ".in")))
    return {name: open(os.path.join(SOURCE, name), encoding="utf-8").read() for name in names}


def tracked():
    """The tree's files as git tracks them; in an unpacked source package, which has no history,
    every file but the build folders'."""
    if os.path.isdir(os.path.join(SOURCE, ".git")) or os.path.isfile(os.path.join(SOURCE, ".git")):
        listing = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], capture_output=True,
                                 check=True).stdout.decode()
        files = {f for f in listing.split("\0") if f}
    else:
        files = set()
        for folder, subfolders, names in os.walk(SOURCE):
            here = os.path.relpath(folder, SOURCE)
            if here == ".":
                subfolders[:] = [s for s in subfolders if not s.startswith(("build", ".git"))]
            files |= {os.path.normpath(os.path.join(here, n)) for n in names}
    folders = {os.path.dirname(f) for f in files}
    while "" not in folders:
        folders |= {os.path.dirname(f) for f in folders}
    return files, folders - {""}


def gtest_list(program):
    """The tests a GoogleTest program lists, or none where it cannot start here."""
    try:
        out = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True,
                             timeout=60, env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    except (OSError, subprocess.TimeoutExpired):
        return set()
    names, suite = set(), None
    for line in out.splitlines():
        if not line.strip() or line.startswith(("Running main", "[")):
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        elif suite:
            names.add(suite + line.split("#")[0].strip())
    return names


def test_names():
    out = subprocess.run([CTEST, "--test-dir", BUILD, "-N"], capture_output=True, text=True,
                         check=True).stdout
    names = set(re.findall(r"^\s*Test\s+#\d+: (\S+)", out, re.MULTILINE))
    for program in glob.glob(os.path.join(BUILD, "tests", "*_test")):
        if os.access(program, os.X_OK):
            names |= gtest_list(program)
    return names


def code_spans(text):
    """The words written as code, inline or in a fenced block."""
    blocks = re.findall(r"^```[^\n]*\n(.*?)^```", text, re.MULTILINE | re.DOTALL)
    inline = re.findall(r"`([^`\n]+)`", re.sub(r"^```.*?^```", "", text,
                                                flags=re.MULTILINE | re.DOTALL))
    for span in inline + blocks:
        for word in span.split():
            yield word.strip("'\"(),;:")


def slug(heading):
    heading = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return heading.replace(" ", "-")


def anchors(text):
    return {slug(h) for h in re.findall(r"^#+ (.+)$", text, re.MULTILINE)}


def check_tests(doc, text, names, faults):
    suites = {n.split(".")[0] for n in names if "." in n}
    cited = {w for w in code_spans(text) if TEST_NAME.match(w)}
    cited |= {m.group(0).rstrip(".") for m in re.finditer(r"\b[A-Z][A-Za-z0-9_/]*\.[A-Za-z0-9_/*.]+",
                                                            text)
              if m.group(0).split(".")[0] in suites}
    for name in sorted(cited):
        if all(PLACEHOLDER.match(part) for part in name.split(".") if part):
            continue
        if not any(fnmatch.fnmatchcase(n, name) for n in names):
            faults.append(f"{doc}: no test is named {name}")
    for pattern in re.findall(r"ctest [^\n`]*?-R '?([^\s'`]+)", text):
        if not PLACEHOLDER.match(pattern) and not any(re.search(pattern, n) for n in names):
            faults.append(f"{doc}: ctest -R {pattern} runs no test")
    for pattern in re.findall(r"--gtest_filter='?([^\s'`]+)", text):
        if not any(fnmatch.fnmatchcase(n, p) for p in pattern.split(":") for n in names):
            faults.append(f"{doc}: --gtest_filter={pattern} runs no test")


def exists(path, files, folders):
    pattern = "/".join("*" if PLACEHOLDER.match(part) else part for part in path.split("/"))
    pattern = re.sub(r"(^|/)[A-Z][A-Z0-9_-]*(?=\.)", r"\1*", pattern)
    if pattern.endswith("/"):
        return any(fnmatch.fnmatchcase(f, pattern.rstrip("/")) for f in folders)
    return any(fnmatch.fnmatchcase(f, pattern) or fnmatch.fnmatchcase(f, pattern + ".*")
               for f in files) or any(fnmatch.fnmatchcase(f, pattern) for f in folders)


def check_paths(doc, text, files, folders, faults):
    top = {p.split("/")[0] for p in files}
    basenames = {os.path.basename(f) for f in files}
    for word in sorted(set(code_spans(text))):
        word = word.split("=", 1)[-1]
        first = word.split("/")[0]
        if "/" in word and first in top:
            if not exists(word, files, folders) and not os.path.exists(os.path.join(BUILD, word)):
                faults.append(f"{doc}: no file or folder {word} in the tree")
        elif ("/" not in word and word.endswith(SOURCE_ENDINGS) and not word.startswith(".")
              and word not in WRITTEN_BY_CHECKS and not PLACEHOLDER.match(word.split(".")[0])):
            if word not in basenames:
                faults.append(f"{doc}: no file named {word} in the tree")


def check_links(doc, text, docs, files, faults):
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"^[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        name = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
        if name not in files:
            faults.append(f"{doc}: the link {target} leads to no file of the tree")
        elif anchor and name.endswith(".md"):
            linked = docs.get(name) or open(os.path.join(SOURCE, name), encoding="utf-8").read()
            if anchor not in anchors(linked):
                faults.append(f"{doc}: the link {target} leads to no heading of {name}")


def main():
    docs = documents()
    files, folders = tracked()
    names = test_names()
    faults = []
    for doc, text in docs.items():
        check_tests(doc, text, names, faults)
        check_paths(doc, text, files, folders, faults)
        check_links(doc, text, docs, files, faults)
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(docs)} documents against {len(names)} tests and {len(files)} files: "
          f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
