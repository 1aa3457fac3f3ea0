# What the readers of the cut files and the PDF share: the organ and the tune
# they are made of, a path's box and the comparison of two lists of holes to
# within 0.01 mm.
import struct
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
