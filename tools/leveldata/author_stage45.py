#!/usr/bin/env python3
# The levels of stages 4 and 5 and the tutorial, written as the routes a
# player takes through them, with the kit's shapes and route checks
# (authorkit.py, stage 1's) and the checks the later kinds need.
#
#   python3 tools/leveldata/author_stage45.py [data folder]
#
# Numbering. Stage 4 run r place p is level 344 + 5 (r - 1) + (p - 1), so
# stage 4 (runs 1..11) takes 344..398. Stage 5 run r place p is level
# 399 + 5 (r - 1) + (p - 1), one more from 427 on (427 is the title's level,
# kept with its recording), so stage 5 takes 399..426 and 428..454. The ids
# 455..467 and 473..492 (never 476) are kept free. The tutorial is 468..472. Run ids of the run text: 35..45 for stage 4 runs 1..11 and 46..56
# for stage 5.
#
# Rewrites only its own rows of levelData.json, and only the stage 4 and 5
# rows of worldData.json and runData.json; every other row stays as it is.
#
# Route steps, beside stage 1's platform stands (platform, side, u):
#   (spinner, side, u, 'flip')  lands on `side`, leaves from the other face
#   (minecart, side, u, k)      lands on `side`, rides and leaves at waypoint k
#   Via(obj)                    a warp pair, blast gate, blast barrel, drifter or
#                               bubble passed through (see Via); the hop into it
#                               ends at its centre, the hop out starts there (or
#                               where the ride leaves it)
#   Ride(veskel)                the last step: the craft flies to the right along
#                               its line into the end point
import json, math, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
from authorkit import (GRAB_CLEAR, HERO_R, MAX_CONE, MAX_HOP, SPIKE_CLEAR, SURF, Level, Obj,  # noqa: E402
                       angle_between, data_folder, dump_levels, dump_list, level_maker, problems, seg_box,
                       seg_cross, seg_point)
from levelrows import write_levels, write_runs  # noqa: E402

OUT = data_folder()  # the first argument that is neither a flag nor the --legs file

# Body sizes (docs/sprites.md and the kinds' own Parts): boxes w x h; round
# bodies as a box of their diameter; markers and prompts have none.
SIZE = {
    'shortPlatform': (60, 20), 'longPlatform': (120, 20), 'xlongPlatform': (180, 20),
    'shortPusher': (60, 20), 'longPusher': (120, 20), 'shortMinecart': (60, 20), 'longMinecart': (120, 20),
    'shortLightPlatform': (60, 20), 'longLightPlatform': (120, 20),
    'shortLightPlatformSided': (60, 20), 'longLightPlatformSided': (120, 20),
    'shortGlass': (60, 20), 'longGlass': (120, 20), 'shortGlassOneSine': (60, 20), 'longGlassOneSide': (120, 20),
    'shortGlassHeavy': (60, 20), 'longGlassHeavy': (120, 20),
    'spinner': (120, 20), 'spinnerShort': (60, 20),
    'onOff': (120, 20), 'onTrigger': (120, 20), 'onTriggerEnabled': (120, 20), 'onTriggerHidden': (120, 20),
    'onTriggerEnabledFlyThrough': (0, 0),
    'exploder': (98, 18), 'exploderShort': (54, 18), 'timedSpike': (24, 24), 'spikeySpinner': (100, 16),
    'rocket': (56, 24),
    'spikey01': (24, 24), 'spikey02': (32, 32), 'spikey03': (16, 16),
    'spikeyTurret': (48, 48), 'spikeySuperTurret': (48, 48), 'spikeyLaser': (32, 32), 'homing': (32, 32),
    'follow': (32, 32), 'tube': (20, 20),
    'warp': (60, 60), 'blaster': (20, 20), 'blasterAuto': (32, 32), 'drifter': (40, 40), 'bubble': (50, 50),
    'veskel': (60, 60), 'gameboy': (0, 0),
}
for n in range(1, 12):
    SIZE['console%02d' % n] = (60, 20) if n <= 4 else (120, 20)
KILLERS = ('spikey', 'homing', 'follow', 'tube', 'exploder', 'timedSpike', 'spikeySpinner')
# Objects a flight may pass close to: they take no part in it.
NO_BODY = ('gameboy', 'onTriggerEnabledFlyThrough', 'torch', 'sign', 'hand', 'camera', 'fixedCamera', 'clockTimer',
           'tapAnywhere', 'dragAnywhere', 'tapFast', 'aim', 'bigShape')
STAND_SURF = {'exploder': 19, 'exploderShort': 19, 'timedSpike': 20, 'spikeySpinner': 16, 'rocket': 20}


# Big shapes: the outline (the file's first shape) is a wall a flight must
# keep clear of, the blue-filled shapes are its kill zones; both about the
# outline's centre, x negated for the mirrored kinds, as the game and
# `leveldata render` place them.
_islands = {}


def island(kind):
    if kind not in _islands:
        mirrored = kind.endswith('m')
        f = json.load(open(os.path.join(HERE, '../../assets/shapes', kind.rstrip('m') + '.json')))
        pts = [(e['line'][0] * (-1 if mirrored else 1), e['line'][1]) for e in f[0] if isinstance(e, dict) and 'line' in e]
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        _islands[kind] = [(x - cx, y - cy) for x, y in pts]
    return _islands[kind]


def seg_poly(a, b, poly):
    """Distance from segment a-b to a closed polygon's edges (0 when they cross or a lies inside)."""
    n = len(poly)
    inside = False
    for i in range(n):
        p, q = poly[i], poly[(i + 1) % n]
        if (p[1] > a[1]) != (q[1] > a[1]) and a[0] < p[0] + (a[1] - p[1]) * (q[0] - p[0]) / (q[1] - p[1]):
            inside = not inside
    if inside:
        return 0
    d = 1e9
    for i in range(n):
        p, q = poly[i], poly[(i + 1) % n]
        if seg_cross(a, b, p, q):
            return 0
        d = min(d, seg_point(p, q, a), seg_point(p, q, b), seg_point(a, b, p))
    return d


BLOCKS_LASER = ('short', 'long', 'xlong', 'spinner', 'onTrigger', 'onOff', 'console', 'timedSpike', 'exploder', 'rocket')


SHORTCUTS = '--no-shortcuts' not in sys.argv


def killer(kind):
    return any(kind.startswith(k) for k in KILLERS)


class Via:
    """A hop through an object that passes the hero on without a landing.

    warp:   Via(w1, exit=w2)   the flight goes on out of w2 in the same direction
    gate:   Via(g)             fired on in the direction it arrived, 1.5 times as fast
    barrel: Via(b)             fired out along the barrel's rotation plus 90
    drifter: Via(d, leave=(x, y))  flies along its rotation minus 90; the hero leaves at (x, y)
    bubble: Via(b, leave=(x, y))   rises with the hero; leaves at (x, y), straight above it
    """

    def __init__(s, obj, exit=None, leave=None):
        s.obj, s.exit, s.leave = obj, exit, leave


class Ride:
    def __init__(s, obj):
        s.obj = obj


def dirn(deg):
    r = math.radians(deg)
    return (math.cos(r), math.sin(r))


