/*
 * Starts a chosen run, or the playback of one level, without passing through a menu. The two
 * install functions each point the loading at one scene whose show handler launches the work, so
 * they are alternatives to each other. Both launch paths follow the same order: check that the
 * data holds what is asked for, write the choice into the shared gameVars, make sure the game
 * logic and the gameplay scene exist, call initRun, then change scene. Without the play core the
 * launchers only log and return false.
 */
#include "game/devRun.h"

#include <charconv>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "foundation/globals.h"

#ifdef TUMBIT_GAME_WITH_PLAYCORE
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"
#endif

namespace devRun {
namespace {

// The whole text must be a number: "12" passes, while "12x", " 12" and an empty part fail.
bool number(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::vector<int> tutorialLevels() { return {468, 469, 470, 471, 472}; }

std::optional<Request> parse(std::string_view text) {
  if (text == "tutorial") return Request{1, 1, true};
  // Only the first separator splits the text, so "1:2:3" leaves "2:3" as the run, which number()
  // rejects at the second colon.
  const auto sep = text.find_first_of(":,");
  if (sep == std::string_view::npos) return std::nullopt;
  Request r;
  if (!number(text.substr(0, sep), r.stage) || !number(text.substr(sep + 1), r.run)) return std::nullopt;
  if (r.stage < 1 || r.stage > 5 || r.run < 1 || r.run > 12) return std::nullopt;
  return r;
}

#ifdef TUMBIT_GAME_WITH_PLAYCORE
namespace {
// The run the request names in the loaded data; nullptr (and a log line) when there is none.
const WorldRun* findRun(const Request& r) {
  // Looked up with find, so that asking for an absent stage adds no empty entry to the data.
  const auto stage = gameVars.worldRunData.find(r.stage);
  if (stage == gameVars.worldRunData.end() || !stage->second.count(r.run)) {
    engine::log::printf("devRun: the data has no run %d of stage %d", r.run, r.stage);
    return nullptr;
  }
  return &stage->second.at(r.run);
}
}  // namespace
#endif

bool startRun(const Request& r) {
#ifdef TUMBIT_GAME_WITH_PLAYCORE
  const WorldRun* run = findRun(r);
  if (!run) return false;
  // Even the tutorial needs stage 1, run 1 in the data, because the overload takes the colour from
  // that run.
  return startRun(r, r.tutorial ? tutorialLevels() : run->data);
#else
  engine::log::printf("devRun: no play core built in; run %d of stage %d cannot start", r.run, r.stage);
  return false;
#endif
}

bool startRun(const Request& r, const std::vector<int>& levels) {
#ifdef TUMBIT_GAME_WITH_PLAYCORE
  // Checked before the first write to gameVars, so a refused request leaves the previous choice as
  // it was.
  const WorldRun* found = findRun(r);
  if (!found) return false;
  const WorldRun& run = *found;
  // What the stage screen sets before a run: the choice and its colours.
  gameVars.selectedWorld = r.stage;
  gameVars.activeWorld = r.stage;
  gameVars.activeRun = r.run;
  gameVars.hardcoreMode = false;
  gameVars.runTries = 0;
  if (!run.color.empty()) colorSchemes::setScheme(run.color, true);
  // initRun can still be empty here, and it is called just below.
  if (!gameLogic.initRun) gameLogic.init();
  if (!engine::scenes::isDefined(gameplay::kSceneName)) gameplay::define();
  gameLogic.initRun(levels, false, false);
  if (r.tutorial)
    engine::log::printf("devRun: the tutorial");
  else
    engine::log::printf("devRun: stage %d, run %d (%s)", r.stage, r.run, run.name.c_str());
  return engine::scenes::gotoScene(gameplay::kSceneName);
#else
  engine::log::printf("devRun: no play core built in; run %d of stage %d cannot start", r.run, r.stage);
  return false;
#endif
}

bool startPlayback(int levelId) {
#ifdef TUMBIT_GAME_WITH_PLAYCORE
  if (!gameVars.levelData.count(levelId)) {
    engine::log::printf("devRun: the data has no level %d to play back", levelId);
    return false;
  }
  // A single level belongs to no stage or run, so both are emptied; values left from an earlier
  // run would otherwise still be there.
  gameVars.activeWorld.reset();
  gameVars.activeRun.reset();
  gameVars.hardcoreMode = false;
  gameVars.runTries = 0;
  if (!gameLogic.initRun) gameLogic.init();
  if (!engine::scenes::isDefined(gameplay::kSceneName)) gameplay::define();
  gameLogic.initRun({levelId}, false, false);
  gameVars.usePlayback = true;
  gameVars.replayMode = true;
  gameVars.gameoverReplayMode = false;
  gameVars.currentReplayLevel.reset();
  engine::log::printf("devRun: playing level %d back", levelId);
  if (!engine::scenes::gotoScene(gameplay::kSceneName)) return false;
  // The played-back win reaches the end point like a real one: here it ends
  // nothing, and the hand-over starts the level again.
  gameLogic.endOfLevel = [] {};
  // Going back to this scene fires the show handler from installPlayback, which calls
  // startPlayback again and so repeats the whole setup.
  gameLogic.loadNextMenuLevel = [] { engine::scenes::gotoScene(kSceneName); };
  return true;
#else
  engine::log::printf("devRun: no play core built in; level %d cannot be played back", levelId);
  return false;
#endif
}

void installPlayback(int levelId) {
  globals::gameSettings.skipIntro = kSceneName;
  engine::scenes::define(kSceneName, engine::scenes::Handlers{.show = [levelId](engine::scenes::SceneEvent& e) {
                           if (e.phase == engine::scenes::Phase::did) startPlayback(levelId);
                         }});
}

void install(const Request& r) {
  globals::gameSettings.skipIntro = kSceneName;
  // The request is captured by copy because the handler runs after install has returned and the
  // caller's object may be gone.
  engine::scenes::define(kSceneName, engine::scenes::Handlers{.show = [r](engine::scenes::SceneEvent& e) {
                           // The change into "gameplay" runs once this one is complete.
                           if (e.phase == engine::scenes::Phase::did) startRun(r);
                         }});
}

}  // namespace devRun
