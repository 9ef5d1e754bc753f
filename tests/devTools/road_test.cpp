// The developer's road, offscreen, in the program as a developer build
// loading from the reference level server: from "devMenu" to the level
// list and the run list, the run editor's save, the level editor and its
// picker, a won test play whose par time reaches the server, and the level
// creator; a PNG of each screen at 320x480 and 854x480.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "devProgram.h"
#include "devTools/devUi.h"
#include "devTools/levelEditor.h"
#include "devTools/levelWrites.h"
#include "devTools/newBlock.h"
#include "devTools/runSelect.h"
#include "devTools/testing.h"
#include "engine/core/log.h"
#include "engine/display/pixels.h"
#include "engine/display/window.h"
#include "foundation/gameVars.h"
#include "support/autoPlayer.h"

namespace {

using devtoolstest::find;
namespace scenes = engine::scenes;

using DevRoad = devtoolstest::DevRoadTest;

TEST_P(DevRoad, FromTheMenuThroughBothListsTheRunEditorAndAWonTestPlay) {
  const auto [w, h] = GetParam();
  startOnMenu(true, {"--offscreen", "--width", std::to_string(w), "--height", std::to_string(h)});
  if (!program_->app().hasDisplay()) GTEST_SKIP() << "no offscreen display here";
  EXPECT_FALSE(globals::hardCodedData);
  picture("menu");

  // The level list in editor mode.
  press(scenes::viewOf("devMenu"), "textButton:LEVEL EDITOR");
  ASSERT_TRUE(stepUntil([] { return in("levelSelect"); }, 30));
  picture("levelSelect");
  press(scenes::viewOf("levelSelect"), "control:<");
  ASSERT_TRUE(stepUntil([] { return in("devMenu"); }, 30));

  // The run list, the editor of its first run: the first chip off, SAVE.
  press(scenes::viewOf("devMenu"), "textButton:RUN EDITOR");
  ASSERT_TRUE(stepUntil([] { return in("runSelect"); }, 30));
  picture("runSelect");
  press(runSelect::currentTiles(), "tile1", 10);
  auto editor = editRun::current();
  ASSERT_NE(editor, nullptr);
  const auto levels = editor->levels;
  ASSERT_EQ(levels.size(), 5u);
  press(editor->group, "chip1", 10);
  EXPECT_FALSE(editor->chips[0]->isOn);
  picture("runEditor");
  press(editor->group, "control:SAVE");
  const bool rebuilt = pump([&] { return settled() && editor->chips.size() == 4; });
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(server.runs().at(1).data, std::vector<int>(levels.begin() + 1, levels.end()));
  for (const auto& c : editor->chips) EXPECT_TRUE(c->isOn) << "rebuilt from the reloaded run";
  press(editor->group, "control:<");
  EXPECT_TRUE(editor->group->isRemoved());
  press(scenes::viewOf("runSelect"), "control:<");
  ASSERT_TRUE(stepUntil([] { return in("devMenu"); }, 30));

  // Level 11 opened in the editor, the picker opened and closed, TEST:
  // saved to the server, then played.
  press(scenes::viewOf("devMenu"), "textButton:LEVEL EDITOR");
  ASSERT_TRUE(stepUntil([] { return in("levelSelect"); }, 30));
  press(scenes::viewOf("levelSelect"), "cell11");
  ASSERT_TRUE(stepUntil([] { return in("levelEditor"); }, 30));
  auto levelEditor = levelEditor::current();
  ASSERT_NE(levelEditor, nullptr);
  step(90);  // the camera settles on the first object
  picture("levelEditor");
  press(levelEditor->corner->plus, "button:+");
  auto picker = newBlock::current();
  ASSERT_NE(picker, nullptr);
  step(12);
  picture("newBlock");
  press(picker->group, "button:X");
  const auto objects = gameVars.levelObjects.size();
  press(levelEditor->panel->group, "TEST");
  ASSERT_TRUE(pump([] { return in("testing"); }));
  EXPECT_EQ(server.levels().at(11).objects.size(), objects) << "TEST saves first";
  auto play = testingLevels::current();
  ASSERT_NE(play, nullptr);
  support::AutoPlayer player([this](int n) { step(n); });
  step(60);
  auto outcome = support::AutoPlayer::Outcome::died;
  for (int tries = 0; tries < 4 && outcome != support::AutoPlayer::Outcome::won; ++tries) {
    outcome = player.playLevel();
    if (outcome != support::AutoPlayer::Outcome::won) step(120);  // the rebuild after a death
  }
  ASSERT_EQ(outcome, support::AutoPlayer::Outcome::won);
  ASSERT_TRUE(stepUntil([&] { return play->timeEditor != nullptr; }, 60));
  step(30);
  picture("testWon");
  const double proposal = play->timeEditor->value;
  press(play->timeEditor->group, "SAVE");
  ASSERT_TRUE(pump([&] { return settled() && !play->timeEditor->group; }));
  EXPECT_EQ(server.levels().at(11).time, wireText::number(proposal));
  EXPECT_NE(play->rankEditor->group, nullptr) << "the rank overlay stays until it is saved";

  // The level creator, which only the start option reaches.
  runFlow::enterScene("levelCreatorScene");
  ASSERT_TRUE(stepUntil([] { return in("levelCreatorScene"); }, 30));
  step(30);
  picture("levelCreator");
}

INSTANTIATE_TEST_SUITE_P(Sizes, DevRoad, ::testing::Values(std::pair{320, 480}, std::pair{854, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
