#!/usr/bin/env python3
"""Runs scripts/check_unused_members.py on the small tree tests/data/unused_members and checks that it
reports exactly the members nothing refers to there."""
import os
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
check = os.path.join(root, "scripts", "check_unused_members.py")
fixture = os.path.join(root, "tests", "data", "unused_members")
run = subprocess.run([sys.executable, check, fixture], capture_output=True, text=True)
reported = sorted(line.split(": ", 1)[1] for line in run.stdout.splitlines() if ": " in line)
expected = ["Shape::Helper", "Shape::Spare", "Shape::Unused"]
if run.returncode != 1 or reported != expected:
    print(f"expected {expected} and exit status 1, got {reported} and {run.returncode}\n{run.stdout}{run.stderr}")
    sys.exit(1)
print("The unused member check reports what nothing refers to and nothing else")
