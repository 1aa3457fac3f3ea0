# What the cut files' readers share: a path's box and the comparison of two
# lists of holes to within 0.01 mm.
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