class Level45(Level):
    move_end = True
    short_way = False  # a level whose short way in is part of its idea

    def put(s, kind, x, y, r=0, **kw):
        w, h = SIZE.get(kind, (0, 0))
        return s.add(Obj(kind, x, y, r, w, h, **kw))

    def link(s, src, *targets):
        """src's landing (or fly-through) shows the targets: 1-based positions, the hero being 1."""
        src.links = [s.objs.index(t) + 2 for t in targets]

    def path(s, *steps):
        s.route = list(steps)

    def stands(s):
        out = []
        for st in s.route:
            if isinstance(st, (Via, Ride)):
                continue
            p, side, u = st[:3]
            out.append((p, side, u, 0, 0))
        return out

    def start_point(s):
        st = s.route[0]
        p, side, u = st[:3]
        if p.kind in STAND_SURF:
            a, n = p.axis(), p.normal(side)
            return (p.x + u * a[0] + STAND_SURF[p.kind] * n[0], p.y + u * a[1] + STAND_SURF[p.kind] * n[1])
        return p.stand(side, u)

    def legs(s):
        """(from point, launch normal or None, to point, arrival normal or None, forced direction, limit, froms, tos)."""
        out = []
        steps = s.route
        cur = None
        cur_n = None
        forced = None
        cur_objs = []
        limit = MAX_HOP
        for i, st in enumerate(steps):
            if isinstance(st, Via):
                o = st.obj
                out.append((cur, cur_n, (o.x, o.y), None, forced, limit, cur_objs, [o]))
                d = (o.x - cur[0], o.y - cur[1])
                n = math.hypot(*d)
                d = (d[0] / n, d[1] / n)
                if o.kind == 'warp':
                    cur, cur_n, forced, cur_objs, limit = (st.exit.x, st.exit.y), None, d, [st.exit], MAX_HOP
                elif o.kind == 'blasterAuto':
                    cur, cur_n, forced, cur_objs, limit = (o.x, o.y), None, d, [o], MAX_HOP * 1.5
                elif o.kind == 'blaster':
                    cur, cur_n, forced, cur_objs, limit = (o.x, o.y), None, dirn(o.r + 90), [o], MAX_HOP * 1.1
                elif o.kind in ('drifter', 'bubble'):
                    lx, ly = st.leave
                    if o.kind == 'bubble' and lx != o.x:
                        problems.append('level %d: a bubble rises straight up' % s.id)
                    if o.kind == 'drifter':
                        hd = dirn(o.r - 90)
                        along = (lx - o.x) * hd[0] + (ly - o.y) * hd[1]
                        if along <= 0 or abs((lx - o.x) * hd[1] - (ly - o.y) * hd[0]) > 2:
                            problems.append('level %d: the drifter leaves off its line' % s.id)
                    out.append(((o.x, o.y), None, (lx, ly), None, 'ride', 2000, [o], []))
                    cur, cur_n, forced, cur_objs, limit = (lx, ly), None, None, [o], MAX_HOP
                continue
            if isinstance(st, Ride):
                o = st.obj
                out.append((cur, cur_n, (o.x, o.y), None, forced, limit, cur_objs, [o]))
                out.append(((o.x, o.y), None, (s.endp.x - 60, o.y), None, 'ride', 99999, [o], []))
                if abs(s.endp.y - o.y) > 40 or s.endp.x <= o.x:
                    problems.append('level %d: the end point is not on the craft\'s line' % s.id)
                return out
            p, side, u = st[:3]
            flip = len(st) > 3 and st[3] == 'flip'
            surf = STAND_SURF.get(p.kind, SURF)
            a, n = p.axis(), p.normal(side)
            here = (p.x + u * a[0] + surf * n[0], p.y + u * a[1] + surf * n[1])
            if cur is not None:
                out.append((cur, cur_n, here, n, forced, limit, cur_objs, [p]))
            if flip:
                n = (-n[0], -n[1])
                here = (p.x + u * a[0] + surf * n[0], p.y + u * a[1] + surf * n[1])
            if len(st) > 3 and isinstance(st[3], int):
                # Rides its waypoints (a minecart once landed on) and leaves from point st[3].
                q = p.at(st[3])
                a, n = q.axis(), q.normal(side)
                here = (q.x + u * a[0] + surf * n[0], q.y + u * a[1] + surf * n[1])
            cur, cur_n, forced, cur_objs, limit = here, n, None, [p], MAX_HOP
        out.append((cur, cur_n, (s.endp.x, s.endp.y), None, forced, limit + 80, cur_objs, ['end']))
        return out

    def shortcut(s, legs, bodies):
        """The first stop before the last from which a straight launch reaches the
        end point's reach past nothing, or None. (A free flight goes on as long
        as the look-ahead finds something within a screen width, so the end
        point itself keeps a long shot alive.)"""
        stops = [(l[0], l[1], l[6]) for l in legs[:-1] if l[1] is not None and l[4] is None]
        ex, ey = s.endp.x, s.endp.y
        walls = [[(o.x + x, o.y + y) for x, y in island(o.kind)] for o in s.objs if o.kind.startswith('bigShape')]
        beams = [o.beam for o in s.objs if getattr(o, 'beam', None)]
        for k, (a, an, froms) in enumerate(stops):
            for ox, oy in ((0, 0), (50, 0), (-50, 0), (0, 50), (0, -50), (35, 35), (-35, 35), (35, -35), (-35, -35)):
                b = (ex + ox, ey + oy)
                d = (b[0] - a[0], b[1] - a[1])
                L_ = math.hypot(*d)
                if L_ > 900 or angle_between(d, an) > 85:
                    continue
                # The flight until it enters the end point's reach.
                t = 0
                while t < 1 and math.hypot(a[0] + d[0] * t - ex, a[1] + d[1] * t - ey) > 85:
                    t += 4 / L_
                e = (a[0] + d[0] * t, a[1] + d[1] * t)
                if all(seg_box(a, e, o) > HERO_R + 2 for o in bodies if o not in froms) and \
                        all(seg_poly(a, e, w) >= HERO_R + 2 for w in walls) and not any(seg_cross(a, e, *bm) for bm in beams):
                    s.shortcut_line = (a, e)
                    return k + 1
        return None

    def guard(s, kind='spikey03', radius=115, n=26):
        """Fences the end point with n killers on a circle, one left out where the
        last launch comes in: a gap of about 32 px for the hero's 16."""
        legs = s.legs()
        a, an = legs[-1][0], legs[-1][1]
        if an is not None and s.move_end:
            # Round the corner: straight out of the last stop's face, where no
            # earlier stop looks through the fence's gap.
            s.endp.x, s.endp.y = round(a[0] + an[0] * 210), round(a[1] + an[1] * 210)
        toward = math.atan2(a[1] - s.endp.y, a[0] - s.endp.x)
        for k in range(1, n):
            ang = toward + 2 * math.pi * k / n
            s.objs.append(Obj(kind, round(s.endp.x + radius * math.cos(ang)), round(s.endp.y + radius * math.sin(ang)), 0,
                              *SIZE[kind]))
        s.guarded = kind

    def check(s):
        where = 'level %d' % s.id
        bodies = [o for o in s.objs if o.w and not o.kind.startswith(NO_BODY)]
        legs = s.legs()
        got = s.pickup is None
        if getattr(s, 'pickup_on', None):
            leg = legs[s.pickup_on[0] - 1]
            s.place_pickup(leg[0], leg[2])
        for i, (a, an, b, bn, forced, lim, froms, tos) in enumerate(legs):
            d = (b[0] - a[0], b[1] - a[1])
            L = math.hypot(*d)
            if L == 0:
                continue
            if an is not None and angle_between(d, an) > MAX_CONE:
                problems.append('%s hop %d: launch %.0f deg off the surface' % (where, i + 1, angle_between(d, an)))
            if bn is not None and angle_between((-d[0], -d[1]), bn) > 85:
                problems.append('%s hop %d: arrives on the wrong side' % (where, i + 1))
            if forced not in (None, 'ride') and angle_between(d, forced) > 3:
                problems.append('%s hop %d: leaves %.0f deg off the way it is fired' % (where, i + 1, angle_between(d, forced)))
            if L > lim:
                problems.append('%s hop %d: %.0f px long' % (where, i + 1, L))
            e = b
            if tos == ['end']:
                t = max(0, (L - 80) / L)
                e = (a[0] + d[0] * t, a[1] + d[1] * t)
            for o in bodies:
                if o in froms or o in tos:
                    continue
                need = SPIKE_CLEAR if killer(o.kind) else GRAB_CLEAR
                if forced == 'ride':
                    need = 40 if killer(o.kind) else 30
                dist = max(seg_box(a, e, x) for x in o.samples()) if o.way else seg_box(a, e, o)
                if dist < need:
                    problems.append('%s hop %d passes %.0f px from %s at (%d, %d)' % (where, i + 1, dist, o.kind, o.x, o.y))
            # On the hop or just beside it: the par's plan may pass it by.
            if s.pickup is not None and seg_point(a, e, (s.pickup.x, s.pickup.y)) < 40:
                got = True
            if forced != 'ride':
                s.hops += 1
            s.flight += min(L, 1500)
        if not got:
            problems.append('%s: the pickup lies on no hop of the route' % where)
        # A laser's beam runs from it along its rotation plus 90 to the first
        # body that blocks it (a platform-like block): a killer line.
        for o in s.objs:
            if o.kind != 'spikeyLaser':
                continue
            d = dirn(o.r + 90)
            end = (o.x + d[0] * 1280, o.y + d[1] * 1280)
            for t in range(20, 1280, 4):
                p_ = (o.x + d[0] * t, o.y + d[1] * t)
                if any(x is not o and x.kind.startswith(BLOCKS_LASER) and seg_box(p_, p_, x) == 0 for x in bodies):
                    end = p_
                    break
            o.beam = ((o.x, o.y), end)
            for i, (a, an, b, bn, forced, lim, froms, tos) in enumerate(legs):
                if tos == ['end']:
                    L_ = math.hypot(b[0] - a[0], b[1] - a[1])
                    t = max(0, (L_ - 80) / L_)
                    b = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                dist = 0 if seg_cross(a, b, *o.beam) else min(seg_point(a, b, o.beam[0]), seg_point(a, b, o.beam[1]),
                                                            seg_point(*o.beam, a), seg_point(*o.beam, b))
                if dist < HERO_R + 10:
                    problems.append('%s hop %d crosses the beam of the laser at (%d, %d)' % (where, i + 1, o.x, o.y))
        for o in s.objs:
            if not o.kind.startswith('bigShape'):
                continue
            poly = [(o.x + x, o.y + y) for x, y in island(o.kind)]
            for i, (a, an, b, bn, forced, lim, froms, tos) in enumerate(legs):
                if tos == ['end']:
                    L_ = math.hypot(b[0] - a[0], b[1] - a[1])
                    t = max(0, (L_ - 80) / L_)
                    b = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                if seg_poly(a, b, poly) < SPIKE_CLEAR:
                    problems.append('%s hop %d runs into %s' % (where, i + 1, o.kind))
            for b_ in bodies:
                if seg_poly((b_.x, b_.y), (b_.x, b_.y), poly) < max(b_.w, b_.h) / 2:
                    problems.append('%s: %s stands in %s' % (where, b_.kind, o.kind))
        # A spikey spinner turns its spikes over at every launch: the face
        # the hero lands on must be the bare one after the launches so far.
        launches = 0
        for st in s.route:
            if isinstance(st, (Via, Ride)):
                launches += st.obj.kind in ('drifter', 'bubble', 'blaster')
                continue
            launches += 1
            if st[0].kind == 'spikeySpinner':
                deadly = 'top' if (launches - 1) % 2 == 0 else 'bottom'
                if st[1] == deadly:
                    problems.append('%s: lands on the spiked face of a spikey spinner' % where)
        s.check_moves(where, bodies)
        for o in s.objs:
            if o.kind == 'homing' and o.r != 90:
                problems.append('%s: a homing launcher stands at rotation 90' % where)
            if o.links:
                for k in o.links:
                    t = s.objs[k - 2]
                    if not (t.kind.startswith('onTrigger') or t.kind.startswith('cameraWeight')):
                        problems.append('%s: a link to %s, which takes none' % (where, t.kind))
        k = s.shortcut(legs, bodies) if SHORTCUTS and s.id in RUN_OF and not s.short_way else None
        if k is not None:
            problems.append('%s: a shortcut from stop %d straight into the end point' % (where, k))
        s.settle_par(sum(1 for st in s.route if not isinstance(st, (Via, Ride)) and st[0].way))


# Two route shapes many levels grow from. `spec` names each stop after the
# start: L, S, X a long, short or extra long platform; t a timed spike; s a
# spikey spinner (turned so that its bare face meets the hero); l a lift
# (a short platform moving up and down), f a ferry (moving sideways).
def stop(lv, ch, x, y, k, wall=False):
    r = 90 if wall else 0
    if ch in 'LSX':
        return lv.plat({'L': 'long', 'S': 'short', 'X': 'xlong'}[ch], x, y, r)
    if ch == 't':
        return lv.put('timedSpike', x, y, r)
    if ch == 's':
        return lv.put('spikeySpinner', x, y, -90 if wall else 180)
    if ch == 'l':
        return lv.plat('short', x, y, r, way=[(x, y - 70)] if not wall else [(x + 40, y)], speed=1.5)
    if ch == 'f':
        return lv.plat('short', x, y, r, way=[(x + 60, y)] if not wall else [(x, y - 60)], speed=1.2)
    raise ValueError(ch)


