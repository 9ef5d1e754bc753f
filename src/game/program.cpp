#include "game/program.h"

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/platform/platform.h"
#include "engine/storage/files.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "game/devRun.h"
#include "game/engine_test_scene.h"

#ifdef TUMBIT_GAME_WITH_PLAYCORE
#include "hero/ghosts.h"
#include "hero/recordings.h"
#include "playCore/backgroundData.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"
#include "playCore/loadingScenes.h"
#include "playCore/runFlow.h"
#endif
#ifdef TUMBIT_GAME_WITH_BOSS
#include "boss/boss.h"
#endif
#ifdef TUMBIT_GAME_WITH_FRONTEND
#include "frontEnd/menu.h"
#include "frontEnd/video.h"
#include "frontEnd/videoIndex.h"
#include "frontEnd/worldMenu.h"
#endif
#ifdef TUMBIT_GAME_WITH_MORVIK
#include "morvik/morvik_scenes.h"
#endif
#ifdef TUMBIT_GAME_WITH_RESULTS
#include "results/expoLeaderboard.h"
#include "results/expoMenu.h"
#include "results/results.h"
#endif
#ifdef TUMBIT_GAME_WITH_STORY
#include "story/story.h"
#include "story/creditsGameplay.h"
#include "story/creditsRoll.h"
#endif
#ifdef TUMBIT_GAME_WITH_DEVTOOLS
#include "devTools/devTools.h"
#endif

