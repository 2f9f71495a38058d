#!/usr/bin/env python3
"""Checks DXF files of the program with ezdxf, an independent reader.

As a test:   test_dxf_ezdxf.py SAMPLES_PROGRAM OUT_FOLDER
    runs the samples program (it writes metafiles and their DXF conversions into OUT_FOLDER),
    reads every metafile with emf2svg-conv when that is installed, and checks every DXF file.
For one file: test_dxf_ezdxf.py --check FILE [--entities LWPOLYLINE=3,TEXT=1] [--layers Graphics,Text]
                                 [--colours 1,7]
Exit code 77 (skipped) when ezdxf is not installed.
"""
import argparse
import collections
import os
import shutil
import subprocess
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed; skipped")
    sys.exit(77)


def check_dxf(path, entities=None, layers=None, colours=None, texts=None):
    """Reads and audits a DXF file; returns a list of problems (empty when all is well).

    entities: {type: count} of the model space (exact); layers: set of the entities' layers
    (exact); colours: set of the entities' colour numbers (exact); texts: list of TEXT strings."""
    problems = []
    with open(path, "rb") as f:
        raw = f.read()
    if b"\n" in raw.replace(b"\r\n", b""):
        problems.append("a line does not end in CR LF")
    doc = ezdxf.readfile(path)
    if doc.dxfversion != "AC1015":
        problems.append("version %s, not AC1015" % doc.dxfversion)
    auditor = doc.audit()
    for error in auditor.errors:
        problems.append("audit error: %s" % error.message)
    for fix in auditor.fixes:
        problems.append("audit fix: %s" % fix.message)
    msp = list(doc.modelspace())
    found = collections.Counter(e.dxftype() for e in msp)
    if entities is not None and dict(found) != entities:
        problems.append("entities %s, expected %s" % (dict(found), entities))
    found_layers = {e.dxf.layer for e in msp}
    if layers is not None and found_layers != set(layers):
        problems.append("layers %s, expected %s" % (sorted(found_layers), sorted(layers)))
    for name in ("Graphics", "Text"):
        if name not in doc.layers:
            problems.append("no layer %s in the layer table" % name)
    found_colours = {e.dxf.color for e in msp}
    if colours is not None and found_colours != set(colours):
        problems.append("colours %s, expected %s" % (sorted(found_colours), sorted(colours)))
    found_texts = [e.dxf.text for e in msp if e.dxftype() == "TEXT"]
    if texts is not None and found_texts != texts:
        problems.append("texts %s, expected %s" % (found_texts, texts))
    for e in msp:
        if e.dxftype() == "TEXT" and e.dxf.layer != "Text":
            problems.append("a text on layer %s" % e.dxf.layer)
        if e.dxftype() != "TEXT" and e.dxf.layer != "Graphics":
            problems.append("a %s on layer %s" % (e.dxftype(), e.dxf.layer))
    return problems


# What the samples program draws (see dxf_samples.cpp).
SAMPLES = {
    "empty.dxf": dict(entities={}, layers=set(), colours=set(), texts=[]),
    "shapes.dxf": dict(
        # rectangle: SOLID + outline; triangle: SOLID + outline; filled circle: ring + CIRCLE;
        # open circle: CIRCLE; two dashed lines; opaque text: SOLID box; two TEXTs.
        entities={"SOLID": 3, "LWPOLYLINE": 5, "CIRCLE": 2, "TEXT": 2},
        layers={"Graphics", "Text"},
        colours={1, 2, 3, 5, 7, 8},
        texts=["Stage 1", "Caf\u00e9 \u20ac"],
    ),
    "sample_drawing.dxf": dict(
        # The program's sample drawing exported as a view exports it: five thin lines of the pen
        # styles, a wide dashed and a wide dash-dot line drawn dash by dash (28 pieces), the
        # outlines of the rectangle, triangle and arrowhead, the filled circle's ring and the
        # arrowed line; fills of the rectangle, triangle and arrowhead; the open circle; three texts.
        entities={"LWPOLYLINE": 38, "SOLID": 3, "CIRCLE": 1, "TEXT": 3},
        layers={"Graphics", "Text"},
        colours={1, 5, 7, 8, 92, 172},
        texts=["HHHHH", "Stage 1", "Link 1/2"],
    ),
}


def run_samples(program, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([program, folder], check=True)
    failures = 0
    emf2svg = shutil.which("emf2svg-conv")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith(".emf") and emf2svg:
            result = subprocess.run([emf2svg, "-i", path, "-o", path[:-4] + ".svg"], capture_output=True, text=True)
            if result.returncode != 0:
                print("%s: emf2svg-conv failed: %s" % (name, result.stderr.strip()))
                failures += 1
    for name, expected in SAMPLES.items():
        problems = check_dxf(os.path.join(folder, name), **expected)
        for p in problems:
            print("%s: %s" % (name, p))
        failures += len(problems)
        if not problems:
            print("%s: read and audited by ezdxf %s without errors or fixes" % (name, ezdxf.__version__))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check")
    parser.add_argument("--entities")
    parser.add_argument("--layers")
    parser.add_argument("--colours")
    parser.add_argument("rest", nargs="*")
    args = parser.parse_args()
    if args.check:
        entities = None
        if args.entities is not None:
            entities = {k: int(v) for k, v in (item.split("=") for item in args.entities.split(",") if item)}
        layers = set(filter(None, args.layers.split(","))) if args.layers is not None else None
        colours = {int(c) for c in args.colours.split(",") if c} if args.colours is not None else None
        problems = check_dxf(args.check, entities, layers, colours)
        for p in problems:
            print(p)
        return 1 if problems else 0
    if len(args.rest) != 2:
        parser.error("expected SAMPLES_PROGRAM OUT_FOLDER or --check FILE")
    return run_samples(*args.rest)


if __name__ == "__main__":
    sys.exit(main())