def chain(lv, spec, dx=180, hi=-140, lo=-10, start='long'):
    """A zigzag to the right: stop k at x = dx k, high for odd k, low for even k."""
    a = lv.plat(start, 0, 0)
    steps = [(a, T, 0)]
    stops = []
    for k, ch in enumerate(spec, 1):
        o = stop(lv, ch, dx * k, hi if k % 2 else lo, k)
        stops.append(o)
        if ch == 's':
            steps.append((o, T if k % 2 else B, 0))
        else:
            steps.append((o, B if k % 2 else T, 0))
    return steps, stops


def shaft(lv, spec, step=150, side=110, first=-140):
    """A climb between walls that take turns right and left."""
    a = lv.plat('long', 0, 0)
    steps = [(a, T, -30)]
    stops = []
    for k, ch in enumerate(spec):
        x = side if k % 2 == 0 else -side
        o = stop(lv, ch, x, first - step * k, k + 1, wall=True)
        stops.append(o)
        if ch == 's':
            steps.append((o, T if k % 2 == 0 else B, 0))
        else:
            steps.append((o, B if k % 2 == 0 else T, 20 if ch not in 'lf' else 0))
    return steps, stops


levels, L = level_maker(Level45)
RUN_OF = {}
# Levels whose fence must leave the end point where it was authored (the
# player found no way down through a fence under the last stop).
KEEP_END = {369, 373}
BLOCKS = {347: [(323, -151)], 349: [(352, -99)], 352: [(352, -99)], 355: [(510, -162)], 356: [(-84, -160)],
          357: [(352, -99)], 358: [(352, -99)], 363: [(352, -99)], 375: [(401, -177)], 383: [(307, -94)],
          385: [(-84, -160)], 428: [(85, -578)], 436: [(79, -579)], 386: [(152, -15), (352, -99)], 387: [(392, -99)], 391: [(220, 13), (352, -99)]}
GUARD = {(4, 5): 'tube', (4, 10): 'tube', (4, 11): 'tube', (5, 5): 'tube', (5, 7): 'tube', (5, 8): 'tube', (5, 10): 'tube'}


def sid(stage, run, place):
    if stage == 4:
        return 344 + 5 * (run - 1) + place - 1
    n = 399 + 5 * (run - 1) + place - 1
    return n + 1 if n >= 427 else n


def S(stage, run, place, note):
    lid = sid(stage, run, place)
    RUN_OF[lid] = (stage, run, place)
    return L(lid, note)


# ---------------------------------------------------------------------------
# The tutorial, 468 to 472: one gesture each, in the order a new player needs
# them. 468-471 keep the layouts and prompts they were given; 472 was a spike
# lesson (spikes are stage 1 run 4's) and is now the fast tap: the walls of
# 471 again, taller, where taps that follow each landing keep the chain fast.
# ---------------------------------------------------------------------------
lv = L(468, 'tutorial: drag, aim, release, straight into the end point')
a = lv.plat('long', 0, 0)
lv.put('dragAnywhere', 0, -120)
lv.put('handSwipe', -40, -60)
lv.put('sign3', 70, -130, -90)
lv.end(0, -230)
lv.path((a, 'top', 0))

lv = L(469, 'tutorial: aim at a platform and land on it')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 0, -200)
lv.put('dragAnywhere', 0, -100)
lv.put('sign4', 90, -200, 20)
lv.end(190, -110)
lv.path((a, 'top', 0), (b, 'bottom', 0))

lv = L(470, 'tutorial: aim from either face')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 160, -140)
c = lv.plat('long', 320, 0)
lv.put('aim', 80, -60)
lv.put('sign', 240, -60)
lv.end(500, -130)
lv.path((a, 'top', 0), (b, 'bottom', 0), (c, 'top', 0))

lv = L(471, 'tutorial: the tap, straight out of the face')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 90, -130, 90)
c = lv.plat('long', -90, -260, 90)
lv.put('tapAnywhere', 0, -120)
lv.put('handTap3', 40, -60)
lv.put('handTap2', -40, -200)
lv.end(40, -400)
lv.path((a, 'top', -30), (b, 'bottom', 30), (c, 'top', 30))

lv = L(472, 'tutorial: tap fast, face to face up the shaft')
# The walls lean 60 degrees, so a tap (straight out of the face) flies 30
# degrees above the level onto the face across, which leans back the other
# way: taps alone climb, and quick ones keep the chain at full speed. The
# end point sits where the taps' climb crosses the shaft's top, whatever
# the rhythm (at 65, -433 the last hop passed below it and only a drag won):
# the level is proved with taps alone.
walls = [lv.plat('long', -90 if k % 2 == 0 else 90, -86 * k, 60 if k % 2 == 0 else -60) for k in range(5)]
lv.put('tapFast', 0, -200)
lv.put('handTap', 20, -60)
lv.end(65, -400)
lv.path(*[(w, 'top', 0) for w in walls])

# ---------------------------------------------------------------------------
# Stage 4.
# ---------------------------------------------------------------------------
T, B = 'top', 'bottom'

# Run 1: the timed spike, a block that is safe for two seconds in two and a half.
lv = S(4, 1, 1, 'timed spike: one block to wait for between two platforms')
a = lv.plat('long', 0, 0)
t = lv.put('timedSpike', 170, -120)
b = lv.plat('long', 340, 0)
lv.end(520, -120)
lv.path((a, T, 0), (t, B, 0), (b, T, 0))

lv = S(4, 1, 2, 'timed spikes as the only stepping stones')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 160, -130)
t2 = lv.put('timedSpike', 320, -10)
t3 = lv.put('timedSpike', 480, -140)
lv.end(650, -20)
lv.path((a, T, 0), (t1, B, 0), (t2, T, 0), (t3, B, 0))

lv = S(4, 1, 3, 'a timed spike set in the wall of a shaft')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', 100, -140, 90)
t = lv.put('timedSpike', -80, -270, 90)
w2 = lv.plat('long', 100, -400, 90)
lv.gameboy_on(2, 0.5, 0)
lv.end(-20, -540)
lv.path((a, T, -30), (w1, B, 20), (t, T, 0), (w2, B, 20))

lv = S(4, 1, 4, 'a timed spike riding a lift')
a = lv.plat('long', 0, 0)
t = lv.put('timedSpike', 170, -110, way=[(170, -210)], speed=1)
b = lv.plat('long', 340, -40)
c = lv.plat('long', 510, -180)
lv.spike(3, 420, -150)
lv.end(690, -60)
lv.path((a, T, 0), (t, B, 0), (b, T, 0), (c, B, 0))

lv = S(4, 1, 5, 'timed spikes between patrols')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 170, -130)
lv.spike(2, 85, -150, way=[(85, -30)], speed=1.5)
t2 = lv.put('timedSpike', 340, -10)
b = lv.plat('long', 510, -140)
lv.spike(2, 425, 10, way=[(425, -120)], speed=1.5)
lv.end(690, -20)
lv.path((a, T, 0), (t1, B, 0), (t2, T, 0), (b, B, 0))

# Run 2: the spikey spinner; its spikes turn to the other face at every launch.
lv = S(4, 2, 1, 'spikey spinner: land on the face its spikes have just left')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 170, -130, 180)
b = lv.plat('long', 340, -10)
s2 = lv.put('spikeySpinner', 510, -140, 180)
lv.end(680, -20)
lv.path((a, T, 0), (s1, T, 0), (b, T, 0), (s2, T, 0))

lv = S(4, 2, 2, 'spikey spinners for walls, the spikes turning as the hero climbs')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 100, -130, -90)
w = lv.plat('long', -90, -260, 90)
s3 = lv.put('spikeySpinner', 100, -390, -90)
lv.end(-20, -530)
lv.path((a, T, -30), (s1, T, 10), (w, T, 20), (s3, T, 10))

lv = S(4, 2, 3, 'a spikey spinner before a timed spike')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 180, -130, 180)
t = lv.put('timedSpike', 350, -20)
b = lv.plat('long', 520, -150)
lv.gameboy_on(3, 0.5, 0)
lv.end(700, -30)
lv.path((a, T, 0), (s1, T, 0), (t, T, 0), (b, B, 0))

lv = S(4, 2, 4, 'two spinners in a row: the second one lands on its underside')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 170, -130, 180)
s2 = lv.put('spikeySpinner', 340, -10, 180)
b = lv.plat('long', 510, -140)
lv.spike(3, 255, -150)
lv.end(690, -20)
lv.path((a, T, 0), (s1, T, 0), (s2, B, 0), (b, B, 0))

lv = S(4, 2, 5, 'spinners flanking a lift')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 180, -140, 180)
m = lv.plat('short', 360, -20, way=[(360, 60)], speed=1.2)
s3 = lv.put('spikeySpinner', 540, -150, 180)
b = lv.plat('long', 720, -30)
lv.end(880, -160)
lv.path((a, T, 0), (s1, T, 0), (m, T, 0), (s3, T, 0), (b, T, 0))

# Run 3: the homing launcher; its missiles chase the hero while it can see it.
# The first launcher a player meets sits down in the pit, below the hops: the
# start platform and the last one stand between it and the hero, so an idle
# hero at the start is out of its sight and the player has time to see it;
# only the underside of the middle platform is in view.
lv = S(4, 3, 1, 'homing: a launcher down in the pit, a quick three hops over it')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 190, -130)
c = lv.plat('long', 380, 0)
lv.put('homing', 290, 220, 90)
lv.end(570, -130)
lv.path((a, T, 0), (b, B, 0), (c, T, 0))

lv = S(4, 3, 2, 'under the eaves: two long roofs hide the hero from the launcher')
a = lv.plat('long', 0, 0)
r1 = lv.plat('xlong', 210, -160)
c = lv.plat('long', 400, -10)
r2 = lv.plat('xlong', 590, -160)
lv.put('homing', 400, -420, 90)
lv.end(770, -40)
lv.path((a, T, 0), (r1, B, 0), (c, T, 0), (r2, B, 0))

