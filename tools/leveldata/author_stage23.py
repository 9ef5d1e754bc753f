#!/usr/bin/env python3
# The levels of stages 2 and 3, written as the routes a player takes through
# them and checked along those routes before they are written, like stage 1's
# (with the shapes and geometry of the kit, authorkit.py).
#
#   python3 tools/leveldata/author_stage23.py [data folder]
#
# Level ids: the 110 levels take the ids from 116 upward in authoring order
# (stage 2 run 1 place 1 first, stage 3 run 11 place 5 last), passing over 144
# and 209, which belong to the end credits and to another level's own issue
# (PLAYED, at the end, lets a run play levels written under another one):
#   stage 2: runs 1..11 -> 116..143, 145..171
#   stage 3: runs 1..11 -> 172..208, 210..227
# (`ids(stage, run)` below is the one place that says so.)
#
# A level's par is the one its plan file holds (tools/leveldata/plans/<id>.txt,
# written by the headless player, tools/player/README.md) once it is proved;
# the route's estimate stands in only until then.
#
# It rewrites only these levels' rows of levelData.json, and only the stage 2
# and 3 rows of worldData.json and runData.json (run ids 13..23 for stage 2's
# runs 1..11, 24..34 for stage 3's); every other row stays as it is.
#
# The route check extends stage 1's to the objects these stages bring. A route
# is a list of catches (what the hero holds between launches) and passes
# (what it flies through without holding):
#   S(o, side, u)        stands on a side of a platform-like object, as in
#                        stage 1 (glass and light platforms at most once:
#                        glass shatters, a light platform drifts off);
#   SPIN(o, side)        lands on a spinner's side and leaves from the other
#                        face, at the centre, where the flip carries it;
#   BUB(o, rise)         dives into a bubble's centre and leaves after it has
#                        risen `rise` px (300 px/s), in any direction;
#   RIDE(o, side, u, n)  stands on a rocket and leaves after it has carried
#                        the hero n px along its nose;
#   BARREL(o)            sits in a blast barrel and is fired along its open
#                        end (rotation + 90): the next catch must lie on that
#                        line;
#   WARP(a, b)           flies into warp a and out of warp b, keeping its
#                        heading: the heading is the line from b to the next
#                        catch, which must also pass through a;
#   GATE(g)              is fired on by a blast gate along the same heading,
#                        so the gate lies on the straight line of the hop.
# Every hop keeps stage 1's rules (launch cone, landing side, length, 24 px
# from other bodies and 14 px from killers, the pickup on a hop); an on/off
# block is a body only once something has made it appear (a flight through
# an "onOff", a landing on an object linked to a triggered one); a hero never
# stands in a turret's line of fire; a rocket's flight (900 px along its
# nose) meets nothing.
#
# No straight shortcut: the end point is fenced with spikes (FENCE_*), open
# only towards the route's last catch, and from no other catch does a
# launchable straight line reach the end point's reach unobstructed. A level
# whose layout guards the way in itself says `lv.fence_mouth = 0`.
import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
from authorkit import (GRAB_CLEAR, HERO_R, MAX_CONE, MAX_HOP, SPIKE_CLEAR, Level, Obj,  # noqa: E402
                       angle_between, data_folder, dump_levels, dump_list, level_maker, problems, rot,
                       seg_box, seg_point)
from levelrows import write_levels, write_runs  # noqa: E402

OUT = data_folder()

SKIP = (144, 209)


def ids(stage, run):
    """The five level ids of a run of stage 2 or 3."""
    free = [i for i in range(116, 300) if i not in SKIP]
    k = ((stage - 2) * 11 + run - 1) * 5
    return free[k:k + 5]


# Box sizes of the kinds these stages place (docs/sprites.md).
SIZE = {'short': (60, 20), 'long': (120, 20), 'xlong': (180, 20)}
KIND_BOX = {
    'rocket': (56, 24), 'exploder': (98, 18), 'exploderShort': (54, 18), 'timedSpike': (24, 24),
    'bubble': (50, 50), 'warp': (60, 60), 'blaster': (20, 20), 'blasterAuto': (32, 32),
    'spikeyTurret': (32, 32), 'spikeySuperTurret': (32, 32), 'gameboy': (20, 20),
}
SIZED = {  # family word -> kind name for each size
    'plat': {'short': 'shortPlatform', 'long': 'longPlatform', 'xlong': 'xlongPlatform'},
    'glass': {'short': 'shortGlass', 'long': 'longGlass'},
    'glassSided': {'short': 'shortGlassOneSine', 'long': 'longGlassOneSide'},
    'light': {'short': 'shortLightPlatform', 'long': 'longLightPlatform'},
    'lightSided': {'short': 'shortLightPlatformSided', 'long': 'longLightPlatformSided'},
    'spinner': {'short': 'spinnerShort', 'long': 'spinner'},
    'pusher': {'short': 'shortPusher', 'long': 'longPusher'},
    'cart': {'short': 'shortMinecart', 'long': 'longMinecart'},
}
ONOFF = ('onOff', 'onTrigger', 'onTriggerEnabled', 'onTriggerHidden', 'onTriggerEnabledFlyThrough')
KILLERS = ('spikey01', 'spikey02', 'spikey03', 'spikeyTurret', 'spikeySuperTurret')
LINKERS = ('onTrigger', 'onTriggerEnabled', 'onTriggerHidden', 'onTriggerEnabledFlyThrough')
FENCE_R, FENCE_PITCH, FENCE_MOUTH = 112, 21, 32  # px, degrees between spikes, half the mouth
SHORTCUT_REACH = 760  # a flight the drift rule lets reach the end point's reach
TURRET_LANE = 1200   # 3 s of shot at 400 px/s
LANE_CLEAR = 30
ROCKET_PATH = 900


class Catch:
    def __init__(s, mode, o, side='top', u=0, at_in=0, at_out=None, arg=0):
        s.mode, s.o, s.side, s.u, s.at_in = mode, o, side, u, at_in
        s.at_out = at_in if at_out is None else at_out
        s.arg = arg

    def land_point(s):
        o = s.o.at(s.at_in)
        if s.mode in ('bubble', 'barrel'):
            return (o.x, o.y)
        if s.mode == 'spin':
            return o.stand(s.side, 0)
        return o.stand(s.side, s.u)

    def launch_side(s):
        if s.mode == 'spin':
            return 'bottom' if s.side == 'top' else 'top'
        return s.side

    def launch_point(s):
        o = s.o.at(s.at_out)
        if s.mode == 'bubble':
            return (o.x, o.y - s.arg)
        if s.mode == 'barrel':
            return o.x + rot(0, 20, o.r)[0], o.y + rot(0, 20, o.r)[1]
        if s.mode == 'spin':
            return o.stand(s.launch_side(), 0)
        p = o.stand(s.side, s.u)
        if s.mode == 'ride':
            d = rot(1, 0, o.r)
            return (p[0] + d[0] * s.arg, p[1] + d[1] * s.arg)
        return p

    def launch_normal(s):
        if s.mode in ('bubble', 'barrel'):
            return None
        return s.o.at(s.at_out).normal(s.launch_side())


class Pass:
    def __init__(s, mode, a, b=None):
        s.mode, s.a, s.b = mode, a, b or a


def S(o, side='top', u=0, at_in=0, at_out=None):
    return Catch('stand', o, side, u, at_in, at_out)


def SPIN(o, side='top'):
    return Catch('spin', o, side)


def BUB(o, rise):
    return Catch('bubble', o, arg=rise)


def RIDE(o, side, u, n):
    return Catch('ride', o, side, u, arg=n)


def BARREL(o):
    return Catch('barrel', o)


def WARP(a, b):
    return Pass('warp', a, b)


def GATE(g):
    return Pass('gate', g)


def ray_hit(p, d, o, side):
    """Where a hero flying from p along d first touches side `side` of o: (u, stand point) or None."""
    n = math.hypot(*d)
    d = (d[0] / n, d[1] / n)
    best = None
    for t in range(0, 700):
        q = (p[0] + d[0] * t, p[1] + d[1] * t)
        lx, ly = rot(q[0] - o.x, q[1] - o.y, -o.r)
        if abs(lx) <= o.w / 2 + 2 and abs(ly) <= o.h / 2 + HERO_R:
            best = (lx, ly)
            break
    if best is None:
        return None
    lx, ly = best
    if (ly < 0) != (side == 'top'):
        return None
    return lx, o.stand(side, lx)


