#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# The full-size PDF template and the DXF cut file of one tune read back by
# readers of their own (the PDF's content streams, ezdxf) and held against the
# book's figures: every track at first-track + (n - 1) x track-pitch, every
# hole at its columns, in both files to within 0.01 mm, whether the figures
# come from the configuration (no [book]) or from the profile; and where a
# fold crosses a hole, both files mark the same place.
# Usage: template_readback.py TUNEWERK_BINARY
import os
import re
import subprocess
import sys
import tempfile
import zlib

import ezdxf

from cut_boxes import TOLERANCE, box, organ, same_boxes, tune

LEAD = 30.0  # the cut drawing's card before the first column
POINT = 25.4 / 72
# The PDF's one sheet: its 10 mm margin, then 12 mm of room for the bar
# numbers across and 18 mm of head along before the template's corner.
ORIGIN = (10 + 12, 10 + 18)
UNIT = 25.4 / 60  # a printer unit across


def music(tracks, bars, held=()):
    """Columns of holes: every track with short notes at its own steps, and
    the (track, first, end) runs of held on top."""
    columns = [set() for _ in range(bars * 48)]
    for t in range(1, tracks + 1):
        j = (t * 5) % 17
        while j < len(columns):
            run = 1 + (t + j) % 6
            for k in range(j, min(j + run, len(columns))):
                columns[k].add(t)
            j += run + 2 + (t * j) % 5
    for t, first, end in held:
        for k in range(first, end):
            columns[k].add(t)
    return columns


def runs(columns, t):
    out, start = [], None
    for j in range(len(columns) + 1):
        on = j < len(columns) and t in columns[j]
        if on and start is None:
            start = j
        elif not on and start is not None:
            out.append((start, j))
            start = None
    return out