lv = S(4, 3, 3, 'two launchers, one each side of a climb')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', 100, -140, 90)
w2 = lv.plat('long', -100, -280, 90)
w3 = lv.plat('long', 100, -420, 90)
lv.put('homing', -330, -120, 90)
lv.put('homing', 330, -380, 90)
lv.gameboy_on(3, 0.5, 0)
lv.end(0, -560)
lv.path((a, T, -30), (w1, B, 20), (w2, T, 20), (w3, B, 20))

lv = S(4, 3, 4, 'a launcher behind timed spikes')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 170, -120)
b = lv.plat('long', 340, -10)
t2 = lv.put('timedSpike', 510, -130)
lv.put('homing', 520, 200, 90)
lv.end(690, -20)
lv.path((a, T, 0), (t1, B, 0), (b, T, 0), (t2, B, 0))

lv = S(4, 3, 5, 'a launcher down in the pit, the hero zigzagging over it')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -140)
c = lv.plat('long', 360, -10)
d = lv.plat('long', 540, -150)
lv.put('homing', 360, 220, 90)
lv.spike(3, 270, -210)
lv.spike(3, 450, -220)
lv.end(720, -30)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

# Run 4: the follower; it sleeps until the hero comes within 250 px, then chases.
lv = S(4, 4, 1, 'follower: it wakes as the hero passes and gives chase')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 190, -130)
c = lv.plat('long', 380, 0)
d = lv.plat('long', 570, -130)
lv.put('follow', 290, -260)
lv.end(760, -10)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(4, 4, 2, 'a follower waiting at the top of the shaft')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', 100, -140, 90)
w2 = lv.plat('long', -100, -280, 90)
w3 = lv.plat('long', 100, -420, 90)
lv.put('follow', -230, -470)
lv.end(0, -570)
lv.path((a, T, -30), (w1, B, 20), (w2, T, 20), (w3, B, 20))

lv = S(4, 4, 3, 'a follower beside a timed spike: no time to wait twice')
a = lv.plat('long', 0, 0)
t = lv.put('timedSpike', 180, -130)
b = lv.plat('long', 360, -10)
c = lv.plat('long', 540, -140)
lv.put('follow', 180, -300)
lv.gameboy_on(2, 0.5, 0)
lv.end(720, -20)
lv.path((a, T, 0), (t, B, 0), (b, T, 0), (c, B, 0))

lv = S(4, 4, 4, 'outrun the follower: it wakes behind the start and chases the whole way')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -150)
c = lv.plat('long', 400, -10)
d = lv.plat('long', 600, -150)
lv.put('follow', -170, -120)
lv.end(790, -30)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(4, 4, 5, 'followers behind a spikey spinner')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 180, -140, 180)
b = lv.plat('long', 360, -10)
s2 = lv.put('spikeySpinner', 540, -150, 180)
lv.put('follow', 360, 170)
lv.put('follow', 650, -320)
lv.end(720, -30)
lv.path((a, T, 0), (s1, T, 0), (b, T, 0), (s2, T, 0))

# Run 5: the tube, a killer that nothing bounces off.
lv = S(4, 5, 1, 'tube: a gate of tubes to fly through')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -140)
c = lv.plat('long', 400, 0)
for y in (34, 4, -26, -114, -144, -174):
    lv.put('tube', 100, y)
lv.end(580, -130)
lv.path((a, T, 0), (b, B, 0), (c, T, 0))

lv = S(4, 5, 2, 'a tube corridor: in along the bottom, out along the top')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -120)
c = lv.plat('long', 400, 0)
d = lv.plat('long', 600, -120)
for x in range(60, 560, 40):
    lv.put('tube', x, -200)
    lv.put('tube', x, 80)
lv.end(780, 0)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(4, 5, 3, 'tubes round a lift')
a = lv.plat('long', 0, 0)
m = lv.plat('long', 200, -120, way=[(200, -220)], speed=1)
b = lv.plat('long', 400, -20)
for y in (-80, -160, -240):
    lv.put('tube', 300, y - 40)
lv.put('tube', 110, -260)
lv.gameboy_on(2, 0.5, 34)
lv.end(580, -150)
lv.path((a, T, 0), (m, B, 0), (b, T, 0))

lv = S(4, 5, 4, 'tubes pen a follower in')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 190, -140)
c = lv.plat('long', 380, -10)
d = lv.plat('long', 570, -150)
lv.put('follow', 380, -240)
for x in (320, 350, 380, 410, 440):
    lv.put('tube', x, -190)
lv.end(760, -30)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(4, 5, 5, 'tubes and a launcher: a climb with no shelter')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', 110, -140, 90)
w2 = lv.plat('long', -110, -290, 90)
w3 = lv.plat('long', 110, -440, 90)
for y in (-120, -270, -420):
    lv.put('tube', 0, y)
lv.put('homing', 360, -300, 90)
lv.end(-10, -590)
lv.path((a, T, -30), (w1, B, 20), (w2, T, 20), (w3, B, 20))

# Run 6: camera weights and fixed cameras: the view looks where the route goes.
lv = S(4, 6, 1, 'camera weight: the view swings out to the far landing before the long hop')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 220, -150)
c = lv.plat('long', 440, -60)
d = lv.plat('long', 700, -180)
cw = lv.put('cameraWeight50', 570, -120)
lv.link(b, cw)
lv.end(880, -60)
lv.path((a, T, 0), (b, B, -40), (c, T, 0), (d, B, 0))

lv = S(4, 6, 2, 'fixed camera: the ring seen whole; spikes bar the way in from below, so round it, or cut across from the wall')
lv.short_way = True
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -150, 90)
c = lv.plat('long', 0, -300)
d = lv.plat('long', -170, -150, 90)
lv.put('fixedCamera100', 0, -150)
for x, y in ((0, -60), (-50, -75), (40, -95)):
    lv.spike(2, x, y)
lv.end(0, -150)
lv.path((a, T, 40), (b, B, 0), (c, B, 0), (d, T, -60))

lv = S(4, 6, 3, 'two weights along a winding climb: each wall shows the next')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', 110, -140, 90)
w2 = lv.plat('long', -110, -290, 90)
c = lv.plat('xlong', 60, -450)
cw1 = lv.put('cameraWeight25', 0, -300)
cw2 = lv.put('cameraWeight50', 160, -420)
lv.link(w1, cw1)
lv.link(w2, cw2)
lv.gameboy_on(3, 0.5, 0)
lv.end(260, -380)
lv.path((a, T, -30), (w1, B, 20), (w2, T, 0), (c, B, 0))

lv = S(4, 6, 4, 'a wide view over timed spikes and a spinner')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 170, -130)
s1 = lv.put('spikeySpinner', 340, -20, 180)
t2 = lv.put('timedSpike', 510, -140)
lv.put('fixedCamera50', 300, -70)
lv.end(690, -20)
lv.path((a, T, 0), (t1, B, 0), (s1, B, 0), (t2, B, 0))

lv = S(4, 6, 5, 'a weight that looks down into the drop')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -150)
c = lv.plat('long', 300, 80)
d = lv.plat('long', 480, -60)
cw = lv.put('cameraWeight', 320, 0)
lv.link(b, cw)
lv.spike(2, 300, -60)
lv.end(640, 60)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))


# Run 7: clock timers mark spots on the route (they flash in the hardcore run).
lv = S(4, 7, 1, 'clock timers along the quick line of a flat chain')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 180, -130)
c = lv.plat('short', 360, -10)
d = lv.plat('short', 540, -140)
e = lv.plat('long', 720, -20)
lv.put('clockTimerDown', 90, -75)
lv.put('clockTimerDown', 450, -75)
lv.spike(3, 270, -170)
lv.spike(3, 630, -180)
lv.end(900, -140)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0), (e, T, 0))

lv = S(4, 7, 2, 'the thicket: moving spikes crowd round a lift')
a = lv.plat('long', 0, 0)
m = lv.plat('long', 200, -140, way=[(200, -240)], speed=1)
b = lv.plat('long', 420, -30)
lv.spike(2, 100, -200, way=[(100, -110)], speed=1.5)
lv.spike(2, 310, -160, way=[(310, -60)], speed=1.5)
lv.spike(1, 420, -200)
lv.put('clockTimerDown', 200, -60)
lv.end(600, -160)
lv.path((a, T, 0), (m, B, 0), (b, T, 0))

lv = S(4, 7, 3, 'timed spikes in step, landing on each as the last one bares its spikes')
a = lv.plat('long', 0, 0)
ts = [lv.put('timedSpike', 150 * k, -130 if k % 2 else -10) for k in range(1, 5)]
lv.gameboy_on(3, 0.5, 0)
lv.end(760, -140)
lv.path((a, T, 0), *[(t, B if k % 2 == 0 else T, 0) for k, t in enumerate(ts)])

lv = S(4, 7, 4, 'the long climb between tubes, a follower waiting halfway')
a = lv.plat('long', 0, 0)
ws = [lv.plat('long', 110 if k % 2 == 0 else -110, -140 - 150 * k, 90) for k in range(4)]
for y in (-120, -270, -420, -570):
    lv.put('tube', 0, y)
lv.put('follow', -260, -330)
lv.end(0, -740)
lv.path((a, T, -30), *[(w, B if k % 2 == 0 else T, 20) for k, w in enumerate(ws)])

lv = S(4, 7, 5, 'down the spinner shaft: each spikey spinner has just turned its bare face to the hero')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 110, 140, -90)
w2 = lv.plat('long', -110, 280, 90)
s3 = lv.put('spikeySpinner', 110, 420, -90)
lv.spike(3, 0, 140)
lv.end(0, 560)
lv.path((a, B, 0), (s1, T, 0), (w2, T, 0), (s3, T, 0))

# Run 8: the clearing; what was met so far, in the open.
lv = S(4, 8, 1, 'pushers: each launch shoves the platform away, so every stop is left for good')
a = lv.plat('long', 0, 0)
p1 = lv.put('shortPusher', 180, -140)
p2 = lv.put('shortPusher', 360, -10)
p3 = lv.put('shortPusher', 540, -150)
for x in (90, 270, 450):
    lv.spike(3, x, -230)
lv.end(720, -30)
lv.path((a, T, 0), (p1, B, 0), (p2, T, 0), (p3, B, 0))