class Level23(Level):
    def __init__(s, lid, note):
        Level.__init__(s, lid, note=note)
        s.steps = []
        s.waits = 0.0
        s.fence_mouth = FENCE_MOUTH  # 0: no fence (the level has its own guards)

    def o(s, kind, x, y, r=0, **kw):
        w, h = KIND_BOX.get(kind, (0, 0))
        return s.add(Obj(kind, x, y, r, w, h, **kw))

    def sized(s, fam, size, x, y, r=0, **kw):
        w, h = SIZE[size]
        return s.add(Obj(SIZED[fam][size], x, y, r, w, h, **kw))

    def console(s, n, x, y, r=0, **kw):
        w, h = SIZE['short' if n <= 4 else 'long']
        return s.add(Obj('console%02d' % n, x, y, r, w, h, **kw))

    def onoff(s, kind, x, y, r=0, **kw):
        return s.add(Obj(kind, x, y, r, 120, 20, **kw))

    def link(s, a, *targets):
        a.link_to = list(targets)

    def go(s, *steps):
        s.steps = list(steps)

    def wait(s, seconds):
        s.waits += seconds

    # -- the check ---------------------------------------------------------
    def hops_list(s):
        """Each hop: (from catch, [passes], to catch or None for the end point)."""
        hops, cur, passes = [], None, []
        for st in s.steps:
            if isinstance(st, Catch):
                if cur is not None:
                    hops.append((cur, passes, st))
                cur, passes = st, []
            else:
                passes.append(st)
        hops.append((cur, passes, None))
        return hops

    def build_fence(s):
        """Spikes round the end point, open only towards the last catch."""
        last = [st for st in s.steps if isinstance(st, Catch)][-1].launch_point()
        mouth = math.degrees(math.atan2(last[1] - s.endp.y, last[0] - s.endp.x))
        half = s.fence_mouth
        n = int((360 - 2 * half) // FENCE_PITCH)
        step = (360 - 2 * half) / n
        for k in range(n + 1):
            a = math.radians(mouth + half + k * step)
            s.spike(2, round(s.endp.x + FENCE_R * math.cos(a)), round(s.endp.y + FENCE_R * math.sin(a)))

    def check(s):
        where = 'level %d' % s.id
        if s.fence_mouth:
            s.build_fence()
        bodies = [o for o in s.objs if o.w and o.kind not in ('gameboy', 'endPoint1')]
        catches = [st for st in s.steps if isinstance(st, Catch)]
        if not catches or catches[0].mode != 'stand':
            problems.append('%s: the route starts on no stand' % where)
            return
        for c in catches:
            if c.o.kind.startswith(('longGlass', 'shortGlass', 'longLight', 'shortLight')) and \
                    sum(1 for d in catches if d.o is c.o) > 1:
                problems.append('%s: the route holds the %s twice' % (where, c.o.kind))
        shown = set(o for o in s.objs if o.kind == 'onTriggerEnabled')
        lanes = []
        for o in s.objs:
            if o.kind in ('spikeyTurret', 'spikeySuperTurret'):
                d = rot(0, 1, o.r)
                lanes.append(((o.x, o.y), (o.x + d[0] * TURRET_LANE, o.y + d[1] * TURRET_LANE)))
            if o.kind == 'rocket':
                d = rot(1, 0, o.r)
                a, b = (o.x + d[0] * 30, o.y + d[1] * 30), (o.x + d[0] * ROCKET_PATH, o.y + d[1] * ROCKET_PATH)
                near = (o.x + d[0] * 400, o.y + d[1] * 400)
                for x in bodies:
                    if x is o or x.kind.startswith('onTrigger') or x.kind == 'onOff':
                        continue
                    # Past the ride a killer only sets the empty rocket off.
                    end = near if x.kind in KILLERS else b
                    if seg_box(a, end, x) < 10:
                        problems.append('%s: the rocket flies into %s' % (where, x.kind))
        got = s.pickup is None
        hops = s.hops_list()
        s.hops = len(hops)
        s.flight = 0
        for i, (fr, passes, to) in enumerate(hops):
            name = '%s hop %d' % (where, i + 1)
            # A landing calls the triggered blocks it links to; leaving a
            # triggered block sends it away.
            linked = set(getattr(fr.o, 'link_to', []))
            shown |= linked
            if fr.o.kind in LINKERS:
                shown.discard(fr.o)
            if to is not None and to.o.kind in ('onTrigger', 'onTriggerHidden') and to.o not in shown:
                problems.append('%s: lands on a %s that nothing has made appear' % (name, to.o.kind))
            if to is not None and to.o.kind == 'onOff' and to.o not in shown:
                problems.append('%s: lands on an onOff block the hero has not flown through' % name)
            P = fr.launch_point()
            exits = [P]
            # The heading: forced out of a barrel, else towards the landing.
            if fr.mode == 'barrel':
                d = rot(0, 1, fr.o.r)
            else:
                last = passes[-1].b if passes else None
                start = (last.x, last.y) if last else P
                Q = to.land_point() if to is not None else (s.endp.x, s.endp.y)
                d = (Q[0] - start[0], Q[1] - start[1])
            n = math.hypot(*d)
            d = (d[0] / n, d[1] / n)
            segs, pos, skip = [], P, [fr.o]
            ok = True
            for ps in passes:
                a = ps.a
                if ps.mode == 'warp':
                    others = [w for w in s.objs if w.kind == 'warp' and w is not a]
                    near = min(others, key=lambda w: math.hypot(w.x - a.x, w.y - a.y)) if others else None
                    if near is not ps.b:
                        problems.append('%s: the warp lets the hero out of another warp than the route says' % name)
                # The pass must lie on the line flown from pos along d.
                t = (a.x - pos[0]) * d[0] + (a.y - pos[1]) * d[1]
                off = abs((a.x - pos[0]) * d[1] - (a.y - pos[1]) * d[0])
                tol = 22 if ps.mode == 'warp' else 12
                if t <= 0 or off > tol:
                    problems.append('%s: the flight misses the %s by %.0f px' % (name, ps.mode, off))
                    ok = False
                entry = (pos[0] + d[0] * t, pos[1] + d[1] * t)
                segs.append((pos, entry, skip + [a]))
                pos = (ps.b.x, ps.b.y)
                skip = [ps.a, ps.b]
            if to is None:
                Q = (s.endp.x, s.endp.y)
                if fr.mode == 'barrel' or passes:
                    t = (Q[0] - pos[0]) * d[0] + (Q[1] - pos[1]) * d[1]
                    off = abs((Q[0] - pos[0]) * d[1] - (Q[1] - pos[1]) * d[0])
                    if t <= 0 or off > 40:
                        problems.append('%s: the line misses the end point by %.0f px' % (name, off))
            elif fr.mode == 'barrel' and to.mode in ('barrel', 'bubble'):
                q = to.o.at(to.at_in)
                t = (q.x - pos[0]) * d[0] + (q.y - pos[1]) * d[1]
                off = abs((q.x - pos[0]) * d[1] - (q.y - pos[1]) * d[0])
                if t <= 0 or off > 10:
                    problems.append('%s: the fired line misses the %s by %.0f px' % (name, to.o.kind, off))
                Q = (q.x, q.y)
            elif fr.mode == 'barrel':
                hit = ray_hit(pos, d, to.o.at(to.at_in), to.side)
                if hit is None or abs(hit[0]) > to.o.w / 2 - 8:
                    problems.append('%s: the fired line does not meet the %s side of %s' % (name, to.side, to.o.kind))
                    Q = to.land_point()
                else:
                    Q = hit[1]
            else:
                Q = to.land_point()
            segs.append((pos, Q, skip + ([to.o] if to is not None else [])))
            # Launch cone and landing side.
            nrm = fr.launch_normal()
            if nrm and angle_between(d, nrm) > MAX_CONE and fr.o.kind not in ('blasterAuto',):
                problems.append('%s: launch %.0f deg off the surface' % (name, angle_between(d, nrm)))
            if to is not None and to.mode not in ('bubble', 'barrel'):
                q = to.o.at(to.at_in)
                if angle_between((-d[0], -d[1]), q.normal(to.side)) > 85:
                    problems.append('%s: arrives on the wrong side of %s' % (name, to.o.kind))
            total = 0
            for k, (a, b, own) in enumerate(segs):
                L = math.hypot(b[0] - a[0], b[1] - a[1])
                total += L
                last_seg = to is None and k + 1 == len(segs)
                lim = MAX_HOP + (80 if last_seg else 0)
                if L > lim:
                    problems.append('%s: a flight of %.0f px' % (name, L))
                if last_seg:
                    t = max(0, (L - 80) / L) if L else 0
                    b = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                for o in bodies:
                    if o in own:
                        continue
                    if o.kind in ONOFF and o not in shown:
                        continue  # not there yet: flown through
                    if o.kind == 'onTriggerEnabledFlyThrough':
                        continue
                    need = SPIKE_CLEAR if o.kind in KILLERS else GRAB_CLEAR
                    dist = max(seg_box(a, b, x) for x in o.samples()) if o.way else seg_box(a, b, o)
                    if dist < need:
                        problems.append('%s passes %.0f px from %s' % (name, dist, o.kind))
                # What the flight makes appear.
                for o in s.objs:
                    if o.kind == 'onOff' and seg_box(a, b, o) == 0:
                        shown.add(o)
                    if o.kind == 'onTriggerEnabledFlyThrough' and seg_box(a, b, o) == 0:
                        shown.update(getattr(o, 'link_to', []))
                if s.pickup is not None and getattr(s, 'pickup_on', None) and s.pickup_on[0] == i + 1 and k + 1 == len(segs):
                    s.place_pickup(a, b)
                if s.pickup is not None and seg_point(a, b, (s.pickup.x, s.pickup.y)) < 20 + HERO_R - 4:
                    got = True
            s.flight += total
            # Where the hero waits, no turret may be aimed.
            for p in ([P] + ([Q] if to is not None else [])):
                for a, b in lanes:
                    if seg_point(a, b, p) < LANE_CLEAR:
                        problems.append('%s: the hero stands in a line of fire at (%.0f, %.0f)' % (name, p[0], p[1]))
        # A warp swallows what its body meets: the end point's reach (80 px)
        # and the pickup (20 px) included.
        for w in s.objs:
            if w.kind == 'warp':
                for o, r in ((s.endp, 80), (s.pickup, 20)):
                    if o is not None and math.hypot(o.x - w.x, o.y - w.y) < r + 30 + 6:
                        problems.append('%s: a warp touches the %s' % (where, o.kind))
        if not got:
            problems.append('%s: the pickup lies on no hop of the route' % where)
        # No straight shortcut: from every catch but the last, the line to
        # the end point's reach meets something on the way.
        for c in catches[:-1]:
            p = c.launch_point()
            L = math.hypot(s.endp.x - p[0], s.endp.y - p[1])
            if L > SHORTCUT_REACH:
                continue
            nrm = c.launch_normal()
            if c.mode == 'barrel' or (nrm and angle_between((s.endp.x - p[0], s.endp.y - p[1]), nrm) > MAX_CONE):
                continue  # no launch goes that way
            t = max(0, (L - 80) / L)
            b = (p[0] + (s.endp.x - p[0]) * t, p[1] + (s.endp.y - p[1]) * t)
            if all(seg_box(p, b, o) > 6 for o in bodies if o is not c.o and o.kind not in ONOFF):
                problems.append('%s: a straight shortcut from %s to the end point' % (where, c.o.kind))
        s.check_moves(where, bodies, ONOFF)
        # The par: until the level is proved, stage 1's estimate with the
        # rides and the waits on top.
        rides = sum(c.arg / 300.0 for c in catches if c.mode == 'bubble') + \
            sum(0.5 for c in catches if c.mode == 'ride')
        s.settle_par(sum(1 for c in catches if c.o.way), rides, s.waits)

    def start_point(s):
        return [st for st in s.steps if isinstance(st, Catch)][0].land_point()

    def row(s):
        for o in s.objs:
            if getattr(o, 'link_to', None):
                o.links = [s.objs.index(t) + 2 for t in o.link_to]
        return super().row()


levels, _level = level_maker(Level23)


def L(stage, run, place, note):
    return _level(ids(stage, run)[place - 1], note)


# ===========================================================================
# Stage 2.
# ===========================================================================
# Run 1: consoles, then glass. Stage 1's zig zags, with a new surface each.
lv = L(2, 1, 1, 'consoles: terminals that break off at the first landing')
a = lv.console(5, 0, 0)
b = lv.plat('long', 170, -130)
c = lv.console(7, 340, -10)
lv.end(408, -216)
lv.go(S(a), S(b, 'bottom'), S(c))

lv = L(2, 1, 2, 'console steps: a climb over three terminals')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 150, -140)
c = lv.console(3, 290, -60)
d = lv.plat('short', 430, -200)
e = lv.console(9, 590, -120)
lv.end(658, -326)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'), S(e))

