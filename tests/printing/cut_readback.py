#!/usr/bin/env python3
# The cut files of tunewerk --cut read back by readers of their own: the DXF
# by ezdxf, the SVG by Python's XML parser. Every hole must lie at its track
# and columns to within 0.01 mm, in the cut layer (red in the SVG); the folds
# in FOLD (blue), the texts in TEXT, a ring in MARKS where the fold crosses a
# hole. Round punch marks keep the least gap
# between them and the bridges; no letter of the SVG lies on a hole, and the
# track names keep off the title.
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

from cut_boxes import TOLERANCE, box, same_boxes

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
MIN_GAP = 2.0  # the default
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

def tune(on=None):
    on = ON if on is None else on
    f = bytearray(385)
    title = b"Readback"
    f[0] = len(title)
    f[1:1 + len(title)] = title
    for i in range(320):
        f[62 + i] = 7
    f[382] = 1
    columns = bytearray(96)
    for t, cols in on.items():
        for j in cols:
            columns[j] |= 1 << (t - 1)
    return bytes(f + columns)

# Every slot as its pieces between bridges: (track, x0, x1) in the drawing.
def expected_pieces(on):
    pieces = []
    for t, cols in on.items():
        cols = sorted(cols)
        runs, start = [], cols[0]
        for a, b in zip(cols, cols[1:] + [None]):
            if b != a + 1:
                runs.append((start, a + 1))
                start = b
        for first, end in runs:
            length = (end - first) * COLUMN
            n = 0
            while (length - n * BRIDGE) / (n + 1) > MAX_SLOT + 1e-9:
                n += 1
            piece = (length - n * BRIDGE) / (n + 1)
            for k in range(n + 1):
                x0 = LEAD + first * COLUMN + k * (piece + BRIDGE)
                pieces.append((t, x0, x0 + piece))
    return pieces

def track_y(t):
    return FIRST + (t - 1) * PITCH

def expected_holes():
    return sorted((x0, track_y(t) - HOLE / 2, x1, track_y(t) + HOLE / 2)
                  for t, x0, x1 in expected_pieces(ON))

# Round marks of the hole's width, as boxes: a piece shorter than a mark has
# one in its middle; a longer one as many as leave MIN_GAP between each two,
# the first at its start and the last at its end.
def expected_marks(on):
    marks = []
    for t, x0, x1 in expected_pieces(on):
        length = x1 - x0
        if length < HOLE:
            middles = [(x0 + x1) / 2]
        else:
            n = 1
            while (n + 1) * HOLE + n * MIN_GAP <= length + 1e-9:
                n += 1
            step = (length - HOLE) / (n - 1) if n > 1 else 0
            middles = [x0 + HOLE / 2 + k * step for k in range(n)]
        r, y = HOLE / 2, track_y(t)
        marks += [(m - r, y - r, m + r, y + r) for m in middles]
    return sorted(marks)

def check_dxf(path, want, width):
    doc = ezdxf.readfile(path)
    if doc.header.get("$INSUNITS") != 4:
        sys.exit("the DXF is not in millimetres")
    layers = {layer.dxf.name for layer in doc.layers}
    if not {"CUT", "FOLD", "TEXT", "MARKS"} <= layers:
        sys.exit(f"the DXF lacks a layer: {layers}")
    msp = doc.modelspace()
    _, _, _, height = None, None, None, doc.header.get("$EXTMAX")[1]
    holes, folds, texts, marks = [], [], [], []
    for e in msp:
        if e.dxftype() == "LWPOLYLINE":
            pts = [(x, height - y) for x, y, *_ in e.get_points()]
            b = box(pts)
            if e.dxf.layer == "CUT" and e.closed and b[3] - b[1] < width - 1:
                holes.append(b)
            elif e.dxf.layer == "FOLD":
                folds.append(b[0])
            elif e.dxf.layer == "MARKS":
                # half a ring on one side of a fold, from the fold and back to it
                marks.append((round(pts[0][0], 6), round((b[1] + b[3]) / 2, 6)))
            elif e.dxf.layer not in ("CUT", "TEXT"):
                sys.exit(f"a polyline in layer {e.dxf.layer}")
        elif e.dxftype() == "TEXT":
            if e.dxf.layer != "TEXT":
                sys.exit(f"a text in layer {e.dxf.layer}")
            texts.append(e.dxf.text)
    same_boxes(holes, want, "DXF")
    if sorted(folds) != [PAGE]:  # 30 mm of lead and 144 mm of music on two pages
        sys.exit(f"DXF folds at {folds}")
    # Where the fold runs through a hole, a ring of two halves around it.
    crossing = sorted({(PAGE, track_y(t)) for t, x0, x1 in expected_pieces(ON) if x0 < PAGE < x1})
    if sorted(marks) != sorted(crossing * 2) or not crossing:
        sys.exit(f"DXF fold marks at {sorted(marks)}, not {crossing}")
    for t in ("Readback", "1 F7", "4 D7", "5 Control 1", "2"):
        if t not in texts:
            sys.exit(f"the DXF has no text {t!r}: {texts}")

NUMBER = r"-?\d+(?:\.\d+)?"