def expected(case, columns):
    """The holes as (across, along, across, along) boxes, along from the first
    column's start, and the places (across, along) where a fold crosses one."""
    starts, y = [], 0.0
    for j in range(len(columns) + 1):
        starts.append(y)
        if j < len(columns):
            y += case["column"](j // 48)
    holes, crossings = [], []
    half = case["hole"] / 2
    for t in range(1, case["tracks"] + 1):
        middle = case["first"] + (t - 1) * case["pitch"]
        for a, b in runs(columns, t):
            holes.append((middle - half, starts[a], middle + half, starts[b]))
            for fold in case["folds"]:
                if starts[a] < fold < starts[b]:
                    crossings.append((round(middle, 3), round(fold, 3)))
    return sorted(holes), sorted(crossings)


def dxf_read(path, width):
    doc = ezdxf.readfile(path)
    height = doc.header.get("$EXTMAX")[1]
    holes, rings = [], []
    for e in doc.modelspace().query("LWPOLYLINE"):
        pts = [(x, height - y) for x, y, *_ in e.get_points()]
        b = box(pts)
        if e.dxf.layer == "CUT" and e.closed and b[3] - b[1] < width - 1:
            holes.append((b[1], b[0] - LEAD, b[3], b[2] - LEAD))
        elif e.dxf.layer == "MARKS":
            # half a ring, from the fold around the hole's middle and back
            rings.append((round((b[1] + b[3]) / 2, 3), round(pts[0][0] - LEAD, 3)))
    return sorted(holes), sorted(set(rings))


def pdf_paths(path):
    """The filled and the stroked paths of the PDF's pages as cairo writes
    them: page coordinates in points from the top left (its content begins by
    turning the page's Y downwards), each path as its subpaths of points.
    Poppler's own renderings place things a few hundredths of a millimetre
    off, so the content streams are read here."""
    data = open(path, "rb").read()
    filled, stroked = [], []
    for m in re.finditer(rb"stream\r?\n(.*?)endstream", data, re.S):
        try:
            content = zlib.decompress(m.group(1)).decode("latin-1")
        except zlib.error:
            continue
        numbers, subpaths = [], []
        for token in content.split():
            if re.fullmatch(r"-?\d+(?:\.\d+)?|-?\.\d+", token):
                numbers.append(float(token))
                continue
            if token == "m":
                subpaths.append([tuple(numbers[-2:])])
            elif token == "l" and subpaths:
                subpaths[-1].append(tuple(numbers[-2:]))
            elif token in ("f", "f*"):
                filled.append(subpaths)
            elif token == "S":
                stroked.append(subpaths)
            if token in ("f", "f*", "S", "n", "B", "b"):
                subpaths = []
            numbers = []
    return filled, stroked


def pdf_read(path, hole):
    """The PDF's filled holes and its frames beside the holes a fold crosses
    (pairs of short lines along, either side of a hole), in the template's
    millimetres."""
    filled, stroked = pdf_paths(path)

    def template(x, y):
        return x * POINT - ORIGIN[0], y * POINT - ORIGIN[1]

    holes = [box([template(x, y) for x, y in sub])
             for path in filled for sub in path if len(sub) >= 4]
    frames = []
    for path in stroked:
        for sub in path:
            points = [template(x, y) for x, y in sub]
            if len(points) == 2 and abs(points[0][0] - points[1][0]) < 1e-3:
                # a frame's side: 2 mm either side of the fold
                if abs(abs(points[0][1] - points[1][1]) - 4) < TOLERANCE:
                    frames.append((points[0][0], (points[0][1] + points[1][1]) / 2))
    # The two sides of a frame, the hole's width and 0.4 mm either side apart.
    marks = []
    for x, y in sorted(frames):
        for x2, y2 in frames:
            if abs(y2 - y) < TOLERANCE and abs(x2 - x - (hole + 0.8)) < TOLERANCE:
                marks.append((round((x + x2) / 2, 3), round(y, 3)))
    return sorted(holes), sorted(set(marks))


def near(got, want, what):
    if len(got) != len(want) or any(abs(a - b) > TOLERANCE
                                    for g, w in zip(got, want) for a, b in zip(g, w)):
        sys.exit(f"{what}: {got}, not {want}")


def check(binary, case):
    name = case["name"]
    columns = music(case["tracks"], len(case["ticks"]), case.get("held", ()))
    want, crossings = expected(case, columns)
    with tempfile.TemporaryDirectory() as work:
        folder = {"TUNEWERK.CON": organ(case["tracks"], 0), "TUNEWERK.INI": case["ini"],
                  "T.exp": tune(case["tracks"], columns, case["ticks"])}
        for file, data in folder.items():
            with open(os.path.join(work, file), "wb") as f:
                f.write(data if isinstance(data, bytes) else data.encode())
        # One sheet of paper for the PDF, and so one page length for both.
        for args in (["--cut", "T", "--dxf", "T.dxf", "--paper", "420x600"],
                     ["--template", "T", "--pdf", "T.pdf", "--paper", "420x600"]):
            run = subprocess.run([binary, *args], cwd=work, capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit(f"{name}: {' '.join(args)} ended with {run.returncode}: {run.stderr}")
        dxf, rings = dxf_read(os.path.join(work, "T.dxf"), case["width"])
        pdf, frames = pdf_read(os.path.join(work, "T.pdf"), case["hole"])
    same_boxes(dxf, want, f"{name} DXF")
    same_boxes(pdf, want, f"{name} PDF")
    if case["folds"] and not crossings:
        sys.exit(f"{name}: the tune has no hole across a fold to mark")
    near(rings, crossings, f"{name} DXF fold rings")
    near(frames, crossings, f"{name} PDF fold frames")
    print(f"{name}: {len(want)} holes and {len(crossings)} fold crossings agree")


def main():
    binary = os.path.abspath(sys.argv[1])
    pitch = 800 / 41 * UNIT
    cases = [
        # No [book]: the configuration's figures, 41 holes over 800 printer
        # units, which the printer rounds to 19 or 20 units a track.
        {"name": "configuration", "ini": "", "tracks": 41, "ticks": [7, 7],
         "first": 10 * UNIT + pitch, "pitch": pitch, "hole": pitch * 2 / 3,
         "width": 20 * UNIT + 42 * pitch, "column": lambda bar: 20 * 25.4 / 216, "folds": []},
        # The standard 20-note roll's tracks, at 65 mm/s with a 5 ms tick: a
        # column as long as its bar's clock ticks make it, and a fold of the
        # 150 mm pages across a held note.
        {"name": "profile", "tracks": 20, "ticks": [7, 10],
         "ini": "[book]\nwidth = 110\nfirst-track = 9.95\ntrack-pitch = 3.85\nhole-width = 3\n"
                "speed = 65\ntick-ms = 5\npage-length = 150\n",
         "first": 9.95, "pitch": 3.85, "hole": 3, "width": 110,
         "column": lambda bar: 0.325 * (7, 10)[bar], "folds": [150 - LEAD],
         "held": [(1, 49, 55)]},
    ]
    for case in cases:
        check(binary, case)
    print("the PDF template and the cut file agree with the book's figures")


main()
