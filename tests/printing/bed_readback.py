#!/usr/bin/env python3
# tunewerk --cut --bed read back by readers of its own (ezdxf for the DXF,
# Python's XML parser for the SVG): every piece fits the bed, and the holes
# of all pieces, laid end to end again, are the whole book's holes to within
# 0.01 mm: none lost, none shortened, a hole split at a cut in two parts that
# meet exactly. The SVG holds the same holes as the DXF.
# Usage: bed_readback.py TUNEWERK_BINARY SOURCE_DIR
import os
import random
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import ezdxf

from cut_boxes import TOLERANCE, box, organ, same_boxes, tune


# The book of the report: one track held for four bars, page 300 mm.
ISSUE_BOOK = """[book]
first-track = 6
track-pitch = 4
column-length = 2.4
page-length = 300
hole-width = 2.6
"""


def issue_folder(extra=""):
    return {"TUNEWERK.CON": organ(4, 1), "TUNEWERK.INI": ISSUE_BOOK + extra,
            "T.exp": tune(5, [{1}] * (4 * 48))}


def wide_folder():
    """120 keys, 20 bars: every track with holes of up to 120 mm and short
    gaps, so that no place across the whole book is clear of holes."""
    rng = random.Random(120)
    columns = [set() for _ in range(20 * 48)]
    for t in range(1, 121):
        j = rng.randrange(4)
        while j < len(columns):
            run = rng.randrange(2, 60)
            for k in range(j, min(j + run, len(columns))):
                columns[k].add(t)
            j += run + rng.randrange(1, 4)
    book = ("[book]\nfirst-track = 8\ntrack-pitch = 5.5\nhole-width = 3.5\ncolumn-length = 2\n"
            "page-length = 300\nmax-slot = 120\n")
    return {"TUNEWERK.CON": organ(112, 8), "TUNEWERK.INI": book, "T.exp": tune(120, columns)}


def demo_folder(source):
    demo = os.path.join(source, "examples", "demo")
    folder = {}
    for name in ("TUNEWERK.CON", "TUNEWERK.INI", "ODETOJOY.exp"):
        with open(os.path.join(demo, name), "rb") as f:
            folder["T.exp" if name.endswith(".exp") else name] = f.read()
    return folder


def dxf_paths(path):
    doc = ezdxf.readfile(path)
    height = doc.header.get("$EXTMAX")[1]
    return [box([(x, height - y) for x, y, *_ in e.get_points()])
            for e in doc.modelspace().query("LWPOLYLINE[layer=='CUT']") if e.closed]


NUMBER = r"-?\d+(?:\.\d+)?"


def svg_paths(path):
    root = ET.parse(path).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    defs = {id(e) for d in root.iter(ns + "defs") for e in d.iter()}
    boxes = []
    for e in root.iter(ns + "path"):
        if id(e) in defs or "stroke:rgb(100%,0%,0%)" not in e.get("style", ""):
            continue
        numbers = [float(n) for n in re.findall(NUMBER, e.get("d", ""))]
        # The arcs of rounded ends are curves whose control points stay
        # within the hole; its corners bound it.
        boxes.append(box(list(zip(numbers[0::2], numbers[1::2]))))
    return boxes


def split_outlines(boxes, width):
    outlines = sorted((b for b in boxes if b[3] - b[1] > width - 0.5), key=lambda b: b[1])
    holes = [b for b in boxes if b[3] - b[1] <= width - 0.5]
    return outlines, holes


def joined(holes):
    """Parts of one track that meet end to end made one hole again."""
    rows = {}  # the holes of each track, a track found by its edge to within the tolerance
    for h in holes:
        key = next((k for k in rows if abs(k - h[1]) < TOLERANCE), h[1])
        rows.setdefault(key, []).append(h)
    out = []
    for h in [h for key in sorted(rows) for h in sorted(rows[key], key=lambda b: b[0])]:
        last = out[-1] if out else None
        if (last and abs(last[1] - h[1]) < TOLERANCE and abs(last[3] - h[3]) < TOLERANCE
                and abs(last[2] - h[0]) < TOLERANCE):
            out[-1] = (last[0], last[1], h[2], last[3])
        else:
            out.append(h)
    return sorted(out)


