#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# tunewerk --cut --bed read back by readers of its own (ezdxf for the DXF,
# Python's XML parser for the SVG): every piece is a file of its own that
# fits the bed, listed with its length and place, engraved with its number,
# with joint marks that meet its neighbour's; the holes of all pieces, laid
# end to end again, are the whole book's holes to within 0.01 mm: none lost,
# none shortened, a hole split at a cut in two parts that meet exactly. The
# SVG holds the same holes as the DXF.
# Usage: bed_readback.py TUNEWERK_BINARY SOURCE_DIR
import os
import random
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import ezdxf

from cut_boxes import TOLERANCE, box, organ, same_boxes, svg_layers, svg_shape_box, tune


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


def dxf_shapes(path):
    """The boxes of the CUT layer's closed paths, of the MARKS layer's
    lines, and the texts."""
    doc = ezdxf.readfile(path)
    audit = doc.audit()
    if audit.fixes or audit.errors:
        sys.exit(f"{path}: ezdxf's audit: {[f.message for f in audit.fixes + audit.errors]}")
    height = doc.header.get("$EXTMAX")[1]

    def boxes(layer):
        return [box([(x, height - y) for x, y, *_ in e.get_points()])
                for e in doc.modelspace().query(f"LWPOLYLINE[layer=='{layer}']")
                if e.closed or layer != "CUT"]
    return boxes("CUT"), boxes("MARKS"), [e.dxf.text for e in doc.modelspace().query("TEXT")]


def svg_shapes(path):
    layers = svg_layers(ET.parse(path).getroot())
    return ([svg_shape_box(e) for e in layers["CUT"]],
            [svg_shape_box(e) for e in layers["MARKS"]],
            [e.text for e in layers["TEXT"]])


def split_outline(boxes, width):
    outlines = [b for b in boxes if b[3] - b[1] > width - 0.5]
    holes = [b for b in boxes if b[3] - b[1] <= width - 0.5]
    if len(outlines) != 1:
        sys.exit(f"a piece with {len(outlines)} outlines")
    return outlines[0], holes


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
        whole, _, _ = dxf_shapes(os.path.join(work, "WHOLE.dxf"))
        outline = max(whole, key=lambda b: b[3] - b[1])
        width = outline[3] - outline[1]
        whole = [b for b in whole if b != outline]

        for reader, ext in ((dxf_shapes, ".dxf"), (svg_shapes, ".svg")):
            files = sorted(f for f in os.listdir(work) if re.fullmatch(r"BED-\d\d" + ext, f))
            if len(files) < 2 or "BED" + ext in os.listdir(work):
                sys.exit(f"{name}: the pieces are {files}")
            listed = re.findall(r"^(BED-\d\d" + re.escape(ext) + r"): piece (\d+) of (\d+), ([\d.]+) mm long "
                                r"\(([\d.]+) to ([\d.]+) mm of the book\), \d+ bytes$", said, re.M)
            if [f for f, *_ in listed] != files:
                sys.exit(f"{name}: the summary lists {listed}, the folder holds {files}")
            back, start, ticks = [], 0.0, []
            for k, file in enumerate(files):
                cuts, marks, texts = reader(os.path.join(work, file))
                p, parts = split_outline(cuts, width)
                length = p[2] - p[0]
                if length > bed_w + TOLERANCE or p[3] - p[1] > bed_h + TOLERANCE:
                    sys.exit(f"{name} {file}: a piece of {length} x {p[3] - p[1]} mm")
                _, number, count, said_length, frm, to = listed[k]
                if (int(number), int(count)) != (k + 1, len(files)) \
                        or abs(float(said_length) - length) > 0.001 \
                        or abs(float(frm) - start) > 0.001 or abs(float(to) - start - length) > 0.001:
                    sys.exit(f"{name} {file}: {length} mm from {start}, said {listed[k]}")
                if f"piece {k + 1} of {len(files)}" not in texts:
                    sys.exit(f"{name} {file}: not engraved with its number: {texts}")
                # Joint marks: at the start unless first, at the end unless last.
                ends = {"start": sorted(round(b[1], 3) for b in marks if b[0] < TOLERANCE),
                        "end": sorted(round(b[1], 3) for b in marks
                                      if b[2] > length - TOLERANCE)}
                ticks.append(ends)
                for h in parts:
                    back.append((h[0] - p[0] + start, h[1] - p[1], h[2] - p[0] + start,
                                 h[3] - p[1]))
                start += length
            for k, ends in enumerate(ticks):
                if (k == 0) != (not ends["start"]) or (k + 1 == len(ticks)) != (not ends["end"]):
                    sys.exit(f"{name}: piece {k + 1} has joint marks {ends}")
                if k > 0 and ends["start"] != ticks[k - 1]["end"]:
                    sys.exit(f"{name}: the joint marks of pieces {k} and {k + 1} do not meet: "
                             f"{ticks[k - 1]['end']} and {ends['start']}")
            want, got = track_lengths(whole), track_lengths(back)
            for y, length in want.items():
                have = sum(v for k, v in got.items() if abs(k - y) < TOLERANCE)
                if abs(have - length) > TOLERANCE:
                    sys.exit(f"{name} {ext}: the track at {y} mm has {have} mm of "
                             f"holes, not {length}")
            same_boxes(joined(back), sorted(whole), f"{name} {ext}")
        if not re.search(summary, said, re.M):
            sys.exit(f"{name}: the summary does not say {summary!r}: {said}")
        print(f"{name}: {said.strip()}")


def main():
    binary = os.path.abspath(sys.argv[1])
    source = sys.argv[2]
    cases = [
        # Bridges every 62 mm: the cut falls in one.
        ("issue_book", issue_folder(), (310, 100), r"^BED-01.dxf to BED-03.dxf: .* in 3 pieces for the bed$"),
        # One slot of 460.8 mm, no bridge: split at the fold.
        ("issue_book_one_slot", issue_folder("max-slot = 1000\n"), (310, 100),
         r"^BED-01.svg to BED-02.svg: .* in 2 pieces for the bed, cut through 1 hole at 300 mm$"),
        ("issue_book_rounded", issue_folder("max-slot = 1000\nhole-shape = rounded\n"),
         (250, 100), "cut through 1 hole at "),
        ("demo", demo_folder(source), (300, 400), "cut through "),
        ("wide_book", wide_folder(), (1000, 700), "cut through "),
    ]
    for case in cases:
        check(*case, binary)
    print("bed pieces read back: every hole whole")


main()
