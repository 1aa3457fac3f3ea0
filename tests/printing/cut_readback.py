#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# The cut files of tunewerk --cut read back by readers of their own: the DXF
# by ezdxf, the SVG by Python's XML parser. Every hole must lie at its track
# and columns to within 0.01 mm, in the cut layer (red in the SVG); the folds
# in FOLD (blue), the texts in TEXT, a ring in MARKS where the fold crosses a
# hole. The SVG has the four layers in their colours, real text, and every
# hole names its track, kind and name, in the order of the book before the
# outline; a title and a name that XML must escape come through intact, and
# the DXF passes ezdxf's audit with nothing to fix. Round punch marks keep the
# least gap between them and the bridges; no letter of the SVG (in DejaVu
# Sans) lies on a hole, and the track names keep off the title.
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

from cut_boxes import (COLOURS, SVG, TOLERANCE, _arc_points, box, same_boxes, svg_layers,
                       svg_shape_box, svg_text_box)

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
DRUM = """[control 1]
name = Snare "<&>"
role = drum
"""

# Track: the columns (0 to 95) that have its hole.
ON = {
    1: range(0, 30),      # 45 mm: two bridges
    2: range(40, 56),     # across the bar line, 24 mm: one bridge
    3: range(44, 52),     # across the bar line, whole
    4: [10, 12, 13],
    5: range(60, 71),
}

TITLE = 'Readback <&> "q"'


def tune(on=None, title=b"Readback"):
    on = ON if on is None else on
    f = bytearray(385)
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
    audit = doc.audit()
    if audit.fixes or audit.errors:
        sys.exit(f"ezdxf's audit of the DXF: {[f.message for f in audit.fixes + audit.errors]}")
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
    cut = [box([(x, height - y) for x, y, *_ in e.get_points()])
           for e in msp.query("LWPOLYLINE[layer=='CUT']")]
    if [b[3] - b[1] >= width - 1 for b in cut] != [False] * (len(cut) - 1) + [True]:
        sys.exit("the DXF's outline is not the last of its cuts")
    if [b[0] for b in cut[:-1]] != sorted(b[0] for b in cut[:-1]):
        sys.exit("the DXF's holes are not in the order of the book")
    same_boxes(holes, want, "DXF")
    if sorted(folds) != [PAGE]:  # 30 mm of lead and 144 mm of music on two pages
        sys.exit(f"DXF folds at {folds}")
    # Where the fold runs through a hole, a ring of two halves around it.
    crossing = sorted({(PAGE, track_y(t)) for t, x0, x1 in expected_pieces(ON) if x0 < PAGE < x1})
    if sorted(marks) != sorted(crossing * 2) or not crossing:
        sys.exit(f"DXF fold marks at {sorted(marks)}, not {crossing}")
    for t in (TITLE, "1 F7", "4 D7", '5 Snare "<&>"', "2"):
        if t not in texts:
            sys.exit(f"the DXF has no text {t!r}: {texts}")

def overlap(a, b):
    return a[0] < b[2] and a[2] > b[0] and a[1] < b[3] and a[3] > b[1]


# Tracks 1 to 4 are notes, 5 the control.
NAMES = {1: "F7", 2: "E7", 3: "D#7", 4: "D7"}


def check_svg(path, want, width, texts=None, names=None, kinds=None, title="Readback"):
    """The SVG read back as XML: four layers in their colours, every hole in
    CUT with its track, kind and name, in the order of the book and before
    the outline; folds in FOLD; real text in TEXT, no letter (in DejaVu
    Sans) on a hole, and the names off the title."""
    root = ET.parse(path).getroot()
    if not root.get("width", "").endswith("mm"):
        sys.exit("the SVG is not sized in millimetres")
    view = [float(v) for v in root.get("viewBox").split()]
    if abs(view[2] - float(root.get("width")[:-2])) > TOLERANCE:
        sys.exit("the SVG's user unit is not a millimetre")
    if root.findtext(SVG + "title") != title:
        sys.exit(f"the SVG's title is {root.findtext(SVG + 'title')!r}, not {title!r}")
    layers = svg_layers(root)
    for name, g in layers.items():
        for e in g:
            colour = e.get("fill") if e.tag == SVG + "text" else e.get("stroke")
            if colour != COLOURS[name]:
                sys.exit(f"a {e.tag} of {name} in {colour}")
    if any(e.tag != SVG + "text" for e in layers["TEXT"]):
        sys.exit("the TEXT layer holds more than text: letters drawn as outlines?")
    holes, order = [], []
    cut = list(layers["CUT"])
    outline = [i for i, e in enumerate(cut) if svg_shape_box(e)[3] - svg_shape_box(e)[1] >= width - 1]
    if outline != [len(cut) - 1]:
        sys.exit(f"the outline is not the last of the cuts: {outline} of {len(cut)}")
    for e in cut[:-1]:
        b = svg_shape_box(e)
        holes.append(b)
        order.append(b[0])
        track = int(e.get("data-track", 0))
        y = (b[1] + b[3]) / 2
        if abs(track_y(track) - y) > TOLERANCE:
            sys.exit(f"a hole at {y} mm names track {track}")
        if names and e.get("data-name") != names[track]:
            sys.exit(f"a hole of track {track} is named {e.get('data-name')!r}")
        if kinds and e.get("data-kind") != kinds[track]:
            sys.exit(f"a hole of track {track} is of the kind {e.get('data-kind')!r}")
    if order != sorted(order):
        sys.exit("the holes are not in the order of the book")
    same_boxes(holes, want, "SVG")
    folds = [svg_shape_box(e)[0] for e in layers["FOLD"]]
    if sorted(folds) != [PAGE]:  # 30 mm of lead and 144 mm of music on two pages
        sys.exit(f"SVG folds at {folds}")
    text = list(layers["TEXT"])
    if texts is not None and len(text) != texts:
        sys.exit(f"the SVG has {len(text)} texts, not {texts}")
    boxes = [svg_text_box(e) for e in text]
    for e, b in zip(text, boxes):
        for hole in holes:
            if overlap(b, hole):
                sys.exit(f"the text {e.text!r} at {b} lies on the hole at {hole}")
    # The first text is the title, up the lead; the names keep off it.
    if text[0].text != title:
        sys.exit(f"the first text is {text[0].text!r}")
    for e, b in zip(text[1:], boxes[1:]):
        if overlap(b, boxes[0]):
            sys.exit(f"the text {e.text!r} at {b} lies on the title at {boxes[0]}")

