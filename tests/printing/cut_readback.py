#!/usr/bin/env python3
# The cut files of tunewerk --cut read back by readers of their own: the DXF
# by ezdxf, the SVG by Python's XML parser. Every hole must lie at its track
# and columns to within 0.01 mm, in the cut layer (red in the SVG); the folds
# in FOLD (blue), the texts in TEXT.
# Usage: cut_readback.py TUNEWERK_BINARY
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

try:
    import ezdxf
except ImportError:
    sys.exit("cut_readback: python3-ezdxf is not installed (make test-deps installs it)")

TOLERANCE = 0.01
LEAD = 30.0

# Five keys (four notes and a control), each on its own hole of a keyplate
# of five; a column of music is one byte, bit t - 1 for track t.
def organ():
    r = bytearray(360)
    name = b"Five keys"
    r[0] = len(name)
    r[1:1 + len(name)] = name
    r[21] = 0x0F
    r[21 + 18] = 0x01
    r[45] = ord("0")
    for at, v in ((46, 5), (48, 50), (50, 20), (335, 2), (337, 3)):
        r[at] = v & 0xFF
        r[at + 1] = v >> 8
    for at, s in ((52, b"X,"), (73, b"3,")):
        r[at] = len(s)
        r[at + 1:at + 1 + len(s)] = s
    for k in range(1, 6):
        r[94 + 2 * (k - 1)] = k
    r[334] = ord("A")
    return bytes(r)

FIRST, PITCH, HOLE, COLUMN, MAX_SLOT, BRIDGE, PAGE = 7.0, 4.0, 2.5, 1.5, 20.0, 2.0, 100.0
PROFILE = f"""; a book for the test
[book]
first-track = {FIRST}
track-pitch = {PITCH}
hole-width = {HOLE}
column-length = {COLUMN}
max-slot = {MAX_SLOT}
bridge = {BRIDGE}
page-length = {PAGE}
"""

# Track: the columns (0 to 95) that have its hole.
ON = {
    1: range(0, 30),      # 45 mm: two bridges
    2: range(40, 56),     # across the bar line, 24 mm: one bridge
    3: range(44, 52),     # across the bar line, whole
    4: [10, 12, 13],
    5: range(60, 71),
}

def tune():
    f = bytearray(385)
    title = b"Readback"
    f[0] = len(title)
    f[1:1 + len(title)] = title
    for i in range(320):
        f[62 + i] = 7
    f[382] = 1
    columns = bytearray(96)
    for t, cols in ON.items():
        for j in cols:
            columns[j] |= 1 << (t - 1)
    return bytes(f + columns)

def expected_holes():
    holes = []
    for t, cols in ON.items():
        cols = sorted(cols)
        runs, start = [], cols[0]
        for a, b in zip(cols, cols[1:] + [None]):
            if b != a + 1:
                runs.append((start, a + 1))
                start = b
        y = FIRST + (t - 1) * PITCH
        for first, end in runs:
            length = (end - first) * COLUMN
            n = 0
            while (length - n * BRIDGE) / (n + 1) > MAX_SLOT + 1e-9:
                n += 1
            piece = (length - n * BRIDGE) / (n + 1)
            for k in range(n + 1):
                x0 = LEAD + first * COLUMN + k * (piece + BRIDGE)
                holes.append((x0, y - HOLE / 2, x0 + piece, y + HOLE / 2))
    return sorted(holes)

def same_boxes(got, want, what):
    got = sorted(got)
    if len(got) != len(want):
        sys.exit(f"{what}: {len(got)} holes, not {len(want)}")
    for g, w in zip(got, want):
        if any(abs(a - b) > TOLERANCE for a, b in zip(g, w)):
            sys.exit(f"{what}: a hole at {g}, not at {w}")

def box(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))

