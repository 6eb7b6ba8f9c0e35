#!/usr/bin/env python3
"""Holds the factory's outcome on every XML 1.0 document of the W3C XML
conformance suite against the suite's catalog, and the content of every
valid document it builds against Python's expat.

Usage: w3c_catalog.py ZIP UNPACK_DIR OUTCOMES_TOOL [--entities]
With --entities, the factory expands internal entities.
Exits 77 (skipped) when ZIP does not exist.
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
import xml.parsers.expat
import zipfile

# The recommendations of XML 1.0 and of namespaces in it; tests of XML 1.1
# and of namespaces 1.1 are left out.
XML10 = {None, "XML1.0", "XML1.0-errata2e", "XML1.0-errata3e",
         "XML1.0-errata4e", "NS1.0", "NS1.0-errata1e"}

# Refusals of our own reader, by design: they may turn any document away.
BY_DESIGN = {
    "entity": "refused by design: entity declaration",
    "external-dtd": "refused by design: external DTD",
    "too-deep": "refused by design: nesting too deep",
}

# Where the parser, Xerces-C 3.2 with namespaces on, does not do what the
# catalog says: test ID -> reason. Nothing else may disagree.
KNOWN = {
    "not-wf-sa-102": "the parser accepts the version number '1.0 ', with a "
                     "space: known parser behaviour",
    "o-p26fail1": "the parser accepts the version number '1.0?': known "
                  "parser behaviour",
    "o-p26fail2": "the parser accepts the version number '1.0^': known "
                  "parser behaviour",
    "rmt-e2e-61": "the parser reads an ASCII document that declares UTF-16 "
                  "by its bytes: known parser behaviour",
    "hst-lhs-007": "the parser lets a UTF-8 byte order mark override a "
                   "declared iso-8859-1: known parser behaviour",
    "rmt-ns10-012": "the parser compares namespace names before it "
                    "normalizes an NMTOKEN attribute, and misses the "
                    "duplicate attribute: known parser behaviour",
    "rmt-ns-e1.0-13c": "the parser accepts an element named with the prefix "
                       "xmlns: known parser behaviour",
}

# Where the parser reads a valid document's content otherwise than expat, in
# documents that only expanding internal entities lets the factory build.
CONTENT_KNOWN_WITH_ENTITIES = {
    "sa02": "the parser does not normalize an attribute of an enumerated "
            "type, ' nonce ', when it does not validate: known parser "
            "behaviour",
}


def load_catalog(root):
    """Returns the catalog's tests as dicts, with "path" the document's."""
    main = open(os.path.join(root, "xmlconf.xml"), encoding="utf-8").read()
    tests = []
    for name in re.findall(r'<!ENTITY\s+\S+\s+SYSTEM\s+"([^"]+)"', main):
        path = os.path.join(root, name)
        text = open(path, "rb").read().decode("utf-8")
        # Some catalogs are fragments: strip the prolog and wrap them.
        text = re.sub(r"<\?xml[^>]*\?>", "", text, count=1)
        text = re.sub(r"<!DOCTYPE[^>\[]*(\[.*?\])?\s*>", "", text, count=1,
                      flags=re.S)
        wrapper = ET.fromstring("<CATALOG>" + text + "</CATALOG>")
        base = os.path.dirname(path)
        for testcases in [wrapper] + wrapper.findall(".//TESTCASES"):
            here = os.path.join(base, testcases.get(
                "{http://www.w3.org/XML/1998/namespace}base", ""))
            for test in testcases.findall("TEST"):
                attributes = dict(test.attrib)
                attributes["path"] = os.path.normpath(
                    os.path.join(here, attributes["URI"]))
                tests.append(attributes)
    return tests


def applies(test):
    """Whether the test is of XML 1.0, fifth edition."""
    edition = test.get("EDITION")
    return (test.get("RECOMMENDATION") in XML10 and
            (edition is None or "5" in edition.split()))


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def expat_content(path):
    """The canonical content of the document in the outcome tool's form, or
    None when expat refuses it: it knows only the names of XML 1.0's fourth
    edition, and some valid documents use those of the fifth."""
    out = []
    parser = xml.parsers.expat.ParserCreate()
    parser.ordered_attributes = True
    parser.SetParamEntityParsing(xml.parsers.expat.XML_PARAM_ENTITY_PARSING_NEVER)
    pending = []

    def flush():
        if pending:
            out.append("'" + escape("".join(pending)))
            pending.clear()

    def start(name, attributes):
        flush()
        out.append("(" + escape(name))
        for i in range(0, len(attributes), 2):
            if attributes[i] == "xmlns" or attributes[i].startswith("xmlns:"):
                continue
            out.append("@" + escape(attributes[i]) + "=" +
                       escape(attributes[i + 1]))

    def end(name):
        flush()
        out.append(")")

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = pending.append
    with open(path, "rb") as document:
        try:
            parser.ParseFile(document)
        except xml.parsers.expat.ExpatError as error:
            return None
    return "".join(out)


def main():
    archive, unpacked, tool = sys.argv[1:4]
    options = sys.argv[4:]
    content_known = (CONTENT_KNOWN_WITH_ENTITIES if "--entities" in options
                     else {})
    if not os.path.exists(archive):
        print(f"skipped: {archive} is not there")
        return 77
    root = os.path.join(unpacked, "xmlconf")
    if not os.path.exists(os.path.join(root, "xmlconf.xml")):
        with zipfile.ZipFile(archive) as zipped:
            zipped.extractall(unpacked)
    tests = [test for test in load_catalog(root) if applies(test)]
    paths = "".join(test["path"] + "\n" for test in tests)
    result = subprocess.run([tool] + options, input=paths.encode(),
                            capture_output=True, check=True)
    outcomes = {}
    for line in result.stdout.decode("utf-8").splitlines():
        path, kind, detail = line.split("\t", 2)
        outcomes[path] = (kind, detail)

    figures = {"agreeing": 0, "by design": 0, "known": 0, "compared": 0,
               "unreadable": 0, "valid turned away": 0}
    problems = []
    seen_known = set()
    for test in tests:
        ident, kind_expected = test["ID"], test["TYPE"]
        kind, detail = outcomes[test["path"]]
        if kind in BY_DESIGN:
            figures["by design"] += 1
            if kind_expected == "valid":
                figures["valid turned away"] += 1
            continue
        if kind_expected in ("valid", "invalid"):
            agrees = kind == "built"
        elif kind_expected == "not-wf":
            agrees = kind == "parse"
        else:
            agrees = kind in ("built", "parse")
        if not agrees and test.get("NAMESPACE") == "no" and kind == "parse":
            figures["by design"] += 1
            continue
        if ident in KNOWN:
            seen_known.add(ident)
            if agrees:
                problems.append(f"{ident}: listed as known, but agrees now")
            figures["known"] += 1
            continue
        if not agrees:
            problems.append(f"{ident} ({kind_expected}, {test['path']}): "
                            f"{kind}: {detail}")
            continue
        figures["agreeing"] += 1
        if kind == "built" and kind_expected == "valid":
            expected = expat_content(test["path"])
            if expected is None:
                figures["unreadable"] += 1
                continue
            figures["compared"] += 1
            if ident in content_known:
                seen_known.add(ident)
                if expected == detail:
                    problems.append(f"{ident}: listed as known, but its "
                                    "content agrees now")
                figures["compared"] -= 1
                figures["known"] += 1
                continue
            if expected != detail:
                problems.append(f"{ident}: content differs\n  factory: "
                                f"{detail}\n  expat:   {expected}")
    for ident in sorted((set(KNOWN) | set(content_known)) - seen_known):
        problems.append(f"{ident}: listed as known, but not in the suite")
    for problem in problems:
        print(problem)
    print(f"{len(tests)} documents: {figures['agreeing']} agreeing with the "
          f"catalog, {figures['known']} known parser disagreements, "
          f"{figures['by design']} refused by design "
          f"({figures['valid turned away']} of them valid), "
          f"{figures['compared']} valid documents' content equal to expat's, "
          f"{figures['unreadable']} valid documents that expat cannot read"
          if not problems else f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