lv = L(2, 1, 3, 'glass: each pane holds one landing')
a = lv.plat('long', 0, 0)
b = lv.sized('glass', 'long', 170, -120)
c = lv.sized('glass', 'long', 340, -10)
d = lv.sized('glass', 'long', 510, -130)
lv.gameboy_on(2, 0.5, 0)
lv.end(690, -20)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'))

lv = L(2, 1, 4, 'glass chimney: the walls shatter behind the climb')
a = lv.plat('long', 0, 0)
b = lv.sized('glassSided', 'long', 100, -130, 90)
c = lv.sized('glassSided', 'long', -100, -270, 90)
d = lv.sized('glassSided', 'long', 100, -410, 90)
lv.end(-40, -540)
lv.go(S(a, 'top', -30), S(b, 'bottom', 30), S(c, 'top', 30), S(d, 'bottom', 30))

lv = L(2, 1, 5, 'terminals and glass: a spike between the panes')
a = lv.console(6, 0, 0)
b = lv.sized('glass', 'short', 160, -140)
c = lv.console(2, 320, -20)
d = lv.sized('glass', 'long', 480, -150)
lv.spike(2, 240, -170)
lv.end(548, 56)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'))

# Run 2: spinners, which hand the hero to their other face.
lv = L(2, 2, 1, 'spinner: land on top, leave from below')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -140)
c = lv.sized('spinner', 'long', 340, -30)
d = lv.plat('long', 500, 100)
lv.end(680, 0)
lv.go(S(a), S(b, 'bottom'), SPIN(c, 'top'), S(d))

lv = L(2, 2, 2, 'falling stairs: two spinners pass the hero down')
a = lv.plat('long', 0, 0)
b = lv.sized('spinner', 'long', 160, 120)
c = lv.sized('spinner', 'short', 320, 240)
d = lv.plat('long', 480, 360)
lv.end(660, 260)
lv.go(S(a, 'bottom'), SPIN(b, 'top'), SPIN(c, 'top'), S(d))

lv = L(2, 2, 3, 'up through the floor: a spinner taken from below')
a = lv.plat('long', 0, 0)
b = lv.sized('spinner', 'long', 150, -150)
c = lv.plat('long', 300, -300)
d = lv.console(8, 470, -180)
lv.gameboy_on(3, 0.5, 12)
lv.end(538, -386)
lv.go(S(a), SPIN(b, 'bottom'), S(c, 'bottom'), S(d))

lv = L(2, 2, 4, 'spinner wall: a flip from side to side')
a = lv.plat('long', 0, 0)
b = lv.sized('spinner', 'long', 110, -140, 90)
c = lv.plat('long', 260, -220, 90)
lv.spike(1, 190, -60)
lv.end(150, -380)
lv.go(S(a, 'top', -20), SPIN(b, 'bottom'), S(c, 'bottom', 30))

lv = L(2, 2, 5, 'short spinners in a row, spikes overhead')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 160, -140)
c = lv.sized('spinner', 'short', 320, -20)
d = lv.plat('long', 480, 110)
e = lv.sized('spinner', 'short', 650, 0)
lv.spike(3, 240, -200)
lv.spike(3, 560, -120)
lv.end(800, -120)
lv.go(S(a), S(b, 'bottom'), SPIN(c, 'top'), S(d), SPIN(e, 'bottom'))


# Run 3: light platforms, which drift off once the hero has left them.
lv = L(2, 3, 1, 'light platform: it drifts off behind the launch')
a = lv.plat('long', 0, 0)
b = lv.sized('light', 'long', 170, -120)
c = lv.plat('long', 340, -10)
lv.end(408, -216)
lv.go(S(a), S(b, 'bottom'), S(c))

lv = L(2, 3, 2, 'light steps: small floats between solid ones')
a = lv.plat('long', 0, 0)
b = lv.sized('lightSided', 'short', 150, -130)
c = lv.sized('light', 'long', 300, -20)
d = lv.plat('short', 450, -150)
e = lv.sized('light', 'short', 600, -40)
lv.gameboy_on(3, 0.5, 0)
lv.end(668, -246)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'), S(e))

lv = L(2, 3, 3, 'floats over a spike bed')
a = lv.plat('long', 0, 0)
b = lv.sized('light', 'long', 170, -130)
c = lv.sized('glass', 'long', 340, -10)
d = lv.sized('light', 'short', 510, -140)
for x in (85, 255, 425, 595):
    lv.spike(3, x, 60)
lv.spike(1, 255, -150)
lv.end(680, -20)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'))

lv = L(2, 3, 4, 'light, spinner, light: down the far side')
a = lv.plat('long', 0, 0)
b = lv.sized('light', 'long', 160, -140)
c = lv.sized('spinner', 'long', 330, -20)
d = lv.sized('light', 'long', 500, 110)
lv.spike(2, 420, -120)
lv.end(680, 0)
lv.go(S(a), S(b, 'bottom'), SPIN(c, 'top'), S(d))

lv = L(2, 3, 5, 'a light bridge between terminals')
a = lv.console(5, 0, 0)
b = lv.sized('light', 'short', 150, -140)
c = lv.console(4, 300, -30)
d = lv.sized('lightSided', 'long', 460, -160)
e = lv.sized('glass', 'long', 630, -40)
lv.spike(1, 230, -170)
lv.spike(1, 380, -190)
lv.end(698, -246)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'), S(e))

# Run 4: on/off blocks, there only once something has called them.
lv = L(2, 4, 1, 'on/off block: fly through its outline and it stays')
a = lv.plat('long', 0, 0)
o = lv.onoff('onOff', 0, -150)
b = lv.plat('long', 0, -300)
lv.end(200, -250)
lv.go(S(a), S(b, 'bottom'), S(o))

lv = L(2, 4, 2, 'a switch platform: standing on it brings the next block')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -130)
t = lv.onoff('onTrigger', 340, -10)
lv.link(b, t)
lv.end(408, -216)
lv.go(S(a), S(b, 'bottom'), S(t))

lv = L(2, 4, 3, 'a hidden block: nothing shows until its switch is held')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 160, -140)
h = lv.onoff('onTriggerHidden', 330, -20)
c = lv.plat('long', 500, -150)
lv.link(b, h)
lv.gameboy_on(3, 0.5, 0)
lv.end(680, -30)
lv.go(S(a), S(b, 'bottom'), S(h), S(c, 'bottom'))

lv = L(2, 4, 4, 'through the gate: a fly-through frame calls the far block')
a = lv.plat('long', 0, 0)
f = lv.onoff('onTriggerEnabledFlyThrough', 85, -70, 90)
b = lv.plat('long', 170, -140)
t = lv.onoff('onTrigger', 340, -20)
c = lv.plat('short', 500, -150)
lv.link(f, t)
lv.end(660, -40)
lv.go(S(a), S(b, 'bottom'), S(t), S(c, 'bottom'))

