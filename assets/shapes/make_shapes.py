#!/usr/bin/env python3
"""Writes the nine big island shapes (bigShape01.json .. bigShape09.json).

An authoring aid, kept next to its output: the JSON files are the source the
build reads (it writes the mirrored files itself), and this script is how they
were drawn. Run it again after a change (python3 make_shapes.py) and commit
both.

Each island is a union of convex parts. A file holds, in this order:
  - the main outline: unfilled lines stroked in grey 17, every line element
    repeating its stroke, around the whole island;
  - the kill zones: each part 12 px inside itself, filled pure blue (a part
    that is convex stays convex when moved in, so it lies inside the outline);
    the band between is drawn but harmless, so a hero that grazes an island's
    edge while its outline flickers away is let off;
  - what shows: the island's mass in grey 34, each part's core in grey 51,
    and a few lit studs in grey 85 (these glow in the game).
Sizes suit levels seen on a 320 px wide screen: a big shape fills between
half a screen and a screen and a half. Coordinates are the file's own (y
down); the game centres the island on its outline.
"""
import json
import os

OUTLINE = [17, 17, 17]
KILL = [0, 0, 255]
MASS = [34, 34, 34]
CORE = [51, 51, 51]
STUD = [85, 85, 85]
KILL_INSET = 12
CORE_INSET = 10


def rect(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def area2(pts):
    return sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]))


def inset(pts, d):
    """A convex polygon moved d px inwards on every edge."""
    if area2(pts) < 0:
        pts = pts[::-1]
    n = len(pts)
    lines = []
    for i in range(n):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
        ex, ey = x2 - x1, y2 - y1
        length = (ex * ex + ey * ey) ** 0.5
        # With y down and a positive area the inside lies to the right of (ex, ey) turned by -90.
        nx, ny = -ey / length, ex / length
        lines.append(((x1 + nx * d, y1 + ny * d), (ex, ey)))
    out = []
    for i in range(n):
        (p, r), (q, s) = lines[i - 1], lines[i]
        cross = r[0] * s[1] - r[1] * s[0]
        t = ((q[0] - p[0]) * s[1] - (q[1] - p[1]) * s[0]) / cross
        out.append((round(p[0] + t * r[0], 1), round(p[1] + t * r[1], 1)))
    return out


def segments(pts):
    return [[x1, y1, x2, y2] for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1])]


def outline_shape(pts):
    return [{"stroke": OUTLINE, "strokeWidth": 2, "line": s} for s in segments(pts)]


def filled_shape(colour, pts):
    return [{"fill": colour}] + [{"line": s} for s in segments(pts)]


def island(outline, parts, studs):
    shapes = [outline_shape(outline)]
    shapes += [filled_shape(KILL, inset(p, KILL_INSET)) for p in parts]
    shapes.append(filled_shape(MASS, outline))
    shapes += [filled_shape(CORE, inset(p, CORE_INSET)) for p in parts]
    shapes.append([{"fill": STUD}] + [{"rect": [x, y, 8, 8]} for x, y in studs])
    return shapes


SHAPES = {
    # 1: a wall with a foot, an L standing on its right.
    1: island([(100, 100), (160, 100), (160, 320), (300, 320), (300, 400), (100, 400)],
              [rect(100, 100, 60, 300), rect(160, 320, 140, 80)],
              [(126, 130), (126, 250), (250, 356)]),
    # 2: a mass, an octagon (even on both sides, so it has no mirror).
    2: island([(160, 100), (340, 100), (400, 160), (400, 240), (340, 300), (160, 300), (100, 240), (100, 160)],
              [[(160, 100), (340, 100), (400, 160), (400, 240), (340, 300), (160, 300), (100, 240), (100, 160)]],
              [(180, 146), (312, 146), (246, 246)]),
    # 3: teeth, a bar with three fangs leaning right.
    3: island([(100, 100), (460, 100), (460, 150), (430, 150), (450, 230), (370, 150), (320, 150), (340, 230),
               (260, 150), (210, 150), (230, 230), (150, 150), (100, 150)],
              [rect(100, 100, 360, 50), [(150, 150), (210, 150), (230, 230)], [(260, 150), (320, 150), (340, 230)],
               [(370, 150), (430, 150), (450, 230)]],
              [(130, 120), (276, 120), (420, 120)]),
    # 4: a ring open at the top, a cup to fly into and out of (even, no mirror).
    4: island([(100, 100), (150, 100), (150, 300), (330, 300), (330, 100), (380, 100), (380, 350), (100, 350)],
              [rect(100, 100, 50, 250), rect(150, 300, 180, 50), rect(330, 100, 50, 250)],
              [(120, 130), (236, 320), (352, 130)]),
    # 5: a ramp, a wedge rising to the right.
    5: island([(100, 300), (420, 140), (460, 140), (460, 300)],
              [[(100, 300), (420, 140), (460, 140), (460, 300)]],
              [(430, 180), (330, 260), (230, 276)]),
    # 6: stairs, three steps climbing to the right.
    6: island([(100, 260), (200, 260), (200, 180), (300, 180), (300, 100), (400, 100), (400, 340), (100, 340)],
              [rect(100, 260, 300, 80), rect(200, 180, 200, 80), rect(300, 100, 100, 80)],
              [(146, 296), (246, 216), (346, 136)]),
    # 7: a hook, a post with an arm and a barb hanging from it.
    7: island([(100, 100), (340, 100), (340, 240), (300, 240), (300, 150), (160, 150), (160, 420), (100, 420)],
              [rect(100, 100, 60, 320), rect(160, 100, 180, 50), rect(300, 150, 40, 90)],
              [(126, 380), (236, 120), (316, 200)]),
    # 8: a saw, a low bar with teeth raking to the left.
    8: island([(100, 260), (120, 180), (180, 220), (200, 140), (260, 200), (280, 120), (340, 180), (340, 260),
               (340, 300), (100, 300)],
              [rect(100, 260, 240, 40), [(100, 260), (120, 180), (180, 220), (180, 260)],
               [(180, 220), (200, 140), (260, 200), (260, 260), (180, 260)],
               [(260, 200), (280, 120), (340, 180), (340, 260), (260, 260)]],
              [(136, 276), (216, 276), (296, 276)]),
    # 9: a cross (even both ways, no mirror).
    9: island([(200, 100), (280, 100), (280, 200), (380, 200), (380, 280), (280, 280), (280, 380), (200, 380),
               (200, 280), (100, 280), (100, 200), (200, 200)],
              [rect(200, 100, 80, 280), rect(100, 200, 280, 80)],
              [(236, 126), (126, 236), (346, 236), (236, 346)]),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n, shapes in SHAPES.items():
        with open(os.path.join(here, f"bigShape0{n}.json"), "w") as f:
            f.write("[\n")
            f.write(",\n".join("  [\n" + ",\n".join("    " + json.dumps(e) for e in s) + "\n  ]" for s in shapes))
            f.write("\n]\n")


if __name__ == "__main__":
    main()
