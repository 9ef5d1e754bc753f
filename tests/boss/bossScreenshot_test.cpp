// The boss as the player sees it, written as PNG pictures of the screen:
// stage 1 run 1's levels built through the gameplay scene's layers with the
// camera on the end point, the boss at levels 1 to 5, moments of a punch
// (level 2) and of the explosion (level 5), on a phone and a desktop screen:
//
//   <build>/screenshots/boss_<320x480|854x480>_level<n>.png
//   <build>/screenshots/boss_<size>_punch_<ms>.png, boss_<size>_explode_<ms>.png
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.) Offscreen only; skipped
// without a GL driver.
#include <cstdlib>
#include <filesystem>

#include "boss/boss.h"
#include "engine/display/pixels.h"
#include "foundation/globals.h"
#include "levelObjects/endPoint.h"
#include "playCore/backgroundData.h"
#include "playCore/dataLoading.h"
#include "playServices/effects.h"
#include "playCore/generateLevel.h"
#include "playCore/hardcodedData.h"
#include "playCore/levelBackground.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"
#include "playCore/hudFixture.h"

namespace {

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

struct Screen {
  const char* name;
  int pixelWidth, pixelHeight;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class BossScreenshot : public hudtest::HudTest, public ::testing::WithParamInterface<Screen> {
 public:
  BossScreenshot()
      : HudTest({.backend = engine::Backend::offscreen,
                 .width = GetParam().pixelWidth,
                 .height = GetParam().pixelHeight,
                 .seed = 11}) {}

 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (!harness.hasDisplay()) return;
    backgroundData::init();
    dataLoading::loadWorld(hardcodedData::getWorldData());
    dataLoading::loadLevels(hardcodedData::getData());
    dataLoading::loadRuns(hardcodedData::getRunData());
    levelData::init();
    objectData::init();
    boss::install();
    gameVars.activeWorld = 1;
    gameVars.activeRun = 1;
    gameVars.levelOrder = gameVars.worldRunData[1][1].data;
    auto& L = groups::get();
    engine::stage()->insert(1, L.globalGroup);
    gameVars.fx = effects::create();
    gameVars.fx->screenFlastColor();
    backdrop = levelBackground::create();
    backdrop->setGroup(L.mainBackground);
    backdrop->setColor();
  }
  void TearDown() override {
    endLevel();
    if (backdrop) backdrop->destroy();
    if (gameVars.fx) gameVars.fx->destroy();
    gameVars.fx.reset();
    endPoint::makeBoss = nullptr;
    HudTest::TearDown();
  }

  // Builds the run's level at `place` and puts the camera on its end point.
  std::shared_ptr<boss::Boss> buildLevel(int place) {
    endLevel();
    gameVars.runCount = place;
    level = generateLevel::generate(gameVars.levelOrder[size_t(place - 1)]);
    level->setGroup(groups::get().background);
    harness.runFor(100);  // the first reset gives the boss its hero
    auto end = std::dynamic_pointer_cast<endPoint::EndPoint>(gameVars.endPoint.lock());
    if (!end) return nullptr;
    groups::get().camera->setPosition(float(globals::C.x - end->x()), float(globals::C.y - end->y()));
    return std::dynamic_pointer_cast<boss::Boss>(end->boss);
  }
  void endLevel() {
    if (level) level->destroy();
    level.reset();
  }

  void shoot(const std::string& what) {
    std::filesystem::create_directories(screenshotDir());
    const std::string path = screenshotDir() + "/boss_" + GetParam().name + "_" + what + ".png";
    ASSERT_TRUE(harness.screenshot(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(path));
  }

  // The boss stands out from the sky behind it: some pixel near the screen
  // centre differs clearly from the top-left corner's.
  void expectBossDrawn() {
    auto pixels = engine::display::readPixels();
    ASSERT_GT(pixels.width, 0);
    const auto corner = pixels.at(2, 2);
    int most = 0;
    for (int dy = -30; dy <= 30; dy += 3)
      for (int dx = -30; dx <= 30; dx += 3) {
        const auto c = pixels.at(pixels.width / 2 + dx, pixels.height / 2 + dy);
        most = std::max(most, std::abs(int(c[0]) - corner[0]) + std::abs(int(c[1]) - corner[1]) +
                                  std::abs(int(c[2]) - corner[2]));
      }
    EXPECT_GT(most, 60);
  }

  levelBackground::BackdropPtr backdrop;
  LevelBuilderPtr level;
};

TEST_P(BossScreenshot, TheBossAtEveryLevelAndThroughAPunchAndTheExplosion) {
  if (!harness.hasDisplay()) GTEST_SKIP() << "no GL driver for the offscreen back-end";
  ASSERT_EQ(gameVars.levelOrder.size(), 5u);
  for (int place = 1; place <= 5; ++place) {
    auto b = buildLevel(place);
    ASSERT_TRUE(b) << "the end point carries the boss";
    EXPECT_EQ(b->level, place);
    harness.runFor(1500);
    shoot("level" + std::to_string(place));
    expectBossDrawn();
  }

  auto b = buildLevel(2);
  ASSERT_TRUE(b);
  harness.runFor(1000);
  b->punch();
  double at = 0;
  for (double moment : {150.0, 1300.0, 2600.0, 3500.0}) {
    harness.runFor(moment - at);
    at = moment;
    shoot("punch_" + std::to_string(int(moment)));
  }

  b = buildLevel(5);
  ASSERT_TRUE(b);
  harness.runFor(1000);
  b->explode();
  at = 0;
  for (double moment : {300.0, 1560.0, 1800.0, 3200.0}) {
    harness.runFor(moment - at);
    at = moment;
    shoot("explode_" + std::to_string(int(moment)));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, BossScreenshot,
                         ::testing::Values(Screen{"320x480", 640, 960}, Screen{"854x480", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
