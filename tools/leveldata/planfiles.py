# The headless player's plan files (tools/leveldata/plans/<id>.txt, written by
# levelplayer; see tools/player/README.md), as the authoring scripts read them:
# the par of a proved level comes from its plan file, so re-running a script
# keeps it.
import os

PLANS = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'plans')


def par_of(level_id, folder=PLANS):
    """The proved par of a level in seconds, or None when it has no plan file."""
    path = os.path.join(folder, '%d.txt' % level_id)
    if not os.path.exists(path):
        return None
    for line in open(path):
        parts = line.split()
        if len(parts) == 2 and parts[0] == 'par':
            return float(parts[1])
    return None
