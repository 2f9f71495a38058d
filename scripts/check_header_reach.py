#!/usr/bin/env python3
"""Keeps an edit of a model header from rebuilding most of the program.

Reads the build's own dependency records (`ninja -t deps`) of every compiled object and counts the
objects that depend on each watched header; a watched header that more of the objects depend on than
its limit allows (WATCHED) fails the check. The document's header must reach no model header at all: it names the
model's classes by forward declaration (read from the sources, through every quoted include).

Usage: check_header_reach.py SOURCE_ROOT BUILD_DIR [--ninja NINJA] [--deps FILE]
  BUILD_DIR is the build folder or one inside it (the project built as a subproject).
  --deps FILE reads the records from FILE (what `ninja -t deps` prints) instead of the build tree.
Prints each header's count and exits 1 when a header reaches too far.
"""
import argparse
import os
import re
import subprocess
import sys

# Each watched header and the largest share of the compiled objects that may depend on it. The nodes
# are used by a third of the program at most. The network root is what a view or test that reads the
# network includes, which is more than a third today; its limit is below what the umbrella header that
# brought in every collection reached (170 of 330), so that it cannot come back.
WATCHED = {"src/model/nodes.h": (1, 3), "src/model/kelvor_network.h": (1, 2)}
DOCUMENT_HEADER = "src/document/kelvor_doc.h"
MODEL_FOLDER = "src/model/"

RECORD_RE = re.compile(r"^(\S.*?): #deps \d+, deps mtime \d+ \((VALID|STALE)\)$")
MISSING_RE = re.compile(r"^(\S.*?): deps not found$")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def compiled_objects(ninja, build):
    """The objects that the build compiles from C++ sources."""
    out = subprocess.run([ninja, "-C", build, "-t", "targets", "all"], capture_output=True, text=True, check=True)
    return [line.split(": ", 1)[0] for line in out.stdout.splitlines()
            if ": CXX_COMPILER__" in line and line.split(": ", 1)[0].endswith(".o")]


def read_records(text):
    """Each object's dependencies, and the objects that have none recorded (not built yet)."""
    records, missing, current = {}, [], None
    for line in text.splitlines():
        if line.startswith((" ", "\t")):
            if current is not None and line.strip():
                records[current].append(line.strip())
            continue
        current = None
        if m := RECORD_RE.match(line):
            current = m.group(1)
            records[current] = []
        elif m := MISSING_RE.match(line):
            missing.append(m.group(1))
    return records, missing


def source_path(dep, build, root):
    """A dependency as a path in the source tree (None for one outside it)."""
    path = os.path.normpath(dep if os.path.isabs(dep) else os.path.join(build, dep))
    rel = os.path.relpath(path, root)
    return None if rel.startswith("..") else rel.replace(os.sep, "/")


def model_includes(root, header):
    """The model headers that `header` reaches through quoted includes, each with its chain."""
    found, seen = [], set()

    def resolve(name, including):
        for base in (os.path.dirname(including), "src"):
            candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(root, candidate)):
                return candidate
        return None

    def walk(path, chain):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name in INCLUDE_RE.findall(text):
            target = resolve(name, path)
            if target is None or target in seen:
                continue
            seen.add(target)
            if target.startswith(MODEL_FOLDER):
                found.append(chain + [target])
            else:
                walk(target, chain + [target])

    walk(header, [header])
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("build")
    parser.add_argument("--ninja", default="ninja")
    parser.add_argument("--deps")
    args = parser.parse_args()
    root, build = os.path.abspath(args.root), os.path.abspath(args.build)
    # Built as part of a larger project, the Ninja files are those of the top build folder.
    top = build
    while not args.deps and not os.path.isfile(os.path.join(top, "build.ninja")) and os.path.dirname(top) != top:
        top = os.path.dirname(top)
    if os.path.isfile(os.path.join(top, "build.ninja")):
        build = top

    if args.deps:
        with open(args.deps, encoding="utf-8") as f:
            text = f.read()
    else:
        objects = compiled_objects(args.ninja, build)
        text = subprocess.run([args.ninja, "-C", build, "-t", "deps", *objects], capture_output=True, text=True,
                              check=True).stdout
    records, missing = read_records(text)
    failed = False
    if not records:
        print(f"no dependency records in {build}: build the tree first")
        return 1
    if missing:
        print(f"{len(missing)} objects are not built yet and are not counted")

    total = len(records)
    reach = {header: 0 for header in WATCHED}
    for deps in records.values():
        paths = {source_path(dep, build, root) for dep in deps}
        for header in WATCHED:
            reach[header] += header in paths
    for header, (part, whole) in WATCHED.items():
        limit = total * part // whole
        verdict = "ok" if reach[header] <= limit else "TOO MANY"
        failed |= reach[header] > limit
        print(f"{header[4:]}: {reach[header]} of {total} compiled objects depend on it "
              f"(at most {limit}): {verdict}")

    chains = model_includes(root, DOCUMENT_HEADER)
    for chain in chains:
        print(f"{DOCUMENT_HEADER[4:]} includes {chain[-1][4:]} (" + " -> ".join(p[4:] for p in chain) +
              "): name the model's classes by forward declaration instead")
    if not chains:
        print(f"{DOCUMENT_HEADER[4:]} includes no model header")
    return 1 if failed or chains else 0


if __name__ == "__main__":
    sys.exit(main())