lv = S(4, 8, 2, 'a ferry under a launcher, timed spikes at either end')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 170, -130)
f = lv.plat('long', 360, -20, way=[(460, -20)], speed=1)
t2 = lv.put('timedSpike', 560, -140)
lv.put('homing', 420, -380, 90)
lv.end(740, -30)
lv.path((a, T, 0), (t1, B, 0), (f, T, 0), (t2, B, 0))

lv = S(4, 8, 3, 'the switchback: walls and timed spikes in one shaft')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', 110, -140, 90)
t1 = lv.put('timedSpike', -100, -280, 90)
w3 = lv.plat('long', 110, -420, 90)
t2 = lv.put('timedSpike', -100, -560, 90)
lv.gameboy_on(2, 0.5, 0)
lv.end(40, -700)
lv.path((a, T, -30), (w1, B, 20), (t1, T, 0), (w3, B, 20), (t2, T, 0))

lv = S(4, 8, 4, 'laser: beams end on the far faces of the platforms, so land on the near ones')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -150)
c = lv.plat('long', 400, -10)
d = lv.plat('long', 600, -150)
lv.put('spikeyLaser', 200, -420, 0)
lv.put('spikeyLaser', 400, 260, 180)
lv.put('spikeyLaser', 600, -420, 0)
lv.end(790, -30)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(4, 8, 5, 'minecart: it waits for the hero, then runs its rails past a launcher')
a = lv.plat('long', 0, 0)
mc = lv.put('longMinecart', 200, -140, way=[(440, -140)], speed=1)
b = lv.plat('long', 620, -20)
lv.put('homing', 320, -420, 90)
lv.spike(2, 320, -60)
lv.end(800, -140)
lv.path((a, T, 0), (mc, B, 0, 1), (b, T, 0))

# Run 9: the torch; the level in the dark, lit only ahead of the hero.
lv = S(4, 9, 1, 'torch: three hops in the dark, the light where the player aims')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 190, -140)
c = lv.plat('long', 380, -10)
lv.put('torch', 0, -100)
lv.end(560, -140)
lv.path((a, T, 0), (b, B, 0), (c, T, 0))

lv = S(4, 9, 2, 'a dark shaft: feel for the walls one by one')
a = lv.plat('long', 0, 0)
ws = [lv.plat('long', 100 if k % 2 == 0 else -100, -140 - 140 * k, 90) for k in range(3)]
lv.spike(2, -40, -130)
lv.put('torch', 0, -100)
lv.end(0, -560)
lv.path((a, T, -30), *[(w, B if k % 2 == 0 else T, 20) for k, w in enumerate(ws)])

lv = S(4, 9, 3, 'a dark zigzag past spikes that only the light shows')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -150)
c = lv.plat('long', 360, -10)
d = lv.plat('long', 540, -150)
for x, y in ((90, -150), (270, -40), (450, -170), (630, -40)):
    lv.spike(1, x, y)
lv.put('torch', 0, -100)
lv.gameboy_on(2, 0.5, 0)
lv.end(720, -40)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(4, 9, 4, 'in the dark with a follower awake behind')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -140)
c = lv.plat('long', 400, -10)
d = lv.plat('long', 600, -140)
lv.put('follow', 60, -200)
lv.put('torch', 0, -100)
lv.end(790, -20)
lv.path((a, T, 40), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(4, 9, 5, 'dark timed spikes and a laser: the bar and the beam show before the blocks do')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 170, -130)
t2 = lv.put('timedSpike', 340, -10)
s1 = lv.put('spikeySpinner', 510, -140, 180)
lv.put('spikeyLaser', 340, 260, 180)
lv.put('torch', 0, -100)
lv.end(680, -20)
lv.path((a, T, 0), (t1, B, 0), (t2, T, 0), (s1, T, 0))

# Run 10: the stage's hardest runs of five.
lv = S(4, 10, 1, 'console platforms: their terminals tumble off at the first landing, tubes round about')
a = lv.plat('long', 0, 0)
b = lv.put('console02', 180, -140)
t = lv.put('timedSpike', 360, -10)
c = lv.put('console03', 540, -150)
d = lv.put('console07', 720, -20)
for x in (90, 450):
    lv.put('tube', x, -200)
lv.put('follow', 360, -260)
lv.end(900, -150)
lv.path((a, T, 0), (b, B, 0), (t, T, 0), (c, B, 0), (d, T, 0))

lv = S(4, 10, 2, 'the spinner stack: spikey spinners for every wall of the climb')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 100, -130, -90)
w2 = lv.plat('long', -100, -270, 90)
s3 = lv.put('spikeySpinner', 100, -410, -90)
w4 = lv.plat('long', -100, -550, 90)
lv.spike(3, 0, -255)
lv.end(20, -690)
lv.path((a, T, -30), (s1, T, 10), (w2, T, 20), (s3, T, 10), (w4, T, 20))

lv = S(4, 10, 3, 'lifts in the dark over a launcher')
a = lv.plat('long', 0, 0)
m1 = lv.plat('short', 180, -130, way=[(180, -210)], speed=1.5)
m2 = lv.plat('short', 360, -10, way=[(360, 70)], speed=1.5)
b = lv.plat('long', 540, -140)
lv.put('homing', 360, 300, 90)
lv.put('torch', 0, -100)
lv.gameboy_on(2, 0.5, 0)
lv.end(720, -20)
lv.path((a, T, 0), (m1, B, 0), (m2, T, 0), (b, B, 0))

lv = S(4, 10, 4, 'five timed spikes and a spikey spinner, no plain ground after the start')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 150, -130)
t2 = lv.put('timedSpike', 300, -10)
s1 = lv.put('spikeySpinner', 450, -140, 180)
t3 = lv.put('timedSpike', 600, -10)
t4 = lv.put('timedSpike', 750, -140)
lv.end(920, -30)
lv.path((a, T, 0), (t1, B, 0), (t2, T, 0), (s1, T, 0), (t3, T, 0), (t4, B, 0))

lv = S(4, 10, 5, 'the overgrowth: tubes, followers and weights over a long winding way')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -150)
c = lv.plat('long', 400, -20)
d = lv.plat('long', 520, -250, 90)
e = lv.plat('long', 330, -400)
for x, y in ((100, -220), (300, -200), (420, -250)):
    lv.put('tube', x, y)
lv.put('follow', 640, -80)
cw = lv.put('cameraWeight50', 380, -300)
lv.link(d, cw)
lv.end(160, -330)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 20), (e, B, 0))

# Run 11: the bonus run, the stage's hardest.
lv = S(4, 11, 1, 'bonus: a sprint of timed spikes under two launchers')
a = lv.plat('short', 0, 0)
ts = [lv.put('timedSpike', 140 * k, -120 if k % 2 else -10) for k in range(1, 6)]
lv.put('homing', 280, -380, 90)
lv.put('homing', 560, 250, 90)
lv.end(860, -20)
lv.path((a, T, 0), *[(t, B if k % 2 == 0 else T, 0) for k, t in enumerate(ts)])

lv = S(4, 11, 2, 'bonus: a dark climb of spikey spinners')
steps, st = shaft(lv, 'sLsLs')
lv.put('torch', 0, -100)
lv.spike(3, 0, -270)
lv.end(0, -860)
lv.path(*steps)

lv = S(4, 11, 3, 'bonus: three followers wake at once')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 170, -140)
c = lv.plat('short', 340, -10)
d = lv.plat('short', 510, -140)
e = lv.plat('long', 680, -10)
for x, y in ((170, -300), (340, 150), (510, -300)):
    lv.put('follow', x, y)
lv.end(860, -140)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0), (e, T, 0))

lv = S(4, 11, 4, 'bonus: the tube maze on lifts')
a = lv.plat('long', 0, 0)
m1 = lv.plat('short', 180, -130, way=[(180, -220)], speed=1.5)
m2 = lv.plat('short', 360, -10, way=[(360, 80)], speed=1.5)
m3 = lv.plat('short', 540, -140, way=[(540, -230)], speed=1.5)
for x in (90, 270, 450):
    lv.put('tube', x, -260)
    lv.put('tube', x, 100)
lv.end(720, -20)
lv.path((a, T, 0), (m1, B, 0), (m2, T, 0), (m3, B, 0))

lv = S(4, 11, 5, 'bonus: everything of the stage on one long route')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 170, -130)
s1 = lv.put('spikeySpinner', 340, -10, 180)
b = lv.plat('short', 510, -140)
t2 = lv.put('timedSpike', 680, -10)
c = lv.plat('long', 850, -140)
lv.put('tube', 255, -200)
lv.put('tube', 595, -200)
lv.put('follow', 510, -300)
lv.put('homing', 850, 250, 90)
lv.put('torch', 0, -100)
lv.end(1030, -20)
lv.path((a, T, 0), (t1, B, 0), (s1, B, 0), (b, B, 0), (t2, T, 0), (c, B, 0))


# ---------------------------------------------------------------------------
# Stage 5.
# ---------------------------------------------------------------------------

# Run 1: big shapes, walls of rock that kill at their blue edges.
lv = S(5, 1, 1, 'big shapes: a cave, rock below and above a plain zigzag')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -140)
c = lv.plat('long', 360, 0)
d = lv.plat('long', 540, -140)
lv.put('bigShape05', 270, 190)
lv.put('bigShape05m', 300, -330)
lv.end(720, -20)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(5, 1, 2, 'round the rock: three platforms ring a big shape')
a = lv.plat('long', 0, 0)
b = lv.plat('long', -40, -260)
c = lv.plat('long', 220, -200, 90)
lv.put('bigShape09', 300, 40)
lv.end(60, -460)
lv.path((a, T, -40), (b, B, 0), (c, B, 40))

lv = S(5, 1, 3, 'a gap between two rocks, a lift in the gap')
a = lv.plat('long', 0, 0)
m = lv.plat('long', 240, -150, way=[(240, -230)], speed=1)
b = lv.plat('long', 480, -20)
lv.put('bigShape07', 240, 250)
lv.put('bigShape07m', 240, -450)
lv.gameboy_on(2, 0.5, 34)
lv.end(660, -150)
lv.path((a, T, 0), (m, B, 0), (b, T, 0))