lv = L(2, 4, 5, 'relay: each block calls the next')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 160, -140)
t1 = lv.onoff('onTrigger', 330, -20)
t2 = lv.onoff('onTrigger', 500, -150)
lv.link(b, t1)
lv.link(t1, t2)
lv.spike(2, 415, -140)
lv.end(680, -30)
lv.go(S(a), S(b, 'bottom'), S(t1), S(t2, 'bottom'))

# Run 5: warps.
lv = L(2, 5, 1, 'warp: into one hole, out of the other')
a = lv.plat('long', 0, 0)
w1 = lv.o('warp', 0, -150)
w2 = lv.o('warp', 300, -150)
b = lv.plat('long', 300, -300)
lv.end(480, -200)
lv.go(S(a), WARP(w1, w2), S(b, 'bottom'))

lv = L(2, 5, 2, 'warp past a spike wall')
a = lv.plat('long', 0, 0)
w1 = lv.o('warp', 100, -120)
w2 = lv.o('warp', 400, -60)
b = lv.plat('long', 540, -210)
for y in (-200, -120, -40, 40):
    lv.spike(2, 250, y)
lv.end(700, -100)
lv.go(S(a), WARP(w1, w2), S(b, 'bottom'))

lv = L(2, 5, 3, 'two pairs of warps')
a = lv.plat('long', 0, 0)
w1 = lv.o('warp', 0, -140)
w2 = lv.o('warp', 350, -140)
b = lv.plat('long', 350, -290)
w3 = lv.o('warp', 600, -150)
w4 = lv.o('warp', 800, -60)
c = lv.plat('xlong', 960, 36)
lv.gameboy_on(2, 0.5, 22)
lv.end(1130, -60)
lv.go(S(a), WARP(w1, w2), S(b, 'bottom'), WARP(w3, w4), S(c))

lv = L(2, 5, 4, 'warp onto a spinner')
a = lv.plat('long', 0, 0)
w1 = lv.o('warp', 120, -120)
w2 = lv.o('warp', 320, 200)
c = lv.sized('spinner', 'long', 442, 78)
d = lv.plat('long', 600, -80)
lv.end(780, 40)
lv.go(S(a), WARP(w1, w2), SPIN(c, 'bottom'), S(d, 'bottom'))

lv = L(2, 5, 5, 'a warp that turns the climb around')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -130)
w1 = lv.o('warp', 300, -40)
w2 = lv.o('warp', -150, -300)
c = lv.sized('glass', 'long', 0, -200)
lv.spike(3, 230, -30)
lv.end(68, -406)
lv.go(S(a), S(b, 'bottom'), WARP(w1, w2), S(c))

# Run 6: bubbles.
lv = L(2, 6, 1, 'bubble: dive in and ride it up')
a = lv.plat('long', 0, 0)
u = lv.o('bubble', 0, -160)
b = lv.plat('long', 180, -420)
lv.end(360, -300)
lv.go(S(a), BUB(u, 150), S(b, 'bottom'))

lv = L(2, 6, 2, 'two bubbles, one after the other')
a = lv.plat('long', 0, 0)
u1 = lv.o('bubble', 0, -150)
u2 = lv.o('bubble', 220, -330)
b = lv.plat('long', 420, -560)
lv.end(600, -450)
lv.go(S(a), BUB(u1, 60), BUB(u2, 120), S(b, 'bottom'))

lv = L(2, 6, 3, 'a bubble between spike columns')
a = lv.plat('long', 0, 0)
u = lv.o('bubble', 0, -150)
for y in (-260, -340, -420):
    lv.spike(2, -90, y)
    lv.spike(2, 90, y)
b = lv.plat('long', 200, -560)
lv.gameboy_on(2, 0.5, 0)
lv.end(380, -440)
lv.go(S(a), BUB(u, 330), S(b, 'bottom'))

lv = L(2, 6, 4, 'glass, a bubble, glass')
a = lv.plat('long', 0, 0)
b = lv.sized('glass', 'long', 170, -130)
u = lv.o('bubble', 330, -40)
c = lv.sized('glass', 'long', 500, -330)
lv.end(680, -220)
lv.go(S(a), S(b, 'bottom'), BUB(u, 90), S(c, 'bottom'))

lv = L(2, 6, 5, 'a bubble to the spinner')
a = lv.plat('long', 0, 0)
u = lv.o('bubble', 160, -100)
c = lv.sized('spinner', 'long', 300, -400)
d = lv.plat('long', 460, -560)
lv.spike(2, 250, -260)
lv.end(640, -440)
lv.go(S(a), BUB(u, 150), SPIN(c, 'bottom'), S(d, 'bottom'))


# Run 7: the new blocks on the move.
lv = L(2, 7, 1, 'a spinner on rails')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -130)
c = lv.sized('spinner', 'long', 340, -10, way=[(340, 50)], speed=1)
d = lv.plat('long', 500, 150)
lv.end(680, 40)
lv.go(S(a), S(b, 'bottom'), SPIN(c, 'top'), S(d))

lv = L(2, 7, 2, 'a moving switch: the block shows while the lift is held')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 170, -130, way=[(170, -210)], speed=1)
t = lv.onoff('onTrigger', 340, -20)
c = lv.plat('long', 510, -150)
lv.link(b, t)
lv.gameboy_on(3, 0.5, 0)
lv.end(690, -30)
lv.go(S(a), S(b, 'bottom'), S(t), S(c, 'bottom'))

lv = L(2, 7, 3, 'a bubble beside a patrol')
a = lv.plat('long', 0, 0)
u = lv.o('bubble', 0, -150)
lv.spike(2, 110, -440, way=[(250, -440)], speed=1)
b = lv.plat('long', 220, -560)
lv.end(440, -440)
lv.go(S(a), BUB(u, 240), S(b, 'bottom'))

lv = L(2, 7, 4, 'glass ferry: the pane carries the hero across, once')
a = lv.plat('long', 0, 0)
b = lv.sized('glass', 'long', 170, -140, way=[(370, -140)], speed=1)
c = lv.plat('long', 540, -10)
lv.spike(3, 270, -60)
lv.end(720, -130)
lv.go(S(a), S(b, 'bottom', 0, 0, 1), S(c))

lv = L(2, 7, 5, 'warps on the way up a moving shaft')
lv.fence_mouth = 0  # the way in is guarded by the layout itself
a = lv.plat('long', 0, 0)
b = lv.plat('long', 110, -150, 90, way=[(140, -150, 90)], speed=0.5)
w1 = lv.o('warp', -40, -260)
w2 = lv.o('warp', 260, -300)
c = lv.plat('long', 157, -427)
lv.spike(2, 37, -250)
lv.end(60, -330)
lv.go(S(a, 'top', -30), S(b, 'bottom', 30), WARP(w1, w2), S(c, 'bottom'))

# Run 8: spikes on patrol among the new blocks.
lv = L(2, 8, 1, 'glass steps under a sweeping spike')
a = lv.plat('long', 0, 0)
b = lv.sized('glass', 'short', 160, -140)
c = lv.sized('glass', 'short', 320, -20)
d = lv.plat('long', 480, -150)
lv.spike(1, 240, -150, way=[(240, -20)], speed=1.5)
lv.end(548, 56)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'))

lv = L(2, 8, 2, 'spinner drop past two sentries')
a = lv.plat('long', 0, 0)
b = lv.sized('spinner', 'long', 170, 110)
c = lv.plat('long', 340, 230)
d = lv.sized('spinner', 'short', 500, 110)
lv.spike(2, 85, 140, way=[(85, 20)], speed=1.5)
lv.spike(2, 255, 110, way=[(255, 230)], speed=1.5)
lv.end(660, -10)
lv.go(S(a, 'bottom'), SPIN(b, 'top'), S(c), SPIN(d, 'bottom'))

lv = L(2, 8, 3, 'onOff corridor: the blocks appear where the hero has been')
a = lv.plat('long', 0, 0)
o1 = lv.onoff('onOff', 0, -140)
b = lv.plat('long', 0, -280)
c = lv.plat('long', 200, -260, 90)
lv.spike(2, 110, -350, way=[(110, -230)], speed=1)
lv.gameboy_on(1, 0.5, 0)
lv.end(18, -415)
lv.go(S(a), S(b, 'bottom'), S(o1), S(c, 'bottom', -40))

lv = L(2, 8, 4, 'warps and a guard at the exit')
a = lv.plat('long', 0, 0)
w1 = lv.o('warp', 0, -140)
w2 = lv.o('warp', 380, -100)
b = lv.plat('long', 380, -250)
lv.spike(2, 300, -190, way=[(460, -190)], speed=1)
c = lv.sized('light', 'long', 560, -120)
lv.end(740, -240)
lv.go(S(a), WARP(w1, w2), S(b, 'bottom'), S(c))

lv = L(2, 8, 5, 'light floats through a crossfire')
a = lv.plat('long', 0, 0)
b = lv.sized('light', 'long', 170, -140)
c = lv.sized('light', 'long', 340, -20)
d = lv.sized('light', 'long', 510, -150)
e = lv.plat('long', 680, -30)
lv.spike(3, 85, -140, way=[(85, -30)], speed=2)
lv.spike(3, 255, -30, way=[(255, -140)], speed=2)
lv.spike(3, 425, -140, way=[(425, -30)], speed=2)
lv.end(748, -236)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'), S(e))

