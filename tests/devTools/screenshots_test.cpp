// The level screenshot tool in the program: batch mode offscreen over a
// small level fixture (which files, of which level, what they show) and
// list mode, as the run editor's PREVIEW uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devTools/screenshots.h"
#include "engine/app/scenes.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/display/pixels.h"
#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "playServices/gameLogic.h"
#include "playCore/levelData.h"
#include "playCore/runFlow.h"
#include "support/programFixture.h"

namespace {

namespace fs = std::filesystem;

ObjectRecord object(const std::string& kind, double x, double y) {
  ObjectRecord o;
  o.kind = kind;
  o.pos = {x, y};
  return o;
}

// Levels 1 to n: a platform with the hero on it, each somewhere else (the
// hero's place n * 100, n * 50), so the framing shows which level is built.
std::map<int, LevelRecord> fixture(int n) {
  std::map<int, LevelRecord> levels;
  for (int id = 1; id <= n; ++id) {
    const double x = 100.0 * id, y = 50.0 * id;
    levels[id] = LevelRecord{std::to_string(id), "5", "-1",
                             {object("shortPlatform", x, y + 30), object("player1", x, y)}};
  }
  return levels;
}

class Screenshots : public support::ProgramTest {
 protected:
  Screenshots() : ProgramTest("screenshots") {}
  void TearDown() override {
    screenshots::beforeSave = nullptr;
    ProgramTest::TearDown();
  }
  // The program on the developer menu, with the fixture as its level data.
  bool startWith(int levels, std::vector<std::string> backend = {"--headless"}) {
    if (!launch({"--scene", "devMenu"}, std::move(backend))) return false;
    if (!stepUntil([] { return engine::scenes::currentName() == "devMenu"; }, 60 * 10)) return false;
    gameVars.levelData = fixture(levels);
    levelData::init();
    return true;
  }
  void tap() {
    engine::input::injectTap(float(globals::C.x), float(globals::C.y));
    step(2);
  }
  // The built level's position in the level layer: minus the hero's.
  static bool framedOn(int id) {
    auto& l = groups::get();
    const bool ok = l.background && l.background->x() == float(-100 * id) && l.background->y() == float(-50 * id) &&
                    l.camera->xScale() == screenshots::kCameraScale;
    if (!ok && l.background)
      ADD_FAILURE() << "level " << id << " framed at " << l.background->x() << ", " << l.background->y() << " scale "
                    << l.camera->xScale();
    return ok;
  }
};

TEST_F(Screenshots, BatchModeWritesEachLevelFromTwoOnUnderItsOwnId) {
  ASSERT_TRUE(startWith(5, {"--offscreen", "--width", "854", "--height", "480"}));
  if (!program_->app().hasDisplay()) GTEST_SKIP() << "no offscreen display here";
  struct Write {
    int id;
    std::optional<int> built;
    bool framed;
    std::string label;
  };
  std::vector<Write> writes;
  screenshots::beforeSave = [&](int id, const std::string&) {
    auto tool = screenshots::current();
    writes.push_back({id, gameVars.generatedLevel, framedOn(id), tool ? tool->label->text() : ""});
  };
  runFlow::enterScene(screenshots::kSceneName);
  ASSERT_TRUE(stepUntil([&] { return writes.size() == 4; }, 120));
  step(30);  // nothing more: the data ends at 5
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_TRUE(gameVars.screenShots);
  for (size_t i = 0; i < writes.size(); ++i) {
    const int id = int(i) + 2;
    SCOPED_TRACE(id);
    EXPECT_EQ(writes[i].id, id);
    EXPECT_EQ(writes[i].built, id) << "the level named is the level built";
    EXPECT_TRUE(writes[i].framed);
    EXPECT_EQ(writes[i].label, std::to_string(id));
  }

  const std::string docs = docs_;
  EXPECT_FALSE(fs::exists(docs + "/1.jpg"));
  EXPECT_FALSE(fs::exists(docs + "/6.jpg"));
  // The screen's picture, the bars of a window of another shape left out.
  const auto screen = engine::screen::picturePixels(engine::screen::current());
  for (int id = 2; id <= 5; ++id) {
    SCOPED_TRACE(id);
    const auto p = engine::display::loadPixels(docs + "/" + screenshots::imageName(id));
    ASSERT_EQ(p.width, screen.w);
    ASSERT_EQ(p.height, screen.h);
    // The white id in the top left corner, on the backdrop.
    int bright = 0;
    for (int y = 20; y < 50; ++y)
      for (int x = 20; x < 40; ++x) {
        const auto c = p.at(x, y);
        if (c[0] > 200 && c[1] > 200 && c[2] > 200) ++bright;
      }
    EXPECT_GT(bright, 10) << "the label";
    const auto corner = p.at(5, 5);
    EXPECT_LT(int(corner[0]) + corner[1] + corner[2], 600) << "no white beside the label";
  }
  // The scene stays on the last level shown.
  EXPECT_EQ(engine::scenes::currentName(), screenshots::kSceneName);
  EXPECT_EQ(screenshots::current()->shownId(), 5);
}

TEST_F(Screenshots, ListModeShowsOneMorePerTapAndClosesOnTheLast) {
  ASSERT_TRUE(startWith(9));
  screenshots::beforeSave = [](int, const std::string&) { ADD_FAILURE() << "list mode saves nothing"; };
  auto tool = screenshots::create(true, {4, 7, 9, 2, 3});
  engine::stage()->insert(tool);
  EXPECT_EQ(tool->shownId(), 4);
  EXPECT_EQ(gameVars.generatedLevel, 4);
  EXPECT_TRUE(framedOn(4));
  EXPECT_TRUE(gameLogic.loadNextMenuLevel && gameLogic.loadNextreplayLevel);
  step(5);
  for (int id : {7, 9, 2, 3}) {
    tap();
    EXPECT_EQ(tool->shownId(), id);
    EXPECT_EQ(gameVars.generatedLevel, id);
    EXPECT_TRUE(framedOn(id)) << id;
  }
  tap();
  EXPECT_TRUE(tool->isDestroyed());
  EXPECT_TRUE(tool->isRemoved());
  EXPECT_EQ(screenshots::current(), nullptr);
  EXPECT_FALSE(gameLogic.loadNextMenuLevel || gameLogic.loadNextreplayLevel) << "the hooks go with it";
  EXPECT_EQ(groups::get().globalGroup, nullptr);
  step(10);
  for (const auto& entry : fs::directory_iterator(docs_)) EXPECT_NE(entry.path().extension(), ".jpg") << entry.path();
}

TEST_F(Screenshots, AShortListClosesOnTheFirstTapAndAnEmptyOneAtOnce) {
  ASSERT_TRUE(startWith(9));
  gameVars.gamemode = "runEditor";
  auto one = screenshots::create(true, {7});
  engine::stage()->insert(one);
  EXPECT_EQ(one->shownId(), 7);
  EXPECT_EQ(gameVars.gamemode, "play") << "built in play mode";
  tap();
  EXPECT_TRUE(one->isDestroyed());
  EXPECT_EQ(gameVars.gamemode, "runEditor") << "given back";

  gameVars.generatedLevel.reset();
  auto none = screenshots::create(true, {});
  EXPECT_TRUE(none->isDestroyed());
  EXPECT_EQ(none->loaded(), 0);
  EXPECT_FALSE(gameVars.generatedLevel.has_value()) << "nothing built";
  EXPECT_EQ(groups::get().globalGroup, nullptr);
  step(5);
}

TEST_F(Screenshots, ALevelWithoutAHeroKeepsTheFramingBefore) {
  ASSERT_TRUE(startWith(3));
  gameVars.levelData[2].data.pop_back();  // level 2 has no hero
  levelData::init();
  auto tool = screenshots::create(true, {3, 2});
  engine::stage()->insert(tool);
  EXPECT_TRUE(framedOn(3));
  tap();
  EXPECT_EQ(gameVars.generatedLevel, 2);
  EXPECT_TRUE(framedOn(3));
  tool->destroy();
}

}  // namespace
