// The death-moment preview in the real program (headless, so with the real
// level objects, hero and catalogue, and no GL): the frozen level and the
// figure for each kind of death, the built-in sample, the result strips,
// the hardcore run, every way out and what the staged game over gets back.
// The share picture itself is taken in resultsProgram_test.cpp (offscreen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/platform/share.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "hero/deathData.h"
#include "playCore/gamepad.h"
#include "results/gameover.h"
#include "results/shareGameplay.h"
#include "support/programFixture.h"

namespace {

using shareGameplay::DeathPreviewPtr;

class PreviewTest : public support::ProgramTest {
 protected:
  PreviewTest() : ProgramTest("preview") {}
  void SetUp() override {
    ProgramTest::SetUp();
    deathData::data.reset();
    ASSERT_TRUE(launch({"--scene", gameover::kStagedScene}));
    ASSERT_TRUE(stepUntil([] { return engine::scenes::currentName() == gameover::kStagedScene; }, 60 * 10));
    step(2);
    globals::Platform.hasController = true;
    gameVars.activeWorld = 1;
    gameVars.activeRun = 4;
    sink = std::make_shared<engine::platform::RecordingShareSink>();
    engine::platform::setShareSink(sink);
  }
  void TearDown() override {
    engine::platform::setShareSink(nullptr);
    deathData::data.reset();
    ProgramTest::TearDown();
  }
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, engine::TouchPhase::began);
    menuButtons::padTouch(n, engine::TouchPhase::ended);
  }
  static bool logged(const std::string& part) {
    const auto& lines = engine::log::lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  // A moment on level 11 (the hero, two long platforms at (0, 0) and
  // (0, -190), the end point): the hero first, posed in the air.
  static deathData::DeathRecord levelEleven() {
    deathData::DeathRecord r;
    r.levelNumber = 11;
    r.objects = {{40, -100, 30, "specialJump02Slow"}, {10, 5, 15, {}}, {-20, -200, 45, {}}, {200, -60, 0, {}}};
    return r;
  }
  std::shared_ptr<engine::platform::RecordingShareSink> sink;
};

// Before any death the sample of level 209: every entry posed on the object
// of its place (the hero, first, taken out after the walk, so object 2
// carries entry 2), the figure at the hero's pose in "death" at twice the
// size, the flight trace behind it, and nothing held.
TEST_F(PreviewTest, BeforeAnyDeathTheSampleOfLevel209IsPosedObjectByObject) {
  auto p = shareGameplay::create();
  step();
  ASSERT_TRUE(p->usedSample);
  EXPECT_EQ(gameVars.generatedLevel, shareGameplay::kSampleLevel);
  const auto& sample = shareGameplay::sampleRecord();
  ASSERT_EQ(sample.objects.size(), 16u);
  ASSERT_EQ(p->posed.size(), 16u) << "level 209 builds sixteen objects";
  EXPECT_TRUE(p->posed[0]->isPlayer);
  for (size_t i = 1; i < 16; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR(p->posed[i]->x(), sample.objects[i].x, 0.01);
    EXPECT_NEAR(p->posed[i]->y(), sample.objects[i].y, 0.01);
    const double turn = std::fmod(p->posed[i]->rotation() - sample.objects[i].rotation + 720, 360);
    EXPECT_NEAR(std::min(turn, 360 - turn), 0, 0.01);
  }
  EXPECT_EQ(gameVars.levelObjects.size(), 15u) << "the hero is out of the list";
  EXPECT_TRUE(std::none_of(gameVars.levelObjects.begin(), gameVars.levelObjects.end(),
                           [](const LevelObjectPtr& o) { return o->isPlayer; }));
  EXPECT_TRUE(p->posed[0]->isRemoved());
  ASSERT_TRUE(p->figure);
  EXPECT_EQ(p->figure->animation(), "death");
  EXPECT_EQ(p->figure->layers().size(), 7u);
  EXPECT_FLOAT_EQ(p->figure->xScale(), 2);
  EXPECT_NEAR(p->figure->x(), 766.332, 0.01);
  EXPECT_NEAR(p->figure->rotation(), 450.455, 0.01);
  EXPECT_EQ(p->trace.size(), 80u) << "40 segments, each twice";
  EXPECT_EQ(p->glows.size(), 2u);
  EXPECT_EQ(p->particles.size(), 10u);
  EXPECT_EQ(p->trailParticles.size(), 10u);
  EXPECT_FALSE(p->wrecked);
  EXPECT_TRUE(gameVars.screenShots);
  // Once the window has dropped in, the figure is in the middle of it.
  step(60);
  const auto at = p->figure->localToContent(0, 0);
  EXPECT_NEAR(at.x, globals::C.x, 0.5);
  EXPECT_NEAR(at.y, globals::C.y, 0.5);
  p->close();
  EXPECT_FALSE(gameVars.screenShots);
}