namespace game {
namespace {

// An offscreen run with no frame count still has to end.
constexpr long kDefaultOffscreenFrames = 60;

#ifndef TUMBIT_GAME_WITH_PLAYCORE
// Stands in for the play core's first loading scene: the start-up ends here
// and says so, on the colours it set up.
void definePlaceholderFirstScene() {
  namespace display = engine::display;
  engine::scenes::define(kFirstScene, engine::scenes::Handlers{.create = [](engine::scenes::SceneEvent& e) {
                           auto bg = display::newRect(e.view, static_cast<float>(globals::C.x),
                                                      static_cast<float>(globals::C.y),
                                                      static_cast<float>(globals::W), static_cast<float>(globals::H));
                           bg->setFillColor(colors::toColor(colorSchemes::get("bg01")));
                           auto title = display::newText(e.view, globals::game.name, static_cast<float>(globals::C.x),
                                                         static_cast<float>(globals::C.y) - 20,
                                                         display::Font(languages::font.bold), 40);
                           title->setFillColor(colors::toColor(colorSchemes::get("button")));
                           auto line = display::newText(e.view, "start-up complete", static_cast<float>(globals::C.x),
                                                        static_cast<float>(globals::C.y) + 30,
                                                        display::Font(languages::font.light), 16);
                           line->setFillColor(colors::toColor(colorSchemes::get("button")));
                           engine::log::print("startup: reached getWorldData (the play core is not built in)");
                         }});
}
#endif

void linkFolders() {
#ifdef TUMBIT_GAME_WITH_PLAYCORE
  startup::links.backgroundData = [] { backgroundData::init(); };
  // Step 18: the run operations, and the scenes a run plays in.
  startup::links.gameLogic = [] {
    gameLogic.init();
#ifdef TUMBIT_GAME_WITH_FRONTEND
    worldMenu::defineScene();
    menu::defineScene();
    video::define();
#endif
    gameplay::define();
#ifdef TUMBIT_GAME_WITH_RESULTS
    results::install();
    expoMenu::defineScenes();
#endif
  };
#ifdef TUMBIT_GAME_WITH_FRONTEND
  // Step 20: the bookkeeping of the intermission clips.
  startup::links.videoIndex = [] { videoIndex::init(); };
#endif
  // Step 19: the pool of levels with a recording; the run flow saves a
  // finished run's recordings and starts each run's ghost lists through
  // the hero's units.
  startup::links.recordings = [] { recordings::init(); };
  runFlow::links.saveRecordings = [] { saveRecordings::save(); };
  runFlow::links.initGhostData = [] { ghostData::init(); };
  loadingScenes::define();
#else
  definePlaceholderFirstScene();
#endif
#ifdef TUMBIT_GAME_WITH_BOSS
  boss::install();
#endif
#ifdef TUMBIT_GAME_WITH_MORVIK
  morvik::define();
#endif
#ifdef TUMBIT_GAME_WITH_STORY
  story::install();
  creditsGameplay::defineScene();
  creditsRoll::defineScene();
#endif
#ifdef TUMBIT_GAME_WITH_DEVTOOLS
  devTools::define();
#endif
}

}  // namespace

bool hasPlayCore() {
#ifdef TUMBIT_GAME_WITH_PLAYCORE
  return true;
#else
  return false;
#endif
}

Program::Program(LaunchOptions options) : options_(std::move(options)) {}

Program::~Program() {
  engine::scenes::reset();
  app_.reset();
}

bool Program::start() {
  if (!options_.documents.empty()) engine::storage::setDocumentsDirectory(options_.documents);

  // The platform reads the configuration before any game code runs: the
  // frame rate comes from the settings store as the last launch left it.
  config_ = startup::buildConfig(options_.width, options_.height);
  if (options_.fps == 30 || options_.fps == 60) {
    config_.fps = options_.fps;
    config_.fr = 60 / config_.fps;
  }

  engine::AppOptions a;
  a.backend = options_.headless    ? engine::Backend::none
              : options_.offscreen ? engine::Backend::offscreen
                                   : engine::Backend::window;
  a.fps = config_.fps;
  a.width = options_.width;
  a.height = options_.height;
  a.fitDisplay = !options_.sizeGiven;
  a.landscape = true;
  a.fullscreen = options_.fullscreen;
  a.seed = options_.seed;
  a.title = config_.appName;
  app_ = std::make_unique<engine::App>(a);
  if (a.backend != engine::Backend::none && !app_->hasDisplay()) {
    engine::log::printf("tumbit: no %s could be opened", options_.offscreen ? "offscreen display" : "window");
    return false;
  }
  engine::platform::install();

  if (options_.engineTest) {
    defineEngineTestScene();
    engine::scenes::gotoScene(kEngineTestScene);
    return true;
  }
  // Shipped builds always play the built-in texts; a developer may ask for
  // the level server instead (and meets its fall-back when it fails).
  globals::hardCodedData = !options_.levelServer;
#ifdef TUMBIT_DEVELOPER_BUILD
  // A developer build shows the developer screens.
  globals::game.storeVersion = false;
#endif

  linkFolders();
  // Before the start-up: the built-in data loads inside it, and the loading
  // ends in the run's scene.
  if (auto run = devRun::parse(options_.run)) devRun::install(*run);
  if (options_.playback) devRun::installPlayback(*options_.playback);
  // Editions and switches a developer may turn on to try them.
  if (options_.freemium) globals::gameSettings.freemium = true;
  if (options_.instructionVideos) globals::gameSettings.instructionVideos = true;
  if (options_.expo) globals::game.expoMode = true;
#ifdef TUMBIT_GAME_WITH_RESULTS
  if (!options_.scoreServer.empty()) expoScores::serverAddress = options_.scoreServer;
#endif
  // --scene NAME: the loading ends in that scene instead of the splash.
  if (!options_.scene.empty()) {
#ifdef TUMBIT_GAME_WITH_PLAYCORE
    // Most scenes are defined inside the start-up, so the name is looked up
    // when the loading enters it, through the run flow: a name nobody
    // defined is logged and lands on the stage screen.
    globals::gameSettings.skipIntro = options_.scene;
#else
    if (engine::scenes::isDefined(options_.scene))
      globals::gameSettings.skipIntro = options_.scene;
    else
      engine::log::printf("tumbit: no scene \"%s\"; starting as usual", options_.scene.c_str());
#endif
  }
  startup::run({.simulator = options_.simulator});
  return true;
}

long Program::run() {
  long frames = options_.frames;
  if (frames == 0 && (options_.offscreen || options_.headless)) frames = kDefaultOffscreenFrames;
  return app_->run(frames);
}

}  // namespace game
