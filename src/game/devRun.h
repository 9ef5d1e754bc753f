// devRun: a developer option that starts one run of one stage directly,
// `tumbit --run 1:1` (stage 1, run 1), so that a run can be played before
// the stage screen exists. Off unless the option is given.
//
// The option makes the loading scenes end in the scene "devRun" instead of
// the splash (through globals::gameSettings.skipIntro). Once the built-in
// data is loaded, that scene does what the stage screen does when a run is
// started: it chooses the stage and the run (gameVars.activeWorld,
// activeRun), takes the run's colour scheme, calls gameLogic.initRun with
// the run's levels and enters "gameplay". A run the data does not hold is
// logged and the program stays on the scene.
//
// `tumbit --run tutorial` starts the five tutorial levels (468 to 472) as
// one run, in stage 1's first colours: a shortcut beside the stage screen's
// tutorial panel for whoever works on the prompts.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace devRun {

inline constexpr const char* kSceneName = "devRun";

struct Request {
  int stage = 1;
  int run = 1;
  bool tutorial = false;  // the tutorial's levels instead of a stage's run
  bool operator==(const Request&) const = default;
};

// "1:1" or "1,1" (stage 1 to 5, run 1 to 12), or "tutorial"; nothing otherwise.
std::optional<Request> parse(std::string_view text);

// Defines "devRun" and makes the loading end in it. Without the play core
// built in it only logs that no run can start.
void install(const Request& request);

// Starts the run at once (the data must be loaded). False, logged, when the
// data has no such run or no gameplay scene is built in.
bool startRun(const Request& request);

// Starts a run of these levels in the stage and run of the request (its
// colours and the keys its results are saved under). The object tests play
// their test levels, which no run lists, this way.
bool startRun(const Request& request, const std::vector<int>& levels);

// The tutorial's levels, in the order they are played.
std::vector<int> tutorialLevels();

// `tumbit --playback ID`: the loading ends in "devRun", which plays level ID
// back from its saved recording (gameVars.usePlayback) in the gameplay
// scene, and plays it again each time the played-back death or win hands
// over (gameLogic.loadNextMenuLevel). Nothing of the replay counts as play:
// the controller is off and the level end stores nothing.
void installPlayback(int levelId);
bool startPlayback(int levelId);

}  // namespace devRun