# Run 9: the families together.
lv = L(2, 9, 1, 'bubble, warp, glass')
a = lv.plat('long', 0, 0)
u = lv.o('bubble', 0, -150)
w1 = lv.o('warp', 140, -380)
w2 = lv.o('warp', 500, -200)
c = lv.sized('glass', 'long', 620, -300)
lv.end(800, -180)
lv.go(S(a), BUB(u, 120), WARP(w1, w2), S(c, 'bottom'))

lv = L(2, 9, 2, 'switch, spinner, hidden block')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 160, -140)
t = lv.onoff('onTrigger', 330, -20)
c = lv.sized('spinner', 'short', 500, -150)
h = lv.onoff('onTriggerHidden', 660, -290)
lv.link(b, t)
lv.link(t, h)
lv.spike(1, 420, -140)
lv.end(820, -170)
lv.go(S(a), S(b, 'bottom'), S(t), SPIN(c, 'bottom'), S(h, 'bottom'))

lv = L(2, 9, 3, 'a glass ladder with a patrol')
a = lv.plat('long', 0, 0)
b = lv.sized('glass', 'long', 110, -140, 90)
c = lv.sized('glass', 'long', -110, -280, 90)
d = lv.sized('glass', 'long', 110, -420, 90)
e = lv.sized('glass', 'long', -110, -560, 90)
lv.spike(2, -40, -350, way=[(40, -350)], speed=1)
lv.spike(2, 10, -600)
lv.gameboy_on(2, 0.4, 0)
lv.end(30, -700)
lv.go(S(a, 'top', -30), S(b, 'bottom', 30), S(c, 'top', 30), S(d, 'bottom', 30), S(e, 'top', 30))

lv = L(2, 9, 4, 'warps both ways')
a = lv.plat('long', 0, 0)
w1 = lv.o('warp', 150, -100)
w2 = lv.o('warp', 450, -320)
b = lv.plat('long', 600, -440)
w3 = lv.o('warp', 800, -300)
w4 = lv.o('warp', 1050, -150)
c = lv.plat('long', 1200, -20)
lv.end(1380, -150)
lv.go(S(a), WARP(w1, w2), S(b, 'bottom'), WARP(w3, w4), S(c))

lv = L(2, 9, 5, 'everything drifts: light, bubble, light')
a = lv.plat('long', 0, 0)
b = lv.sized('light', 'long', 170, -140)
u = lv.o('bubble', 340, -40)
c = lv.sized('lightSided', 'long', 520, -330)
lv.spike(2, 470, -170)
lv.end(700, -220)
lv.go(S(a), S(b, 'bottom'), BUB(u, 90), S(c, 'bottom'))

# Run 10: the stage's hardest columns.
lv = L(2, 10, 1, 'needle through glass')
a = lv.plat('short', 0, 0)
b = lv.sized('glass', 'short', 200, -120)
c = lv.sized('glass', 'short', 400, 0)
lv.spike(2, 100, -10)
lv.spike(2, 100, -115)
lv.spike(2, 300, -10)
lv.spike(2, 300, -115)
lv.end(600, -120)
lv.go(S(a), S(b, 'bottom'), S(c))

lv = L(2, 10, 2, 'spinner cascade')
a = lv.plat('short', 0, 0)
b = lv.sized('spinner', 'short', 150, 120)
c = lv.sized('spinner', 'short', 300, 240)
d = lv.sized('spinner', 'short', 450, 360)
e = lv.plat('short', 600, 480)
for x, y in ((75, 100), (225, 220), (375, 340), (525, 460)):
    lv.spike(3, x, y)
lv.end(760, 380)
lv.go(S(a, 'bottom'), SPIN(b, 'top'), SPIN(c, 'top'), SPIN(d, 'top'), S(e))

lv = L(2, 10, 3, 'the relay under fire')
a = lv.plat('long', 0, 0)
b = lv.plat('short', 160, -140)
t1 = lv.onoff('onTrigger', 330, -20)
t2 = lv.onoff('onTriggerHidden', 500, -150)
lv.link(b, t1)
lv.link(t1, t2)
lv.spike(2, 245, -150, way=[(245, -30)], speed=1.5)
lv.spike(2, 415, -30, way=[(415, -150)], speed=1.5)
lv.gameboy_on(2, 0.5, 18)
lv.end(680, -30)
lv.go(S(a), S(b, 'bottom'), S(t1), S(t2, 'bottom'))

lv = L(2, 10, 4, 'bubble lift through a moving gate')
a = lv.plat('long', 0, 0)
u = lv.o('bubble', 0, -140)
lv.spike(1, -70, -300, way=[(-70, -380)], speed=1)
lv.spike(1, 70, -380, way=[(70, -300)], speed=1)
b = lv.sized('spinner', 'long', 200, -620)
c = lv.plat('long', 380, -780)
lv.end(560, -660)
lv.go(S(a), BUB(u, 360), SPIN(b, 'bottom'), S(c, 'bottom'))

lv = L(2, 10, 5, 'the long warp chain')
a = lv.plat('short', 0, 0)
w1 = lv.o('warp', 0, -130)
w2 = lv.o('warp', 300, -20)
b = lv.sized('glass', 'short', 300, -160)
w3 = lv.o('warp', 450, -40)
w4 = lv.o('warp', 560, 40)
c = lv.sized('spinner', 'short', 676, 137)
d = lv.plat('short', 820, 260)
lv.spike(2, 370, -140)
lv.end(980, 150)
lv.go(S(a), WARP(w1, w2), S(b, 'bottom'), WARP(w3, w4), SPIN(c, 'top'), S(d))

# Run 11: the bonus run, the stage's hardest, every family at speed.
lv = L(2, 11, 1, 'bonus: glass sprint')
a = lv.plat('short', 0, 0)
b = lv.sized('glass', 'short', 160, -140)
c = lv.sized('glass', 'short', 320, -20)
d = lv.sized('glass', 'short', 480, -150)
e = lv.sized('glass', 'short', 640, -30)
for x, y in ((80, -40), (80, -150), (240, -20), (240, -130), (400, -40), (400, -150), (560, -20), (560, -140)):
    lv.spike(3, x, y)
lv.end(800, -160)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'), S(e))

lv = L(2, 11, 2, 'bonus: switchback of switches')
a = lv.plat('short', 0, 0)
b = lv.plat('short', 150, -140, way=[(150, -200)], speed=1.5)
t1 = lv.onoff('onTrigger', 300, -20)
t2 = lv.onoff('onTrigger', 460, -160)
t3 = lv.onoff('onTriggerHidden', 620, -40)
lv.link(b, t1)
lv.link(t1, t2)
lv.link(t2, t3)
lv.spike(2, 380, -100, way=[(380, -10)], speed=1.5)
lv.spike(2, 540, -10, way=[(540, -100)], speed=1.5)
lv.end(688, -246)
lv.go(S(a), S(b, 'bottom'), S(t1), S(t2, 'bottom'), S(t3))

lv = L(2, 11, 3, 'bonus: two bubbles through the spikes')
a = lv.plat('short', 0, 0)
u1 = lv.o('bubble', 0, -140)
u2 = lv.o('bubble', 200, -380)
for y in (-250, -320):
    lv.spike(2, -70, y)
    lv.spike(2, 70, y)
lv.spike(2, 130, -520)
lv.spike(2, 270, -560)
b = lv.sized('glass', 'short', 330, -760)
lv.end(480, -640)
lv.go(S(a), BUB(u1, 250), BUB(u2, 220), S(b, 'bottom'))

lv = L(2, 11, 4, 'bonus: spinners on rails')
a = lv.plat('short', 0, 0)
b = lv.sized('spinner', 'short', 150, 120, way=[(190, 120)], speed=1.5)
c = lv.sized('spinner', 'short', 300, 240, way=[(260, 240)], speed=1.5)
d = lv.sized('spinner', 'short', 450, 360, way=[(490, 360)], speed=1.5)
e = lv.plat('short', 600, 480)
for x, y in ((75, 95), (225, 215), (375, 335), (525, 455)):
    lv.spike(3, x, y)
lv.end(760, 380)
lv.go(S(a, 'bottom'), SPIN(b, 'top'), SPIN(c, 'top'), SPIN(d, 'top'), S(e))

lv = L(2, 11, 5, 'bonus: the sandbox finale')
a = lv.plat('short', 0, 0)
w1 = lv.o('warp', 0, -130)
w2 = lv.o('warp', 320, -60)
b = lv.sized('light', 'short', 320, -200)
u = lv.o('bubble', 500, -80)
c = lv.sized('glass', 'short', 680, -380)
lv.spike(2, 160, -110, way=[(160, -10)], speed=1.5)
lv.spike(2, 420, -200)
lv.end(860, -260)
lv.go(S(a), WARP(w1, w2), S(b, 'bottom'), BUB(u, 90), S(c, 'bottom'))


# ===========================================================================
# Stage 3.
# ===========================================================================

# Run 1: minecarts, which set off when landed on.
lv = L(3, 1, 1, 'minecart: the clamps drop and it rolls once landed on')
a = lv.plat('long', 0, 0)
m = lv.sized('cart', 'long', 170, -130, way=[(370, -130)], speed=1)
c = lv.plat('long', 540, 0)
lv.end(720, -120)
lv.go(S(a), S(m, 'bottom', 0, 0, 1), S(c))

