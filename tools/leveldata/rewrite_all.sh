#!/bin/sh
# Runs every level-authoring script over a data folder, in the order that
# rebuilds the committed texts as they are:
#
#   tools/leveldata/rewrite_all.sh [data folder]      (default assets/data)
#
#   - author_stage1.py --world first: it writes stage 1's levels and the title's
#     level, and worldData.json and runData.json afresh (stage 1's runs and the
#     tutorial's; the runs of stages 2 to 5 keep the levels the folder gives them);
#   - the story, credits and sample levels, each only its own rows (the credits
#     check their flight through level 94, a stage 1 level, so they follow it);
#   - author_stage23.py, then author_stage45.py (stages 4 and 5 and the
#     tutorial's levels), which last of all rebuilds the introduction plan's
#     stage 4 and 5 rows (tools/leveldata/introductions.tsv, rewritten in place
#     whatever the folder) from the runs of every stage.
# Stops at the first script that finds a problem.
set -e
here=$(cd "$(dirname "$0")" && pwd)
data=${1:-$here/../../assets/data}
python3 "$here/author_stage1.py" --world "$data"
python3 "$here/author_story.py" "$data"
python3 "$here/author_credits.py" "$data"
python3 "$here/author_sample.py" "$data"
python3 "$here/author_stage23.py" "$data"
python3 "$here/author_stage45.py" "$data"
