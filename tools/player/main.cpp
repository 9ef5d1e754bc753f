// levelplayer: the game's headless player. It plays a built-in level (or a
// level text) in the real program on the none back-end, searches for plans
// that win it, replays stored plans, and checks every level the runs list.
// How it plays and searches: player.h. The plan files: planFile.h. The
// report and the checks over the runs: report.h. tools/player/README.md has
// the same commands with examples.
//
//   levelplayer search <id> [--text FILE] [--plans DIR] [--data DIR] [--write]
//                           [--jobs N] [--budget CANDIDATES] [--seconds S] [--stage N]
//       Searches level <id> for the fastest win without the pickup (the par
//       basis) and, when the level has a pickup, the fastest win that takes
//       it; replays both in fresh processes, measures their windows and
//       prints the level's row. --text plays the level from a level text
//       (one row as levelData.json holds it, or a whole levelData.json) in
//       place of the built-in one. --write stores <plans>/<id>.txt and
//       writes the par (the rule of planFile.h) into <data>/levelData.json.
//       It fails when no win is found, or a window is below the floor of the
//       level's stage (--stage; the tutorial is 0, a level text stage 1).
//   levelplayer replay <id> [--plan FILE | --plans DIR] [--which basis|pickup]
//                           [--text FILE] [--no-windows]
//       Plays a stored plan in this process; exit 0 when it wins.
//   levelplayer check [--data DIR] [--plans DIR] [--jobs N] [--search-sample]
//       The CI check: every level a run of stages 1 to 5 or the tutorial
//       lists is replayed from its plan file (searched where the plan no
//       longer wins or is missing), par bounds, windows, pickups and the
//       orders over stages, columns and bonus runs; prints the report.
//       --search-sample also searches one level per run afresh.
//   levelplayer refresh [--data DIR] [--plans DIR] [--jobs N] [ids...]
//       Searches the listed levels (all that runs list when none is given)
//       afresh and writes their plans and pars.
//
// Defaults: --data assets/data, --plans tools/leveldata/plans (from the
// source folder this was built from), --jobs 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "levelPlayerApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return levelPlayerApp::run(args);
}