lv = L(3, 1, 2, 'two carts: one up, one across')
a = lv.plat('long', 0, 0)
m1 = lv.sized('cart', 'short', 150, -140, way=[(150, -260)], speed=1)
m2 = lv.sized('cart', 'short', 320, -150, way=[(480, -150)], speed=1)
lv.end(640, -290)
lv.go(S(a), S(m1, 'bottom', 0, 0, 1), S(m2, 'top', 0, 0, 1))

lv = L(3, 1, 3, 'a cart between spike rows')
a = lv.plat('long', 0, 0)
m = lv.sized('cart', 'long', 180, -140, way=[(400, -140)], speed=1.2)
for x in (180, 290, 400):
    lv.spike(3, x, -220)
    lv.spike(3, x, -60)
c = lv.plat('long', 560, -20)
lv.end(740, -140)
lv.go(S(a), S(m, 'bottom', 0, 0, 1), S(c))

lv = L(3, 1, 4, 'a bent track: the cart climbs, then turns')
a = lv.plat('long', 0, 0)
m = lv.sized('cart', 'long', 160, -130, way=[(160, -260), (320, -340)], speed=1)
b = lv.plat('long', 480, -220)
lv.spike(2, 300, -220)
lv.end(660, -340)
lv.go(S(a), S(m, 'bottom', 0, 0, 2), S(b))

lv = L(3, 1, 5, 'carts and terminals')
a = lv.console(5, 0, 0)
m1 = lv.sized('cart', 'short', 160, -140, way=[(260, -140)], speed=1.2)
c = lv.console(3, 420, -30)
m2 = lv.sized('cart', 'short', 580, -150, way=[(580, -260)], speed=1.2)
lv.end(760, -190)
lv.go(S(a), S(m1, 'bottom', 0, 0, 1), S(c), S(m2, 'bottom', 0, 0, 1))

# Run 2: pushers, which the landings and launches shove about.
lv = L(3, 2, 1, 'pusher: every launch shoves it away')
a = lv.plat('long', 0, 0)
b = lv.sized('pusher', 'long', 170, -130)
c = lv.plat('long', 340, -10)
lv.end(408, -216)
lv.go(S(a), S(b, 'bottom'), S(c))

lv = L(3, 2, 2, 'a row of pushers')
a = lv.plat('long', 0, 0)
b = lv.sized('pusher', 'long', 160, -140)
c = lv.sized('pusher', 'long', 320, -20)
d = lv.sized('pusher', 'long', 480, -150)
lv.end(548, 56)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'))

lv = L(3, 2, 3, 'pushers up a shaft')
a = lv.plat('long', 0, 0)
b = lv.sized('pusher', 'long', 110, -140, 90)
c = lv.sized('pusher', 'long', -110, -280, 90)
d = lv.plat('long', 110, -420, 90)
lv.spike(2, 10, -280)
lv.gameboy_on(3, 0.5, 0)
lv.end(-40, -540)
lv.go(S(a, 'top', -30), S(b, 'bottom', 30), S(c, 'top', 30), S(d, 'bottom', 30))

lv = L(3, 2, 4, 'short pushers over spikes')
a = lv.plat('long', 0, 0)
b = lv.sized('pusher', 'short', 150, -140)
c = lv.sized('pusher', 'short', 300, -20)
d = lv.plat('long', 460, -150)
for x in (75, 225, 375):
    lv.spike(3, x, 60)
lv.spike(1, 225, -170)
lv.end(528, 56)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'))

lv = L(3, 2, 5, 'pusher, glass, cart')
a = lv.plat('long', 0, 0)
b = lv.sized('pusher', 'long', 170, -140)
c = lv.sized('glass', 'long', 340, -20)
m = lv.sized('cart', 'long', 510, -150, way=[(650, -150)], speed=1)
lv.end(820, -40)
lv.go(S(a), S(b, 'bottom'), S(c), S(m, 'bottom', 0, 0, 1))

# Run 3: bombs, which go off soon after a landing.
lv = L(3, 3, 1, 'exploder: it blows soon after the landing')
a = lv.plat('long', 0, 0)
x1 = lv.o('exploder', 180, -120)
c = lv.plat('long', 360, -10)
lv.end(428, -216)
lv.go(S(a), S(x1, 'bottom'), S(c))

lv = L(3, 3, 2, 'short fuses: no time to aim twice')
a = lv.plat('long', 0, 0)
x1 = lv.o('exploderShort', 150, -130)
x2 = lv.o('exploderShort', 300, -20)
c = lv.plat('long', 460, -150)
lv.end(640, -30)
lv.go(S(a), S(x1, 'bottom'), S(x2), S(c, 'bottom'))

lv = L(3, 3, 3, 'a bomb chimney')
a = lv.plat('long', 0, 0)
b = lv.o('exploder', 100, -140, 90)
c = lv.o('exploder', -100, -280, 90)
d = lv.plat('long', 100, -420, 90)
lv.gameboy_on(2, 0.5, 0)
lv.end(-40, -540)
lv.go(S(a, 'top', -30), S(b, 'bottom', 20), S(c, 'top', 20), S(d, 'bottom', 30))

lv = L(3, 3, 4, 'bomb, spinner, bomb')
a = lv.plat('long', 0, 0)
x1 = lv.o('exploder', 170, -130)
c = lv.sized('spinner', 'long', 340, -20)
d = lv.o('exploderShort', 500, 110)
lv.end(670, 0)
lv.go(S(a), S(x1, 'bottom'), SPIN(c, 'top'), S(d))

lv = L(3, 3, 5, 'bombs under a patrol')
a = lv.plat('long', 0, 0)
x1 = lv.o('exploder', 170, -140)
x2 = lv.o('exploder', 340, -20)
x3 = lv.o('exploderShort', 510, -150)
lv.spike(2, 255, -150, way=[(255, -30)], speed=1.5)
lv.spike(2, 425, -30, way=[(425, -150)], speed=1.5)
lv.end(680, -30)
lv.go(S(a), S(x1, 'bottom'), S(x2), S(x3, 'bottom'))

# Run 4: rockets: a ride of a second at most.
lv = L(3, 4, 1, 'rocket: ride it up and leave before it blows')
a = lv.plat('long', 0, 0)
r = lv.o('rocket', 130, -150, -90)
b = lv.plat('long', -60, -420)
lv.end(-220, -300)
lv.go(S(a), RIDE(r, 'top', 0, 150), S(b, 'bottom'))

lv = L(3, 4, 2, 'the express: a rocket to the right')
lv.fence_mouth = 0  # the way in is guarded by the layout itself
a = lv.plat('long', 0, 0)
r = lv.o('rocket', 170, -120)
b = lv.plat('long', 470, 20)
lv.end(650, -100)
lv.go(S(a), RIDE(r, 'bottom', 0, 180), S(b))

lv = L(3, 4, 3, 'a rocket up to a pane of glass')
a = lv.plat('long', 0, 0)
r1 = lv.o('rocket', 130, -150, -90)
b = lv.plat('long', -60, -420)
c = lv.sized('glass', 'long', -230, -290)
lv.end(-400, -420)
lv.go(S(a), RIDE(r1, 'top', 0, 150), S(b, 'bottom'), S(c))

lv = L(3, 4, 4, 'a rocket past a spike column')
a = lv.plat('long', 0, 0)
r = lv.o('rocket', 140, -150, -90)
for y in (-300, -380, -460):
    lv.spike(2, 220, y)
b = lv.plat('long', -50, -480)
lv.gameboy_on(2, 0.5, 0)
lv.end(-230, -350)
lv.go(S(a), RIDE(r, 'top', 0, 180), S(b, 'bottom'))

lv = L(3, 4, 5, 'rocket, glass, rocket')
a = lv.plat('long', 0, 0)
r1 = lv.o('rocket', 160, -120)
b = lv.sized('glass', 'long', 460, 20)
r2 = lv.o('rocket', 620, -40, -90)
lv.end(450, -330)
lv.go(S(a), RIDE(r1, 'bottom', 0, 160), S(b), RIDE(r2, 'top', 0, 150))

# Run 5: blast barrels and the blast gate.
lv = L(3, 5, 1, 'blast barrel: sit in, fire out of its mouth')
a = lv.plat('long', 0, 0)
b = lv.o('blaster', 150, -120, -90)
c = lv.plat('long', 420, -120, 90)
lv.end(300, -320)
lv.go(S(a), BARREL(b), S(c, 'bottom', 0))

lv = L(3, 5, 2, 'two barrels, two turns')
a = lv.plat('long', 0, 0)
b1 = lv.o('blaster', 150, -120, -90)
b2 = lv.o('blaster', 400, -120, 180)
c = lv.plat('long', 400, -380)
lv.end(580, -260)
lv.go(S(a), BARREL(b1), BARREL(b2), S(c, 'bottom'))

lv = L(3, 5, 3, 'a barrel up the shaft between spikes')
a = lv.plat('long', 0, 0)
b = lv.o('blaster', 0, -150, 180)
for y in (-250, -310, -370):
    lv.spike(2, -70, y)
    lv.spike(2, 70, y)
c = lv.plat('long', 0, -440, -30)
lv.gameboy_on(3, 0.5, 22)
lv.end(220, -400)
lv.go(S(a), BARREL(b), S(c, 'bottom'))

