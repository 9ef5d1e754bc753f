# Rewrites one level's row of levelData.json in place, leaving every other
# line as it is: the file keeps one level per line and, inside an authored
# level, one object per line (the layout authorkit.dump_levels writes).
import json, os


def replace_row(path, level_id, par, objects):
    lines = open(path).read().split('\n')
    head = ' [%d,' % level_id
    start = next(i for i, l in enumerate(lines) if l.startswith(head))
    end = start
    if not lines[start].rstrip(',').endswith(']'):  # an authored row spans lines
        end = next(i for i in range(start, len(lines)) if lines[i].startswith(' ]]]'))
    row = [' [%d,%s,-1,[[' % (level_id, par)]
    for k, o in enumerate(objects):
        row.append('   ' + json.dumps(o, separators=(',', ':')) + (',' if k + 1 < len(objects) else ''))
    row.append(' ]]],')  # the terminator row always follows
    lines[start:end + 1] = row
    open(path, 'w').write('\n'.join(lines))
    json.loads(open(path).read())  # still one JSON text


def merge_levels(out, levels, min_n=0):
    """The rows of out/levelData.json (none where there is no such file) with
    the authored levels (id -> Level with row()) put in, ids 1 to N without
    gaps (empty rows in between, N at least min_n), and the terminator."""
    path = os.path.join(out, 'levelData.json')
    rows = json.load(open(path)) if os.path.exists(path) else [[0, 0, 0]]
    existing = {row[0]: row for row in rows[:-1]}
    for lid, lv in levels.items():
        existing[lid] = lv.row()
    n = max(max(existing), min_n)
    level_rows = [existing.get(lid, [lid, 99, -1]) for lid in range(1, n + 1)]
    level_rows.append([0, 0, 0])
    return level_rows


def write_levels(out, levels, dump_levels, min_n=0):
    """Puts the authored levels into out/levelData.json, every other row kept
    (merge_levels); returns the rows written."""
    level_rows = merge_levels(out, levels, min_n)
    open(os.path.join(out, 'levelData.json'), 'w').write(dump_levels(level_rows))
    return level_rows


def run_id(stage, run):
    """The run text's id of a stage's run: 1 to 11 stage 1, 12 the tutorial, then 11 a stage."""
    return run if stage == 1 else 12 + (stage - 2) * 11 + run


def write_runs(out, stages, runs, dump_list):
    """Gives the world rows of the stages listed the level ids of runs
    ((stage, run) -> ids; a run not in it lists none) and rewrites those
    stages' rows of out/runData.json by name; every other row stays. Returns
    the world rows written."""
    wpath = os.path.join(out, 'worldData.json')
    world = json.load(open(wpath))
    names = {}
    for w in world[:-1]:
        key = (int(w['world']), int(w['level']))
        if key[0] in stages:
            w['data'] = json.dumps(runs.get(key, []), separators=(',', ':'))
            names[key] = w['name']
    open(wpath, 'w').write(dump_list(world))

    rpath = os.path.join(out, 'runData.json')
    ours = {str(run_id(s, r)) for s in stages for r in range(1, 12)}
    rows = [r for r in json.load(open(rpath))[:-1] if r['id'] not in ours]
    for (stage, run), ids in runs.items():
        rows.append({'id': str(run_id(stage, run)),
                     'data': {'name': 'stage %d %s' % (stage, names[(stage, run)].lower()), 'data': ids}})
    rows.sort(key=lambda r: int(r['id']))
    rows.append({'id': '0'})
    open(rpath, 'w').write(dump_list(rows))
    return world
