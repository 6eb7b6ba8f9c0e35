#!/usr/bin/env python3
"""Checks that the guide's tables name everything the public headers offer.

Each item of a public header that has a brief ("///") and that a user can
name is found by a small scan of the header: classes, structs, enums and
aliases, the public and protected members of the public classes, free
functions and macros, outside any namespace `detail`. Then:

- a member must be named in the first column of the "Every public call"
  table, in the group that its class heads (a row in bold that names it);
- a free function, a type or a macro must be named anywhere in that table;
- each field of `FactoryOptions` must be a row of the "Options by name"
  table, with its `with...` setter beside it.

Every item missing from its table is printed; the check fails if there is one.

Usage: guide_tables.py GUIDE INCLUDE_DIR
"""
import os
import re
import sys

OPTIONS = "FactoryOptions"
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


def strip_templates(head):
    """`head` without a leading `template <...>`."""
    while head.startswith("template"):
        depth, start = 0, head.index("<")
        for i in range(start, len(head)):
            depth += {"<": 1, ">": -1}.get(head[i], 0)
            if depth == 0:
                break
        head = head[i + 1:].lstrip()
    return head


def declared(head):
    """(kind, name) of the declaration that `head` starts, or None."""
    head = strip_templates(" ".join(head.split()))
    # The export mark of the compiled library is no part of a name.
    head = re.sub(r"\bXMLFACTORY_API\s+", "", head)
    if head.startswith("#define"):
        return "macro", head.split()[1]
    found = re.match(r"(?:class|struct|union|enum class|enum)\s+(\w+)", head)
    if found:
        return "type", found.group(1)
    found = re.match(r"using\s+(\w+)\s*(=|$)", head)
    if found:
        return "type", found.group(1)
    if head.startswith("friend ") and "operator" not in head or \
            head.startswith(("static_assert", "~", "using ")):
        return None
    found = re.search(r"\boperator\s*(\(\)|[^(]+)\(", head)
    if found:
        return "function", "operator" + "".join(found.group(1).split())
    if "~" in head.split("(")[0]:
        return None
    depth = 0
    for i, c in enumerate(head):
        if c == "(" and depth == 0:
            names = IDENTIFIER.findall(head[:i])
            return ("function", names[-1]) if names else None
        depth += {"<": 1, ">": -1}.get(c, 0)
    names = IDENTIFIER.findall(head)
    return ("field", names[-1]) if names else None


def skip_literal(text, i):
    """The index after the comment or literal at `i`, or `i` if none is."""
    if text.startswith("//", i):
        return text.find("\n", i) + 1 or len(text)
    if text.startswith("/*", i):
        return text.index("*/", i) + 2
    if text[i] in "\"'":
        end = i + 1
        while text[end] != text[i]:
            end += 2 if text[end] == "\\" else 1
        return end + 1
    return i


def skip_initializer(text, i):
    """The index of the `;`, `,` or `}` that ends the initializer at `i`."""
    depth = 0
    while i < len(text):
        after = skip_literal(text, i)
        if after != i:
            i = after
            continue
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return i
            depth -= 1
        elif c in ";," and depth == 0:
            return i
        i += 1
    return i


def public_items(path):
    """Yields (scope, kind, name) for each item of the header at `path`.

    `scope` is the enclosing class, or "" at namespace level."""
    text = open(path, encoding="utf-8").read()
    # The parser's namespace, opened for declarations of its classes.
    text = re.sub(r"\bXERCES_CPP_NAMESPACE_(BEGIN|END)\b", "", text)
    # Each scope: ["namespace", name], ["class", name, access], ["enum"] or
    # ["block"] (a function's body, an initializer). What lies in a
    # namespace detail, an enum, a block or a private part is passed over.
    scopes, head, documented, parens, i = [], "", False, 0, 0

    def hidden():
        return any(s == ["namespace", "detail"] or s[0] in ("block", "enum")
                   or s[0] == "class" and s[2] == "private" for s in scopes)

    def item():
        found = declared(head) if documented and head.strip() else None
        if not found or hidden():
            return None
        # A friend operator is called as a free function.
        if strip_templates(head.strip()).startswith("friend"):
            return ("", *found)
        classes = [s[1] for s in scopes if s[0] == "class"]
        return (classes[-1] if classes else "", *found)

    while i < len(text):
        if text.startswith("///", i) and not text.startswith("///<", i):
            documented, head = True, ""
            i = text.find("\n", i) + 1 or len(text)
            continue
        after = skip_literal(text, i)
        if after != i:
            if text[i] in "\"'":
                head += text[i:after]
            i = after
            continue
        c = text[i]
        i += 1
        if c == "#" and not head.strip():
            end = text.find("\n", i)
            head = text[i - 1:end]
            if found := item():
                yield found
            documented, head, i = False, "", end + 1
        elif c in "()":
            parens += 1 if c == "(" else -1
            head += c
        elif parens > 0 or c == "=" and (
                head.count("<") > head.count(">") or
                re.search(r"\boperator\s*\S*$", head)):
            head += c
        elif c == ":" and scopes and scopes[-1][0] == "class" and \
                head.strip() in ("public", "protected", "private"):
            scopes[-1][2] = head.strip()
            documented, head = False, ""
        elif c in ";=" or c == "," and scopes and scopes[-1][0] == "enum":
            if found := item():
                yield found
            if c == "=":
                i = skip_initializer(text, i)
            documented, head = False, ""
        elif c == "{":
            if found := item():
                yield found
            words = strip_templates(" ".join(head.split()))
            kind = re.match(r"(namespace|class|struct|union|enum)\b", words)
            if kind and kind.group(1) == "namespace":
                scopes.append(["namespace", (words.split() + [""])[1]])
            elif kind and kind.group(1) == "enum":
                scopes.append(["enum"])
            elif kind and "(" not in words.split(":")[0]:
                name = declared(head)[1]
                access = "private" if kind.group(1) == "class" else "public"
                scopes.append(["class", name, access])
            else:
                scopes.append(["block"])
            documented, head = False, ""
        elif c == "}":
            scopes.pop()
            documented, head = False, ""
        else:
            head += c


