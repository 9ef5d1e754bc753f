// Command-line options of the tumbit binary.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct LaunchOptions {
  // A landscape game: 16:9 by default, shrunk in whole 16:9 steps to fit a
  // smaller display (engine::display::fitWindowSize).
  int width = 1280, height = 720;
  bool sizeGiven = false;  // --width or --height was given: the window is not fitted to the display
  bool fullscreen = false;
  bool offscreen = false;
  bool headless = false;  // no display at all (virtual clock): logic checks, CI
  long frames = 0;  // 0: run until the window closes
  std::string screenshot;  // PNG of the last frame, when set
  int fps = 0;  // 30 or 60 forces a rate; 0 takes the build configuration's
  std::optional<uint64_t> seed;
  std::string documents;  // the player's data folder instead of the default
  bool engineTest = false;  // the engine's test scene instead of the game
  bool simulator = false;   // developer builds: run as the development simulator
  bool levelServer = false; // developer builds: load the texts from the level server
  std::string run;          // "STAGE:RUN": start that run directly (game/devRun.h); empty: the menus
  std::optional<int> playback;  // a level id: play its saved recording back, again and again
  std::string scene;        // start in this scene (developer option); empty: the menus
  bool freemium = false;    // the freemium edition: play credits (developer option)
  bool instructionVideos = false;  // how-to-play clips before stage 1 runs 1 and 3 (developer option)
  bool expo = false;               // the trade-show edition (developer option)
  std::string scoreServer;         // the trade-show score server, "http://host:port"
  bool help = false;
  bool version = false;
};

// Whether this build accepts --simulator (CMake option TUMBIT_DEVELOPER_BUILD).
bool developerBuild();

struct ParseResult {
  LaunchOptions options;
  std::string error;  // empty when the command line was understood
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace game