lv = S(5, 1, 4, 'the overhang: climb the face of a rock to its top')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', -110, -160, 90)
w2 = lv.plat('long', 110, -320, 90)
w3 = lv.plat('long', -110, -480, 90)
lv.put('bigShape01', -330, -300)
lv.put('bigShape01m', 330, -300)
lv.end(0, -640)
lv.path((a, T, 30), (w1, T, 20), (w2, B, 20), (w3, T, 20))

lv = S(5, 1, 5, 'a rock garden: timed spikes between the stones')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 180, -140)
b = lv.plat('long', 360, -10)
t2 = lv.put('timedSpike', 540, -150)
c = lv.plat('long', 720, -20)
lv.put('bigShape03', 180, 140)
lv.put('bigShape03m', 540, -330)
lv.put('bigShape03', 900, 180)
lv.end(900, -130)
lv.path((a, T, 0), (t1, B, 0), (b, T, 0), (t2, B, 0), (c, T, 0))


# Run 2: the Veskel jet: once boarded it flies right; a drag sets its height.
lv = S(5, 2, 1, 'veskel: board the jet and hold the line between two rows of spikes')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 160, -150)
for x in range(360, 1300, 160):
    lv.spike(2, x, -230)
    lv.spike(2, x + 80, -70)
lv.end(1500, -150)
lv.path((a, T, 0), Ride(v))

lv = S(5, 2, 2, 'the jet down a tunnel of tubes')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 180, -140)
for x in range(340, 1400, 50):
    lv.put('tube', x, -210)
    lv.put('tube', x, -70)
lv.end(1600, -140)
lv.path((a, T, 0), Ride(v))

lv = S(5, 2, 3, 'the jet through a gate of patrolling spikes: board when the way will be open')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 170, -150)
lv.spike(2, 500, -300, way=[(500, -20)], speed=2)
lv.spike(2, 800, -20, way=[(800, -300)], speed=2)
lv.spike(1, 1100, -260)
lv.spike(1, 1100, -40)
lv.gameboy_on(1, 0.5, 30)
lv.end(1400, -150)
lv.path((a, T, 0), Ride(v))

lv = S(5, 2, 4, 'first a climb up the walls, then the jet at the top')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', 100, -140, 90)
w2 = lv.plat('long', -100, -280, 90)
v = lv.put('veskel', 60, -430)
for x in range(300, 1200, 180):
    lv.spike(1, x, -510)
    lv.spike(1, x + 90, -350)
lv.end(1400, -430)
lv.path((a, T, -30), (w1, B, 20), (w2, T, 20), Ride(v))

lv = S(5, 2, 5, 'the jet between the rocks')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 170, -160)
lv.put('bigShape05', 450, -330)
lv.put('bigShape05m', 750, 20)
lv.put('bigShape03', 1050, -320)
lv.put('bigShape03m', 1350, 10)
lv.end(1650, -160)
lv.path((a, T, 0), Ride(v))

# Run 3: the camera start point, where the view opens.
lv = S(5, 3, 1, 'camera start: the view opens on the first platform over a tilted zigzag')
a = lv.plat('long', 0, 0)
lv.put('cameraStart', 0, -18)
b = lv.plat('long', 180, -140, 15)
c = lv.plat('long', 360, -20, -15)
d = lv.plat('long', 540, -160, 15)
lv.spike(2, 270, -170)
lv.spike(2, 450, -30)
lv.end(720, -40)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(5, 3, 2, 'rocks and a launcher: the rock hides the hero from the missiles')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -150)
c = lv.plat('long', 400, -10)
d = lv.plat('long', 600, -150)
lv.put('bigShape04', 400, -330)
lv.put('homing', 400, -560, 90)
lv.end(790, -30)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(5, 3, 3, 'spikey spinners between rocks')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 180, -140, 180)
b = lv.plat('long', 360, -10)
s2 = lv.put('spikeySpinner', 540, -150, 180)
lv.put('bigShape02', 180, 170)
lv.put('bigShape02', 540, -380)
lv.gameboy_on(2, 0.5, 34)
lv.end(720, -30)
lv.path((a, T, 0), (s1, T, 0), (b, T, 0), (s2, T, 0))

lv = S(5, 3, 4, 'a follower in the rock garden')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 220, -150)
c = lv.plat('long', 440, -20)
d = lv.plat('long', 660, -160)
lv.put('bigShape06', 300, 200)
lv.put('bigShape06m', 600, -420)
lv.put('follow', 440, -200)
lv.end(860, -40)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(5, 3, 5, 'the jet after the timers')
a = lv.plat('long', 0, 0)
t1 = lv.put('timedSpike', 170, -130)
t2 = lv.put('timedSpike', 340, -10)
v = lv.put('veskel', 500, -140)
for x in range(700, 1500, 200):
    lv.put('tube', x, -220)
    lv.put('tube', x + 100, -60)
lv.end(1700, -140)
lv.path((a, T, 0), (t1, B, 0), (t2, T, 0), Ride(v))

# Run 4: direction signs point the way through a maze.
lv = S(5, 4, 1, 'signs: the arrows point up the zigzag, away from the dead end below')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -150)
c = lv.plat('long', 360, -10)
d = lv.plat('long', 540, -150)
e = lv.plat('long', 200, 160)
for x, y in ((200, 230), (290, 160), (110, 160)):
    lv.spike(2, x, y)
lv.put('sign', 90, -50, -45)
lv.put('sign2', 270, -60, 45)
lv.put('sign2', 450, -60, -45)
lv.end(720, -30)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0))

lv = S(5, 4, 2, 'signs in the dark: the torch finds the arrows before the platforms')
steps, st = chain(lv, 'LSLS', dx=190)
lv.put('torch', 0, -100)
for k, o in enumerate(st):
    lv.put('sign2', o.x - 95, -75, -45 if k % 2 == 0 else 45)
lv.spike(1, 285, -200)
lv.spike(1, 475, 50)
lv.end(950, -140)
lv.path(*steps)

lv = S(5, 4, 3, 'a sign at each turn of a climb that doubles back')
a = lv.plat('long', 0, 0)
w1 = lv.plat('long', 110, -140, 90)
w2 = lv.plat('long', -110, -290, 90)
c = lv.plat('xlong', 40, -450)
w3 = lv.plat('long', 300, -330, 90)
lv.put('sign2', 0, -80, -45)
lv.put('sign2', 0, -220, -135)
lv.put('sign', 160, -380, 0)
lv.spike(2, 160, -260)
lv.gameboy_on(3, 0.5, 34)
lv.end(200, -580)
lv.path((a, T, -30), (w1, B, 20), (w2, T, 0), (c, B, 40), (w3, B, 0))

lv = S(5, 4, 4, 'the arrows lead along under the sight of two launchers')
steps, st = chain(lv, 'LtLtL', dx=180)
lv.put('homing', 270, -420, 90)
lv.put('homing', 630, 260, 90)
lv.put('sign', 90, -60, -45)
lv.put('sign2', 450, -60, -45)
lv.end(1080, -20)
lv.path(*steps)

lv = S(5, 4, 5, 'a sign shows itself after the first launch and points to the jet')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 180, -150)
v = lv.put('veskel', 330, -20)
lv.put('sign4', 260, -90, 30)
for x in range(520, 1500, 140):
    lv.spike(1, x, -100)
    lv.spike(1, x + 70, 60)
lv.end(1700, -20)
lv.path((a, T, 0), (b, B, 0), Ride(v))

# Run 5: the stage's kinds together, longer.
lv = S(5, 5, 1, 'a cave of spikey spinners between big shapes')
steps, st = chain(lv, 'sLsLs', dx=180)
lv.put('bigShape05', 360, 190)
lv.put('bigShape05m', 540, -330)
lv.end(1080, -20)
lv.path(*steps)

lv = S(5, 5, 2, 'up the timer shaft to the jet')
steps, st = shaft(lv, 'LtL')
v = lv.put('veskel', 60, -580)
for x in range(300, 1300, 170):
    lv.put('tube', x, -660)
    lv.put('tube', x + 85, -500)
lv.end(1500, -580)
lv.path(*steps, Ride(v))

lv = S(5, 5, 3, 'followers in the dark, a long way round')
steps, st = chain(lv, 'LSLSL', dx=180)
lv.put('torch', 0, -100)
lv.put('follow', 270, -280)
lv.put('follow', 630, 140)
lv.gameboy_on(3, 0.5, 34)
lv.end(1080, -20)
lv.path(*steps)

lv = S(5, 5, 4, 'drifter: ride the craft up between the tubes and leave it beside the end point')
a = lv.plat('long', 0, 0)
dr = lv.put('drifter', 0, -170)
for y in range(-260, -580, -40):
    lv.put('tube', -70, y)
    lv.put('tube', 70, y)
lv.end(200, -720)
lv.path((a, T, 0), Via(dr, leave=(0, -620)))

lv = S(5, 5, 5, 'the end point in a ring of tubes, seen whole from a fixed camera: in by the one gap')
a = lv.plat('long', 60, 0)
b = lv.plat('long', -250, -120, 90)
for k in range(20):
    if k in (9, 10, 11):
        continue
    ang = math.radians(18 * k)
    lv.put('tube', round(115 * math.cos(ang)), round(-200 + 115 * math.sin(ang)))
lv.put('fixedCamera25', -60, -160)
lv.spike(2, -60, -20, way=[(-140, -20)], speed=1)
lv.end(0, -200)
lv.path((a, T, -40), (b, T, 0))

# Run 6: longer routes, the hazards two at a time.
lv = S(5, 6, 1, 'spinner walls in the dark')
steps, st = shaft(lv, 'sLsL')
lv.put('torch', 0, -100)
lv.spike(3, 0, -260)
lv.end(0, -720)
lv.path(*steps)

lv = S(5, 6, 2, 'followers over the rocks')
steps, st = chain(lv, 'LSLSLS', dx=170)
lv.put('bigShape08', 340, 200)
lv.put('bigShape08m', 680, -360)
lv.put('follow', 170, -290)
lv.put('follow', 850, 130)
lv.end(1200, -140)
lv.path(*steps)

lv = S(5, 6, 3, 'the jet among homing launchers')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 170, -150)
lv.put('homing', 600, -420, 90)
lv.put('homing', 1100, 120, 90)
for x in range(400, 1500, 220):
    lv.spike(2, x, -240)
    lv.spike(2, x + 110, -60)
