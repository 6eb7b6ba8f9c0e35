#!/usr/bin/env python3
"""Checks that the includes of the library point one way, down its layers.

The layers are the table "Parts and layers" of docs/architecture.md: each
row names a part, its rank and the files it holds (patterns, relative to the
source folder, the first row that matches a file taking it). Every
`#include` of include/xmlfactory/** and src/** that names a file of the tree
(`<xmlfactory/...>` under include/, `<xmlfactory/src/...>` under src/) is
then checked:

- a file never includes a part of a higher rank than its own (the core never
  the face, a helper never the build);
- a public header (under include/) includes a source of src/ only inside
  `#ifdef XMLFACTORY_HEADER_ONLY`, the header-only switch;
- a source of src/ is named with its prefix, `<xmlfactory/src/build/...>`,
  never as `<build/...>`, which a folder of a user's own could shadow;
- every file belongs to a part.

Each fault is printed with the file and the include; the check fails if
there is one. Files over the size limits (sources 400 lines, public headers
300) are printed as information and do not fail it.

With --lines, prints each part's files and lines instead, as a Markdown
table (scripts/line_counts.sh).

Usage: include_layers.py SOURCE_DIR
       include_layers.py --lines SOURCE_DIR
       include_layers.py --self-test
"""
import fnmatch
import os
import re
import sys
import tempfile

NOTE = os.path.join("docs", "architecture.md")
TABLE = "## Parts and layers"
SWITCH = "XMLFACTORY_HEADER_ONLY"
LIMITS = (("include/", 300), ("src/", 400))
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CONDITION = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)")


def read_parts(root):
    """[(part, rank, [pattern])] of the note's table, in its order."""
    with open(os.path.join(root, NOTE), encoding="utf-8") as note:
        lines = note.read().split("\n")
    if TABLE not in lines:
        sys.exit(f"{NOTE}: no section '{TABLE}'")
    parts = []
    for line in lines[lines.index(TABLE) + 1:]:
        if line.startswith("## "):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|") or len(cells) < 3 or not cells[1].isdigit():
            continue
        patterns = re.findall(r"`([^`]+)`", cells[2])
        parts.append((cells[0].strip("*"), int(cells[1]), patterns))
    if not parts:
        sys.exit(f"{NOTE}: the table of '{TABLE}' has no rows")
    return parts


def part_of(path, parts):
    """(part, rank) of the file at `path` (relative), or None."""
    for name, rank, patterns in parts:
        if any(fnmatch.fnmatchcase(path, pattern) for pattern in patterns):
            return name, rank
    return None


def resolve(root, path, quote, name):
    """The file of the tree that an include names (relative), or None."""
    prefix = "xmlfactory/src/"
    if name.startswith(prefix):
        candidates = [os.path.join("src", name[len(prefix):])]
    else:
        candidates = [os.path.join("include", name), os.path.join("src", name)]
    if quote == '"':
        candidates.insert(0, os.path.join(os.path.dirname(path), name))
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def includes(text):
    """(line number, quote, name, under the switch) of each include."""
    stack = []  # one entry per open #if: whether it is the switch
    for number, line in enumerate(text.split("\n"), 1):
        condition = CONDITION.match(line)
        if condition:
            kind, rest = condition.group(1), condition.group(2)
            if kind in ("if", "ifdef", "ifndef"):
                stack.append(kind == "ifdef" and rest.split() == [SWITCH] or
                             kind == "if" and
                             rest.split() == [f"defined({SWITCH})"])
            elif kind in ("elif", "else") and stack:
                stack[-1] = False
            elif kind == "endif" and stack:
                stack.pop()
            continue
        found = INCLUDE.match(line)
        if found:
            yield number, found.group(1), found.group(2), any(stack)