def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        # A title and a name that XML must escape, and a drum.
        for name, data in (("TUNEWERK.CON", organ()), ("TUNE.exp", tune(title=TITLE.encode())),
                           ("TUNEWERK.INI", (PROFILE + DRUM).encode())):
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        run = subprocess.run([binary, "--cut", "TUNE", "--svg", "BOOK.svg", "--dxf", "BOOK.dxf"],
                             cwd=work, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"--cut ended with {run.returncode}: {run.stderr}")
        want = expected_holes()
        width = 2 * FIRST + 4 * PITCH
        check_dxf(os.path.join(work, "BOOK.dxf"), want, width)
        check_svg(os.path.join(work, "BOOK.svg"), want, width, title=TITLE,
                  names={**NAMES, 5: 'Snare "<&>"'},
                  kinds={1: "note", 2: "note", 3: "note", 4: "note", 5: "drum"})

        # A kerf of 0.2 mm: every hole 0.1 mm smaller all round.
        with open(os.path.join(work, "TUNEWERK.INI"), "w") as f:
            f.write(PROFILE + "kerf = 0.2\n" + DRUM)
        run = subprocess.run([binary, "--cut", "TUNE", "--dxf", "KERF.dxf"], cwd=work,
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"--cut (kerf) ended with {run.returncode}: {run.stderr}")
        check_dxf(os.path.join(work, "KERF.dxf"),
                  [(x0 + 0.1, y0 + 0.1, x1 - 0.1, y1 - 0.1) for x0, y0, x1, y1 in want], width)

        # Rounded ends: each hole's ends are arcs (bulges) in the DXF.
        with open(os.path.join(work, "TUNEWERK.INI"), "w") as f:
            f.write(PROFILE + "hole-shape = rounded\n")
        run = subprocess.run([binary, "--cut", "TUNE", "--dxf", "ROUND.dxf", "--svg", "ROUND.svg"],
                             cwd=work,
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
        # In the SVG every arc turns outwards, round the hole's corner: its
        # middle farther from the hole's middle than its chord's.
        cut = svg_layers(ET.parse(os.path.join(work, "ROUND.svg")).getroot())["CUT"]
        arcs = 0
        for e in list(cut)[:-1]:
            b = svg_shape_box(e)
            middle = ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)
            d = e.get("d")
            tokens = re.findall(r"[MLAZ]|-?\d+(?:\.\d+)?", d)
            at, i = None, 0
            while i < len(tokens):
                if tokens[i] in "MLZ":
                    if tokens[i] != "Z":
                        at = (float(tokens[i + 1]), float(tokens[i + 2]))
                        i += 2
                    i += 1
                    continue
                r, large, sweep = float(tokens[i + 1]), tokens[i + 4] == "1", tokens[i + 5] == "1"
                end = (float(tokens[i + 6]), float(tokens[i + 7]))
                along = _arc_points(at, end, r, large, sweep, steps=2)[0]
                chord = ((at[0] + end[0]) / 2, (at[1] + end[1]) / 2)
                if math.dist(along, middle) <= math.dist(chord, middle):
                    sys.exit(f"an arc of the SVG turns into its hole: {d}")
                arcs += 1
                at = end
                i += 8
        if arcs != 4 * (len(cut) - 1):
            sys.exit(f"{arcs} arcs in {len(cut) - 1} rounded holes of the SVG")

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
            f.write(PROFILE + "hole-shape = round\n[control 1]\nname = Snare drum and block\n"
                    "role = register\n")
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
        check_svg(os.path.join(work, "MARKS.svg"), marks, width, texts=1 + 5 + 2,
                  names={**NAMES, 5: "Snare drum and block"},
                  kinds={1: "note", 2: "note", 3: "note", 4: "note", 5: "register"})
    print("cut files read back: every hole in place, no letter on one")

main()