// The kinds of death on the same moment of level 11: held (upright, no
// trace, the held platform wrecked at 0.5), a drift death (its flight
// sequence, six layers, thin and long at 0.5, with a trace), and a plain
// one. The held platform is named by its record position.
TEST_F(PreviewTest, EachKindOfDeathHasItsFigureTraceAndWreck) {
  struct Case {
    const char* what;
    bool grabbed, drift;
    const char* sequence;
    size_t layers;
    float xScale, yScale, alpha, rotation;
    size_t traceLines;
    bool wrecked;
  };
  const Case cases[] = {
      {"held", true, false, "death", 7, 2, 2, 1, 0, 0, true},
      {"drift", false, true, "specialJump02", 6, 0.2f, 4, 0.5f, 30, 80, false},
      {"plain", false, false, "death", 7, 2, 2, 1, 30, 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = levelEleven();
    r.grabbed = c.grabbed;
    if (c.grabbed) r.deathPlatform = 3;  // the platform at (0, -190)
    r.driftDeath = c.drift;
    deathData::data = r;
    auto p = shareGameplay::create();
    step();
    ASSERT_FALSE(p->usedSample);
    EXPECT_EQ(gameVars.generatedLevel, 11);
    ASSERT_TRUE(p->figure);
    EXPECT_EQ(p->figure->animation(), c.sequence);
    EXPECT_EQ(p->figure->layers().size(), c.layers);
    EXPECT_FLOAT_EQ(p->figure->xScale(), c.xScale);
    EXPECT_FLOAT_EQ(p->figure->yScale(), c.yScale);
    EXPECT_FLOAT_EQ(p->figure->alpha(), c.alpha);
    EXPECT_FLOAT_EQ(p->figure->rotation(), c.rotation);
    EXPECT_EQ(p->trace.size(), c.traceLines);
    EXPECT_EQ(p->traceHead != nullptr, c.traceLines > 0);
    EXPECT_EQ(p->trailParticles.size(), 10u) << "the trail in every case";
    EXPECT_EQ(p->wrecked != nullptr, c.wrecked);
    if (c.wrecked) {
      EXPECT_EQ(p->wrecked, p->posed[2]);
      EXPECT_FLOAT_EQ(p->wrecked->alpha(), shareGameplay::kWreckedAlpha);
      EXPECT_NEAR(p->wrecked->x(), -20, 0.01);
    }
    p->close();
  }
}

// Entries past the level's objects are skipped, and a held object that
// names no object wrecks nothing.
TEST_F(PreviewTest, ARecordLargerThanTheLevelPosesWhatThereIs) {
  auto r = levelEleven();
  r.objects.push_back({500, 500, 0, {}});
  r.objects.push_back({600, 600, 0, {}});
  r.grabbed = true;
  r.deathPlatform = 9;
  deathData::data = r;
  auto p = shareGameplay::create();
  step();
  ASSERT_EQ(p->posed.size(), 4u);
  EXPECT_NEAR(p->posed[3]->x(), 200, 0.01);
  EXPECT_FALSE(p->wrecked);
  p->close();
}

// Dying on level 3 after a par and a completion; a hardcore death on level
// 21: the strips, the panel and the info row.
TEST_F(PreviewTest, TheStripsPanelAndInfoRowShowTheAttempt) {
  playerData.deaths.set("world1run4", 1234);
  struct Case {
    const char* what;
    bool hardcore;
    int runCount;
    std::vector<int> scores;
    std::string first;
    bool strips;
    bool tutorial = false;
    std::string deaths = ":1,234";
  };
  // The tutorial names itself, not the run it is played under, and shows
  // the deaths of its attempt (it keeps no books).
  const Case cases[] = {
      {"level 3", false, 3, {2, 1}, "RUN:", true},
      {"hardcore level 21", true, 21, std::vector<int>(20, 1), "20/50", false},
      {"tutorial level 3", false, 3, {2, 1}, "TUTORIAL", true, true, ":7"},
  };
  gameVars.deaths = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gameVars.tutorialMode = c.tutorial;
    gameVars.hardcoreMode = c.hardcore;
    gameVars.runCount = c.runCount;
    gameVars.runScores = c.scores;
    auto p = shareGameplay::create();
    step();
    for (const auto& strip : {p->panelStrip, p->windowStrip}) {
      EXPECT_EQ(strip->isVisible(), c.strips);
      if (c.hardcore) continue;
      const auto& b = strip->boxes;
      EXPECT_TRUE(b[0].parMarker->isVisible() && b[0].fill->isVisible() && !b[0].levelMarker->isVisible());
      EXPECT_TRUE(b[1].levelMarker->isVisible() && b[1].fill->isVisible() && !b[1].parMarker->isVisible());
      EXPECT_TRUE(b[2].x->isVisible() && !b[2].fill->isVisible());
      EXPECT_EQ(strip->arrowsOn, 3);
      EXPECT_TRUE(strip->arrows->isVisible());
      EXPECT_FALSE(b[3].x->isVisible() || b[3].fill->isVisible());
    }
    EXPECT_EQ(p->runLabel->text(), c.first);
    EXPECT_EQ(p->runLabel->alpha(), c.hardcore ? 1 : shareGameplay::kInfoDimAlpha);
    EXPECT_EQ(p->runNumber->isVisible(), !c.hardcore && !c.tutorial);
    EXPECT_EQ(p->runNumber->text(), "1|4");
    EXPECT_EQ(p->deathCount->text(), c.deaths);
    EXPECT_EQ(p->dead->text(), "DEAD!");
    if (c.strips) {
      // The panel's boxes stand under the word, never over it.
      EXPECT_GE(p->panelStrip->contentBounds().yMin, p->dead->contentBounds().yMax);
    }
    EXPECT_EQ(p->windowTitle->isVisible(), c.hardcore);
    EXPECT_EQ(p->panelStage != nullptr, c.hardcore);
    if (c.hardcore) {
      EXPECT_EQ(p->panelStage->text(), "STAGE 1");
      EXPECT_EQ(p->panelHardcore->text(), "HARDCORE");
      EXPECT_EQ(p->windowTitle->text(), "STAGE 1 - HARDCORE");
      EXPECT_GT(p->dead->y(), p->panelHardcore->y()) << "DEAD! under them";
    }
    p->close();
  }
  gameVars.hardcoreMode = false;
  gameVars.tutorialMode = false;
}

