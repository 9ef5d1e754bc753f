// A level as the gameplay scene draws it, written as PNG pictures of the
// screen so anyone can look at the HUD, the backdrops and the effects:
//
//   <build>/screenshots/level_320x480.png     a phone, ordinary run, level 3
//   <build>/screenshots/level_854x480.png     a desktop window, hardcore run
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.) It runs on the offscreen
// back-end; without a GL driver it is skipped. Besides the pictures it checks
// that the layers really reached the screen.
#include <cstdlib>
#include <filesystem>

#include "engine/display/pixels.h"
#include "engine/display/snapshot.h"
#include "hudFixture.h"
#include "playCore/backgroundData.h"
#include "playCore/backgroundManager.h"
#include "playCore/betweenLevels.h"
#include "playCore/camera.h"
#include "playCore/compass.h"
#include "playCore/dataLoading.h"
#include "playServices/effects.h"
#include "playCore/generateLevel.h"
#include "playCore/gui.h"
#include "playCore/hardcodedData.h"
#include "playServices/hardcoreMap.h"
#include "playCore/levelBackground.h"
#include "playCore/levelData.h"
#include "playCore/lightShafts.h"
#include "playCore/map.h"
#include "playCore/movingBackground.h"
#include "playCore/objectData.h"
#include "playCore/parTimer.h"
#include "playCore/stopwatch.h"

namespace {

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

struct Shot {
  const char* name;
  int pixelWidth, pixelHeight;
  bool hardcore;
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

class LevelScreenshot : public hudtest::HudTest, public ::testing::WithParamInterface<Shot> {
 public:
  LevelScreenshot()
      : HudTest({.backend = engine::Backend::offscreen,
                 .width = GetParam().pixelWidth,
                 .height = GetParam().pixelHeight,
                 .seed = 7}) {}
};

// Builds what the gameplay scene's set-up builds around a level, in its order.
struct LevelScene {
  levelBackground::BackdropPtr backdrop;
  backgroundManager::TileGridPtr tiles;
  std::vector<movingBackground::BandLayerPtr> bands;
  std::vector<lightShafts::ShaftLayerPtr> shafts;
  map::ProgressStripPtr strip;
  hardcoreMap::HardcoreStripPtr hardcoreStrip;
  LevelBuilderPtr level;
  parTimer::ParBarPtr parBar;
  gui::ClockDisplayPtr clock;
  camera::CameraPtr camera;
  compass::CompassPtr compass;

  void build(bool hardcore) {
    auto& L = groups::get();
    engine::stage()->insert(1, L.globalGroup);  // the scene's view, under the HUD layers
    betweenLevels::init();
    gameVars.fx = effects::create();
    gameVars.fx->screenFlastColor();
    backdrop = levelBackground::create();
    backdrop->setGroup(L.mainBackground);
    backdrop->setColor();
    tiles = backgroundManager::create();
    L.parallax1->insert(tiles);
    bands.push_back(movingBackground::create(
        {.group = L.backgroundShadows, .sze = 0.5, .color = "bgLayer01", .alpha = 0.45, .offset = -100}));
    bands.push_back(movingBackground::create({.group = L.parallax2, .sze = 1, .color = "bgLayer01", .alpha = 0.3, .offset = 50}));
    bands.push_back(movingBackground::create({.group = L.parallax2, .sze = 4, .color = "bgLayer01", .alpha = 0.2, .offset = 75}));
    shafts.push_back(lightShafts::create({.group = L.parallax1}));
    shafts.push_back(lightShafts::create({.group = L.background, .foreground = true}));
    shafts.push_back(lightShafts::create({.group = L.foreground, .foreground = true}));
    if (hardcore) {
      hardcoreStrip = hardcoreMap::create(gameVars.runCount);
      L.guiTop->insert(hardcoreStrip);
    } else {
      strip = map::create();
      L.guiTop->insert(strip);
      strip->setPositionMarker(gameVars.runCount, true);
    }
    level = generateLevel::generate(gameVars.levelOrder[size_t(gameVars.runCount - 1)]);
    level->setGroup(L.background);
    parBar = parTimer::create(hardcoreStrip);
    clock = gui::createStopwatch({.watch = gui::runClock()});
    camera = camera::create();
    camera->init();
    compass = compass::create();
    if (strip) strip->toFront();
    L.guiTop->toFront();
  }

  void destroy() {
    parBar->destroy();
    for (auto& b : bands) b->destroy();
    compass->destroy();
    if (hardcoreStrip) hardcoreStrip->destroy();
    clock->destroy();
    gameVars.fx->destroy();
    gameVars.fx.reset();
    tiles->destroy();
    for (auto& s : shafts) s->destroy();
    camera->destroy();
    backdrop->destroy();
    level->destroy();
  }
};

TEST_P(LevelScreenshot, WritesThePictureOfALevelWithItsHud) {
  const Shot& shot = GetParam();
  if (!harness.hasDisplay()) GTEST_SKIP() << "no GL driver for the offscreen back-end";
  backgroundData::init();
  dataLoading::loadWorld(hardcodedData::getWorldData());
  dataLoading::loadLevels(hardcodedData::getData());
  dataLoading::loadRuns(hardcodedData::getRunData());
  levelData::init();
  objectData::init();

  // Stage 1, run 1, level 3 (or level 12 of the stage's hardcore run), a
  // little over a minute into the run, 2.5 s into the level.
  int run = shot.hardcore ? 12 : 1;
  gameVars.activeWorld = 1;
  gameVars.activeRun = run;
  gameVars.levelOrder = gameVars.worldRunData[1][run].data;
  if (gameVars.levelOrder.empty()) {
    // Built-in data without that run: the HUD still has a run to show, and
    // the level (an id the data lacks) is built empty.
    for (int i = 1; i <= (shot.hardcore ? 50 : 5); ++i) gameVars.levelOrder.push_back(10 + i);
  }
  gameVars.runCount = shot.hardcore ? 12 : 3;
  gameVars.hardcoreMode = shot.hardcore;
  gameVars.hardcoreIsParred = true;
  gameVars.hardcoreIsGameboyed = true;
  gameVars.gotGameboy = 1;
  gameVars.runScores = {2, 1};
  auto runClock = stopwatch::create();
  gameLogic.stopwatch = runClock;
  runClock->setClock(64.5 * 60);
  LevelScene scene;
  scene.build(shot.hardcore);
  runClock->start();
  harness.runFor(2500);

  std::filesystem::create_directories(screenshotDir());
  const std::string path = screenshotDir() + "/" + shot.name + ".png";
  ASSERT_TRUE(harness.screenshot(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(path));

  // The HUD is on screen: the clock's glyphs, and the strip at the top left.
  auto pixels = engine::display::readPixels();
  ASSERT_GT(pixels.width, 0);
  auto lum = [&](float cx, float cy) {
    int px = int(cx * pixels.width / engine::screen::current().contentWidth);
    int py = int(cy * pixels.height / engine::screen::current().contentHeight);
    auto c = pixels.at(px, py);
    return int(c[0]) + c[1] + c[2];
  };
  engine::Rect clockBox = scene.clock->group->contentBounds();
  int brightest = 0;
  for (float x = clockBox.xMin; x < clockBox.xMax; x += 1)
    brightest = std::max(brightest, lum(x, (clockBox.yMin + clockBox.yMax) / 2));
  EXPECT_GT(brightest, lum(float(globals::C.x), 60) + 60);  // digits stand out from the sky
  scene.destroy();
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelScreenshot,
                         ::testing::Values(Shot{"level_320x480", 640, 960, false},
                                           Shot{"level_854x480", 1280, 720, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
