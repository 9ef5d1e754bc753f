// recordlevel: plays one level with the test player program
// (tests/support/autoPlayer) in the real program, headless at 60 frames per
// second, and writes the hero's recording as JSON text, one event a line.
// It made assets/data/recording427.json, the built-in recording the title
// replays on a fresh installation:
//
//   build/tools/recording/recordlevel assets/data/recording427.json 427
//
// Run it again (and commit its output) whenever level 427 changes; the
// title's tests play the recording back and fail when it no longer reaches
// the end point.
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "foundation/gameVars.h"
#include "game/options.h"
#include "game/program.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"
#include "support/autoPlayer.h"

namespace {

constexpr const char* kScene = "recordLevel";
constexpr int kAfterWinFrames = 150;  // the fly-out, as the hero logs it

// One event a line, frames in order, so a new take diffs readably.
std::string text(const nlohmann::json& recording) {
  std::map<long, nlohmann::json> byFrame;
  for (const auto& [key, event] : recording.items()) byFrame[std::stol(key)] = event;
  std::string out = "{\n";
  size_t i = 0;
  for (const auto& [frame, event] : byFrame) {
    out += " \"" + std::to_string(frame) + "\":" + event.dump() + (++i < byFrame.size() ? ",\n" : "\n");
  }
  return out + "}\n";
}

}  // namespace

int main(int argc, char** argv) {
  int level = 0;
  if (argc != 3 || std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), level).ec != std::errc() ||
      level < 1) {
    std::fprintf(stderr, "usage: recordlevel OUT.json LEVEL\n");
    return 2;
  }
  char docs[] = "/tmp/recordlevel-XXXXXX";
  if (!::mkdtemp(docs)) {
    std::perror("recordlevel");
    return 1;
  }
  int rc = 1;
  {
    engine::scenes::define(kScene, engine::scenes::Handlers{.show = [level](engine::scenes::SceneEvent& e) {
                             if (e.phase != engine::scenes::Phase::did) return;
                             gameLogic.initRun({level}, false, false);
                             engine::scenes::gotoScene(gameplay::kSceneName);
                           }});
    auto parsed = game::parseOptions({"--headless", "--fps", "60", "--documents", docs, "--scene", kScene});
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "recordlevel: %s\n", parsed.error.c_str());
      return 1;
    }
    game::Program program(parsed.options);
    if (program.start()) {
      auto step = [&](int n) { program.app().step(n); };
      for (int i = 0; i < 60 * 20 && !(engine::scenes::currentName() == gameplay::kSceneName &&
                                       gameVars.generatedLevel == level && support::readLevel().hero);
           ++i)
        step(1);
      support::AutoPlayer player(step);
      const auto outcome = player.playLevel();
      for (const auto& line : player.trace) std::fprintf(stderr, "  %s\n", line.c_str());
      if (outcome == support::AutoPlayer::Outcome::won && !gameVars.recordings.empty() && gameVars.recordings[0]) {
        step(kAfterWinFrames);
        std::ofstream out(argv[1]);
        out << text(*gameVars.recordings[0]);
        rc = out ? 0 : 1;
        std::fprintf(stderr, "recordlevel: level %d won; %s written\n", level, argv[1]);
      } else {
        std::fprintf(stderr, "recordlevel: level %d was not won\n", level);
      }
    }
  }
  std::filesystem::remove_all(docs);
  return rc;
}
