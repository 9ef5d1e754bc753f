// levelplayer: the game's headless player. It plays a built-in level (or a
// level text) in the real program on the none back-end, searches for plans
// that win it, replays stored plans, and checks every level the runs list.
// The search forks the process at every moment the hero can act rather
// than replaying the level from its start (player.h says why), and proves
// every plan it keeps by a replay in a fresh process.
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
//       writes the par (the rule of planFile.h) into <data>/levelData.json
//       (not for a --text other than that file).
//       It fails when no win is found, or a window is below the floor of the
//       level's stage (--stage; the tutorial is 0, a level text stage 1).
//       It proves the level at 30 fps too, searching a plan of its own there
//       when the 60 fps one does not win (the stored one stays where it wins
//       faster); a tutorial lesson with its input alone (taps or drags).
//   levelplayer replay <id> [--plan FILE | --plans DIR] [--which basis|pickup]
//                           [--text FILE] [--no-windows] [--fps 30|60]
//       Plays a stored plan in this process; exit 0 when it wins.
//   levelplayer check [--data DIR] [--plans DIR] [--jobs N] [--search-sample]
//                     [--hardcore S|all] [--fps30 all|sample]
//       The CI check: every level a run of stages 1 to 5 or the tutorial
//       lists is replayed from its plan file (searched where the plan no
//       longer wins or is missing), par bounds, windows, pickups and the
//       orders over stages, columns and bonus runs; prints the report.
//       --search-sample also searches one level per run afresh.
//       --hardcore S (a stage, or all) then plays those stages' hardcore runs
//       and counts each run that fails among the problems. --fps30 proves
//       every level (all) or the first own level of each run (sample) at
//       30 fps as well. A level that introduces a family fails when a hero
//       left idle dies within 2 s.
//   levelplayer hardcore <stage> [--data DIR] [--plans DIR] [--text FILE]
//                              [--levels ID,ID,...]
//       Plays the stage's hardcore run (run 12: its runs 1 to 10 joined) in
//       one process, as one game, each level by its stored basis plan, and
//       prints per level whether it was won (or how it failed) and its time,
//       then the run time. Exit 0 when every level is won and the run ends.
//       --text plays level texts (a whole levelData.json) in place of the
//       data folder's; --levels plays a run of these levels instead.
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