def table(guide, heading):
    """The rows, as lists of cells, of the first table in section `heading`."""
    rows, inside, fenced = [], False, False
    for line in open(guide, encoding="utf-8"):
        if line.startswith("```"):
            fenced = not fenced
        elif fenced:
            continue
        elif line.startswith("#"):
            if inside and rows:
                break
            inside = line.strip("# \n") == heading
        elif inside and line.startswith("|"):
            rows.append([cell.strip() for cell in line.strip()[1:-1]
                         .split("|")])
        elif inside and rows:
            break
    return rows[2:]


def called(cell):
    """The names that the code spans of `cell` start with: `get` of
    `get<T>(id)`, `operator*` of `*`, `operatorbool` of `explicit operator
    bool`."""
    names = set()
    for span in re.findall(r"`([^`]*)`", cell):
        span = re.sub(r"^(explicit|static)\s+", "", span.strip())
        operator = re.match(r"operator\s*(\(\)|[^(]+)", span)
        if operator:
            names.add("operator" + "".join(operator.group(1).split()))
        elif re.fullmatch(r"[^\w\s]+", span):
            names.add("operator" + span)
        elif IDENTIFIER.match(span):
            names.add(IDENTIFIER.match(span).group())
    return names


def heading(cell):
    """The class that a group's row in bold names: `less` of
    `str::less<Char>`."""
    span = re.search(r"`([^`]*)`", cell)
    return IDENTIFIER.findall((span.group(1) if span else cell)
                              .split("<")[0])[-1]


def main():
    guide, include = sys.argv[1:3]
    headers = []
    for folder, subfolders, files in os.walk(os.path.join(include,
                                                          "xmlfactory")):
        subfolders[:] = [s for s in subfolders if s != "detail"]
        headers += [os.path.join(folder, f) for f in files if f.endswith(".h")]
    items, missing = set(), []
    for header in sorted(headers):
        found = set(public_items(header))
        # A header with briefs in which the scan finds nothing was misread.
        if not found and "\n/// " in open(header, encoding="utf-8").read():
            missing.append(f"no public item read in {header}")
        items |= found
    items = sorted(items)
    calls = table(guide, "Strings, and every call")
    options = table(guide, "Options by name")
    groups, group, everywhere = {}, None, set()
    for row in calls:
        if row[0].startswith("**"):
            group = heading(row[0])
            groups.setdefault(group, set())
        elif group is not None:
            groups[group] |= called(row[0])
        for cell in row:
            everywhere |= set(IDENTIFIER.findall(cell)) | called(cell)
    option_rows = {row[0].strip("`"): row[1].strip("`") for row in options}

    by_name = "missing from the guide's table Options by name: "
    every = "missing from the guide's table Every public call: "
    for scope, kind, name in items:
        member = f"{scope}::{name}" if scope else name
        if scope == OPTIONS and kind == "field":
            setter = "with" + name[0].upper() + name[1:]
            if option_rows.get(name) != setter:
                missing.append(f"{by_name}{name} ({setter})")
        elif scope == OPTIONS and kind == "function":
            if name not in option_rows.values():
                missing.append(f"{by_name}setter {name}")
            if name not in groups.get(scope, ()):
                missing.append(every + member)
        elif scope and scope not in groups:
            missing.append(f"{every}{member} (no group for {scope})")
        elif name not in (groups[scope] if scope else everywhere):
            missing.append(every + member)
    for line in missing:
        print(line)
    print(f"{len(items)} public items in {len(headers)} headers; "
          f"{len(missing)} missing from the guide's tables")
    return 1 if missing or not items else 0


if __name__ == "__main__":
    sys.exit(main())
