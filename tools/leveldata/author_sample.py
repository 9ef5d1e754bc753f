#!/usr/bin/env python3
# Level 209, the death-moment preview's sample: the moment the preview shows
# before the player has died even once since the game started. The preview
# rebuilds this level and poses its sixteen objects as the sample record
# says (results/shareGameplay.h); every pose here is the object's own start,
# so the level also plays as it stands:
#
#   - the hero starts on the right face of the wall at (220, -900) and works
#     rightwards over the walls at (380, -940), (620, -900) and (940, -900)
#     to the goal at (1180, -900);
#   - the sample catches it just past the wall at (620, -900), flying into
#     the spikes at (780, -860) that guard the gap between the two walls on
#     the right;
#   - objects 2 to 16 are in the sample's order: the record is walked by
#     index, so their order is part of the level.
#
#   python3 tools/leveldata/author_sample.py [data folder]
#
# Rewrites row 209 of levelData.json and leaves every other row as it is.
import json, math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelrows import replace_row  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../assets/data')
LEVEL = 209
PAR = 6
HERO_OFF = 18  # a hero stands this far off a platform's centre line
SPIKE = {'spikey01': 24, 'spikey02': 32, 'spikey03': 16}  # solid box sizes


def obj(kind, x, y, r=0):
    return [kind, r, x, y, 0, 0, 0, None, None]


# The sample's poses 2 to 16 (x, y, rotation), as the preview holds them.
SAMPLE = [
    (620, -900, 90), (380, -940, 90), (1180, -900, 0), (780, -860, 90), (620, -1020, 360),
    (620, -780, 360), (940, -800, 360), (180, -1200, 90), (940, -900, 90), (940, -1000, 360),
    (220, -1060, 360), (1020, -700, 270), (220, -900, 90), (400, -1060, 180), (800, -740, 360),
]
KINDS = [
    'longPlatform', 'longPlatform', 'endPoint1', 'spikey02', 'longPlatform',
    'longPlatform', 'spikey01', 'shortPlatform', 'longPlatform', 'spikey03',
    'longPlatform', 'spikey01', 'longPlatform', 'spikey02', 'spikey03',
]
# On the right face of the wall at (220, -900), facing right.
hero = obj('player1', 220 + HERO_OFF, -900, 90)
objects = [hero] + [obj(k, x, y, r) for k, (x, y, r) in zip(KINDS, SAMPLE)]

problems = []
if len(objects) != 16:
    problems.append('%d objects: the sample poses sixteen' % len(objects))
if [o[0] for o in objects].count('endPoint1') != 1:
    problems.append('one end point wanted')
# The sample's hero, flying at (766.3, -899.0), must not already be inside a
# spike's box (it is caught on its way in).
HX, HY, HR = 766.33, -898.98, 8
for o in objects:
    if o[0] in SPIKE:
        half = SPIKE[o[0]] / 2 + HR
        if abs(o[2] - HX) < half and abs(o[3] - HY) < half and math.hypot(o[2] - HX, o[3] - HY) < half:
            problems.append('%s at (%s, %s) already holds the sample hero' % (o[0], o[2], o[3]))
if problems:
    print('\n'.join(problems))
    sys.exit(1)

replace_row(os.path.join(OUT, 'levelData.json'), LEVEL, PAR, objects)
print('wrote level %d: %d objects' % (LEVEL, len(objects)))
