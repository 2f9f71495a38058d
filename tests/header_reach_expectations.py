#!/usr/bin/env python3
"""Runs scripts/check_header_reach.py on the small trees in tests/data/header_reach: in `tangled` a
model header that two of three objects depend on and a document header that reaches a model header
through another document header fail the check; in `tidy` nothing does."""
import os
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
check = os.path.join(root, "scripts", "check_header_reach.py")
fixtures = os.path.join(root, "tests", "data", "header_reach")


def run(name):
    tree = os.path.join(fixtures, name)
    build = os.path.join(tree, "build")
    return subprocess.run([sys.executable, check, tree, build, "--deps", os.path.join(build, "deps.txt")],
                          capture_output=True, text=True)


faults = []
tangled = run("tangled")
for line in ("1 objects are not built yet and are not counted",
             "model/nodes.h: 2 of 3 compiled objects depend on it (at most 1): TOO MANY",
             "model/kelvor_network.h: 1 of 3 compiled objects depend on it (at most 1): ok",
             "document/kelvor_doc.h includes model/kelvor_network.h (document/kelvor_doc.h -> "
             "document/kelvor_doc_data.h -> model/kelvor_network.h)"):
    if line not in tangled.stdout:
        faults.append(f"tangled tree: expected {line!r}")
if tangled.returncode != 1:
    faults.append(f"tangled tree: expected exit status 1, got {tangled.returncode}")
tidy = run("tidy")
if tidy.returncode != 0 or "document/kelvor_doc.h includes no model header" not in tidy.stdout:
    faults.append(f"tidy tree: expected a pass, got exit status {tidy.returncode}")
if faults:
    print("\n".join(faults) + f"\n--- tangled:\n{tangled.stdout}{tangled.stderr}--- tidy:\n{tidy.stdout}{tidy.stderr}")
    sys.exit(1)
print("The header reach check finds a header that reaches too far and passes a tidy tree")
