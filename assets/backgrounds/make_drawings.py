#!/usr/bin/env python3
"""Writes the six background drawings (background1.json .. background6.json).

An authoring aid, kept next to its output: the JSON files are the source the
build copies, and this script is how they were drawn. Run it again after a
change (python3 make_drawings.py) and commit both.

Every drawing spans about 640 by 320 px, so the tile grid shows no seams.
Pure white takes the scheme's backdrop colour "bgLayer01" in the game; it is
used for the soft filled shapes, which show as gentle swells of the top
backdrop colour lower down the gradient. Line work is drawn in greys, which
stay as drawn, so it reads faintly on light and dark schemes alike (the grid
is drawn at one fifth opacity).
"""
import json
import math
import os
import random

W, H = 640, 320
WHITE = [255, 255, 255]
LIGHT = [175, 175, 175]
MID = [125, 125, 125]
DARK = [70, 70, 70]


def fmt(v):
    return round(v, 1) if isinstance(v, float) else v


def item(**kw):
    return {k: ([fmt(x) for x in v] if isinstance(v, list) else fmt(v)) for k, v in kw.items()}


def stroke_layer(colour, width):
    return [item(stroke=colour, strokeWidth=width)]


def polyline(layer, pts):
    for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
        layer.append(item(line=[x1, y1, x2, y2]))


def filled(colour, pts):
    """A filled layer: each line's start joins the outline."""
    layer = [item(fill=colour)]
    for i, (x, y) in enumerate(pts):
        nx, ny = pts[(i + 1) % len(pts)]
        layer.append(item(line=[x, y, nx, ny]))
    return layer


def blob(cx, cy, rx, ry, rnd, n=14, wobble=0.18):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        r = 1 + rnd.uniform(-wobble, wobble)
        pts.append((cx + math.cos(a) * rx * r, cy + math.sin(a) * ry * r))
    return pts


def ring(cx, cy, r, n=28, start=0.0, end=2 * math.pi):
    return [(cx + math.cos(start + (end - start) * i / n) * r, cy + math.sin(start + (end - start) * i / n) * r)
            for i in range(n + 1)]


def specks(rnd):
    """Tiny dust specks, one near each corner and a few between: every
    drawing reaches about the whole tile, so neighbouring tiles meet evenly."""
    layer = [item(fill=LIGHT)]
    corners = [(20, 16), (620, 16), (20, 304), (620, 304)]
    for (x, y) in corners:
        layer.append(item(circle=[x + rnd.randint(-6, 6), y + rnd.randint(-4, 4), 1.5]))
    for _ in range(4):
        layer.append(item(circle=[rnd.randint(40, 600), rnd.randint(20, 300), 1.5]))
    return layer


# 1: circuit traces between pads, a chip or two.
def circuits(rnd):
    layers = [filled(WHITE, blob(330, 170, 230, 95, rnd, 18, 0.12))]
    traces = stroke_layer(MID, 1)
    pads = []
    for _ in range(9):
        x, y = rnd.randrange(40, 600, 10), rnd.randrange(30, 290, 10)
        pts = [(x, y)]
        for _ in range(rnd.randint(2, 4)):
            if rnd.random() < 0.5:
                d = rnd.choice([-1, 1]) * rnd.randrange(40, 140, 10)
                x = min(610, max(30, x + d))
            else:
                d = rnd.choice([-1, 1]) * rnd.randrange(20, 60, 10)
                x2 = min(610, max(30, x + d))
                y = min(295, max(25, y + abs(x2 - x) * rnd.choice([-1, 1])))
                x = x2
            pts.append((x, y))
        polyline(traces, pts)
        pads += [pts[0], pts[-1]]
    layers.append(traces)
    pad_layer = stroke_layer(LIGHT, 1)
    for (x, y) in pads:
        pad_layer.append(item(circle=[x, y, rnd.choice([3, 4, 5])]))
    layers.append(pad_layer)
    for (cx, cy, w, h) in [(150, 90, 70, 44), (470, 210, 90, 54)]:
        layers.append([item(fill=DARK), item(rect=[cx - w / 2, cy - h / 2, w, h])])
        legs = stroke_layer(MID, 1)
        for i in range(5):
            lx = cx - w / 2 + 8 + i * (w - 16) / 4
            legs.append(item(line=[lx, cy - h / 2 - 8, lx, cy - h / 2]))
            legs.append(item(line=[lx, cy + h / 2, lx, cy + h / 2 + 8]))
        layers.append(legs)
    return layers


# 2: constellations, a big faint ring.
def constellations(rnd):
    layers = [filled(WHITE, blob(200, 120, 150, 90, rnd, 16)), filled(WHITE, blob(480, 220, 120, 70, rnd, 16))]
    big = stroke_layer(DARK, 1)
    polyline(big, ring(420, 130, 95, 40))
    layers.append(big)
    stars = [(rnd.randint(30, 610), rnd.randint(25, 295)) for _ in range(16)]
    links = stroke_layer(MID, 0.5)
    order = sorted(stars)
    for a, b in zip(order, order[1:]):
        if math.dist(a, b) < 170:
            links.append(item(line=[a[0], a[1], b[0], b[1]]))
    layers.append(links)
    dots = [item(fill=LIGHT)]
    for (x, y) in stars:
        dots.append(item(circle=[x, y, rnd.choice([2, 2, 3, 4])]))
    layers.append(dots)
    return layers