def svg_glyphs(root, ns):
    # cairo draws letters as symbols of outlines placed by <use>, each
    # text in a group of its own: the boxes of each text's letters.
    link = "{http://www.w3.org/1999/xlink}href"
    outlines = {}
    for d in root.iter(ns + "defs"):
        for symbol in d.iter(ns + "symbol"):
            numbers = [float(n) for p in symbol.iter(ns + "path")
                       for n in re.findall(NUMBER, p.get("d", ""))]
            if numbers:
                outlines["#" + symbol.get("id")] = box(list(zip(numbers[0::2], numbers[1::2])))
    texts = []
    for g in root.iter(ns + "g"):
        letters = []
        for u in g.findall(ns + "use"):
            b = outlines.get(u.get(link))
            if b:
                x, y = float(u.get("x", 0)), float(u.get("y", 0))
                letters.append((b[0] + x, b[1] + y, b[2] + x, b[3] + y))
        if letters:
            texts.append(letters)
    return texts

# A circle drawn as arcs of Bezier curves: its box from the points on it
# (the first, and the end of every curve), whose middle is the centre.
def circle_box(d):
    on = []
    for command, args in re.findall(r"([MC])([^MCLZ]*)", d):
        numbers = [float(n) for n in re.findall(NUMBER, args)]
        on.append((numbers[-2], numbers[-1]))
    xs, ys = [p[0] for p in on], [p[1] for p in on]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    r = max(math.hypot(x - cx, y - cy) for x, y in on)
    return (cx - r, cy - r, cx + r, cy + r)

def overlap(a, b):
    return a[0] < b[2] and a[2] > b[0] and a[1] < b[3] and a[3] > b[1]

def check_svg(path, want, width, texts=None):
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
        if "C" in e.get("d", ""):
            b = circle_box(e.get("d"))
        if "stroke:rgb(100%,0%,0%)" in style:
            if b[3] - b[1] < width - 1:
                holes.append(b)
        elif "stroke:rgb(0%,0%,100%)" in style:
            folds.append(b[0])
    same_boxes(holes, want, "SVG")
    if sorted(folds) != [PAGE]:  # 30 mm of lead and 144 mm of music on two pages
        sys.exit(f"SVG folds at {folds}")
    glyphs = svg_glyphs(root, ns)
    if texts is not None and len(glyphs) != texts:
        sys.exit(f"the SVG has {len(glyphs)} texts, not {texts}")
    for letters in glyphs:
        for letter in letters:
            for hole in holes:
                if overlap(letter, hole):
                    sys.exit(f"a letter at {letter} lies on the hole at {hole}")
    # The first text is the title, up the lead; the names keep off it.
    title = glyphs[0]
    for letters in glyphs[1:]:
        for letter in letters:
            if any(overlap(letter, t) for t in title):
                sys.exit(f"a letter at {letter} lies on the title")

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

        # Round marks, every track on from the first column and a name of
        # 20 characters: the marks as independently worked out, and the
        # names between the title and the marks that reach into the lead.
        on = dict(ON)
        on[2] = list(range(0, 12))
        on[3] = [0] + list(range(44, 52))
        on[4] = [0, 10, 12, 13]
        on[5] = [0] + list(range(60, 71))
        with open(os.path.join(work, "TUNE.exp"), "wb") as f:
            f.write(tune(on))
        with open(os.path.join(work, "TUNEWERK.INI"), "w") as f:
            f.write(PROFILE + "hole-shape = round\n[control 1]\nname = Snare drum and block\n")
        run = subprocess.run([binary, "--cut", "TUNE", "--svg", "MARKS.svg", "--dxf", "MARKS.dxf"],
                             cwd=work, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"--cut (round) ended with {run.returncode}: {run.stderr}")
        marks = expected_marks(on)
        doc = ezdxf.readfile(os.path.join(work, "MARKS.dxf"))
        height = doc.header.get("$EXTMAX")[1]
        got = []
        for e in doc.modelspace().query("CIRCLE"):
            if e.dxf.layer != "CUT":
                sys.exit(f"a circle in layer {e.dxf.layer}")
            x, y, r = e.dxf.center[0], height - e.dxf.center[1], e.dxf.radius
            got.append((x - r, y - r, x + r, y + r))
        same_boxes(got, marks, "DXF round marks")
        for a, b in zip(sorted(got), sorted(got)[1:]):
            if abs(a[1] - b[1]) < 1e-6 and b[0] - a[2] < min(MIN_GAP, BRIDGE) - TOLERANCE:
                sys.exit(f"round marks at {a} and {b} are too close")
        first_mark = min(m[0] for m in marks)
        names = [e for e in doc.modelspace().query("TEXT") if e.dxf.rotation == 0
                 and " " in e.dxf.text]
        if "5 Snare drum and block" not in [e.dxf.text for e in names]:
            sys.exit(f"the DXF lacks the name of 20 characters: {[e.dxf.text for e in names]}")
        for e in names:
            if e.dxf.halign != 2 or e.dxf.align_point[0] > first_mark - 1 + TOLERANCE:
                sys.exit(f"the name {e.dxf.text!r} does not end before the first mark "
                         f"at {first_mark}")
        # the title, five names and the bar numbers 1 and 2
        check_svg(os.path.join(work, "MARKS.svg"), marks, width, texts=1 + 5 + 2)
    print("cut files read back: every hole in place, no letter on one")

main()
