#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Mutation testing of the core, the actions and the window: does any test notice a small change?

Each mutant changes one operator, constant, condition, statement or returned value of a source
file; in the layout table, a rectangle's field moves by a pixel (15 twips) and a tab stop trades
places with the next one. It is built in a copy of the tree of its own and run against the test
programs that can see it, quickest first; a test that fails, crashes or hangs kills it. The tests
are CTest's, as tests/CMakeLists.txt labels and orders them. A mutant that does not compile is
invalid; one whose object files (a header's: every object that includes it) are byte for byte the
original's is equivalent by construction (the compiler proved it). A mutant in a preprocessor
branch that this machine does not compile, as the x87 one of measures/double_arithmetic.h on
amd64, is one of those: it counts as "same code". Mutants that live and are listed in the
equivalent-mutants file, each with the reason no input can tell it apart, are equivalent; any
other living mutant is a gap in the tests, and makes the run fail.

    scripts/mutation/mutate.py [--jobs N] [--sample N --seed S] [--window] [--list] [FILE...]

The real tree is only read: every worker has its own copy of it and its own build directory
(build-mutate/worker-K/), configured once and kept for the next run, which then rebuilds only
what changed. With --window each worker also has an Xvfb display of its own for the tests that
run a real window, and each run of a test that needs a session bus gets a bus of its own.
Python's standard library only.
"""

import argparse
import dataclasses
import hashlib
import json
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
EQUIVALENTS = os.path.join(HERE, "equivalent-mutants.txt")

CORE_FILES = ["measures/number_text.cpp", "measures/body_measures.cpp",
              "measures/double_arithmetic.h", "window/actions.cpp"]


def window_files():
    """Every source of the window but the actions, which the core's run holds already."""
    folder = os.path.join(ROOT, "window")
    return sorted(f"window/{name}" for name in os.listdir(folder)
                  if name.endswith(".cpp") and f"window/{name}" not in CORE_FILES)


@dataclasses.dataclass
class TestProgram:
    name: str
    command: list  # as CTest runs it, in the worker's copy and build directory
    binaries: list  # relative to the build directory: a change to one makes the mutant visible
    cwd: str
    cost: float  # CTest's COST: the quickest first
    display: bool = False  # needs the worker's X server
    env: dict = dataclasses.field(default_factory=dict)  # more variables


PROGRAM = "window/bodymeasures"
# The labels that tests/CMakeLists.txt gives the tests this tool runs: every mutant's, and those it
# adds for the window's.
CORE_LABEL, WINDOW_LABELS = "core", {"window", "mutation-window"}


def ctest_tests(build, window):
    """The test programs of the build directory, as CTest has them, grouped and quickest first.

    The test cases that CTest has of one GoogleTest program in one environment are one run of
    that program, filtered to them, which stops at its first failure. A test that runs under
    tests/xvfb_run.sh runs on the worker's X server instead of an X server of its own, and a test
    that names the program in its command or its REQUIRED_FILES sees every change to it.
    """
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    wanted = {CORE_LABEL, *WINDOW_LABELS} if window else {CORE_LABEL}
    groups = {}
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if not wanted & set(properties.get("LABELS", [])):
            continue
        command = list(test["command"])
        display = len(command) > 2 and command[1].endswith("/xvfb_run.sh")
        if display:
            command = command[3:]
        cases = [part.partition("=")[2] for part in command if part.startswith("--gtest_filter=")]
        command = [part for part in command if not part.startswith("--gtest_filter=")]
        env = dict(entry.split("=", 1) for entry in properties.get("ENVIRONMENT", []))
        cwd = properties.get("WORKING_DIRECTORY", build)
        key = (tuple(command), tuple(sorted(env.items())), cwd)
        if key not in groups:
            files = command + properties.get("REQUIRED_FILES", [])
            binaries = [os.path.relpath(f, build) for f in files
                        if f.startswith(build + os.sep) and os.path.isfile(f)
                        and os.access(f, os.X_OK)]
            if cases:
                name = os.path.basename(command[0]) + "".join(
                    f" {k}={os.path.basename(v)}" for k, v in sorted(env.items()))
            else:
                name = test["name"]
            groups[key] = (TestProgram(name, command, binaries, cwd,
                                       float(properties.get("COST", 0)), display, env), [])
        groups[key][1].extend(cases)
    tests = []
    for program, cases in groups.values():
        if cases:
            program.command = [program.command[0], "--gtest_filter=" + ":".join(cases),
                               *program.command[1:], "--gtest_fail_fast"]
        elif any(part.endswith(".py") for part in program.command):
            program.command.append("-f")
        tests.append(program)
    return sorted(tests, key=lambda t: t.cost)


# --- Reading C++ just well enough -----------------------------------------------------------------

# The arithmetic operators that std:: spells as function objects (std::multiplies<>()), swapped as
# the operators themselves are.
FUNCTION_OBJECTS = {
    "plus": ("minus",),
    "minus": ("plus",),
    "multiplies": ("divides", "plus"),
    "divides": ("multiplies", "minus"),
}

PUNCTUATORS = sorted(
    "<<= >>= <=> ... ->* :: -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= "
    "{ } [ ] ( ) ; : ? , . < > = + - * / % & | ^ ! ~ #".split(),
    key=len,
    reverse=True,
)


@dataclasses.dataclass
class Token:
    kind: str  # "id", "number", "char", "string" or "punct"
    text: str
    start: int
    end: int


def tokenize(source):
    """Tokens outside comments and preprocessor lines, with their offsets in the source."""
    tokens = []
    i, n = 0, len(source)
    line_start = True
    while i < n:
        c = source[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if c.isspace():
            i += 1
            continue
        if line_start and c == "#":
            while i < n and source[i] != "\n":
                i += 2 if source.startswith("\\\n", i) else 1
            continue
        line_start = False
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
            continue
        if source.startswith("/*", i):
            i = source.index("*/", i) + 2
            continue
        if c in "\"'":
            j = i + 1
            while source[j] != c:
                j += 2 if source[j] == "\\" else 1
            tokens.append(Token("string" if c == '"' else "char", source[i : j + 1], i, j + 1))
            i = j + 1
            continue
        if c.isdigit() or (c == "." and i + 1 < n and source[i + 1].isdigit()):
            m = re.compile(r"(?:[0-9a-zA-Z_.]|'(?=[0-9a-fA-F])|[eE][+-])+").match(source, i)
            tokens.append(Token("number", m.group(), i, m.end()))
            i = m.end()
            continue
        if c.isalpha() or c == "_":
            m = re.compile(r"[A-Za-z_0-9]+").match(source, i)
            # u8"..." and the like are one string.
            if m.group() in ("u8", "u", "U", "L") and m.end() < n and source[m.end()] == '"':
                i = m.end()
                continue
            tokens.append(Token("id", m.group(), i, m.end()))
            i = m.end()
            continue
        for p in PUNCTUATORS:
            if source.startswith(p, i):
                tokens.append(Token("punct", p, i, i + len(p)))
                i += len(p)
                break
        else:
            raise ValueError(f"cannot read {source[i:i + 20]!r}")
    return tokens


@dataclasses.dataclass
class Mutant:
    file: str
    line: int  # of the first character changed
    kind: str
    edits: list  # (start, end, replacement), not overlapping
    original: str = ""  # the lines changed, trimmed and joined
    mutated: str = ""
    status: str = ""
    detail: str = ""

    def apply(self, source):
        for start, end, text in sorted(self.edits, reverse=True):
            source = source[:start] + text + source[end:]
        return source


def spaced(source, token):
    """A binary operator as clang-format writes it: blanks on both sides."""
    return source[token.start - 1].isspace() and source[token.end].isspace()


def matching(tokens, i):
    """Index of the bracket that closes tokens[i]."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    opening, closing, depth = tokens[i].text, pairs[tokens[i].text], 0
    for j in range(i, len(tokens)):
        if tokens[j].text == opening:
            depth += 1
        elif tokens[j].text == closing:
            depth -= 1
            if depth == 0:
                return j
    raise ValueError("unbalanced brackets")


def shifted_number(text, delta):
    body = text.replace("'", "")
    suffix = re.search(r"[uUlLfF]*$", body).group()
    body = body[: len(body) - len(suffix)] if suffix else body
    if re.fullmatch(r"[0-9]+", body):
        value = int(body) + delta
        return None if value < 0 else f"{value}{suffix}"
    if re.fullmatch(r"[0-9]*\.[0-9]*(e[+-]?[0-9]+)?", body, re.IGNORECASE):
        value = float(body) + delta
        return f"{value!r}{suffix}"
    return None


def char_value(text):
    inner = text[1:-1]
    escapes = {"\\n": 10, "\\t": 9, "\\0": 0, "\\\\": 92, "\\'": 39, '\\"': 34, "\\r": 13}
    if inner in escapes:
        return escapes[inner]
    if re.fullmatch(r"\\x[0-9a-fA-F]+", inner):
        return int(inner[2:], 16)
    return ord(inner) if len(inner) == 1 else None


def char_literal(value):
    if 0x20 <= value < 0x7F and chr(value) not in "'\\":
        return f"'{chr(value)}'"
    return f"'\\x{value:02x}'"


DECLARATION = re.compile(
    r"^(?:[\w:]+(?:<[^;]*?>)?[\s&*]+)+[&*]?\w+\s*(?:[=;({\[]|$)|^(?:const\s+)?auto\s*[&*]?\s*\["
)
KEYWORD_STATEMENTS = {"return", "break", "continue", "goto", "case", "default", "using",
                      "namespace", "template", "struct", "class", "enum", "typedef"}


def statements(tokens, source):
    """Token ranges [first, last] of the simple statements that end with ';' and could be deleted."""
    found = []
    start, depth = 0, 0
    for i, t in enumerate(tokens):
        if t.text in "([":
            depth += 1
        elif t.text in ")]":
            depth -= 1
        elif depth == 0 and t.text in "{}":
            start = i + 1
        elif depth == 0 and t.text == ";":
            if start < i:
                first = tokens[start]
                text = source[first.start : t.end]
                if first.text not in KEYWORD_STATEMENTS and not DECLARATION.match(text):
                    # "else" belongs to the if before: delete only what it governs.
                    found.append((start + 1 if first.text == "else" else start, i))
            start = i + 1
    return found


def condition_start(tokens, q):
    """First token of the condition before the ternary '?' at index q."""
    depth, j = 0, q - 1
    while j >= 0:
        text = tokens[j].text
        if text in ")]":
            depth += 1
        elif text in "([":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and (text in {",", ";", "{", "}", "=", "return", "?", ":"}):
            break
        j -= 1
    return j + 1


def branch_ends(tokens, q):
    """Index of the ':' of the ternary at q and of the last token of its second branch."""
    depth, nested, j, colon = 0, 0, q + 1, None
    while j < len(tokens):
        text = tokens[j].text
        if text in "([{":
            depth += 1
        elif text in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and text == "?":
            nested += 1
        elif depth == 0 and text == ":":
            if nested == 0 and colon is None:
                colon = j
            elif nested:
                nested -= 1
        elif depth == 0 and text in {",", ";"}:
            break
        j += 1
    return colon, j - 1


def normalized(lines):
    """Lines as one, without their comments and with single blanks: how a mutant is recognised."""
    return " ".join(" ".join(re.sub(r"(^|\s)//.*$", "", line).split()) for line in
                    lines.split("\n")).strip()


PIXEL = 15  # twips


def layout_fields(tokens):
    """The rectangles and tab stops of a layout table, as indices of their number tokens.

    A rectangle is a brace group of four integers, {left, top, width, height} in twips; the
    integer after it in its row is the row's tab stop. A change of one twip is a fifteenth of a
    pixel and mostly rounds away: these move by what a user sees instead.
    """
    rectangles, tabs = [], []
    for i in range(len(tokens) - 8):
        group = tokens[i : i + 9]
        if (group[0].text == "{" and group[8].text == "}"
                and all(t.kind == "number" and t.text.isdigit() for t in group[1:8:2])
                and all(t.text == "," for t in group[2:8:2])):
            rectangles += [i + 1, i + 3, i + 5, i + 7]
            if (i + 10 < len(tokens) and tokens[i + 9].text == ","
                    and tokens[i + 10].kind == "number" and tokens[i + 10].text.isdigit()):
                tabs.append(i + 10)
    return rectangles, tabs


def generate(path, source):
    """Every mutant of one file, in the order of the text."""
    tokens = tokenize(source)
    mutants = []

    def add(kind, edits):
        mutants.append(Mutant(path, source.count("\n", 0, edits[0][0]) + 1, kind, edits))

    rectangles, tabs = layout_fields(tokens)
    for i in rectangles:
        for delta in (PIXEL, -PIXEL):
            value = int(tokens[i].text) + delta
            if value >= 0:
                add("moved a pixel", [(tokens[i].start, tokens[i].end, str(value))])
    # A tab stop moves one place: it trades with the stop after it, so that no two controls share
    # one and each order a mutant makes is one the table could have given.
    by_stop = {int(tokens[i].text): i for i in tabs}
    for stop, i in sorted(by_stop.items()):
        after = by_stop.get(stop + 1)
        if after is not None:
            add("tab stop moved", [(tokens[i].start, tokens[i].end, str(stop + 1)),
                                   (tokens[after].start, tokens[after].end, str(stop))])
    in_table = set(rectangles) | set(tabs)

    swaps = {
        "<": ["<="], "<=": ["<"], ">": [">="], ">=": [">"], "==": ["!="], "!=": ["=="],
        "+": ["-"], "-": ["+"], "*": ["/"], "/": ["*"], "%": ["/"],
        "&&": ["||"], "||": ["&&"], "+=": ["-="], "-=": ["+="],
    }
    for i, t in enumerate(tokens):
        prev = tokens[i - 1] if i else None
        if t.kind == "punct" and t.text in swaps and spaced(source, t):
            for other in swaps[t.text]:
                add("operator", [(t.start, t.end, other)])
        elif t.kind == "punct" and t.text == "!" and not spaced(source, t):
            add("negation removed", [(t.start, t.end, "")])
        elif (t.text == "-" and not spaced(source, t) and prev is not None
              and (prev.kind == "punct" and prev.text not in ")]" or prev.text == "return")):
            add("sign removed", [(t.start, t.end, "")])
        elif t.kind == "number" and i not in in_table:
            for delta in (1, -1):
                shifted = shifted_number(t.text, delta)
                if shifted is not None:
                    add("constant", [(t.start, t.end, shifted)])
        elif t.kind == "char":
            value = char_value(t.text)
            for delta in (1, -1):
                if value is not None and 0 <= value + delta < 0x80:
                    add("constant", [(t.start, t.end, char_literal(value + delta))])
        elif t.kind == "string":
            add("constant", [(t.start, t.end, '""' if t.text != '""' else '"x"')])
        elif t.text in ("true", "false"):
            add("constant", [(t.start, t.end, "false" if t.text == "true" else "true")])
        elif t.text in ("min", "max") and prev is not None and prev.text == "::":
            add("operator", [(t.start, t.end, "max" if t.text == "min" else "min")])
        elif t.text in FUNCTION_OBJECTS and prev is not None and prev.text == "::":
            for other in FUNCTION_OBJECTS[t.text]:
                add("operator", [(t.start, t.end, other)])
        elif (t.text == "nullopt" and prev is not None and tokens[i - 3].text == "return"
              and tokens[i + 1].text == ";"):
            add("return value", [(tokens[i - 2].start, t.end, "0")])
        elif t.text in ("if", "while") and tokens[i + 1].text == "(":
            close = matching(tokens, i + 1)
            inner = (tokens[i + 2].start, tokens[close - 1].end)
            add("condition negated", [(inner[0], inner[0], "!("), (inner[1], inner[1], ")")])
        elif t.text == "?":
            first = condition_start(tokens, i)
            colon, last = branch_ends(tokens, i)
            if colon is None or first == i:
                continue
            yes = source[tokens[i + 1].start : tokens[colon - 1].end]
            no = source[tokens[colon + 1].start : tokens[last].end]
            add("return value" if tokens[first - 1].text == "return" else "branches swapped",
                [(tokens[i + 1].start, tokens[colon - 1].end, no),
                 (tokens[colon + 1].start, tokens[last].end, yes)])
    for first, last in statements(tokens, source):
        add("statement deleted", [(tokens[first].start, tokens[last].end, "")])

    for m in mutants:
        m.edits.sort()
        # Two tab stops that trade places lie rows apart: each is named by its own line.
        groups = [[e] for e in m.edits] if m.kind == "tab stop moved" else [m.edits]
        original, mutated = [], []
        for edits in groups:
            begin = source.rfind("\n", 0, edits[0][0]) + 1
            end = source.find("\n", edits[-1][1])
            end = len(source) if end < 0 else end
            changed = Mutant(path, 0, m.kind, edits).apply(source)
            # The mutated span ends where the original's does, counted from the end of the text.
            original.append(normalized(source[begin:end]))
            mutated.append(normalized(changed[begin : end + len(changed) - len(source)]))
        m.original, m.mutated = " ... ".join(original), " ... ".join(mutated)
    mutants.sort(key=lambda m: (m.line, m.edits[0][0]))
    return mutants


# --- The list of equivalent mutants ---------------------------------------------------------------


def read_equivalents(path):
    """Entries of FILE, the original line, the mutated line and why, in blocks of four lines."""
    entries, block = [], {}
    if not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                if block:
                    entries.append(block)
                block = {}
                continue
            key, _, value = line.partition(":")
            if key not in ("file", "from", "to", "why"):
                sys.exit(f"{path}:{number}: expected 'file:', 'from:', 'to:' or 'why:'")
            block[key] = " ".join(value.split())
            block.setdefault("at", number)
    if block:
        entries.append(block)
    for e in entries:
        # An empty "to:" is a statement deleted.
        missing = [k for k in ("file", "from", "to", "why") if k not in e or not e[k] and k != "to"]
        if missing:
            sys.exit(f"{path}:{e['at']}: an entry without {', '.join(missing)}")
    return entries


# --- Building and running -------------------------------------------------------------------------


def tree_files():
    """The files of the tree as git sees them, edits not yet committed included."""
    try:
        out = subprocess.run(
            ["git", "-C", ROOT, "ls-files", "-co", "--exclude-standard", "-z"],
            check=True, capture_output=True).stdout.decode()
        return [f for f in out.split("\0") if f and os.path.isfile(os.path.join(ROOT, f))]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, dirs, names in os.walk(ROOT):
            dirs[:] = [d for d in dirs if not d.startswith((".git", "build"))]
            files += [os.path.relpath(os.path.join(folder, n), ROOT) for n in names]
        return files


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def digest(path):
    return hashlib.sha1(read_bytes(path) or b"").hexdigest()


def run_killable(command, timeout, **kwargs):
    """Runs command in a process group of its own; returns (exit code or None on timeout, output)."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               start_new_session=True, **kwargs)
    with RUNNING_LOCK:
        RUNNING.add(process)
    try:
        output, _ = process.communicate(timeout=timeout)
        return process.returncode, output.decode(errors="replace")
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        return None, output.decode(errors="replace")
    finally:
        with RUNNING_LOCK:
            RUNNING.discard(process)


RUNNING = set()
RUNNING_LOCK = threading.Lock()


class Worker:
    """A copy of the tree, a build directory, and for the window's tests a display of its own."""

    def __init__(self, index, base, window):
        self.index = index
        self.src = os.path.join(base, f"worker-{index}", "src")
        self.build = os.path.join(base, f"worker-{index}", "build")
        self.window = window
        self.tests = []  # once it is built, from CTest
        self.objects = {}  # source -> the object files that include it, built for the tests
        self.touched = {}  # path in the copy -> original bytes, while mutated
        self.servers = []  # the X server, while the run lasts
        self.env = dict(OFFSCREEN_ENV)

    def sync(self, files):
        for name in files:
            want = read_bytes(os.path.join(ROOT, name))
            target = os.path.join(self.src, name)
            if read_bytes(target) != want:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(want)
                shutil.copymode(os.path.join(ROOT, name), target)

    def configure(self):
        if os.path.exists(os.path.join(self.build, "build.ninja")):
            return
        # No debugging information, so that an object file that compiles to the same code is the
        # same file; warnings do not make a mutant invalid, only errors do.
        subprocess.run(
            ["cmake", "-S", self.src, "-B", self.build, "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG",
             "-DBODY_WERROR=OFF", "-DBODY_TESTS=ON", "-DBODY_DEVELOPER_TESTS=ON"],
            check=True, capture_output=True)

    def needs_display(self):
        return any(t.display for t in self.tests)

    def start_display(self):
        """An X server large enough for the window at twice its size, kept for the whole run."""
        if not self.needs_display():
            return
        read, write = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1400x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        self.servers.append(xvfb)
        if not number:
            raise RuntimeError(f"worker {self.index}: Xvfb did not start")
        self.env = dict(DISPLAY_ENV, DISPLAY=f":{number}")

    def stop_display(self):
        for server in self.servers:
            try:
                os.killpg(server.pid, signal.SIGTERM)
                server.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        self.servers.clear()

    def binaries(self):
        return sorted({b for t in self.tests for b in t.binaries})

    def ninja(self, jobs=1, everything=False):
        """Builds what the tests run (before they are known, everything)."""
        targets = [] if everything else sorted({os.path.basename(b) for b in self.binaries()})
        return run_killable(["ninja", "-C", self.build, f"-j{jobs}", *targets], 1800)

    def load_tests(self):
        self.tests = ctest_tests(self.build, self.window)
        if not self.tests:
            raise RuntimeError(f"worker {self.index}: CTest has no test labelled {CORE_LABEL}")

    def find_objects(self, sources):
        """Each source's object files, by what the compiler said each one read: a header's are
        every object that includes it."""
        listing = subprocess.run(["ninja", "-C", self.build, "-t", "deps"], check=True,
                                 capture_output=True, text=True).stdout
        wanted = {os.path.realpath(os.path.join(self.src, f)): f for f in sources}
        self.objects = {f: [] for f in sources}
        current = None
        for line in listing.splitlines():
            if line and not line[0].isspace():
                current = line.split(":", 1)[0]
            elif line.strip() and current is not None:
                source = wanted.get(os.path.realpath(os.path.join(self.build, line.strip())))
                if source is not None:
                    self.objects[source].append(os.path.join(self.build, current))
        missing = [f for f, objects in self.objects.items() if not objects]
        if missing:
            raise RuntimeError(f"worker {self.index}: no object file is built from {missing}")

    def path(self, relative):
        return os.path.join(self.build, relative)

    def seen_by(self, test, baseline):
        """Whether test would run anything the mutant changed."""
        return any(digest(self.path(b)) != baseline["binaries"][b] for b in test.binaries)

    def run(self, test, timeout):
        env = dict(self.env if test.display else OFFSCREEN_ENV)
        env.update(test.env)
        return run_killable(test.command, timeout, cwd=test.cwd, env=env)

    def restore(self):
        for target, original in self.touched.items():
            with open(target, "wb") as f:
                f.write(original)
        self.touched.clear()

    def write_mutant(self, mutant, text):
        target = os.path.join(self.src, mutant.file)
        self.touched.setdefault(target, read_bytes(target))
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)


def run_mutant(worker, mutant, source, baselines, timeouts):
    baseline = baselines[worker.index]
    worker.write_mutant(mutant, mutant.apply(source))
    try:
        code, output = worker.ninja()
        if code != 0:
            mutant.status = "invalid"
            return
        if all(digest(o) == baseline["objects"][o] for o in worker.objects[mutant.file]):
            mutant.status = "same code"
            return
        seeing = [t for t in worker.tests if worker.seen_by(t, baseline)]
        for test in seeing:
            code, output = worker.run(test, timeouts[test.name])
            if code != 0:
                mutant.status = "killed"
                mutant.detail = test.name + (" timed out" if code is None else
                                             f" crashed ({-code})" if code < 0 else " failed")
                return
        mutant.status = "lived"
        mutant.detail = (", ".join(t.name for t in seeing) if seeing
                         else "no test program links it")
    finally:
        worker.restore()


OFFSCREEN_ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="en_US.UTF-8")
for name in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"):
    OFFSCREEN_ENV.pop(name, None)
