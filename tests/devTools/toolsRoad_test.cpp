// The developer's road through the tools, offscreen, in the program as a
// developer build on the reference level server: from "devMenu" through
// COLOR CHECKER and back, the run editor's PREVIEW through a run's levels,
// LEVEL SCREENSHOTS for a few ids; and the hero frame sheet and the boss
// test as the start-scene option opens them. A PNG of each screen at
// 320x480 and 854x480.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "devProgram.h"
#include "devTools/colorChecker.h"
#include "devTools/runSelect.h"
#include "devTools/scratch.h"
#include "devTools/screenshots.h"
#include "engine/core/log.h"
#include "engine/display/pixels.h"
#include "engine/display/window.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/playerData.h"

namespace {

using devtoolstest::find;
namespace scenes = engine::scenes;

class ToolsRoad : public devtoolstest::DevRoadTest {
 protected:
  void drag(float x0, float y0, float x1, float y1) {
    engine::input::injectTouch(engine::TouchPhase::began, x0, y0);
    step(1);
    for (int i = 1; i <= 4; ++i) {
      engine::input::injectTouch(engine::TouchPhase::moved, x0 + (x1 - x0) * float(i) / 4, y0 + (y1 - y0) * float(i) / 4);
      step(1);
    }
    engine::input::injectTouch(engine::TouchPhase::ended, x1, y1);
    step(1);
  }
  std::string storedScheme() { return playerData.settings.getText("scheme").value_or(""); }
};

TEST_P(ToolsRoad, FromTheMenuThroughTheColourCheckerThePreviewAndTheScreenshots) {
  startOnMenu(true, backend());
  if (!program_->app().hasDisplay()) GTEST_SKIP() << "no offscreen display here";

  // The colour checker: every scheme a column, the last one current and
  // stored; a tap hides a column's background for a second, a drag pans.
  press(scenes::viewOf("devMenu"), "textButton:COLOR CHECKER");
  ASSERT_TRUE(stepUntil([] { return in(colorChecker::kSceneName); }, 30));
  picture("colorChecker");
  auto columns = colorChecker::currentColumns();
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(size_t(columns->numChildren()), colorSchemes::schemes().size());
  const std::string last = colorSchemes::schemes().rbegin()->first;
  EXPECT_EQ(colorSchemes::getScheme(), last);
  EXPECT_EQ(storedScheme(), last);
  auto first = std::static_pointer_cast<engine::Group>(columns->children().front());
  auto background = find(first, "columnBackground");
  tap(60, 300);
  EXPECT_FALSE(background->isVisible());
  step(70);
  EXPECT_TRUE(background->isVisible());
  drag(200, 300, 80, 310);
  EXPECT_FLOAT_EQ(columns->x(), -120);
  press(scenes::viewOf(colorChecker::kSceneName), "control:<");
  ASSERT_TRUE(stepUntil([] { return in("devMenu"); }, 30));

  // PREVIEW of the first run: its levels one per tap, then the editor.
  press(scenes::viewOf("devMenu"), "textButton:RUN EDITOR");
  ASSERT_TRUE(stepUntil([] { return in("runSelect"); }, 30));
  press(runSelect::currentTiles(), "tile1", 10);
  auto editor = editRun::current();
  ASSERT_NE(editor, nullptr);
  const auto levels = editor->levels;
  ASSERT_FALSE(levels.empty());
  press(editor->group, "PREVIEW");
  auto preview = screenshots::current();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->listMode());
  step(10);
  picture("preview");
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(preview->shownId(), levels[i]);
    tap(float(globals::C.x), float(globals::C.y));
  }
  EXPECT_TRUE(preview->isDestroyed());
  press(editor->group, "control:<");
  EXPECT_TRUE(editor->group->isRemoved()) << "the editor is usable again";
  press(scenes::viewOf("runSelect"), "control:<");
  ASSERT_TRUE(stepUntil([] { return in("devMenu"); }, 30));

  // LEVEL SCREENSHOTS for a few ids.
  press(scenes::viewOf("devMenu"), "textButton:LEVEL SCREENSHOTS");
  ASSERT_TRUE(stepUntil([] { return in(screenshots::kSceneName); }, 30));
  ASSERT_TRUE(stepUntil([this] { return std::filesystem::exists(docs_ + "/4.jpg"); }, 60));
  picture("levelScreenShots");
  EXPECT_TRUE(std::filesystem::exists(docs_ + "/2.jpg"));
  EXPECT_TRUE(std::filesystem::exists(docs_ + "/3.jpg"));
  EXPECT_FALSE(std::filesystem::exists(docs_ + "/1.jpg"));
}