def track_lengths(holes):
    """The holes' length by track, a track found by its middle to within the
    tolerance (an SVG holds its figures less finely than a DXF)."""
    lengths = {}
    for h in holes:
        middle = (h[1] + h[3]) / 2
        key = next((k for k in lengths if abs(k - middle) < TOLERANCE), middle)
        lengths[key] = lengths.get(key, 0) + h[2] - h[0]
    return lengths


def check(name, folder, bed, summary, binary):
    bed_w, bed_h = bed
    with tempfile.TemporaryDirectory() as work:
        for file, data in folder.items():
            with open(os.path.join(work, file), "wb") as f:
                f.write(data if isinstance(data, bytes) else data.encode())

        def cut(*args):
            run = subprocess.run([binary, "--cut", "T", *args], cwd=work, capture_output=True,
                                 text=True)
            if run.returncode != 0:
                sys.exit(f"{name}: --cut {' '.join(args)} ended with {run.returncode}: "
                         f"{run.stderr}")
            return run.stdout

        cut("--dxf", "WHOLE.dxf")
        said = cut("--bed", f"{bed_w}x{bed_h}", "--dxf", "BED.dxf", "--svg", "BED.svg")
        whole = dxf_paths(os.path.join(work, "WHOLE.dxf"))
        outline = max(whole, key=lambda b: b[3] - b[1])
        width = outline[3] - outline[1]
        whole = [b for b in whole if b != outline]

        for reader, path in ((dxf_paths, "BED.dxf"), (svg_paths, "BED.svg")):
            pieces, parts = split_outlines(reader(os.path.join(work, path)), width)
            if len(pieces) < 2:
                sys.exit(f"{name} {path}: {len(pieces)} pieces")
            back, start = [], 0.0
            for p in pieces:
                if p[2] - p[0] > bed_w + TOLERANCE or p[3] - p[1] > bed_h + TOLERANCE:
                    sys.exit(f"{name} {path}: a piece of {p[2] - p[0]} x {p[3] - p[1]} mm")
                for h in parts:
                    if p[1] - TOLERANCE <= h[1] and h[3] <= p[3] + TOLERANCE:
                        back.append((h[0] - p[0] + start, h[1] - p[1], h[2] - p[0] + start,
                                     h[3] - p[1]))
                start += p[2] - p[0]
            want, got = track_lengths(whole), track_lengths(back)
            for y, length in want.items():
                have = sum(v for k, v in got.items() if abs(k - y) < TOLERANCE)
                if abs(have - length) > TOLERANCE:
                    sys.exit(f"{name} {path}: the track at {y} mm has {have} mm of "
                             f"holes, not {length}")
            same_boxes(joined(back), sorted(whole), f"{name} {path}")
        if not re.search(summary, said):
            sys.exit(f"{name}: the summary does not say {summary!r}: {said}")
        print(f"{name}: {said.strip()}")


def main():
    binary = os.path.abspath(sys.argv[1])
    source = sys.argv[2]
    cases = [
        # Bridges every 62 mm: the cut falls in one.
        ("issue_book", issue_folder(), (310, 100), r"in 3 pieces for the bed, \d+ bytes"),
        # One slot of 460.8 mm, no bridge: split at the fold.
        ("issue_book_one_slot", issue_folder("max-slot = 1000\n"), (310, 100),
         r"in 2 pieces for the bed, cut through 1 hole at 300 mm, \d+ bytes"),
        ("issue_book_rounded", issue_folder("max-slot = 1000\nhole-shape = rounded\n"),
         (250, 100), "cut through 1 hole at "),
        ("demo", demo_folder(source), (300, 400), "cut through "),
        ("wide_book", wide_folder(), (1000, 700), "cut through "),
    ]
    for case in cases:
        check(*case, binary)
    print("bed pieces read back: every hole whole")


main()
