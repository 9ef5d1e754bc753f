// Command-line options of the tumbit binary.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct LaunchOptions {
  int width = 640, height = 960;
  bool fullscreen = false;
  bool offscreen = false;
  long frames = 0;  // 0: run until the window closes
  std::string screenshot;  // PNG of the last frame, when set
  int fps = 60;
  std::optional<uint64_t> seed;
  bool help = false;
};

struct ParseResult {
  LaunchOptions options;
  std::string error;  // empty when the command line was understood
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace game