lv.gameboy_on(1, 0.5, 30)
lv.end(1700, -150)
lv.path((a, T, 0), Ride(v))

lv = S(5, 6, 4, 'timed spike walls: a shaft that breathes')
steps, st = shaft(lv, 'tLtLt', step=140)
lv.spike(3, 0, -270)
lv.end(0, -800)
lv.path(*steps)

lv = S(5, 6, 5, 'the long zigzag of lifts under a launcher')
steps, st = chain(lv, 'llLll', dx=170)
lv.put('homing', 510, -460, 90)
for k in range(5):
    lv.put('tube', 85 + 170 * k, -260)
lv.end(1020, -20)
lv.path(*steps)

# Run 7: what the stage has brought, against the clock.
lv = S(5, 7, 1, 'the tube slalom on glass: the gaps alternate high and low, every stop breaks behind')
steps, st = chain(lv, 'SSSSSS', dx=160)
for o in st:
    o.kind = 'shortGlass'
for k in range(6):
    x = 80 + 160 * k
    for y in ((-150, -180, -210) if k % 2 == 0 else (20, 50, 80)):
        lv.put('tube', x, y)
lv.end(1120, -140)
lv.path(*steps)

lv = S(5, 7, 2, 'a spikey spinner ferry between rocks')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 200, -140, 180, way=[(320, -140)], speed=1)
b = lv.plat('long', 460, -10)
s2 = lv.put('spikeySpinner', 640, -150, 180, way=[(760, -150)], speed=1)
lv.put('bigShape02', 400, 180)
lv.put('bigShape02', 700, -380)
lv.end(860, -20)
lv.path((a, T, 0), (s1, T, 0), (b, T, 0), (s2, T, 0))

lv = S(5, 7, 3, 'the dark jet: the light runs ahead of it')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 170, -150)
lv.put('torch', 0, -100)
for x in range(400, 1400, 200):
    lv.spike(1, x, -230)
    lv.spike(1, x + 100, -70)
lv.gameboy_on(1, 0.5, 30)
lv.end(1600, -150)
lv.path((a, T, 0), Ride(v))

lv = S(5, 7, 4, 'followers in a shaft of timed spikes')
steps, st = shaft(lv, 'LtLtL', step=140)
lv.put('follow', -280, -300)
lv.put('follow', 280, -560)
lv.end(0, -800)
lv.path(*steps)

lv = S(5, 7, 5, 'signs through the rock maze')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -160)
c = lv.plat('long', 400, -10)
d = lv.plat('long', 600, -160)
e = lv.plat('long', 800, -10)
lv.put('bigShape06', 400, -380)
lv.put('bigShape06m', 600, 220)
lv.put('bigShape04', 1000, -300)
lv.put('sign2', 100, -80, -45)
lv.put('sign2', 500, -80, -45)
lv.put('sign', 900, -50, 0)
lv.end(980, -60)
lv.path((a, T, 0), (b, B, 0), (c, T, 0), (d, B, 0), (e, T, 0))

# Run 8: every hop a hazard of its own.
lv = S(5, 8, 1, 'all spinners: six spikey spinners and no ground')
steps, st = chain(lv, 'ssssss', dx=170)
lv.end(1200, -140)
lv.path(*steps)

lv = S(5, 8, 2, 'a climb past a launcher far out to the side: quick, before its missiles close in')
steps, st = shaft(lv, 'LLLLL', step=150)
lv.put('homing', -480, -330, 90)
lv.spike(3, 0, -270)
lv.end(0, -860)
lv.path(*steps)

lv = S(5, 8, 3, 'the jet through the rock gate, patrols in the gap')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 170, -150)
lv.put('bigShape05', 600, -340)
lv.put('bigShape05m', 600, 40)
lv.spike(2, 1000, -300, way=[(1000, -10)], speed=2)
lv.put('bigShape03', 1350, -330)
lv.put('bigShape03m', 1350, 30)
lv.gameboy_on(1, 0.5, 30)
lv.end(1700, -150)
lv.path((a, T, 0), Ride(v))

lv = S(5, 8, 4, 'a follower at every other step of a timed spike chain')
steps, st = chain(lv, 'tLtLtL', dx=170)
for k in (1, 3, 5):
    lv.put('follow', 170 * k, -320 if k % 2 else 160)
lv.end(1200, -140)
lv.path(*steps)

lv = S(5, 8, 5, 'in the dark between tubes, a weight showing the far end')
steps, st = chain(lv, 'LSLSL', dx=190)
lv.put('torch', 0, -100)
for k in range(5):
    lv.put('tube', 95 + 190 * k, -230)
    lv.put('tube', 95 + 190 * k, 80)
cw = lv.put('cameraWeight50', 950, -80)
lv.link(st[2], cw)
lv.end(1140, -20)
lv.path(*steps)

# Run 9: long routes, little rest.
lv = S(5, 9, 1, 'the great climb: six walls, spikes between')
steps, st = shaft(lv, 'LLLLLL', step=150)
for k in range(5):
    lv.spike(3, 0, -270 - 150 * k)
lv.end(0, -1060)
lv.path(*steps)

lv = S(5, 9, 2, 'rocks and timers: a long cave, its platforms light ones that drift off')
steps, st = chain(lv, 'tLtLtL', dx=180)
for o in st:
    if o.kind == 'longPlatform':
        o.kind = 'longLightPlatform'
lv.put('bigShape05', 270, 190)
lv.put('bigShape05m', 630, -330)
lv.put('bigShape05', 990, 190)
lv.end(1260, -140)
lv.path(*steps)

lv = S(5, 9, 3, 'the long jet: two launchers and a wall of tubes with a door in it')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 170, -150)
lv.put('homing', 500, -420, 90)
lv.put('homing', 1300, 140, 90)
for y in range(-420, -200, 30):
    lv.put('tube', 900, y)
for y in range(-90, 120, 30):
    lv.put('tube', 900, y)
lv.gameboy_on(1, 0.5, 30)
lv.end(1800, -150)
lv.path((a, T, 0), Ride(v))

lv = S(5, 9, 4, 'spikey spinner walls and lifts, a follower below')
steps, st = shaft(lv, 'slsls', step=140)
lv.put('follow', 0, 150)
lv.end(0, -800)
lv.path(*steps)

lv = S(5, 9, 5, 'the garden of launchers in the dark')
steps, st = chain(lv, 'LtLtLt', dx=180)
lv.put('torch', 0, -100)
lv.put('homing', 360, -420, 90)
lv.put('homing', 900, 250, 90)
lv.end(1260, -140)
lv.path(*steps)

# Run 10: the stage's hardest runs of five.
lv = S(5, 10, 1, 'spinners between the rocks, the rocks closing in')
a = lv.plat('long', 0, 0)
s1 = lv.put('spikeySpinner', 180, -150, 180)
b = lv.plat('short', 360, -20)
s2 = lv.put('spikeySpinner', 540, -160, 180)
c = lv.plat('short', 720, -20)
lv.put('bigShape09', 360, 220)
lv.put('bigShape01', 540, -420)
lv.put('bigShape01m', 180, -400)
lv.spike(3, 450, -230)
lv.end(900, -140)
lv.path((a, T, 0), (s1, T, 0), (b, T, 0), (s2, T, 0), (c, T, 0))

lv = S(5, 10, 2, 'the long shaft of timers and followers')
steps, st = shaft(lv, 'tLtLtL', step=140)
lv.put('follow', -300, -250)
lv.put('follow', 300, -530)
lv.put('follow', -300, -700)
lv.spike(3, 0, -420)
lv.end(0, -940)
lv.path(*steps)

lv = S(5, 10, 3, 'the jet after a climb of spinners, rocks at the end')
steps, st = shaft(lv, 'sLs')
v = lv.put('veskel', 60, -580)
lv.put('bigShape05', 600, -760)
lv.put('bigShape05m', 900, -420)
for x in range(1100, 1600, 120):
    lv.put('tube', x, -660)
    lv.put('tube', x + 60, -500)
lv.gameboy_on(1, 0.5, 30)
lv.end(1800, -580)
lv.path(*steps, Ride(v))

lv = S(5, 10, 4, 'six hops of lifts and spinners in the dark')
steps, st = chain(lv, 'lslsls', dx=170)
lv.put('torch', 0, -100)
lv.end(1200, -140)
lv.path(*steps)

lv = S(5, 10, 5, 'the last stand: rocks, tubes, a launcher and followers on one long route')
steps, st = chain(lv, 'LtLsLtL', dx=180)
lv.put('bigShape06', 360, 220)
lv.put('bigShape06m', 900, -400)
lv.put('homing', 630, -450, 90)
lv.put('follow', 1080, 130)
for k in (0, 2, 4, 6):
    lv.put('tube', 90 + 180 * k, -230)
lv.end(1440, -20)
lv.path(*steps)

# Run 11: the bonus run, the game's hardest.
lv = S(5, 11, 1, 'bonus: seven spikey spinners in the dark')
steps, st = chain(lv, 'sssssss', dx=170)
lv.put('torch', 0, -100)
lv.end(1360, -20)
lv.path(*steps)

lv = S(5, 11, 2, 'bonus: the tallest shaft, timers and lifts')
steps, st = shaft(lv, 'tltltlt', step=140)
lv.put('homing', 330, -500, 90)
lv.end(0, -1080)
lv.path(*steps)

lv = S(5, 11, 3, 'bonus: the jet through everything')
a = lv.plat('long', 0, 0)
v = lv.put('veskel', 170, -150)
lv.put('bigShape05', 500, -340)
lv.put('bigShape05m', 500, 40)
lv.spike(2, 800, -300, way=[(800, -10)], speed=2)
lv.spike(2, 1000, -10, way=[(1000, -300)], speed=2)
lv.put('homing', 1200, -420, 90)
for x in range(1300, 1800, 100):
    lv.put('tube', x, -230)
    lv.put('tube', x + 50, -70)
lv.put('torch', 0, -100)
lv.end(2000, -150)
lv.path((a, T, 0), Ride(v))

lv = S(5, 11, 4, 'bonus: followers, spinners and lasers, a chain of seven')
steps, st = chain(lv, 'LsLsLsL', dx=170)
lv.put('spikeyLaser', 170, -420, 0)
lv.put('spikeyLaser', 850, -420, 0)
for k in (1, 3, 5):
    lv.put('follow', 170 * k, -320)
    lv.put('follow', 170 * k + 85, 150)
