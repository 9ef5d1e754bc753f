// The tumbit program. Until the game's own start-up exists it shows the
// engine test scene, in a window or offscreen (how CI checks rendering:
// `tumbit --offscreen --frames 60 --screenshot out.png`).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/pixels.h"
#include "engine/display/window.h"
#include "game/engine_test_scene.h"
#include "game/options.h"

namespace {

// An offscreen run with no frame count still has to end.
constexpr long kDefaultOffscreenFrames = 60;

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
  const game::LaunchOptions& o = parsed.options;
  if (o.help) {
    std::fputs(game::usage().c_str(), stdout);
    return 0;
  }

  engine::AppOptions a;
  a.backend = o.offscreen ? engine::Backend::offscreen : engine::Backend::window;
  a.fps = o.fps;
  a.width = o.width;
  a.height = o.height;
  a.fullscreen = o.fullscreen;
  a.seed = o.seed;
  a.title = "Tumbit";
  engine::App app(a);
  if (!app.hasDisplay()) {
    engine::log::printf("tumbit: no %s could be opened", o.offscreen ? "offscreen display" : "window");
    return 1;
  }

  game::defineEngineTestScene();
  engine::scenes::gotoScene(game::kEngineTestScene);

  long frames = o.frames;
  if (frames == 0 && o.offscreen) frames = kDefaultOffscreenFrames;
  app.run(frames);

  int rc = 0;
  if (!o.screenshot.empty() && !writeScreenshot(o.screenshot)) rc = 1;
  engine::scenes::reset();
  return rc;
}
