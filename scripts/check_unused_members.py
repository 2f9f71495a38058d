#!/usr/bin/env python3
"""Finds member functions of src/ classes that nothing refers to.

A member function declared or defined in a class of a header under src/ is unused when its name
appears nowhere in src/, tests/, bench/ or tools/ but in its own declarations and in the
definitions `Class::Name(` of that class. Comments do not count as a use; text in string literals
does (Qt reaches some members by name). Overrides, constructors, destructors, operators and the
names the language calls without writing them (begin, end, ...) are never reported: they are
reached through their base or the language.

Usage: check_unused_members.py ROOT   Prints each unused member as "path:line: Class::Name" and
exits 1 when there is one. A member kept on purpose carries "// kept:" and the reason on its line.
"""
import os
import re
import sys
from collections import Counter

SCANNED = ("src", "tests", "bench", "tools")
KEPT = "// kept:"
EXTENSIONS = (".h", ".cpp", ".cxx", ".hpp")
# Names the language or the standard library calls without their being written.
PROTOCOL = {
    "begin", "end", "cbegin", "cend", "rbegin", "rend", "size", "empty", "data", "get", "swap", "hash",
    "value_type", "operator", "main", "TearDown", "SetUp", "SetUpTestSuite", "TearDownTestSuite",
    "initTestCase", "cleanupTestCase", "init", "cleanup", "qt_metacall", "qt_metacast", "metaObject",
}

COMMENT_RE = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
IDENT_RE = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
CLASS_RE = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)"
                      r"(?:\s+final)?\s*(?::[^;{]*)?\{")
# A member function: its name followed by its parameters, at the start of a declaration.
MEMBER_RE = re.compile(
    r"^\s*(?:\[\[[^\]]*\]\]\s*)*(?:(?:static|virtual|inline|constexpr|explicit|friend|const|unsigned|signed)\s+)*"
    r"(?:[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]+)?(~?[A-Za-z_]\w*)\s*\(")


def pasted_names(text):
    """The names a macro makes by pasting (`Validate##Name`), for each of its uses in the text."""
    names = []
    for macro, params, body in re.findall(r"#define\s+(\w+)\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*)", text):
        params = [p.strip() for p in params.split(",")]
        pastes = re.findall(r"(\w*)##(\w+)", body)
        if not pastes:
            continue
        for args in re.findall(r"\b" + macro + r"\(([^()]*)\)", text):
            values = dict(zip(params, (a.strip() for a in args.split(","))))
            for prefix, param in pastes:
                if param in values:
                    names.append(prefix + values[param])
    return names


def strip_comments(text):
    # Keeps the line count, so that line numbers stay true.
    return COMMENT_RE.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def source_files(root):
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in ("data", "corpus")]
            for name in files:
                if name.endswith(EXTENSIONS):
                    yield os.path.join(folder, name)


QUALIFIED_RE = re.compile(r"""\b([A-Za-z_]\w*)::(~?[A-Za-z_]\w*)\s*\(|[{}]|\bnamespace\b[^;{]*\{"""
                          r"""|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])+'""")


def definitions_in(text):
    """(class, name) of each out-of-line definition `Class::Name(`: one outside every function body
    and class, with only namespaces around it (a call `Class::Name(` stands inside a body)."""
    found = []
    kinds = []  # the open braces: True for a namespace's
    for match in QUALIFIED_RE.finditer(text):
        token = match.group(0)
        if token.startswith(('"', "'")):
            continue
        if token == "{":
            kinds.append(False)
        elif token == "}":
            if kinds:
                kinds.pop()
        elif token.startswith("namespace"):
            kinds.append(True)
        elif all(kinds):
            found.append((match.group(1), match.group(2)))
    return found


def members_of(path, text):
    """(class, name, line number, line) of each member function declared in a class of the header."""
    stack = []  # (class name or None, depth at which it opened)
    depth = 0
    found = []
    lines = text.split("\n")
    pending_class = None
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        match = CLASS_RE.match(line)
        if match and not stripped.endswith(";"):
            pending_class = match.group(2)
        current = stack[-1][0] if stack else None
        # Declarations sit directly in the class body (depth one deeper than the class opened).
        if current and stack[-1][1] == depth - 1 and not stripped.startswith(("return", "#", "Q_", "using ")):
            member = MEMBER_RE.match(line)
            if member:
                name = member.group(1)
                if (name != current and not name.startswith("~") and name not in PROTOCOL
                        and not re.search(r"\boverride\b|\bfinal\b|=\s*delete|=\s*default|\bfriend\b", line)
                        and not re.match(r"^\s*(?:virtual\s+)?.*\boperator\b", line)
                        and not name.isupper() and not name.startswith("Q_")):
                    found.append((current, name, number, line))
        for char in line:
            if char == "{":
                depth += 1
                if pending_class:
                    stack.append((pending_class, depth - 1))
                    pending_class = None
                else:
                    stack.append((None, depth - 1))
            elif char == "}":
                depth -= 1
                if stack:
                    stack.pop()
        if pending_class and stripped.endswith(";"):
            pending_class = None
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    texts = {}
    raw_lines = {}
    for path in source_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        raw_lines[path] = raw.split("\n")
        texts[path] = strip_comments(raw)
    counts = Counter()
    for text in texts.values():
        counts.update(IDENT_RE.findall(text))
        counts.update(pasted_names(text))

    declared = {}  # (class, name) -> [(path, line)]
    for path, text in texts.items():
        if path.endswith(".h") and os.sep + "src" + os.sep in path:
            raw = raw_lines[path]
            for cls, name, number, line in members_of(path, text):
                if KEPT in raw[number - 1]:
                    continue
                declared.setdefault((cls, name), []).append((path, number, line))

    definitions = Counter()
    for text in texts.values():
        for cls, name in definitions_in(text):
            definitions[(cls, name)] += 1

    # A name two classes declare is used by a call of either: their declarations and definitions are
    # not uses, the rest are uses of the name.
    own_mentions = {key: sum(IDENT_RE.findall(line).count(key[1]) for (_, _, line) in places)
                    for key, places in declared.items()}
    name_mentions = Counter()
    name_definitions = Counter()
    for (cls, name), mentions in own_mentions.items():
        name_mentions[name] += mentions
        name_definitions[name] += definitions[(cls, name)]
    unused = []
    for (cls, name), places in sorted(declared.items()):
        uses = counts[name] - name_mentions[name] - name_definitions[name]
        if uses <= 0:
            path, number, _ = places[0]
            unused.append(f"{os.path.relpath(path, root)}:{number}: {cls}::{name}")
    for entry in unused:
        print(entry)
    if unused:
        print(f"{len(unused)} member functions are referred to nowhere: remove them, or mark one kept on purpose "
              f"with '// kept:' and the reason on its line.", file=sys.stderr)
        return 1
    print("No unused member functions.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
