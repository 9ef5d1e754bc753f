# Rewrites one level's row of levelData.json in place, leaving every other
# line as it is: the file keeps one level per line and, inside an authored
# level, one object per line (the layout author_stage1.py writes).
import json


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
