#!/usr/bin/env python3
# Level 1, the story level: the inside of the machine where the intro story
# plays. No run lists it and nobody steers a hero through it; the cut-scene
# object ("introSequence") flies the camera by its tracker and places its own
# figures, so this level only holds what the story's timeline looks at:
#
#   - the workers' consoles: three working Tumbit stand at (-180, 37),
#     (-150, 37) and (-70, 37), 22 px above the top of their platform, so a
#     long and a short console platform sit under them at y = 59;
#   - more console platforms around them, which the story switches to bad
#     colours when the virus arrives (every "consoleNN" kind has consoles);
#   - at most five spikes where the capture happens, above the workers: the
#     story reveals them with one scale factor each (0.6, 1, 1.5, 2, 2);
#   - the machine's inside, an open cup (bigShape04) below it all;
#   - the camera tracker and the cut-scene object.
# The boss appears at (40, -150) and the escaping Tumbit starts from
# (-60, -120): nothing is placed within 60 px of either, or on the line
# between them.
#
#   python3 tools/leveldata/author_story.py [data folder]
#
# Rewrites row 1 of levelData.json and leaves every other row as it is.
import json, math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelrows import replace_row  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../assets/data')
BOSS, ESCAPE = (40, -150), (-60, -120)
MAX_SPIKES = 5


def obj(kind, x, y, r=0):
    return [kind, r, x, y, 0, 0, 0, None, None]


objects = [
    obj('bigShape04', -120, 230),
    # Under the workers.
    obj('console07', -165, 59),
    obj('console02', -70, 59),
    # Around them.
    obj('console09', 90, 40),
    obj('console03', -300, 10),
    obj('console05', -250, 140),
    obj('console10', 40, 150),
    obj('console01', 180, -60),
    # The capture.
    obj('spikey01', -200, -20),
    obj('spikey02', -140, -50),
    obj('spikey03', -95, -10),
    obj('spikey01', -30, -40),
    obj('spikey02', -250, -70),
    obj('cameraTracker', -100, 0),
    obj('introSequence', 0, 0),
]

problems = []
spikes = [o for o in objects if o[0].startswith('spikey')]
if len(spikes) > MAX_SPIKES:
    problems.append('%d spikes: the reveal scales five' % len(spikes))


def seg_dist(a, b, p):
    ax, ay = b[0] - a[0], b[1] - a[1]
    t = max(0, min(1, ((p[0] - a[0]) * ax + (p[1] - a[1]) * ay) / (ax * ax + ay * ay)))
    return math.hypot(a[0] + t * ax - p[0], a[1] + t * ay - p[1])


for o in objects:
    if o[0] in ('cameraTracker', 'introSequence', 'bigShape04'):
        continue
    p = (o[2], o[3])
    if seg_dist(BOSS, ESCAPE, p) < 60:
        problems.append('%s at %s is in the way of the boss or the escape' % (o[0], p))
if problems:
    print('\n'.join(problems))
    sys.exit(1)

replace_row(os.path.join(OUT, 'levelData.json'), 1, 99, objects)
print('wrote level 1: %d objects, %d spikes' % (len(objects), len(spikes)))
