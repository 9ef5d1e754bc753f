#!/usr/bin/env python3
# The credits levels: the five levels only the end credits' fly-through shows
# (232, 289, 144, 476, 493), written like author_stage1.py's, with the kit's
# route checks (authorkit.py), and checked against the flight that shows
# them: every item of the level's credit page must come into view at least
# two seconds before the level fades out, and the fade must come at least 8 s
# after the load.
# (Level 94, the fifth page, is a stage 1 level; author_stage1.py holds it,
# and this script checks its flight too.)
#
#   python3 tools/leveldata/author_credits.py [data folder]
#
# Rewrites only the rows of the levels defined here in levelData.json, and
# adds empty rows up to the highest id so the ids stay 1 to N without gaps.
import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from authorkit import data_folder, dump_levels, level_maker, problems  # noqa: E402
from levelrows import merge_levels  # noqa: E402

OUT = data_folder()
levels, L = level_maker()


def shaft(lv, floors, step=160, side=120, first=-150, spikes=True):
    """A climb between walls that take turns right and left."""
    a = lv.plat('long', 0, 0)
    stands = [(a, 'top', -30)]
    for k in range(floors):
        x = side if k % 2 == 0 else -side
        w = lv.plat('long', x, first - step * k, 90)
        stands.append((w, 'bottom' if k % 2 == 0 else 'top', 20))
        if spikes and k % 2 == 1:
            lv.spike(3, -x * 0.55, first - step * k)
    lv.path(*stands)
    return first - step * (floors - 1)


# Page 1: the studio over the logo; straight up, about 880 px.
lv = L(232, 'credits: the way up')
top = shaft(lv, 5)
lv.end(0, top - 140)

# Page 2: who did what; straight down, about 800 px.
lv = L(289, 'credits: the way down')
a = lv.plat('long', 0, 0)
stands = [(a, 'bottom', 0)]
for k in range(4):
    x = 130 if k % 2 == 0 else -130
    w = lv.plat('long', x, 150 + 160 * k, 90)
    stands.append((w, 'bottom' if k % 2 == 0 else 'top', -20))
lv.path(*stands)
lv.end(0, 818)

# Page 3: what it is built with; to the right, about 1120 px.
lv = L(144, 'credits: across')
prev = lv.plat('long', 0, 0)
stands = [(prev, 'top', 0)]
for k in range(1, 6):
    up = k % 2 == 1
    p = lv.plat('long', 190 * k, -150 if up else 0)
    stands.append((p, 'bottom' if up else 'top', 0))
    if k % 2 == 0:
        lv.spike(3, 190 * k - 95, -150)
lv.path(*stands)
lv.end(1120, -100)

# Page 4: the thanks; flown between fixed points, (20, -50) to (-20, -1000).
lv = L(476, 'credits: the tall shaft')
top = shaft(lv, 6)
lv.end(0, top - 150)

# Page 6: "THANK YOU!"; a long climb up and to the right, about 1840 px
# (1640 at the least), so the words stand a while in the middle of the view.
lv = L(493, 'credits: the last climb')
prev = lv.plat('long', 0, 0)
stands = [(prev, 'top', 0)]
for k in range(1, 10):
    up = k % 2 == 1
    p = lv.plat('long', 170 * k, -80 * k + (-70 if up else 90))
    stands.append((p, 'bottom' if up else 'top', 0))
lv.path(*stands)
lv.end(1700, -700)

for lid, lv in sorted(levels.items()):
    lv.check()

# ---------------------------------------------------------------------------
# The flights (as the credits unit flies them) and their pages' items.
# ---------------------------------------------------------------------------
FLIGHTS = [  # id, startScale, delay, time, alphaTime, fixed start, fixed end
    (232, 1.5, 1000, 1000, -20500, None, None),
    (289, 1.0, 1000, 0, -18500, None, None),
    (144, 1.5, 0, 0, -18500, None, None),
    (476, 1.0, 0, 0, -15500, (20, -50), (-20, -1000)),
    (94, 1.5, 0, 0, -13500, None, None),
    (493, 1.5, 0, 0, -57500, None, None),
]
PAGES = [
    [(0, -215), (0, -375)],
    [(-10, 35), (-95, 160), (65, 330), (-95, 425)],
    [(145, -15), (425, -15), (725, -15)],
    [(-20, -160), (-20, -120), (-140, -370), (-20, -530)],
    [(0, -50), (0, -220), (0, -500)],
    [(230, -110)],
]
SCREEN = (320, 480)  # the base screen, the narrowest the game shows
DESKTOP_ZOOM = 0.85


def flight_problems(rows):
    out = []
    for (lid, scale0, delay, extra, alpha, fs, fe), page in zip(FLIGHTS, PAGES):
        objs = rows[lid][3][0] if len(rows.get(lid, [])) > 3 else []
        heroes = [o for o in objs if o[0].startswith('player')]
        ends = [o for o in objs if o[0].startswith('endPoint')]
        S = fs or (heroes and (heroes[-1][2], heroes[-1][3]))
        E = fe or (ends and (ends[-1][2], ends[-1][3]))
        if not S or not E:
            out.append('credits level %d: no %s' % (lid, 'start' if not S else 'end point'))
            continue
        length = math.hypot(E[0] - S[0], E[1] - S[1])
        T = 40 * length
        F = T + alpha
        if F < 8000:
            out.append('credits level %d: fades at %.0f ms, before 8 s' % (lid, F))
        for pos in page:
            item = (S[0] + pos[0], S[1] + pos[1])
            seen = False
            t = 0
            while t <= F - 2000 and not seen:
                u = min(1, max(0, (t - delay) / (T + extra)))
                P = (S[0] + (E[0] - S[0]) * u, S[1] + (E[1] - S[1]) * u)
                s = (scale0 + (0.75 - scale0) * u) * DESKTOP_ZOOM
                seen = abs(item[0] - P[0]) <= SCREEN[0] / 2 / s and abs(item[1] - P[1]) <= SCREEN[1] / 2 / s
                t += 100
            if not seen:
                out.append('credits level %d: the item at %s is not in view 2 s before the fade' % (lid, pos))
    return out


level_rows = merge_levels(OUT, levels)
problems += flight_problems({row[0]: row for row in level_rows[:-1]})
if problems:
    print('\n'.join(problems))
    sys.exit(1)
N = len(level_rows) - 1  # the terminator row is not a level
open(os.path.join(OUT, 'levelData.json'), 'w').write(dump_levels(level_rows))
print('wrote %d levels' % N)
for lid in sorted(levels):
    print(lid, levels[lid].par, levels[lid].hops, round(levels[lid].flight), levels[lid].note)
