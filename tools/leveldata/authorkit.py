# The authoring kit the level scripts share (author_stage1.py, author_credits.py,
# author_stage23.py, author_stage45.py): the objects and their sizes, the
# geometry of a flight, stage 1's level with its route check, the par a level
# gets, and the writer that keeps the texts' layout.
#
# The route check: every hop of a level's route (a stand on a side of a
# platform to a stand on the next, the last into the end point's reach) must
# be launchable (at most 80 degrees off the surface), arrive on the side it
# names, stay under 290 px (inside one screen width, so the drift rule holds
# off), pass 24 px clear of other platforms (grab rays are 18) and 14 px clear
# of spikes (a moving spike has to leave the way open at some moment), and a
# level's pickup must lie on one hop. Platforms, spikes and the end point use
# the sizes of docs/sprites.md; a hero stands 18 px off a platform's centre.
#
# What a check finds goes to `problems`; a script prints them and writes
# nothing when there are any.
import json, math, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import planfiles  # noqa: E402  the proved pars (tools/player/README.md)

PLAT = {'short': ('shortPlatform', 60), 'long': ('longPlatform', 120), 'xlong': ('xlongPlatform', 180)}
SPIKE = {1: 24, 2: 32, 3: 16}  # solid box sizes
HERO_R = 8
SURF = 18          # hero centre off a platform's centre line (10 + 8)
MAX_HOP = 290      # inside one screen width, so the drift rule never fires on the way
MAX_CONE = 80      # degrees off the surface normal we ask a player to aim
GRAB_CLEAR = 24    # keep intended flights this far from other platforms (grab rays are 18)
SPIKE_CLEAR = 14
problems = []


def rot(vx, vy, deg):
    r = math.radians(deg)
    return (vx * math.cos(r) - vy * math.sin(r), vx * math.sin(r) + vy * math.cos(r))


class Obj:
    def __init__(s, kind, x, y, r=0, w=0, h=0, way=None, speed=None, links=None, vel=(0, 0), av=0):
        s.kind, s.x, s.y, s.r, s.w, s.h = kind, x, y, r, w, h
        s.way, s.speed, s.links, s.vel, s.av = way, speed, links, vel, av

    def axis(s):
        return rot(1, 0, s.r)

    def normal(s, side):
        n = rot(0, -1, s.r)
        return n if side == 'top' else (-n[0], -n[1])

    def route_points(s):
        pts = [(s.x, s.y, s.r)]
        for w in (s.way or []):
            pts.append((w[0], w[1], w[2] if len(w) > 2 else pts[-1][2]))
        return pts

    def at(s, k):
        """The object as it stands at point k of its route (0: the start)."""
        x, y, r = s.route_points()[k]
        o = Obj(s.kind, x, y, r, s.w, s.h)
        return o

    def samples(s, n=10):
        pts = s.route_points()
        out = []
        for k in range(len(pts) - 1):
            for i in range(n + 1):
                t = i / n
                out.append(Obj(s.kind, pts[k][0] + (pts[k + 1][0] - pts[k][0]) * t,
                               pts[k][1] + (pts[k + 1][1] - pts[k][1]) * t,
                               pts[k][2] + (pts[k + 1][2] - pts[k][2]) * t, s.w, s.h))
        return out or [s]

    def stand(s, side, u):
        """Where a hero stands on a side of the body, u px along it: half the
        body's height and the hero's radius off its centre line (SURF on a
        platform)."""
        a, n = s.axis(), s.normal(side)
        off = s.h / 2 + HERO_R
        return (s.x + u * a[0] + off * n[0], s.y + u * a[1] + off * n[1])

    def corners(s):
        pts = []
        for cx, cy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            dx, dy = rot(cx * s.w / 2, cy * s.h / 2, s.r)
            pts.append((s.x + dx, s.y + dy))
        return pts

    def row(s):
        wp = [list(p) for p in s.way] if s.way else None
        o = [s.kind, s.r, s.x, s.y, s.vel[0], s.vel[1], s.av, wp, s.speed]
        if s.links:
            o.append(s.links)
        return o


def seg_point(a, b, p):
    ax, ay = b[0] - a[0], b[1] - a[1]
    L2 = ax * ax + ay * ay
    t = 0 if L2 == 0 else max(0, min(1, ((p[0] - a[0]) * ax + (p[1] - a[1]) * ay) / L2))
    return math.hypot(a[0] + t * ax - p[0], a[1] + t * ay - p[1])