# The tests under X choose their platform themselves, as they do under xvfb-run.
DISPLAY_ENV = {k: v for k, v in OFFSCREEN_ENV.items() if k != "QT_QPA_PLATFORM"}


def failure_excerpt(output, size=3000):
    """The part of a failed test's output that says why: from its first failure on, where the
    output names one (Google Test's "Failure", unittest's FAIL and ERROR), else its end. The end of
    a Google Test program's output lists only what it skipped after the failure."""
    found = [i for i in (output.find(": Failure\n"), output.find("\nFAIL: "),
                         output.find("\nERROR: ")) if i >= 0]
    if not found:
        return output[-size:]
    start = output.rfind("\n", 0, min(found) + 1) + 1
    return output[start:start + size]


def side_by_side(target, argument_lists):
    """Calls target once for each list of arguments, each on a thread of its own, and waits."""
    threads = [threading.Thread(target=target, args=a) for a in argument_lists]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def prepare(workers, files, mutated_files):
    """Copies, configures and builds every worker in parallel; returns the unmutated figures."""
    failures = []

    def one(worker):
        try:
            worker.sync(files)
            worker.configure()
            code, output = worker.ninja(everything=True)
            if code != 0:
                failures.append(f"worker {worker.index}: the unmutated tree does not build:\n"
                                + output[-3000:])
                return
            worker.load_tests()
            worker.find_objects(mutated_files)
            worker.start_display()
        except (OSError, RuntimeError, subprocess.CalledProcessError) as error:
            failures.append(f"worker {worker.index}: {error}")

    side_by_side(one, [(w,) for w in workers])
    if failures:
        sys.exit("\n".join(failures))

    # Each worker's own: the paths of its copy are compiled into the tests (__FILE__).
    baseline = {
        w.index: {
            "objects": {o: digest(o) for f in mutated_files for o in w.objects[f]},
            "binaries": {b: digest(w.path(b)) for b in w.binaries()},
        }
        for w in workers
    }
    # Each test once on the unmutated tree, the tests spread over the workers: how long it takes
    # sets its limit, and a test that fails here would kill every mutant.
    timeouts, lock = {}, threading.Lock()

    def measure(worker, tests):
        for test in tests:
            began = time.monotonic()
            code, output = worker.run(test, 600)
            with lock:
                if code != 0:
                    failures.append(f"{test.name} fails on the unmutated tree:\n"
                                    + failure_excerpt(output))
                # Generous: the machine is shared, and a slow run must not pass for a hang.
                timeouts[test.name] = max(20.0, 10 * (time.monotonic() - began))

    side_by_side(measure, [(w, w.tests[k::len(workers)]) for k, w in enumerate(workers)])
    if failures:
        sys.exit("\n".join(failures))
    return baseline, timeouts