// The strip on its own: entries past the fifth are ignored.
TEST_F(PreviewTest, TheStripShowsFiveBoxesAtMost) {
  auto strip = shareMap::create({.score = {1, 2, 1, 1, 1, -1, 2}});
  EXPECT_EQ(strip->arrowsOn, 0);
  EXPECT_FALSE(strip->arrows->isVisible());
  for (const auto& b : strip->boxes) EXPECT_FALSE(b.x->isVisible());
  EXPECT_TRUE(strip->boxes[4].levelMarker->isVisible());
  // Anchored at its centre.
  const auto bounds = strip->localBounds();
  EXPECT_NEAR(bounds.xMin + bounds.xMax, 0, 0.5);
}

// The close button and the back key: the preview goes, onClose runs once,
// the tweens its pause held run again (one running outside it too), and
// the staged game over has its back key and its controller map back,
// whether it was shown with shareDeferred or not.
TEST_F(PreviewTest, EveryWayOutRunsOnCloseAndGivesTheOverlayItsKeysBack) {
  auto over = gameover::current();
  ASSERT_NE(over, nullptr);
  enum class Way { closeButton, backKey };
  for (Way way : {Way::closeButton, Way::backKey}) {
    SCOPED_TRACE(int(way));
    auto outside = engine::display::newRect(nullptr, 0, 0, 10, 10);
    engine::tweens::to(outside, {{engine::Prop::x, 300}}, {.time = 2000});
    step(10);
    const float before = outside->x();
    over->openPreview();
    auto p = over->preview;
    ASSERT_TRUE(p);
    ASSERT_NE(gamepad::instance(), nullptr);
    EXPECT_EQ(gamepad::instance()->confirmTarget(), engine::NodePtr(p->shareButton)) << "starts at share";
    gamepad::instance()->move(gamepad::Direction::up);
    EXPECT_EQ(gamepad::instance()->confirmTarget(), engine::NodePtr(p->closeButton));
    step(30);
    EXPECT_FLOAT_EQ(outside->x(), before) << "paused while the preview stands";
    EXPECT_FLOAT_EQ(p->cover->alpha(), shareGameplay::kCoverAlpha) << "its own fade ran";
    if (way == Way::closeButton) press(p->closeButton);
    if (way == Way::backKey) globals::runBackButton();
    step(2);
    EXPECT_TRUE(p->isDestroyed());
    EXPECT_TRUE(p->isRemoved());
    EXPECT_FALSE(gameVars.screenShots);
    step(30);
    EXPECT_GT(outside->x(), before) << "runs again";
    ASSERT_TRUE(globals::backButtonFunction) << "the overlay's back key";
    ASSERT_NE(gamepad::instance(), nullptr);
    EXPECT_EQ(gamepad::instance(), over->pad) << "the overlay's map";
    EXPECT_EQ(gamepad::instance()->confirmTarget(), engine::NodePtr(over->backPanel));
    outside->removeSelf();
  }
  // The back key is the overlay's again: it goes back to the menus.
  globals::runBackButton();
  EXPECT_TRUE(over->isDestroyed());
}

// The staged game over's share button opens the preview over it; without
// GL the picture cannot be saved, and the preview stays as it was.
TEST_F(PreviewTest, TheStagedShareButtonOpensThePreviewAndAFailedSaveKeepsIt) {
  auto over = gameover::current();
  ASSERT_NE(over, nullptr);
  ASSERT_FALSE(over->buttons.share->disabled);
  press(over->buttons.share);
  step();
  auto p = shareGameplay::current();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, over->preview);
  press(p->shareButton);
  step(2);
  EXPECT_FALSE(p->isDestroyed());
  EXPECT_TRUE(sink->requests.empty());
  EXPECT_TRUE(logged("could not be saved"));
  EXPECT_TRUE(p->previewLayer->isVisible());
  EXPECT_EQ(p->picture->parent().get(), p->clip.get()) << "back in its window";
  EXPECT_EQ(p->infoRow->parent().get(), p->window.get());
  // The overlay's going takes the preview with it.
  over->destroy();
  EXPECT_TRUE(p->isDestroyed());
}

}  // namespace
