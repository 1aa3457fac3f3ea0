#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# The books of the scale folders, read back by ezdxf: a working folder made
# with tunewerk --new-folder DIR --scale NAME, a melody of every note of the
# scale converted with --convert and cut with --cut, has every hole at the
# place where the scale's published roll has it, to within 0.01 mm, and as
# wide as the roll's holes. --info TUNEWERK.INI shows the figures as the
# profile's.
# Usage: scale_books_readback.py TUNEWERK_BINARY
import os
import struct
import subprocess
import sys
import tempfile

import ezdxf

from cut_boxes import TOLERANCE, box

# The standard 20-note roll (Carl Frei): 110 mm, holes of 3 mm, the bass
# 9.95 mm from the edge, 3.85 mm from track to track, the notes rising.
TWENTY = [53, 58, 60, 62, 63, 64, 65, 67, 69, 70, 72, 74, 75, 76, 77, 79, 81, 82, 84, 86]
PLACES_20 = {note: 9.95 + 3.85 * i for i, note in enumerate(TWENTY)}

# The same roll, the organ a whole tone higher (the Frei scale in C).
PLACES_20C = {note + 2: y for note, y in PLACES_20.items()}

# The 26-note roll (Alderman / Wright): the same roll a whole tone lower, in
# C, its 20 notes on the 20-note roll's places, A2 in the bass margin one
# pitch below, the five more in the treble margin (in rising pitch).
PLACES_26 = {note - 10: y for note, y in PLACES_20.items()}
PLACES_26[45] = 9.95 - 3.85
for i, note in enumerate([61, 68, 70, 73, 77]):
    PLACES_26[note] = 9.95 + 3.85 * (20 + i)

SCALES = {"20-note": PLACES_20, "20-note-c": PLACES_20C, "26-note": PLACES_26}
HOLE = 3.0
WIDTH = 110.0


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def melody(notes):
    """A one-track MIDI file: each note a quarter, then an eighth of rest."""
    events = bytearray()
    for note in notes:
        events += variable_length(48) + bytes([0x90, note, 100])
        events += variable_length(96) + bytes([0x80, note, 0])
    events += variable_length(0) + b"\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(events)) +
            bytes(events))


def run(binary, cwd, *args):
    done = subprocess.run([binary, *args], cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"tunewerk {' '.join(args)} ended with {done.returncode}: {done.stderr}")
    return done.stdout


def holes_of(path):
    """The holes of the DXF in the order of the book: (x0, top, bottom), the
    track's side measured from the reference edge (the top of the drawing)."""
    doc = ezdxf.readfile(path)
    height = doc.header.get("$EXTMAX")[1]
    holes = []
    for e in doc.modelspace().query("LWPOLYLINE[layer=='CUT']"):
        x0, y0, x1, y1 = box([(x, height - y) for x, y, *_ in e.get_points()])
        if y1 - y0 < WIDTH - 1:  # not the book's outline
            holes.append((x0, y0, y1))
    return sorted(holes), height


def check(binary, work, name, places):
    folder = os.path.join(work, name)
    run(binary, work, "--new-folder", name, "--scale", name)
    info = run(binary, folder, "--info", "TUNEWERK.INI")
    for figure in ("width = 110 mm", "track-pitch = 3.85 mm", "hole-width = 3 mm"):
        line = next((l for l in info.splitlines() if l.strip().startswith(figure)), None)
        if line is None or "(TUNEWERK.INI line" not in line:
            sys.exit(f"{name}: --info TUNEWERK.INI shows no {figure!r} from the profile:\n{info}")

    notes = sorted(places)
    with open(os.path.join(folder, "SCALE.mid"), "wb") as f:
        f.write(melody(notes))
    run(binary, folder, "--convert", "SCALE.mid")
    run(binary, folder, "--cut", "SCALE", "--dxf", "SCALE.dxf")
    holes, height = holes_of(os.path.join(folder, "SCALE.dxf"))
    if abs(height - WIDTH) > TOLERANCE:
        sys.exit(f"{name}: the book is {height} mm wide, not {WIDTH}")
    if len(holes) != len(notes):
        sys.exit(f"{name}: {len(holes)} holes for the {len(notes)} notes of the melody")
    for (x0, top, bottom), note in zip(holes, notes):
        middle, width = (top + bottom) / 2, bottom - top
        if abs(middle - places[note]) > TOLERANCE or abs(width - HOLE) > TOLERANCE:
            sys.exit(f"{name}: MIDI note {note} has its hole at {middle:.3f} mm, {width:.3f} mm "
                     f"wide, not at {places[note]:.3f} mm, {HOLE} mm wide")


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        for name, places in SCALES.items():
            check(binary, work, name, places)
    print("scale books read back: every hole at its published place")


main()
