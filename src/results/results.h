// results: the screens after play, installed into the run flow.
//
// install() makes the game-over overlay (gameover.h) the one a death shows
// (runFlow::openGameover), the end-of-run overlay (endRun.h) the one a run's
// end opens (gui::openEndRunOverlay), gives the run flow the stores of a
// finished run for the game's last run (runFlow::results), and defines the
// staged scenes "stagingGameover" and "stagingEndRun". Start-up calls it
// with the run's scenes; calling it again installs everything afresh.
#pragma once

namespace results {

void install();

}  // namespace results
