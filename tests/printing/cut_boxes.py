# SPDX-License-Identifier: GPL-2.0-or-later
# What the readers of the cut files and the PDF share: the organ and the tune
# they are made of, a path's box, the comparison of two lists of holes to
# within 0.01 mm, and the SVG read back: its layers, the shapes' boxes, and
# where its texts lie in a real font.
import math
import re
import struct
import subprocess
import sys

TOLERANCE = 0.01


def box(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))


def same_boxes(got, want, what):
    got = sorted(got)
    if len(got) != len(want):
        sys.exit(f"{what}: {len(got)} holes, not {len(want)}")
    for g, w in zip(got, want):
        if any(abs(a - b) > TOLERANCE for a, b in zip(g, w)):
            sys.exit(f"{what}: a hole at {g}, not at {w}")


def organ(notes, controls):
    """A configuration of `notes` notes from position 0 down and `controls`
    controls, each key on its own hole of the keyplate, in that order: 800
    printer units across, margin marks 10 and 10, spacing factor 20."""
    r = bytearray(360)
    name = b"Test organ"
    r[0] = len(name)
    r[1:1 + len(name)] = name
    for p in list(range(notes)) + list(range(144, 144 + controls)):
        r[21 + p // 8] |= 1 << (p % 8)
    r[45] = ord("0")
    keys = notes + controls
    for at, v in ((46, keys), (48, 800), (50, 20), (335, 10), (337, 10)):
        r[at:at + 2] = struct.pack("<h", v)
    for at, s in ((52, b"X,"), (73, b"3,")):
        r[at] = len(s)
        r[at + 1:at + 1 + len(s)] = s
    for k in range(1, keys + 1):
        r[94 + 2 * (k - 1):96 + 2 * (k - 1)] = struct.pack("<h", k)
    r[334] = ord("A")
    return bytes(r)


def tune(keys, columns_on, ticks=None):
    """A music file: columns_on[j] is the set of tracks (1 up) sounding in
    column j; ticks[b] the clock ticks of bar b + 1 (7 when not given)."""
    width = (keys + 7) // 8
    f = bytearray(385)
    f[0] = 4
    f[1:5] = b"Book"
    for i in range(320):
        f[62 + i] = ticks[i] if ticks and i < len(ticks) else 7
    f[382] = 1
    bars = bytearray(len(columns_on) * width)
    for j, tracks in enumerate(columns_on):
        for t in tracks:
            bars[j * width + (t - 1) // 8] |= 1 << ((t - 1) % 8)
    return bytes(f + bars)


# The SVG as the program writes it: a group per layer, paths of M, L, A and
# Z, circles, and real text.
SVG = "{http://www.w3.org/2000/svg}"
INKSCAPE = "{http://www.inkscape.org/namespaces/inkscape}"
LAYERS_IN_ORDER = ["TEXT", "MARKS", "FOLD", "CUT"]
COLOURS = {"CUT": "#ff0000", "FOLD": "#0000ff", "TEXT": "#000000", "MARKS": "#00ff00"}


def svg_layers(root):
    """The layer groups by name, in the file's order; the program's four
    and nothing else at the top."""
    layers = {}
    for g in root:
        if g.tag == SVG + "title":
            continue
        if g.tag != SVG + "g" or g.get(INKSCAPE + "groupmode") != "layer":
            sys.exit(f"the SVG holds {g.tag} outside a layer")
        if g.get(INKSCAPE + "label") != g.get("id"):
            sys.exit(f"a layer labelled {g.get(INKSCAPE + 'label')} has the id {g.get('id')}")
        layers[g.get("id")] = g
    if list(layers) != LAYERS_IN_ORDER:
        sys.exit(f"the SVG's layers are {list(layers)}")
    return layers


def _arc_points(p1, p2, r, large, sweep, steps=16):
    (x1, y1), (x2, y2) = p1, p2
    hx, hy = (x1 - x2) / 2, (y1 - y2) / 2
    d2 = hx * hx + hy * hy
    r = max(r, math.sqrt(d2))
    coef = math.sqrt(max(0.0, (r * r - d2) / d2)) if d2 > 0 else 0
    if large == sweep:
        coef = -coef
    cx, cy = coef * hy + (x1 + x2) / 2, -coef * hx + (y1 + y2) / 2
    a1 = math.atan2(y1 - cy, x1 - cx)
    turn = math.atan2(y2 - cy, x2 - cx) - a1
    if sweep and turn < 0:
        turn += 2 * math.pi
    if not sweep and turn > 0:
        turn -= 2 * math.pi
    return [(cx + r * math.cos(a1 + turn * i / steps), cy + r * math.sin(a1 + turn * i / steps))
            for i in range(1, steps + 1)]


def svg_path_points(d):
    """The points along SVG path data of M, L, A and Z, every arc followed
    along its circle."""
    tokens = re.findall(r"[MLAZ]|-?\d+(?:\.\d+)?", d)
    points, i, command = [], 0, None
    while i < len(tokens):
        if tokens[i] in "MLAZ":
            command = tokens[i]
            i += 1
            if command == "Z":
                continue
        if command in ("M", "L"):
            points.append((float(tokens[i]), float(tokens[i + 1])))
            i += 2
        elif command == "A":
            r, large, sweep = float(tokens[i]), tokens[i + 3] == "1", tokens[i + 4] == "1"
            end = (float(tokens[i + 5]), float(tokens[i + 6]))
            points += _arc_points(points[-1], end, r, large, sweep)
            i += 7
        else:
            sys.exit(f"path data the program does not write: {d}")
    return points


def svg_shape_box(e):
    if e.tag == SVG + "circle":
        x, y, r = (float(e.get(k)) for k in ("cx", "cy", "r"))
        return (x - r, y - r, x + r, y + r)
    return box(svg_path_points(e.get("d")))


_widths = {}


def text_width_em(text):
    """How wide a text is in DejaVu Sans, the sans-serif of a Linux viewer,
    in letter sizes, as ImageMagick lays it out."""
    if text not in _widths:
        run = subprocess.run(["convert", "-font", "DejaVu-Sans", "-pointsize", "100",
                              "label:" + text, "-format", "%w", "info:"],
                             capture_output=True, text=True, check=True)
        _widths[text] = float(run.stdout) / 100
    return _widths[text]


ASCENT, DESCENT = 0.928, 0.236  # DejaVu Sans, in letter sizes


def svg_text_box(e):
    """Where a <text> lies on the sheet in DejaVu Sans: its anchor, size and turn."""
    x, y, size = float(e.get("x")), float(e.get("y")), float(e.get("font-size"))
    width = text_width_em(e.text or "") * size
    u0 = -width if e.get("text-anchor") == "end" else 0
    corners = [(u, v) for u in (u0, u0 + width) for v in (-ASCENT * size, DESCENT * size)]
    angle = 0.0
    m = re.fullmatch(r"rotate\((\S+) (\S+) (\S+)\)", e.get("transform", ""))
    if m:
        angle = math.radians(float(m.group(1)))
        if abs(float(m.group(2)) - x) > 1e-9 or abs(float(m.group(3)) - y) > 1e-9:
            sys.exit(f"a text turned about another point: {e.get('transform')}")
    c, s = math.cos(angle), math.sin(angle)
    return box([(x + u * c - v * s, y + u * s + v * c) for u, v in corners])