lv = L(3, 5, 4, 'a barrel aimed down at the floor')
a = lv.plat('long', 0, 0)
g = lv.o('blaster', 150, -130, -45)
b = lv.plat('long', 330, 50)
for x in (200, 260):
    lv.spike(3, x, -140)
lv.end(480, -130)
lv.go(S(a), BARREL(g), S(b))

lv = L(3, 5, 5, 'a barrel into a barrel that fires down')
a = lv.plat('long', 0, 0)
b = lv.o('blaster', 140, -130, -90)
g = lv.o('blaster', 330, -130, 0)
c = lv.plat('long', 330, 120)
lv.spike(2, 240, -200)
lv.spike(2, 240, -60)
lv.end(500, -10)
lv.go(S(a), BARREL(b), BARREL(g), S(c))

# Run 6: timed spikes, safe between their bursts.
lv = L(3, 6, 1, 'timed spike: it bristles every few seconds')
a = lv.plat('long', 0, 0)
t = lv.o('timedSpike', 170, -120)
c = lv.plat('long', 340, -10)
lv.end(408, -216)
lv.go(S(a), S(t, 'bottom'), S(c))

lv = L(3, 6, 2, 'three in a row: catch each between bursts')
a = lv.plat('long', 0, 0)
t1 = lv.o('timedSpike', 150, -130)
t2 = lv.o('timedSpike', 300, -20)
t3 = lv.o('timedSpike', 450, -150)
lv.end(620, -40)
lv.go(S(a), S(t1, 'bottom'), S(t2), S(t3, 'bottom'))

lv = L(3, 6, 3, 'a timed spike on the cart line')
a = lv.plat('long', 0, 0)
m = lv.sized('cart', 'long', 170, -140, way=[(330, -140)], speed=1)
t = lv.o('timedSpike', 430, -40)
c = lv.plat('long', 630, -150)
lv.gameboy_on(3, 0.5, 0)
lv.end(551, 84)
lv.go(S(a), S(m, 'bottom', 0, 0, 1), S(t), S(c, 'bottom'))

lv = L(3, 6, 4, 'between the bombs and the bristles')
a = lv.plat('long', 0, 0)
x1 = lv.o('exploder', 170, -130)
t = lv.o('timedSpike', 330, -20)
x2 = lv.o('exploderShort', 490, -150)
lv.gameboy_on(2, 0.5, 22)
lv.end(660, -30)
lv.go(S(a), S(x1, 'bottom'), S(t), S(x2, 'bottom'))

lv = L(3, 6, 5, 'a timed spike chimney')
a = lv.plat('long', 0, 0)
t1 = lv.o('timedSpike', 90, -130, 90)
t2 = lv.o('timedSpike', -90, -250, 90)
t3 = lv.o('timedSpike', 90, -370, 90)
lv.end(-30, -500)
lv.go(S(a), S(t1, 'bottom'), S(t2, 'top'), S(t3, 'bottom'))

# Run 7: turrets, whose lines of fire the hops cross.
lv = L(3, 7, 1, 'a spike post between the hops')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -130)
c = lv.plat('long', 400, 0)
lv.spike(2, 300, -20)
lv.end(580, -120)
lv.go(S(a), S(b, 'bottom'), S(c))

lv = L(3, 7, 2, 'two turrets, two lanes')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 190, -140)
c = lv.plat('long', 380, -10)
d = lv.plat('long', 570, -140)
lv.o('spikeyTurret', 95, -450)
lv.o('spikeyTurret', 475, 300, 180)
lv.gameboy_on(2, 0.5, 22)
lv.end(491, 94)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'))

lv = L(3, 7, 3, 'a turret firing across the shaft')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 110, -140, 90)
c = lv.plat('long', -110, -300, 90)
d = lv.plat('long', 110, -460, 90)
lv.o('spikeyTurret', -400, -220, -90)
lv.end(-30, -600)
lv.go(S(a, 'top', -30), S(b, 'bottom', 30), S(c, 'top', 30), S(d, 'bottom', 30))

lv = L(3, 7, 4, 'super turret: bursts of three')
a = lv.plat('long', 0, 0)
b = lv.plat('long', 200, -140)
c = lv.plat('long', 400, -10)
lv.o('spikeySuperTurret', 300, -460)
lv.spike(3, 300, 40)
lv.end(468, -216)
lv.go(S(a), S(b, 'bottom'), S(c))

lv = L(3, 7, 5, 'warp out of the line of fire')
a = lv.plat('long', 0, 0)
w1 = lv.o('warp', 0, -150)
w2 = lv.o('warp', 400, -150)
b = lv.plat('long', 400, -300)
lv.o('spikeyTurret', 200, -500)
c = lv.plat('long', 570, -180)
lv.end(750, -300)
lv.go(S(a), WARP(w1, w2), S(b, 'bottom'), S(c))


# Run 8: carts, pushers and bombs under fire.
lv = L(3, 8, 1, 'a cart through the turret lane')
a = lv.plat('long', 0, 0)
m = lv.sized('cart', 'long', 170, -140, way=[(420, -140)], speed=1.2)
lv.o('spikeyTurret', 300, -480)
c = lv.plat('long', 580, -20)
lv.end(760, -140)
lv.go(S(a), S(m, 'bottom', 0, 0, 1), S(c))

lv = L(3, 8, 2, 'bombs in the crossfire')
a = lv.plat('long', 0, 0)
x1 = lv.o('exploder', 180, -140)
x2 = lv.o('exploder', 360, -20)
c = lv.plat('long', 540, -150)
lv.o('spikeyTurret', 90, -420)
lv.o('spikeyTurret', 450, 320, 180)
lv.end(720, -30)
lv.go(S(a), S(x1, 'bottom'), S(x2), S(c, 'bottom'))

lv = L(3, 8, 3, 'pusher and timed spike')
a = lv.plat('long', 0, 0)
b = lv.sized('pusher', 'long', 170, -140)
t = lv.o('timedSpike', 330, -20)
c = lv.sized('pusher', 'short', 480, -150)
d = lv.plat('long', 640, -20)
lv.spike(3, 250, -150)
lv.gameboy_on(4, 0.5, 0)
lv.end(708, -226)
lv.go(S(a), S(b, 'bottom'), S(t), S(c, 'bottom'), S(d))

lv = L(3, 8, 4, 'a rocket over the bombs')
lv.fence_mouth = 0  # the way in is guarded by the layout itself
a = lv.plat('long', 0, 0)
x1 = lv.o('exploderShort', 150, -130)
r = lv.o('rocket', 300, -30)
c = lv.plat('long', 600, -180)
lv.end(780, -60)
lv.go(S(a), S(x1, 'bottom'), RIDE(r, 'top', 0, 150), S(c, 'bottom'))

lv = L(3, 8, 5, 'barrel, cart, gate')
a = lv.plat('long', 0, 0)
b = lv.o('blaster', 140, -130, -90)
m = lv.sized('cart', 'long', 400, -130, 90, way=[(400, -260, 90)], speed=1)
g = lv.o('blasterAuto', 269, -387)
c = lv.plat('long', 130, -560)
lv.end(-40, -450)
lv.go(S(a), BARREL(b), S(m, 'bottom', 0, 0, 1), GATE(g), S(c, 'bottom'))

# Run 9: every family of the stage in play.
lv = L(3, 9, 1, 'rocket into the barrel')
a = lv.plat('long', 0, 0)
r = lv.o('rocket', 130, -150, -90)
b = lv.o('blaster', -50, -360, 90)
c = lv.plat('long', -300, -360, 90)
lv.end(-200, -540)
lv.go(S(a), RIDE(r, 'top', 0, 150), BARREL(b), S(c, 'top'))

lv = L(3, 9, 2, 'turret over the timed spikes')
a = lv.plat('long', 0, 0)
t1 = lv.o('timedSpike', 160, -130)
t2 = lv.o('timedSpike', 320, -20)
t3 = lv.o('timedSpike', 480, -150)
c = lv.plat('long', 640, -20)
lv.o('spikeySuperTurret', 240, -480)
lv.o('spikeySuperTurret', 560, 330, 180)
lv.end(708, -226)
lv.go(S(a), S(t1, 'bottom'), S(t2), S(t3, 'bottom'), S(c))

lv = L(3, 9, 3, 'a barrel between two spike posts')
a = lv.plat('long', 0, 0)
b = lv.o('blaster', 150, -120, -90)
c = lv.plat('long', 420, -120, 90)
lv.spike(2, 285, -185)
lv.spike(2, 285, -55)
lv.gameboy_on(3, 0.5, 22)
lv.end(300, -320)
lv.go(S(a), BARREL(b), S(c, 'bottom', 0))

lv = L(3, 9, 4, 'pusher, bomb, cart, bomb')
a = lv.plat('long', 0, 0)
b = lv.sized('pusher', 'short', 150, -140)
x1 = lv.o('exploderShort', 300, -20)
m = lv.sized('cart', 'short', 450, -150, way=[(560, -150)], speed=1.5)
x2 = lv.o('exploder', 720, -30)
lv.spike(1, 225, -160)
lv.end(880, -150)
lv.go(S(a), S(b, 'bottom'), S(x1), S(m, 'bottom', 0, 0, 1), S(x2))