# --- The run --------------------------------------------------------------------------------------


def main():
    workers = []
    try:
        return run(workers)
    finally:
        # Whatever ended the run, no worker's X server outlives it.
        for w in workers:
            w.stop_display()


def run(workers):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*", metavar="FILE",
                        help="a source to mutate, as a path from the top of the tree (default: "
                        "the core and the actions, and with --window every source of the window "
                        "too); a source of the window brings the window's tests")
    parser.add_argument("--jobs", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)),
                        help="workers side by side (default: half the cores, at most 8)")
    parser.add_argument("--sample", type=int, help="a random sample of this many mutants")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--window", action="store_true",
                        help="also every source of the window, against the window's tests")
    parser.add_argument("--list", action="store_true", help="only print the mutants")
    parser.add_argument("--work", default=os.path.join(ROOT, "build-mutate"),
                        help="where the workers' copies and builds live")
    args = parser.parse_args()

    window = window_files()
    files = args.files or CORE_FILES + (window if args.window else [])
    with_window_tests = args.window or any(f in window for f in files)
    sources = {}
    mutants = []
    for f in files:
        with open(os.path.join(ROOT, f), encoding="utf-8") as handle:
            sources[f] = handle.read()
        mutants += generate(f, sources[f])
    generated = {f: sum(m.file == f for m in mutants) for f in files}
    if args.sample is not None and args.sample < len(mutants):
        chosen = set(random.Random(args.seed).sample(range(len(mutants)), args.sample))
        mutants = [m for k, m in enumerate(mutants) if k in chosen]

    if args.list:
        for m in mutants:
            print(f"{m.file}:{m.line}: {m.kind}\n  - {m.original}\n  + {m.mutated}")
        print(f"{len(mutants)} mutants")
        return 0

    equivalents = read_equivalents(EQUIVALENTS)
    listed = {(e["file"], e["from"], e["to"]): e for e in equivalents}

    workers += [Worker(k, args.work, with_window_tests) for k in range(max(1, args.jobs))]
    jobs = queue.Queue()
    for m in mutants:
        jobs.put(m)
    done = [0]
    lock = threading.Lock()
    stop = threading.Event()

    def work(worker, baseline, timeouts):
        while not stop.is_set():
            try:
                m = jobs.get_nowait()
            except queue.Empty:
                return
            run_mutant(worker, m, sources[m.file], baseline, timeouts)
            with lock:
                done[0] += 1
                if sys.stderr.isatty():
                    print(f"\r{done[0]}/{len(mutants)} mutants", end="", file=sys.stderr,
                          flush=True)
                elif done[0] % 50 == 0:
                    # Into a log, a line now and then says how far the run has got.
                    print(f"{done[0]}/{len(mutants)} mutants, {time.monotonic() - began:.0f} s",
                          file=sys.stderr, flush=True)

    def interrupted(signum, frame):
        raise KeyboardInterrupt

    # Also when started where interrupts are ignored (in the background), and on a plain kill.
    signal.signal(signal.SIGINT, interrupted)
    signal.signal(signal.SIGTERM, interrupted)
    began = time.monotonic()
    threads = []
    try:
        print(f"preparing {len(workers)} workers in {args.work}", file=sys.stderr)
        baseline, timeouts = prepare(workers, tree_files(), files)
        threads += [threading.Thread(target=work, args=(w, baseline, timeouts)) for w in workers]
        for t in threads:
            t.start()
        while any(t.is_alive() for t in threads):
            for t in threads:
                t.join(timeout=0.2)
    except KeyboardInterrupt:
        # Each worker restores its copy as its mutant ends; ending its programs ends the mutant.
        stop.set()
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        while any(t.is_alive() for t in threads):
            with RUNNING_LOCK:
                for process in list(RUNNING):
                    try:
                        os.killpg(process.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
            for t in threads:
                t.join(timeout=0.1)
        for w in workers:
            w.restore()
        print("\ninterrupted; the workers' copies are restored", file=sys.stderr)
        return 130
    if sys.stderr.isatty():
        print(file=sys.stderr)

    for m in mutants:
        if m.status == "lived" and (m.file, m.original, m.mutated) in listed:
            m.status = "equivalent"
            listed[(m.file, m.original, m.mutated)]["seen"] = True

    print(f"{len(mutants)} mutants{' (a sample, seed %d)' % args.seed if args.sample else ''}, "
          f"{len(workers)} workers, {time.monotonic() - began:.0f} s")
    header = f"{'file':32} {'generated':>9} {'invalid':>7} {'killed':>7} {'same code':>9} " \
             f"{'equivalent':>10} {'lived':>6}"
    print(header)
    total = {k: 0 for k in ("generated", "invalid", "killed", "same code", "equivalent", "lived")}
    for f in files:
        ms = [m for m in mutants if m.file == f]
        row = {"generated": len(ms) if args.sample else generated[f]}
        for k in ("invalid", "killed", "same code", "equivalent", "lived"):
            row[k] = sum(m.status == k for m in ms)
        for k in total:
            total[k] += row[k]
        print(f"{f:32} {row['generated']:9} {row['invalid']:7} {row['killed']:7} "
              f"{row['same code']:9} {row['equivalent']:10} {row['lived']:6}")
    print(f"{'all':32} {total['generated']:9} {total['invalid']:7} {total['killed']:7} "
          f"{total['same code']:9} {total['equivalent']:10} {total['lived']:6}")
    valid = total["killed"] + total["same code"] + total["equivalent"] + total["lived"]
    could_change = total["killed"] + total["lived"]
    if valid:
        print(f"score: {total['killed'] / valid:.1%} of valid mutants killed; "
              f"{total['killed'] / could_change if could_change else 1:.1%} of those not "
              "equivalent")

    same = [m for m in mutants if m.status == "same code"]
    if same:
        print("\nsame code: the compiler made of these exactly the original's object code")
        for m in same:
            print(f"  {m.file}:{m.line}: {m.mutated}")
    equivalent = [m for m in mutants if m.status == "equivalent"]
    if equivalent:
        print(f"\nequivalent, as {os.path.relpath(EQUIVALENTS, ROOT)} lists them:")
        for m in equivalent:
            print(f"  {m.file}:{m.line}: {m.mutated}")
    lived = [m for m in mutants if m.status == "lived"]
    if lived:
        print("\nlived, and not listed as equivalent:")
        for m in lived:
            print(f"{m.file}:{m.line}: {m.kind} (ran {m.detail})\n  - {m.original}\n  + {m.mutated}")
    stale = [e for e in equivalents if "seen" not in e and e["file"] in files]
    if stale and args.sample is None:
        print(f"\n{os.path.relpath(EQUIVALENTS, ROOT)} lists mutants this run did not see live:")
        for e in stale:
            print(f"  line {e['at']}: {e['file']}: {e['to']}")
    return 1 if lived else 0


if __name__ == "__main__":
    sys.exit(main())