def files(root):
    """Every file of include/xmlfactory and src, relative, in order."""
    for top in (os.path.join("include", "xmlfactory"), "src"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                yield os.path.relpath(os.path.join(folder, name), root)


def check(root, out):
    """Prints every fault and oversized file of the tree at `root`; returns
    the number of faults."""
    parts = read_parts(root)
    faults = 0
    for path in sorted(files(root)):
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = source.read()
        lines = text.count("\n")
        for top, limit in LIMITS:
            if path.startswith(top) and lines > limit:
                print(f"info: {path}: {lines} lines, over {limit}", file=out)
        own = part_of(path, parts)
        if own is None:
            print(f"{path}: belongs to no part of {NOTE}", file=out)
            faults += 1
            continue
        public = path.startswith("include" + os.sep)
        for number, quote, name, switched in includes(text):
            target = resolve(root, path, quote, name)
            if target is None:
                continue  # a system or library header
            close = ">" if quote == "<" else '"'
            where = f"{path}:{number}: #include {quote}{name}{close}"
            if (quote == "<" and target.startswith("src" + os.sep)
                    and not name.startswith("xmlfactory/src/")):
                print(f"{where}: a source of src/ without its prefix "
                      f"xmlfactory/src/", file=out)
                faults += 1
            if public and target.startswith("src" + os.sep):
                if not switched:
                    print(f"{where}: a source of src/ outside the "
                          f"header-only switch", file=out)
                    faults += 1
                continue
            theirs = part_of(target, parts)
            if theirs is not None and theirs[1] > own[1]:
                print(f"{where}: {own[0]} includes {theirs[0]}, a layer "
                      f"above it", file=out)
                faults += 1
    return faults


def line_table(root):
    """Prints each part's files and lines, and its largest file."""
    parts = read_parts(root)
    counts = {name: [] for name, _, _ in parts}
    for path in files(root):
        own = part_of(path, parts)
        with open(os.path.join(root, path), encoding="utf-8") as source:
            counts[own[0] if own else "(no part)"] = counts.get(
                own[0] if own else "(no part)", []) + [
                    (source.read().count("\n"), path)]
    print("| Part | Files | Lines | Largest file |")
    print("|---|---:|---:|---|")
    for name, found in counts.items():
        if found:
            lines, path = max(found)
            print(f"| {name} | {len(found)} | {sum(n for n, _ in found)} | "
                  f"`{os.path.basename(path)}` ({lines}) |")
    every = [n for found in counts.values() for n, _ in found]
    print(f"| all | {len(every)} | {sum(every)} | |")


SELF_TEST_NOTE = """# Note
## Parts and layers
| Part | Rank | Files |
|---|---|---|
| face | 2 | `include/xmlfactory/face.h` |
| build | 1 | `src/build/*` |
| helper | 0 | `src/values/*` `include/xmlfactory/*` |
## Next
| other | 9 | `src/other/*` |
"""

SELF_TEST_FILES = {
    "include/xmlfactory/face.h": "#include <xmlfactory/low.h>\n",
    "include/xmlfactory/low.h": (
        "#include <string>\n#include <xmlfactory/face.h>\n"
        "#ifdef XMLFACTORY_HEADER_ONLY\n"
        "#include <xmlfactory/src/values/low.cpp>\n#endif\n"
        "#ifndef XMLFACTORY_HEADER_ONLY\n"
        "#include <xmlfactory/src/values/low.cpp>\n#endif\n"
        "#ifdef XMLFACTORY_HEADER_ONLY\n#else\n"
        "#include <xmlfactory/src/values/low.cpp>\n#endif\n"),
    "src/values/low.cpp": ('#include "../build/core.h"\n'
                           "#include <xmlfactory/low.h>\n" + "x\n" * 401),
    "src/build/core.h": ("#include <values/low.cpp>\n"
                         "#include <xmlfactory/face.h>\n"),
    "src/other/stray.h": "\n",
}

SELF_TEST_EXPECTED = """\
include/xmlfactory/low.h:2: #include <xmlfactory/face.h>: helper includes face, a layer above it
include/xmlfactory/low.h:7: #include <xmlfactory/src/values/low.cpp>: a source of src/ outside the header-only switch
include/xmlfactory/low.h:11: #include <xmlfactory/src/values/low.cpp>: a source of src/ outside the header-only switch
src/build/core.h:1: #include <values/low.cpp>: a source of src/ without its prefix xmlfactory/src/
src/build/core.h:2: #include <xmlfactory/face.h>: build includes face, a layer above it
src/other/stray.h: belongs to no part of docs/architecture.md
info: src/values/low.cpp: 403 lines, over 400
src/values/low.cpp:1: #include "../build/core.h": helper includes build, a layer above it
"""


def self_test():
    """Runs the check on a small tree with one fault of each kind."""
    with tempfile.TemporaryDirectory() as root:
        contents = dict(SELF_TEST_FILES, **{NOTE: SELF_TEST_NOTE})
        for path, text in contents.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)),
                        exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)

        class Lines:
            text = ""

            def write(self, piece):
                Lines.text += piece

        faults = check(root, Lines())
    if Lines.text != SELF_TEST_EXPECTED or faults != 7:
        print(f"self-test: {faults} faults, printed:\n{Lines.text}"
              f"expected 7:\n{SELF_TEST_EXPECTED}")
        return 1
    print("self-test: every fault found")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) == 3 and sys.argv[1] == "--lines":
        line_table(sys.argv[2])
        return 0
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = check(sys.argv[1], sys.stdout)
    print(f"{faults} includes against the layers" if faults else
          "every include points down the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
