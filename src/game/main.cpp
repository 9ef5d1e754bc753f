// The tumbit program: the command line, then game::Program (program.h),
// which starts the game in the order of foundation/startup.h. The engine's
// own test scene stays reachable with --engine-test; CI checks rendering
// with `tumbit --offscreen --frames 60 --screenshot out.png`.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/pixels.h"
#include "engine/storage/files.h"
#include "foundation/globals.h"
#include "game/options.h"
#include "game/program.h"

namespace {

bool writeScreenshot(const std::string& path) {
  engine::display::Pixels p = engine::display::readPixels();
  if (p.empty()) {
    engine::log::printf("tumbit: no frame was drawn; %s not written", path.c_str());
    return false;
  }
  if (!engine::display::savePng(p, path)) {
    engine::log::printf("tumbit: could not write %s", path.c_str());
    return false;
  }
  engine::log::printf("tumbit: wrote %s (%d x %d)", path.c_str(), p.width, p.height);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  game::ParseResult parsed = game::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tumbit: %s\n%s", parsed.error.c_str(), game::usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(game::usage().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("tumbit %s\n", globals::game.version.c_str());
    return 0;
  }

  game::Program program(parsed.options);
  if (!program.start()) return 1;
  // Where the resources came from, for whoever installs or moves the game.
  engine::log::printf("tumbit: resources in %s", engine::storage::resourceDirectory().c_str());
  program.run();

  int rc = 0;
  if (!parsed.options.screenshot.empty() && !writeScreenshot(parsed.options.screenshot)) rc = 1;
  return rc;
}