# 3: drifting rocks, soft and outlined.
def rocks(rnd):
    layers = []
    for (cx, cy, rx, ry) in [(140, 200, 110, 70), (430, 110, 140, 75), (560, 250, 60, 40)]:
        pts = blob(cx, cy, rx, ry, rnd, 11, 0.28)
        layers.append(filled(WHITE, pts))
        edge = stroke_layer(MID, 1)
        polyline(edge, pts + [pts[0]])
        layers.append(edge)
    pebbles = [item(fill=DARK)]
    for _ in range(7):
        pebbles.append(item(circle=[rnd.randint(40, 600), rnd.randint(30, 290), rnd.randint(4, 9)]))
    layers.append(pebbles)
    return layers


# 4: a honeycomb fading off to one side, concentric rings.
def honeycomb(rnd):
    layers = [filled(WHITE, blob(250, 160, 210, 110, rnd, 18, 0.1))]
    cells = stroke_layer(MID, 0.5)
    r = 26
    for row in range(7):
        for col in range(9):
            cx = 60 + col * r * 1.5
            cy = 40 + row * r * math.sqrt(3) + (col % 2) * r * math.sqrt(3) / 2
            if rnd.random() < 0.35 + col * 0.06 or cy > 300:
                continue
            hexagon = [(cx + r * math.cos(math.pi / 3 * k), cy + r * math.sin(math.pi / 3 * k)) for k in range(7)]
            polyline(cells, hexagon)
    layers.append(cells)
    rings = stroke_layer(LIGHT, 1)
    for rr in (30, 55, 80):
        polyline(rings, ring(520, 170, rr, 32))
    layers.append(rings)
    layers.append([item(fill=MID), item(circle=[520, 170, 8])])
    return layers


# 5: machine parts, gears and pipes.
def gear_points(cx, cy, r, teeth):
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        rr = r if i % 2 == 0 else r * 0.8
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return pts


def machines(rnd):
    layers = [filled(WHITE, blob(320, 170, 250, 100, rnd, 18, 0.1))]
    for (cx, cy, r, teeth) in [(170, 130, 70, 12), (262, 205, 42, 8), (480, 150, 90, 14)]:
        layers.append(filled(DARK, gear_points(cx, cy, r, teeth)))
        layers.append(stroke_layer(LIGHT, 1) + [item(circle=[cx, cy, r * 0.35])])
    layers.append([item(fill=MID), item(rect=[20, 270, 600, 4]), item(rect=[362, 40, 4, 230]),
                   item(rect=[598, 30, 4, 240])])
    bolts = [item(fill=LIGHT)]
    for x in range(40, 620, 60):
        bolts.append(item(circle=[x, 272, 3]))
    layers.append(bolts)
    return layers


# 6: orbits round a planet, a comet's trail.
def orbits(rnd):
    layers = [filled(WHITE, blob(330, 160, 170, 120, rnd, 18, 0.08))]
    paths = stroke_layer(MID, 0.5)
    for (rx, ry) in [(250, 80), (180, 58), (110, 36)]:
        pts = [(330 + math.cos(2 * math.pi * i / 48) * rx, 160 + math.sin(2 * math.pi * i / 48) * ry) for i in range(49)]
        polyline(paths, pts)
    layers.append(paths)
    layers.append([item(fill=DARK, stroke=LIGHT, strokeWidth=1), item(circle=[330, 160, 34])])
    moons = [item(fill=LIGHT)]
    for (rx, ry, a) in [(250, 80, 0.7), (180, 58, 3.6), (110, 36, 5.1)]:
        moons.append(item(circle=[330 + math.cos(a) * rx, 160 + math.sin(a) * ry, 6]))
    layers.append(moons)
    trail = stroke_layer(LIGHT, 1)
    polyline(trail, [(40 + i * 22, 40 + i * i * 0.9) for i in range(10)])
    layers.append(trail)
    return layers


DRAWINGS = [circuits, constellations, rocks, honeycomb, machines, orbits]


def write(path, layers):
    # One item per line, so the files diff well.
    out = ["["]
    for li, layer in enumerate(layers):
        out.append("  [")
        for ii, it in enumerate(layer):
            out.append("    " + json.dumps(it, separators=(", ", ": ")) + ("," if ii < len(layer) - 1 else ""))
        out.append("  ]" + ("," if li < len(layers) - 1 else ""))
    out.append("]")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n, make in enumerate(DRAWINGS, 1):
        rnd = random.Random(1000 + n)
        write(os.path.join(here, f"background{n}.json"), make(rnd) + [specks(rnd)])


if __name__ == "__main__":
    main()