TEST_P(ToolsRoad, TheHeroFrameSheetAndTheBossTestFromTheStartSceneOption) {
  for (const std::string scene : {"charTest", "bossTest"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(launch({"--scene", scene}, backend()));
    if (!program_->app().hasDisplay()) GTEST_SKIP() << "no offscreen display here";
    ASSERT_TRUE(stepUntil([&] { return scenes::currentName() == scene; }, 60 * 10));
    step(90);
    picture(scene);
    const std::string scheme = scene == "charTest" ? "blue01" : "redBlack01";
    EXPECT_EQ(colorSchemes::getScheme(), scheme);
    EXPECT_EQ(storedScheme(), scheme);
    if (scene == "bossTest") {
      // The target's first jump goes to 90 degrees: straight down, 150 px.
      auto target = find(scenes::viewOf(scene), "bossTarget");
      ASSERT_NE(target, nullptr);
      ASSERT_TRUE(stepUntil([&] { return target->y() != float(globals::C.y); }, 60 * 10));
      EXPECT_FLOAT_EQ(target->x(), float(globals::C.x));
      EXPECT_FLOAT_EQ(target->y(), float(globals::C.y) + 150);
    }
    if (scene == "charTest") {
      auto view = scenes::viewOf(scene);
      // Ten columns; the eighth, "specialJump01b", shows frames 5 to 8 of
      // its pose as its own frames 1 to 4.
      EXPECT_NE(find(view, "sequence:specialJump02b"), nullptr);
      auto figure = std::dynamic_pointer_cast<engine::Group>(find(view, "figure:specialJump01b:4"));
      ASSERT_NE(figure, nullptr);
      EXPECT_FLOAT_EQ(figure->x(), 10 + 50 * 8);
      EXPECT_FLOAT_EQ(figure->y(), 100 + 50 * 3);
      EXPECT_EQ(find(view, "figure:bubbleFloat:2"), nullptr);
      EXPECT_EQ(std::static_pointer_cast<testingChar::HeroFigure>(figure)->layers.size(), 6u);
      for (const auto& line : engine::log::lines())
        EXPECT_EQ(line.find("has no frame"), std::string::npos) << "the player sheet holds every pose: " << line;
    }
    program_.reset();
    forget();
  }
}

// The other scratch scenes and the fixer, headless, by their names.
class ScratchScenes : public support::ProgramTest {};

TEST_F(ScratchScenes, EachOpensByNameAndTheFixerGoesOnToTheMenu) {
  for (const std::string scene : {"flipTest", "lineTest", "trailerTest", "dataFixer"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(launch({"--scene", scene}));
    ASSERT_TRUE(stepUntil([&] { return scenes::currentName() == scene; }, 60 * 10));
    step(10);
    auto view = scenes::viewOf(scene);
    if (scene == "flipTest") {
      EXPECT_EQ(view->numChildren(), 0);
    }
    if (scene == "lineTest") {
      auto stream = std::dynamic_pointer_cast<engine::Group>(find(view, "dataStream"));
      ASSERT_NE(stream, nullptr);
      EXPECT_GT(stream->numChildren(), 1) << "the path and its points";
    }
    if (scene == "trailerTest") {
      EXPECT_NE(find(view, "bossTumbitBody"), nullptr);
    }
    if (scene == "dataFixer") {
      // Its start scene names itself, so it goes to the developer menu.
      EXPECT_TRUE(stepUntil([] { return scenes::currentName() == "devMenu"; }, 60));
    }
    program_.reset();
    forget();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToolsRoad, ::testing::Values(std::pair{320, 480}, std::pair{854, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