def seg_cross(a, b, c, d):
    def orient(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    return orient(a, b, c) * orient(a, b, d) < 0 and orient(c, d, a) * orient(c, d, b) < 0


def seg_box(a, b, o):
    cs = o.corners()
    # inside?
    def inside(p):
        lx, ly = rot(p[0] - o.x, p[1] - o.y, -o.r)
        return abs(lx) <= o.w / 2 and abs(ly) <= o.h / 2
    if inside(a) or inside(b):
        return 0
    for i in range(4):
        if seg_cross(a, b, cs[i], cs[(i + 1) % 4]):
            return 0
    d = min(seg_point(cs[i], cs[(i + 1) % 4], a) for i in range(4))
    d = min(d, min(seg_point(cs[i], cs[(i + 1) % 4], b) for i in range(4)))
    d = min(d, min(seg_point(a, b, c) for c in cs))
    return d


def angle_between(u, v):
    d = (u[0] * v[0] + u[1] * v[1]) / (math.hypot(*u) * math.hypot(*v))
    return math.degrees(math.acos(max(-1, min(1, d))))


class Level:
    def __init__(s, lid, par=None, note=''):
        s.id, s.par, s.note = lid, par, note
        s.objs = []
        s.route = []
        s.pickup = None
        s.hops = 0
        s.flight = 0

    def add(s, o):
        s.objs.append(o)
        return o

    def plat(s, size, x, y, r=0, **kw):
        kind, w = PLAT[size]
        return s.add(Obj(kind, x, y, r, w, 20, **kw))

    def spike(s, n, x, y, r=0, **kw):
        return s.add(Obj('spikey%02d' % n, x, y, r, SPIKE[n], SPIKE[n], **kw))

    def gameboy(s, x, y, **kw):
        s.pickup = s.add(Obj('gameboy', x, y, **kw))
        return s.pickup

    def gameboy_on(s, hop, t, off=0):
        """A pickup on hop `hop` (1-based) of the route, at fraction t, `off` px to its side."""
        s.pickup = s.add(Obj('gameboy', 0, 0))
        s.pickup_on = (hop, t, off)
        return s.pickup

    def end(s, x, y):
        s.endp = s.add(Obj('endPoint1', x, y))
        return s.endp

    def path(s, *stands):
        """stands: (platform, side, u) ...; the hero starts on the first, top side."""
        s.route = list(stands)

    def stands(s):
        out = []
        for st in s.route:
            p, side, u = st[:3]
            at_in = st[3] if len(st) > 3 else 0
            at_out = st[4] if len(st) > 4 else at_in
            out.append((p, side, u, at_in, at_out))
        return out

    def hop_line(s, i):
        st = s.stands()
        p, side, u, _, out = st[i]
        a = p.at(out).stand(side, u)
        if i + 1 < len(st):
            q, qside, qu, qin, _ = st[i + 1]
            return a, q.at(qin).stand(qside, qu)
        return a, (s.endp.x, s.endp.y)

    def check(s):
        where = 'level %d' % s.id
        bodies = [o for o in s.objs if o.w]
        if getattr(s, 'pickup_on', None):
            s.place_pickup(*s.hop_line(s.pickup_on[0] - 1))
        got = s.pickup is None
        st = s.stands()
        for i in range(len(st)):
            p, side, u, _, p_out = st[i]
            a, b = s.hop_line(i)
            p = p.at(p_out)
            if i + 1 < len(st):
                q, qside, qu, q_in, _ = st[i + 1]
                q_orig = q
                q = q.at(q_in)
                others = [o for o in bodies if o is not st[i][0] and o is not q_orig]
                d = (b[0] - a[0], b[1] - a[1])
                if angle_between(d, p.normal(side)) > MAX_CONE:
                    problems.append('%s hop %d: launch %.0f deg off the surface' % (where, i + 1, angle_between(d, p.normal(side))))
                if angle_between((-d[0], -d[1]), q.normal(qside)) > 85:
                    problems.append('%s hop %d: arrives on the wrong side' % (where, i + 1))
            else:
                b = (s.endp.x, s.endp.y)
                others = [o for o in bodies if o is not st[i][0]]
                d = (b[0] - a[0], b[1] - a[1])
                if angle_between(d, p.normal(side)) > MAX_CONE:
                    problems.append('%s last hop: launch %.0f deg off the surface' % (where, angle_between(d, p.normal(side))))
            L = math.hypot(*d)
            lim = MAX_HOP + (80 if i + 1 == len(st) else 0)
            if L > lim:
                problems.append('%s hop %d: %.0f px long' % (where, i + 1, L))
            if i + 1 == len(st):  # only until the flight enters the end point's reach
                t = max(0, (L - 80) / L)
                b = (a[0] + d[0] * t, a[1] + d[1] * t)
            for o in others:
                need = SPIKE_CLEAR if o.kind.startswith('spikey') else GRAB_CLEAR
                # A moving body only has to leave the way open at some moment.
                dist = max(seg_box(a, b, x) for x in o.samples()) if o.way else seg_box(a, b, o)
                if dist < need:
                    problems.append('%s hop %d passes %.0f px from %s' % (where, i + 1, dist, o.kind))
            if s.pickup is not None and seg_point(a, b, (s.pickup.x, s.pickup.y)) < 20 + HERO_R - 4:
                got = True
            s.hops += 1
            s.flight += L
        if not got:
            problems.append('%s: the pickup lies on no hop of the route' % where)
        s.check_moves(where, bodies)
        s.settle_par(sum(1 for st in s.stands() if st[0].way))

    def place_pickup(s, a, b):
        """Puts the pickup where gameboy_on asked, on the hop flown from a to b."""
        hop, t, off = s.pickup_on
        d = (b[0] - a[0], b[1] - a[1])
        n = math.hypot(*d)
        s.pickup.x = round(a[0] + d[0] * t - d[1] / n * off)
        s.pickup.y = round(a[1] + d[1] * t + d[0] / n * off)

    def check_moves(s, where, bodies, passable=()):
        """Each moving object: no leg of its waypoints without length, and no
        sweep into a body that stands still (the kinds in `passable` aside)."""
        for o in s.objs:
            if o.way:
                pts_ = o.route_points()
                for k in range(len(pts_) - 1):
                    if pts_[k][:2] == pts_[k + 1][:2]:
                        problems.append('%s: zero-length waypoint leg' % where)
                for other in bodies:
                    if other is o or other.way or other.kind in passable:
                        continue
                    for x in o.samples():
                        cs = x.corners()
                        if min(seg_box(cs[k], cs[(k + 1) % 4], other) for k in range(4)) < 4:
                            problems.append('%s: %s moves into %s' % (where, o.kind, other.kind))
                            break

    def settle_par(s, waits, *extra):
        """The par: the one the level's plan file holds once the headless
        player has proved it (tools/player/README.md), which a re-run must
        keep; until then, unless the level names its own, an estimate from
        the route checked (s.hops, s.flight): half a second to aim each hop,
        flights at about 500 px/s, the 750 ms start delay, rounded up to a
        tenth, plus a little slack, 0.8 s for each of the `waits` stops on
        something moving, and the seconds of `extra` (rides, waits) on top."""
        proved = planfiles.par_of(s.id)
        if proved is not None:
            s.par = proved
        elif s.par is None:
            t = (0.75 + s.hops * 0.55 + s.flight / 500) * 1.15 + waits * 0.8
            for e in extra:
                t += e
            s.par = math.ceil(t * 10) / 10

    def start_point(s):
        """Where the hero starts: on the route's first stand."""
        first = s.stands()[0]
        return first[0].stand(first[1], first[2])

    def row(s):
        hx, hy = s.start_point()
        objs = [['player1', 0, round(hx, 1), round(hy, 1), 0, 0, 0, None, None]] + [o.row() for o in s.objs]
        return [s.id, s.par, -1, [objs]]


def level_maker(cls=Level):
    """A script's levels (id -> level) and its L(lid, note), which adds a
    level of class cls to them."""
    levels = {}

    def L(lid, note=''):
        lv = cls(lid, note=note)
        levels[lid] = lv
        return lv
    return levels, L


def data_folder(argv=None):
    """The data folder a script writes: its first argument that is neither a
    flag nor a .json file (an option's output), else assets/data."""
    args = [a for a in (sys.argv[1:] if argv is None else argv) if not a.startswith('--') and not a.endswith('.json')]
    return args[0] if args else os.path.join(HERE, '../../assets/data')


# The writer: the texts keep one row a line, and inside an authored level one
# object a line, so that diffs stay small.
def num(v):
    if isinstance(v, float) and v == int(v):
        return int(v)
    if isinstance(v, float):
        return round(v, 3)
    return v


def clean(x):
    if isinstance(x, list):
        return [clean(v) for v in x]
    return num(x)


def dump_levels(rows):
    """levelData.json's text: one level a line, one object a line inside it."""
    out = ['[']
    for i, row in enumerate(rows):
        end = ',' if i + 1 < len(rows) else ''
        row = clean(row)
        if len(row) < 4:
            out.append(' ' + json.dumps(row, separators=(',', ':')) + end)
            continue
        head = json.dumps(row[:3], separators=(',', ':'))[1:-1]
        objs = row[3][0]
        out.append(' [' + head + ',[[')
        for k, o in enumerate(objs):
            out.append('   ' + json.dumps(o, separators=(',', ':')) + (',' if k + 1 < len(objs) else ''))
        out.append(' ]]]' + end)
    out.append(']')
    return '\n'.join(out) + '\n'


def dump_list(rows):
    """worldData.json's or runData.json's text: one row a line."""
    return '[\n' + ',\n'.join(' ' + json.dumps(r, separators=(',', ':')) for r in rows) + '\n]\n'