lv.end(1360, -20)
lv.path(*steps)

lv = S(5, 11, 5, 'bonus: the rock labyrinth under fire')
steps, st = chain(lv, 'tStStSt', dx=180)
lv.put('bigShape08', 270, 200)
lv.put('bigShape08m', 630, -360)
lv.put('bigShape08', 990, 200)
lv.put('bigShape08m', 1350, -360)
lv.put('homing', 720, 330, 90)
lv.end(1440, -20)
lv.path(*steps)


# @LEVELS@


# ---------------------------------------------------------------------------
# Checks over the whole set, then the three texts.
# ---------------------------------------------------------------------------
# A level with a shortcut into the end point gets its end point fenced, open
# only towards the last stop (the fence's kind per run in GUARD, small spikes
# where it names none): the first of these that leaves no problem, moving the
# end point out of the last stop's face first, then in place, then a tighter
# fence; a level none of them mends is left as authored, and reported.
import copy


def trial(lv):
    """The problems lv.check() finds, leaving lv as it was."""
    t = copy.deepcopy(lv)
    t.pickup = next((o for o in t.objs if o.kind == 'gameboy'), None)
    t.endp = next(o for o in t.objs if o.kind == 'endPoint1')
    mark = len(problems)
    t.check()
    found = problems[mark:]
    del problems[mark:]
    return found


for lid, lv in sorted(levels.items()):
    if lid not in RUN_OF or not SHORTCUTS:
        continue
    if not any('shortcut' in p for p in trial(lv)):
        continue
    kind = GUARD.get(RUN_OF[lid][:2], 'spikey03')
    tries = ((True, 115), (False, 115), (True, 100), (False, 100), (True, 130), (False, 130))
    for move, radius in [t for t in tries if not (lid in KEEP_END and t[0])]:
        t = copy.deepcopy(lv)
        t.move_end = move
        t.endp = next(o for o in t.objs if o.kind == 'endPoint1')
        t.guard(kind, radius)
        if not trial(t):
            levels[lid] = t
            break
    else:
        # No fence mends it: spikes across each straight line left, where
        # they keep clear of the route.
        t = copy.deepcopy(lv)
        for _ in range(6):
            found = trial(t)
            if not any('shortcut' in p for p in found):
                break
            t.endp = next(o for o in t.objs if o.kind == 'endPoint1')
            t.shortcut(t.legs(), [o for o in t.objs if o.w and not o.kind.startswith(NO_BODY)])
            (ax, ay), (bx, by) = t.shortcut_line
            for f in (0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8):
                t2 = copy.deepcopy(t)
                t2.objs.append(Obj('spikey02', round(ax + (bx - ax) * f), round(ay + (by - ay) * f), 0, 32, 32))
                if not [p for p in trial(t2) if 'shortcut' not in p]:
                    t = t2
                    break
            else:
                break
        if not [p for p in trial(t) if 'shortcut' not in p]:
            levels[lid] = t
# Small spikes where the headless player found a trick line that skips the
# route through a gap a person would hardly find: each sits on that line,
# well off the route (placed from the player's plans, see BLOCKS).
for lid, spots in BLOCKS.items():
    if lid in levels:
        for x, y, *kind in spots:
            k = kind[0] if kind else 'spikey03'
            levels[lid].objs.append(Obj(k, x, y, 0, *SIZE[k]))
if '--legs' in sys.argv:
    out = {}
    for lid, lv in levels.items():
        out[lid] = [[l[0][0], l[0][1], l[2][0], l[2][1]] for l in lv.legs()]
    json.dump(out, open(sys.argv[sys.argv.index('--legs') + 1], 'w'))
for lid, lv in sorted(levels.items()):
    lv.check()
# ---------------------------------------------------------------------------
# The runs play the levels in the order the player's measurements asked for,
# not as they were written: difficulty rises column by column, each bonus run
# is its stage's hardest, stage 5 opens below where stage 4 ended, and the
# three hardest of stage 4 (373, 383, 398) play in stage 5 while three gentle
# ones of stage 5 (423, 440, 443) play in stage 4. Each level that brings a
# family still opens its run, and the families of stage 5 stay in stage 5.
PLAYED = {
    (4, 1): [349, 345, 390, 381, 350],
    (4, 2): [354, 355, 376, 357, 347],
    (4, 3): [359, 379, 440, 358, 351],
    (4, 4): [352, 380, 361, 344, 360],
    (4, 5): [364, 366, 443, 397, 362],
    (4, 6): [369, 346, 396, 372, 370],
    (4, 7): [374, 368, 371, 377, 423],
    (4, 8): [384, 389, 387, 375, 386],
    (4, 9): [382, 356, 395, 378, 385],
    (4, 10): [388, 363, 391, 353, 348],
    (4, 11): [365, 394, 392, 367, 393],
    (5, 1): [399, 401, 412, 430, 419],
    (5, 2): [404, 407, 437, 400, 450],
    (5, 3): [409, 413, 403, 432, 454],
    (5, 4): [414, 420, 445, 447, 417],
    (5, 5): [422, 405, 410, 416, 438],
    (5, 6): [406, 418, 451, 429, 424],
    (5, 7): [439, 448, 421, 425, 441],
    (5, 8): [408, 442, 434, 444, 431],
    (5, 9): [402, 415, 428, 411, 433],
    (5, 10): [452, 426, 435, 398, 449],
    (5, 11): [436, 383, 446, 373, 453],
}
if sorted(i for v in PLAYED.values() for i in v) != sorted(RUN_OF):
    problems.append('PLAYED: a swap that loses or repeats a level')
for (stage, r), ids in PLAYED.items():
    if not all(i in levels for i in ids):
        continue
    n = sum(1 for i in ids if levels[i].pickup is not None)
    if len(ids) != 5 or n != (1 if r <= 10 else 0):
        problems.append('stage %d run %d has %d levels, %d of them with pickups' % (stage, r, len(ids), n))
for lid, lv in levels.items():
    if 'tutorial' not in lv.note and any(o.kind in ('cameraTracker', 'introSequence') for o in lv.objs):
        problems.append('level %d holds a cut-scene kind' % lid)
if problems:
    print('\n'.join(problems))
    sys.exit(1)

level_rows = write_levels(OUT, levels, dump_levels, 493)
N = len(level_rows) - 1  # the terminator row is not a level


def run_ids(stage, r):
    ids = PLAYED[(stage, r)]
    return ids if all(i in levels for i in ids) else []


world = write_runs(OUT, (4, 5), {(s, r): run_ids(s, r) for s in (4, 5) for r in range(1, 12) if run_ids(s, r)}, dump_list)

# The introduction plan: in play order (stage 1 run 1 onward), the first
# level of each family, over the data folder written (run it on the whole
# game's data once the stages before this one are in). A level of these stages brings at most one family
# no earlier level had; the plan's rows for stages 4 and 5 are rewritten from
# the data, with the reason each arrives where it does.
WHY = {
    'timedSpike': 'a block to land on that bares spikes every 2.5 s: timing on one stop before the stage mixes it in',
    'spikeySpinner': 'spikes that turn to the other face at every launch: the face to land on changes with the count',
    'homing': 'missiles that chase while the launcher sees the hero: the route uses platforms as cover',
    'follower': 'a killer that wakes near the hero and chases for four seconds: speed past it',
    'tube': 'killers that nothing bounces off, set as gates and corridors now that gaps are tight',
    'camera': 'weights and fixed cameras once routes outgrow one screen: the view shows the far stop',
    'clockTimer': 'clock markers on a quick line, for the hardcore run that flashes them',
    'pusher': 'platforms each launch shoves away: every stop is left for good',
    'minecart': 'a platform that starts along its rails at the landing: ride, then leave at the end',
    'torch': 'the level in the dark, lit ahead of the hero: routes already learned, now read by the light',
    'console': 'console platforms whose terminals tumble off at the first landing, in the hardest run',
    'bigShape': 'walls of rock with killing edges: the levels of the last stage are shaped by them',
    'veskel': 'the jet that flies right and is steered by height: a new way to move in the last stage',
    'cameraStart': 'the point where the view opens, on the first platform of a climb',
    'sign': 'direction signs where the way is not the obvious one',
    'laser': 'beams that end on the far faces of platforms: land on the near faces, never cross',
    'drifter': 'a craft that carries the hero up a tube-lined shaft: ride it, leave it beside the end point',
}
fam = {}
for line in open(os.path.join(HERE, 'families.tsv')):
    if line.strip() and not line.startswith('#'):
        k, f = line.rstrip('\n').split('\t')[:2]
        fam[k] = f
lrows = {r[0]: r for r in level_rows[:-1]}
by_run = {(int(r['world']), int(r['level'])): json.loads(r['data']) for r in world[:-1]}
seen = set()
plan = []
for st in range(1, 6):
    for r in range(1, 12):
        for p, lid in enumerate(by_run.get((st, r), []) or [11] * 5, 1):
            row = lrows.get(lid, [])
            kinds = [o[0] for o in row[3][0]] if len(row) > 3 and row[3] else []
            new = sorted({fam.get(k, k) for k in kinds} - seen - {'hero', 'endPoint'})
            if len(new) > 1 and st >= 4:
                problems.append('level %d (%d:%d) brings %d new families: %s' % (lid, st, r, len(new), ', '.join(new)))
            for f in new:
                if st >= 4:
                    plan.append('%s\t%d:%d\t%d\t%s' % (f, st, r, lid, WHY.get(f, 'the level is about it')))
            seen |= set(new)
ipath = os.path.join(HERE, 'introductions.tsv')
kept = [l for l in open(ipath).read().splitlines() if not (l and not l.startswith('#') and l.split('\t')[1][:2] in ('4:', '5:'))]
open(ipath, 'w').write('\n'.join(kept + plan) + '\n')
if problems:
    print('\n'.join(problems))
    sys.exit(1)
print('wrote %d levels (%d authored here)' % (N, len(levels)))
for lid in sorted(levels):
    print(lid, RUN_OF.get(lid, ''), levels[lid].par, levels[lid].hops, round(levels[lid].flight), levels[lid].note)