lv = L(3, 9, 5, 'warp into the barrel')
a = lv.plat('long', 0, 0)
w1 = lv.o('warp', 0, -150)
w2 = lv.o('warp', 350, -100)
b = lv.o('blaster', 350, -230, -90)
c = lv.plat('long', 600, -230, 90)
lv.o('spikeyTurret', 470, -520)
lv.end(500, -420)
lv.go(S(a), WARP(w1, w2), BARREL(b), S(c, 'bottom'))

# Run 10: the stage's hardest columns.
lv = L(3, 10, 1, 'rush of short fuses')
a = lv.plat('short', 0, 0)
x1 = lv.o('exploderShort', 140, -140)
x2 = lv.o('exploderShort', 280, -20)
x3 = lv.o('exploderShort', 420, -150)
x4 = lv.o('exploderShort', 560, -30)
for x in (70, 210, 350, 490):
    lv.spike(3, x, -190)
lv.end(628, -235)
lv.go(S(a), S(x1, 'bottom'), S(x2), S(x3, 'bottom'), S(x4))

lv = L(3, 10, 2, 'two rockets and a lane')
a = lv.plat('short', 0, 0)
r1 = lv.o('rocket', 120, -150, -90)
b = lv.plat('short', -60, -420)
r2 = lv.o('rocket', -240, -300, 180)
lv.o('spikeyTurret', -120, -900)
lv.gameboy_on(2, 0.5, 0)
lv.end(-302, -508)
lv.go(S(a), RIDE(r1, 'top', 0, 150), S(b, 'bottom'), RIDE(r2, 'bottom', 0, 130))

lv = L(3, 10, 3, 'barrels round the corner')
a = lv.plat('short', 0, 0)
b1 = lv.o('blaster', 0, -150, 180)
b2 = lv.o('blaster', 0, -380, -90)
b3 = lv.o('blaster', 260, -380, 0)
c = lv.plat('short', 260, -130)
lv.spike(2, 130, -260)
lv.spike(2, -100, -380)
lv.end(420, -250)
lv.go(S(a), BARREL(b1), BARREL(b2), BARREL(b3), S(c))

lv = L(3, 10, 4, 'timed spikes on carts')
a = lv.plat('short', 0, 0)
m1 = lv.sized('cart', 'short', 150, -140, way=[(240, -140)], speed=1.5)
t1 = lv.o('timedSpike', 380, -20)
m2 = lv.sized('cart', 'short', 520, -150, way=[(620, -150)], speed=1.5)
t2 = lv.o('timedSpike', 760, -30)
lv.spike(2, 310, -120, way=[(310, -20)], speed=1.5)
lv.end(920, -150)
lv.go(S(a), S(m1, 'bottom', 0, 0, 1), S(t1), S(m2, 'bottom', 0, 0, 1), S(t2))

lv = L(3, 10, 5, 'the pusher gauntlet')
a = lv.plat('short', 0, 0)
b = lv.sized('pusher', 'short', 140, -140)
c = lv.sized('pusher', 'short', 280, -20)
d = lv.sized('pusher', 'short', 420, -150)
e = lv.plat('short', 560, -30)
lv.o('spikeyTurret', 210, -500)
lv.o('spikeyTurret', 490, 330, 180)
for x, y in ((80, -30), (350, -40)):
    lv.spike(3, x, y)
lv.end(720, -150)
lv.go(S(a), S(b, 'bottom'), S(c), S(d, 'bottom'), S(e))

# Run 11: the bonus run, the stage's hardest.
lv = L(3, 11, 1, 'bonus: the fuse line')
a = lv.plat('short', 0, 0)
x1 = lv.o('exploderShort', 150, -140)
x2 = lv.o('exploderShort', 300, -20)
x3 = lv.o('exploderShort', 450, -150)
x4 = lv.o('exploderShort', 600, -30)
for x, y in ((75, -30), (225, -150), (375, -30), (525, -150)):
    lv.spike(3, x, y)
lv.o('spikeyTurret', 375, -520)
lv.end(760, -150)
lv.go(S(a), S(x1, 'bottom'), S(x2), S(x3, 'bottom'), S(x4))

lv = L(3, 11, 2, 'bonus: rocket relay')
lv.fence_mouth = 0  # the way in is guarded by the layout itself
a = lv.plat('short', 0, 0)
r1 = lv.o('rocket', 120, -150, -90)
b = lv.o('exploderShort', -60, -420)
r2 = lv.o('rocket', -240, -300, 180)
c = lv.sized('glass', 'short', -520, -470)
lv.end(-700, -360)
lv.go(S(a), RIDE(r1, 'top', 0, 150), S(b, 'bottom'), RIDE(r2, 'bottom', 0, 130), S(c, 'bottom'))

lv = L(3, 11, 3, 'bonus: three barrels in a row')
a = lv.plat('short', 0, 0)
b1 = lv.o('blaster', 140, -130, -90)
g1 = lv.o('blaster', 330, -130, -90)
b2 = lv.o('blaster', 520, -130, 180)
c = lv.plat('short', 520, -390)
lv.spike(2, 240, -60)
lv.spike(2, 240, -200)
lv.spike(2, 430, -60)
lv.spike(2, 430, -200)
lv.end(680, -280)
lv.go(S(a), BARREL(b1), BARREL(g1), BARREL(b2), S(c, 'bottom'))

lv = L(3, 11, 4, 'bonus: bristles under fire')
a = lv.plat('short', 0, 0)
t1 = lv.o('timedSpike', 150, -140)
t2 = lv.o('timedSpike', 300, -20)
t3 = lv.o('timedSpike', 450, -150)
t4 = lv.o('timedSpike', 600, -30)
lv.o('spikeySuperTurret', 225, -520)
lv.o('spikeySuperTurret', 525, 340, 180)
lv.spike(3, 375, -160, way=[(375, -20)], speed=2)
lv.end(668, -238)
lv.go(S(a), S(t1, 'bottom'), S(t2), S(t3, 'bottom'), S(t4))

lv = L(3, 11, 5, 'bonus: the static finale')
a = lv.plat('short', 0, 0)
m = lv.sized('cart', 'short', 150, -140, way=[(250, -140)], speed=1.5)
x1 = lv.o('exploderShort', 400, -20)
b = lv.o('blaster', 520, -150, -90)
c = lv.sized('pusher', 'short', 760, -150, 90)
lv.o('spikeyTurret', 330, -500)
lv.spike(2, 460, -50, way=[(460, 40)], speed=1.5)
lv.end(680, -330)
lv.go(S(a), S(m, 'bottom', 0, 0, 1), S(x1), BARREL(b), S(c, 'bottom'))

# ---------------------------------------------------------------------------
# Where a run plays levels authored under another run: the order the player's
# measurements asked for, so that difficulty rises column by column.
PLAYED = {
    (2, 1): [116, 119, 159, 152, 120],
    (2, 2): [147, 150, 162, 153, 118],
    (2, 3): [126, 130, 128, 127, 122],
    (2, 4): [131, 154, 132, 134, 135],
    (2, 5): [151, 137, 136, 139, 164],
    (2, 6): [141, 155, 140, 145, 148],
    (2, 7): [173, 161, 149, 157, 138],
    (2, 8): [172, 176, 146, 160, 123],
    (2, 9): [166, 169, 142, 171, 143],
    (2, 10): [124, 163, 170, 165, 133],
    (2, 11): [158, 156, 167, 174, 175],
    (3, 1): [177, 179, 178, 180, 181],
    (3, 2): [187, 188, 190, 189, 168],
    (3, 3): [182, 224, 211, 183, 184],
    (3, 4): [196, 213, 225, 192, 194],
    (3, 5): [198, 185, 200, 201, 186],
    (3, 6): [204, 217, 215, 205, 218],
    (3, 7): [210, 214, 208, 193, 221],
    (3, 8): [206, 203, 222, 216, 202],
    (3, 9): [197, 219, 220, 227, 207],
    (3, 10): [199, 195, 212, 223, 117],
    (3, 11): [191, 226, 121, 129, 125],
}
listed = sorted(i for (st, r), run_ids in PLAYED.items() for i in run_ids)
for (st, r) in PLAYED:
    if sorted(PLAYED[(st, r)]) != sorted(PLAYED[(st, r)]) or len(PLAYED[(st, r)]) != 5:
        problems.append('stage %d run %d: not five levels' % (st, r))
if sorted(listed) != sorted(i for (st, r) in PLAYED for i in ids(st, r)):
    problems.append('PLAYED: a swap that loses or repeats a level')

for lid, lv in sorted(levels.items()):
    lv.check()
done = {}
for stage in (2, 3):
    for run in range(1, 12):
        run_ids = PLAYED.get((stage, run), ids(stage, run))
        if not all(i in levels for i in run_ids):
            if any(i in levels for i in run_ids):
                problems.append('stage %d run %d: only part of its levels are written' % (stage, run))
            continue
        done[(stage, run)] = run_ids
        pickups = sum(1 for i in run_ids if levels[i].pickup is not None)
        want = 0 if run == 11 else 1
        if pickups != want:
            problems.append('stage %d run %d has %d pickups (%d wanted)' % (stage, run, pickups, want))
if problems:
    print('\n'.join(problems))
    sys.exit(1)

write_levels(OUT, levels, dump_levels)
write_runs(OUT, (2, 3), done, dump_list)
print('wrote %d levels of stages 2 and 3 (%d runs)' % (len(levels), len(done)))
for lid in sorted(levels):
    lv = levels[lid]
    print(lid, lv.par, lv.hops, round(lv.flight), lv.note)
