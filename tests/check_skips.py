#!/usr/bin/env python3
"""Fails when a test was skipped for a reason that tests/allowed-skips.txt does not list.

    check_skips.py RESULTS.xml [ALLOWED]

RESULTS.xml is what `ctest --output-junit` wrote, with the whole output of the tests that passed
(`--test-output-size-passed`). Skips are found three ways: a GoogleTest test that called
GTEST_SKIP ("[  SKIPPED ]", whether CTest ran it alone or in a whole program), a Qt Test function
that called QSKIP (its program passes), and any other CTest test that did not run (a skip exit
code: its last line of output is the reason). Each is named "TEST: REASON" and must match a line
of ALLOWED (shell patterns; '#' starts a comment). Prints the skips that are not listed and exits
with 1 when there is one; prints nothing when nothing was skipped.
"""
import fnmatch
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

GTEST_SKIP = re.compile(r"^\[ RUN      \] (\S+)\n(.*?)^\[  SKIPPED \] \1 \(", re.M | re.S)
QT_SKIP = re.compile(r"^SKIP   : (\S+?)\((.*?)\) (.*)$", re.M)


def gtest_reason(block):
    """The message of a GTEST_SKIP: the lines after "file:line: Skipped"."""
    text = block.split(": Skipped\n", 1)[-1]
    return " ".join(line.strip() for line in text.strip().splitlines() if line.strip())


def skips_of(case):
    """(name, reason) of every skip in one CTest test."""
    output = case.findtext("system-out") or ""
    found = []
    for match in GTEST_SKIP.finditer(output):
        found.append((match.group(1), gtest_reason(match.group(2))))
    for match in QT_SKIP.finditer(output):
        name = match.group(1) + (f"({match.group(2)})" if match.group(2) else "")
        found.append((name, match.group(3).strip()))
    if not found and case.get("status") in ("notrun", "disabled"):
        lines = [line.strip() for line in output.splitlines() if line.strip()]
        found.append((case.get("name"), lines[-1] if lines else "(no output)"))
    return found


def read_allowed(path):
    patterns = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as listed:
            for line in listed:
                line = line.split("#", 1)[0].strip()
                if line:
                    name, _, reason = line.partition(": ")
                    patterns.append((name.strip(), reason.strip()))
    return patterns


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    allowed_path = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(__file__), "allowed-skips.txt")
    allowed = read_allowed(allowed_path)
    skips = []
    for case in ElementTree.parse(sys.argv[1]).getroot().iter("testcase"):
        skips.extend(skips_of(case))
    unlisted = [(name, reason) for name, reason in skips
                if not any(fnmatch.fnmatchcase(name, n) and fnmatch.fnmatchcase(reason, r) for n, r in allowed)]
    for name, reason in unlisted:
        print(f"check_skips: {name} was skipped ({reason}), a reason {os.path.basename(allowed_path)} does not list")
    if unlisted:
        print(f"check_skips: {len(unlisted)} of {len(skips)} skipped tests without a listed reason")
        return 1
    if skips:
        print(f"check_skips: {len(skips)} skipped test(s), each for a listed reason")
    return 0


if __name__ == "__main__":
    sys.exit(main())