def check_dxf(path, want, width):
    doc = ezdxf.readfile(path)
    if doc.header.get("$INSUNITS") != 4:
        sys.exit("the DXF is not in millimetres")
    layers = {layer.dxf.name for layer in doc.layers}
    if not {"CUT", "FOLD", "TEXT"} <= layers:
        sys.exit(f"the DXF lacks a layer: {layers}")
    msp = doc.modelspace()
    _, _, _, height = None, None, None, doc.header.get("$EXTMAX")[1]
    holes, folds, texts = [], [], []
    for e in msp:
        if e.dxftype() == "LWPOLYLINE":
            pts = [(x, height - y) for x, y, *_ in e.get_points()]
            b = box(pts)
            if e.dxf.layer == "CUT" and e.closed and b[3] - b[1] < width - 1:
                holes.append(b)
            elif e.dxf.layer == "FOLD":
                folds.append(b[0])
            elif e.dxf.layer not in ("CUT", "TEXT"):
                sys.exit(f"a polyline in layer {e.dxf.layer}")
        elif e.dxftype() == "TEXT":
            if e.dxf.layer != "TEXT":
                sys.exit(f"a text in layer {e.dxf.layer}")
            texts.append(e.dxf.text)
    same_boxes(holes, want, "DXF")
    if sorted(folds) != [PAGE]:  # 30 mm of lead and 144 mm of music on two pages
        sys.exit(f"DXF folds at {folds}")
    for t in ("Readback", "1 F7", "4 D7", "5 Control 1", "2"):
        if t not in texts:
            sys.exit(f"the DXF has no text {t!r}: {texts}")

NUMBER = r"-?\d+(?:\.\d+)?"

def check_svg(path, want, width):
    root = ET.parse(path).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    if not root.get("width", "").endswith("mm"):
        sys.exit("the SVG is not sized in millimetres")
    view = [float(v) for v in root.get("viewBox").split()]
    if abs(view[2] - float(root.get("width")[:-2])) > TOLERANCE:
        sys.exit("the SVG's user unit is not a millimetre")
    holes, folds = [], []
    defs = {id(e) for d in root.iter(ns + "defs") for e in d.iter()}
    for e in root.iter(ns + "path"):
        if id(e) in defs:
            continue
        style = e.get("style", "")
        numbers = [float(n) for n in re.findall(NUMBER, e.get("d", ""))]
        pts = list(zip(numbers[0::2], numbers[1::2]))
        b = box(pts)
        if "stroke:rgb(100%,0%,0%)" in style:
            if b[3] - b[1] < width - 1:
                holes.append(b)
        elif "stroke:rgb(0%,0%,100%)" in style:
            folds.append(b[0])
    same_boxes(holes, want, "SVG")
    if sorted(folds) != [PAGE]:  # 30 mm of lead and 144 mm of music on two pages
        sys.exit(f"SVG folds at {folds}")

def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        for name, data in (("TUNEWERK.CON", organ()), ("TUNE.exp", tune()),
                           ("TUNEWERK.INI", PROFILE.encode())):
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        run = subprocess.run([binary, "--cut", "TUNE", "--svg", "BOOK.svg", "--dxf", "BOOK.dxf"],
                             cwd=work, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"--cut ended with {run.returncode}: {run.stderr}")
        want = expected_holes()
        width = 2 * FIRST + 4 * PITCH
        check_dxf(os.path.join(work, "BOOK.dxf"), want, width)
        check_svg(os.path.join(work, "BOOK.svg"), want, width)

        # Rounded ends: each hole's ends are arcs (bulges) in the DXF.
        with open(os.path.join(work, "TUNEWERK.INI"), "a") as f:
            f.write("hole-shape = rounded\n")
        run = subprocess.run([binary, "--cut", "TUNE", "--dxf", "ROUND.dxf"], cwd=work,
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"--cut (rounded) ended with {run.returncode}: {run.stderr}")
        doc = ezdxf.readfile(os.path.join(work, "ROUND.dxf"))
        for e in doc.modelspace().query("LWPOLYLINE[layer=='CUT']"):
            b = box([(x, y) for x, y, *_ in e.get_points()])
            if b[3] - b[1] >= width - 1:
                continue
            bulges = [p[4] for p in e.get_points()]
            if sum(1 for v in bulges if abs(v) > 0.4) != 4:
                sys.exit(f"a rounded hole without its four quarter arcs: {bulges}")
    print("cut files read back: every hole in place")

main()
