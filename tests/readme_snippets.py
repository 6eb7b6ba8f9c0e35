#!/usr/bin/env python3
"""Builds the C++ snippets of a Markdown file, as a reader would use them.

The ```cpp blocks of each section (a heading and what follows it up to the
next heading) are joined, in order, into one translation unit, which must
compile with strict warnings as errors. A unit with a main function is also
linked and run, and what it prints must equal the ```text block that follows
the block holding main. It runs in WORK_DIR, where it may write files.

Each FLAG after WORK_DIR is given to the compiler too: a -D or -I flag on
every command, any other (the library to link) where a unit is linked.

Usage: readme_snippets.py MARKDOWN INCLUDE_DIR COMPILER WORK_DIR [FLAG...]
"""
import concurrent.futures
import os
import subprocess
import sys

STRICT = ["-std=c++17", "-Wall", "-Wextra", "-Wpedantic", "-Wshadow",
          "-Wconversion", "-Wsign-conversion", "-Werror"]


def sections(path):
    """Yields (heading, [(language, text)]) for each section of `path`."""
    heading, blocks, fence, body = "(top)", [], None, []
    with open(path, encoding="utf-8") as markdown:
        for line in markdown:
            if fence is not None:
                if line.rstrip() == "```":
                    blocks.append((fence, "".join(body)))
                    fence = None
                else:
                    body.append(line)
            elif line.startswith("```"):
                fence, body = line[3:].strip(), []
            elif line.startswith("#"):
                yield heading, blocks
                heading, blocks = line.strip("# \n"), []
    yield heading, blocks


def check(number, heading, blocks, include, compiler, work, flags):
    """Builds, and runs where it can, the snippets of one section."""
    code, expected = [], None
    for index, (language, text) in enumerate(blocks):
        if language != "cpp":
            continue
        code.append(text)
        if "int main(" in text:
            following = blocks[index + 1] if index + 1 < len(blocks) else None
            if following is None or following[0] != "text":
                return f"{heading}: main without a ```text block after it"
            expected = following[1]
    source = os.path.join(work, f"section{number}.cpp")
    with open(source, "w", encoding="utf-8") as unit:
        unit.write("\n".join(code))
    program = os.path.join(work, f"section{number}")
    compiling = [flag for flag in flags if flag[:2] in ("-D", "-I")]
    linking = [flag for flag in flags if flag not in compiling]
    command = [compiler, *STRICT, "-I", include, *compiling, source]
    command += ["-o", program, *linking, "-lxerces-c"] \
        if expected is not None else ["-fsyntax-only"]
    built = subprocess.run(command, capture_output=True, text=True)
    if built.returncode != 0:
        return f"{heading}: does not compile\n{built.stderr}"
    if expected is None:
        return None
    ran = subprocess.run([program], capture_output=True, text=True,
                         timeout=60, cwd=work)
    if ran.returncode != 0 or ran.stdout != expected:
        return (f"{heading}: printed (status {ran.returncode})\n{ran.stdout}"
                f"{ran.stderr}expected\n{expected}")
    return None


def main():
    markdown, include, compiler, work = sys.argv[1:5]
    flags = sys.argv[5:]
    os.makedirs(work, exist_ok=True)
    found = [(heading, blocks) for heading, blocks in sections(markdown)
             if any(language == "cpp" for language, _ in blocks)]
    if not found:
        print(f"no C++ snippets in {markdown}")
        return 1
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        results = list(pool.map(
            lambda item: check(item[0], *item[1], include, compiler, work,
                               flags),
            enumerate(found)))
    failures = [result for result in results if result is not None]
    for failure in failures:
        print(failure)
    runs = sum("int main(" in text for _, blocks in found
               for language, text in blocks if language == "cpp")
    print(f"{len(found)} sections of snippets built, {runs} run; "
          f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
