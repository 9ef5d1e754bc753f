// The developer screens in the program as a developer build: the menu, the
// level list's pages and badges, the run list's tiles, the store switch,
// and a run played from the run list.
#include <gtest/gtest.h>

#include <string>

#include "devProgram.h"
#include "devTools/levelSelect.h"
#include "devTools/devUi.h"
#include "devTools/runSelect.h"
#include "engine/core/log.h"
#include "engine/platform/activity.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/playerData.h"
#include "playCore/levelData.h"

namespace {

using devtoolstest::DevProgramTest;
using devtoolstest::find;
namespace scenes = engine::scenes;

ObjectRecord object(const std::string& kind) {
  ObjectRecord r;
  r.kind = kind;
  return r;
}

// n levels, each with one platform.
void useLevels(int n) {
  // Levels live in two tables, the objects and the server-style records, and both are refilled so
  // that they agree and none of the program's own levels remain. Keys start at 1. Time "99" and
  // rank "-1" are the values for a level without either: its cell gets no time badge and stays
  // white.
  levelData::data.clear();
  gameVars.levelData.clear();
  for (int i = 1; i <= n; ++i) {
    levelData::data[i].objects = {object("longPlatform")};
    gameVars.levelData[i] = LevelRecord{std::to_string(i), "99", "-1", {object("longPlatform")}};
  }
}

// The id is stored as text, as gameVars.runNumber also holds it.
RunRecord run(int id, const std::string& name, std::vector<int> levels) {
  return RunRecord{std::to_string(id), RunContent{name, std::move(levels)}};
}

class DevScreens : public DevProgramTest {
 protected:
  // A failed ASSERT here returns from this helper and not from the test, which then goes on in the
  // wrong scene; the first failure reported is the one to read.
  void enter(const char* scene) {
    runFlow::enterScene(scene);
    step(3);
    ASSERT_TRUE(in(scene));
  }
  // Searches the view of whichever scene is current, so the scene must have been entered before.
  // The control's own origin is converted to content coordinates, and the tap goes through input
  // as a player's would.
  void pressControl(const char* label) {
    auto view = scenes::viewOf(scenes::currentName());
    auto c = std::dynamic_pointer_cast<devUi::Control>(find(view, std::string("control:") + label));
    ASSERT_NE(c, nullptr) << label;
    auto p = c->localToContent(0, 0);
    tap(p.x, p.y);
  }
};

TEST_F(DevScreens, TheMenuLeadsToBothListsAndTheStoreSwitchBlanksThem) {
  startOnMenu();
  EXPECT_FALSE(globals::game.storeVersion) << "a developer build shows its screens";
  auto view = scenes::viewOf("devMenu");
  EXPECT_TRUE(view->isVisible());
  EXPECT_NE(find(view, globals::game.name + " v" + globals::game.version), nullptr);
  EXPECT_NE(find(view, "textButton:LEVEL EDITOR"), nullptr);

  struct Case {
    const char* button;
    const char* scene;
    const char* mode;
  };
  // The menu is entered again for each case because the button before it has left for another
  // scene. RUNS comes last, since the placeholder run checked after the loop is what that button
  // leaves.
  for (const Case& c : {Case{"LEVEL EDITOR", "levelSelect", "editor"}, Case{"RUN EDITOR", "runSelect", "runEditor"},
                        Case{"RUNS", "runSelect", "play"}}) {
    enter("devMenu");
    auto b = find(scenes::viewOf("devMenu"), std::string("textButton:") + c.button);
    ASSERT_NE(b, nullptr);
    auto p = b->localToContent(0, 0);
    tap(p.x, p.y);
    step(3);
    EXPECT_TRUE(in(c.scene)) << c.button;
    EXPECT_EQ(gameVars.gamemode, c.mode);
  }
  EXPECT_EQ(gameVars.levelOrder, (std::vector<int>{1, 1, 1})) << "RUNS leaves its placeholder run";

  // The switch is flipped while the program runs. The scenes can still be entered, as enter()
  // checks, but their views are hidden.
  globals::game.storeVersion = true;
  for (const char* scene : {"devMenu", "levelSelect", "runSelect"}) {
    enter(scene);
    EXPECT_FALSE(scenes::viewOf(scene)->isVisible()) << scene;
  }
}

TEST_F(DevScreens, LevelPagesHoldFiftyCellsAndWrapRound) {
  startOnMenu();
  useLevels(120);
  gameVars.gamemode = "editor";
  enter("levelSelect");
  auto grid = levelSelect::currentGrid();
  ASSERT_NE(grid, nullptr);
  // 120 levels fill pages of 50, 50 and 20, yet there are four pages: the last one is empty and
  // still takes part in the wrapping.
  ASSERT_EQ(grid->pageCount(), 4);
  EXPECT_EQ(grid->cellsOn(1), 50);
  EXPECT_EQ(grid->cellsOn(2), 50);
  EXPECT_EQ(grid->cellsOn(3), 20);
  EXPECT_EQ(grid->cellsOn(4), 0);
  EXPECT_EQ(grid->page(), 1);

  // Going back from page 1 wraps to 4, and the new page is stored at once under "visibleGroup",
  // from where a later visit picks it up.
  pressControl("PREV");
  EXPECT_EQ(grid->page(), 4);
  EXPECT_EQ(playerData.settings.number("visibleGroup"), 4);
  EXPECT_TRUE(grid->pageGroup(4)->isVisible());
  EXPECT_FALSE(grid->pageGroup(1)->isVisible());
  pressControl("NEXT");
  EXPECT_EQ(grid->page(), 1);

  // A stored page past the last opens the first, and stores it.
  playerData.settings.set("visibleGroup", 9);
  useLevels(120);
  // The list is left and entered again so that it starts from the stored page, not from the one
  // already showing.
  runFlow::enterScene("devMenu");
  step(2);
  enter("levelSelect");
  EXPECT_EQ(levelSelect::currentGrid()->page(), 1);
  EXPECT_EQ(playerData.settings.number("visibleGroup"), 1);
  // "+" belongs to editor mode only.
  EXPECT_NE(find(scenes::viewOf("levelSelect"), "control:+"), nullptr);
  // The mode is changed before the list is entered anew, as the "+" control depends on the mode at
  // that time.
  gameVars.gamemode = "play";
  runFlow::enterScene("devMenu");
  step(2);
  enter("levelSelect");
  EXPECT_EQ(find(scenes::viewOf("levelSelect"), "control:+"), nullptr);
}

TEST_F(DevScreens, LevelCellsShowWhatTheLevelHas) {
  startOnMenu();
  useLevels(4);
  // Level 1 loses its objects in both tables. It keeps rank "3", the same as level 3, which shows
  // that missing objects outweigh a rank when the colour is chosen.
  levelData::data[1].objects.clear();
  gameVars.levelData[1] = LevelRecord{"1", "4.5", "3", {}};  // no objects: grey, whatever the rank
  gameVars.levelData[2].rank = "-1";                          // objects, no rank: white
  gameVars.levelData[3].rank = "3";                           // objects and a rank: light green
  // Level 4 differs from level 2 just by being in this list, so its dot can come from nothing
  // else.
  gameVars.levelsInRuns = {4};
  enter("levelSelect");
  struct Case {
    int level;
    engine::display::Color colour;
    bool timeBar, runDot;
  };
  const auto grey = colors::toColor(colors::darkGrey());
  const std::vector<Case> cases = {
      {1, grey, true, false},
      {2, {1, 1, 1, 1}, false, false},
      {3, {0.5f, 1, 0.5f, 1}, false, false},
      {4, {1, 1, 1, 1}, false, true},
  };
  auto view = scenes::viewOf("levelSelect");
  for (const auto& c : cases) {
    auto cell = find(view, "cell" + std::to_string(c.level));
    ASSERT_NE(cell, nullptr);
    auto square = std::dynamic_pointer_cast<engine::display::RectShape>(find(cell, "square"));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->fillColor(), c.colour) << c.level;
    // A badge that does not apply is not created at all, so the test looks for the node and not
    // for its visibility.
    EXPECT_EQ(find(cell, "timeBadge") != nullptr, c.timeBar) << c.level;
    EXPECT_EQ(find(cell, "runBadge") != nullptr, c.runDot) << c.level;
  }
}

TEST_F(DevScreens, RunTilesShowCountsPickupsAndRows) {
  startOnMenu();
  useLevels(30);
  // Gives level 7 the pickup that the second run is recognised by; the other runs stay clear of
  // level 7.
  levelData::data[7].objects.push_back(object("gameboy"));
  // Six runs make five tiles because the last is left out. Each earlier one covers a case: the
  // usual five levels, a shorter run with a pickup, an empty run, a name that ends its row, and
  // the tile after that.
  gameVars.runData = {run(1, "five", {1, 2, 3, 4, 5}), run(2, "four", {1, 2, 3, 7}), run(3, "empty", {}),
                      run(4, "New6", {1, 2, 3, 4, 5}), run(5, "after", {1, 2, 3, 4, 5}),
                      run(6, "last one is left out", {1})};
  gameVars.gamemode = "runEditor";
  enter("runSelect");
  auto tiles = runSelect::currentTiles();
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->numChildren(), 5);
  auto tile = [&](int n) { return std::dynamic_pointer_cast<engine::Group>(find(tiles, "tile" + std::to_string(n))); };
  // The squares are warnings. The count square shows when a run is not five levels long, as with
  // the four of tile 2, and the pickup square when none of its levels holds a pickup.
  EXPECT_FALSE(find(tile(1), "countSquare")->isVisible()) << "five levels: the usual length";
  EXPECT_TRUE(find(tile(1), "count")->isVisible());
  EXPECT_TRUE(find(tile(2), "countSquare")->isVisible());
  EXPECT_FALSE(find(tile(2), "pickupSquare")->isVisible()) << "level 7 holds a pickup";
  EXPECT_TRUE(find(tile(1), "pickupSquare")->isVisible());
  // An empty run is dimmed and drops both the count and the pickup square; the bar takes their
  // place.
  EXPECT_FLOAT_EQ(tile(3)->alpha(), 0.2f);
  EXPECT_FALSE(find(tile(3), "count")->isVisible());
  EXPECT_FALSE(find(tile(3), "pickupSquare")->isVisible());
  EXPECT_TRUE(find(tile(3), "pickupBar")->isVisible());
  EXPECT_FLOAT_EQ(tile(5)->x(), 10) << "New6 ends its row";
  EXPECT_GT(tile(5)->y(), tile(4)->y());

  gameVars.runData.clear();
  for (int i = 1; i <= 20; ++i) gameVars.runData.push_back(run(i, "r" + std::to_string(i), {1, 2, 3, 4, 5}));
  // Passing through the menu rebuilds the tiles from the new runs. Of 20 runs, 19 are shown.
  enter("devMenu");
  enter("runSelect");
  EXPECT_EQ(runSelect::currentTiles()->numChildren(), 19);
}

TEST_F(DevScreens, ARunFromTheRunListComesBackToTheMenuAndStoresNothing) {
  startOnMenu();
  // Levels finish without being played, so the test can follow a whole run to its end.
  globals::gameSettings.instantComplete = true;
  auto b = find(scenes::viewOf("devMenu"), "textButton:RUNS");
  ASSERT_NE(b, nullptr);
  auto p = b->localToContent(0, 0);
  tap(p.x, p.y);
  step(3);
  ASSERT_TRUE(in("runSelect"));
  auto tile = find(runSelect::currentTiles(), "tile1");
  ASSERT_NE(tile, nullptr);
  auto at = tile->localToContent(10, 0);
  tap(at.x, at.y);
  ASSERT_TRUE(stepUntil([] { return in("gameplay"); }, 120));
  EXPECT_TRUE(gameVars.fromDevMenu);
  EXPECT_EQ(gameVars.runNumber, "1");
  // Tiles count from 1 and runData from 0, so tile1 is the entry at 0.
  EXPECT_EQ(gameVars.levelOrder, gameVars.runData.at(0).data->data);
  // Every level completes at once; the end-of-run stand-in leaves on a tap.
  ASSERT_TRUE(stepUntil([] { return gameVars.levelNumber > int(gameVars.levelOrder.size()); }, 60 * 60));
  // Taps the centre up to 20 times, 60 steps apart, because the moment when the end screen starts
  // to take a tap is not known here. The loop stops once the menu is back, so no stray tap lands
  // on its buttons.
  for (int i = 0; i < 20 && !in("devMenu"); ++i) {
    step(60);
    engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  }
  ASSERT_TRUE(stepUntil([] { return in("devMenu"); }, 60 * 10));
  // The log line proves that the end of the run reached the storing step and skipped it; without
  // it, the missing entries below could also mean that the step never ran.
  EXPECT_GT(engine::log::count("developer run: nothing stored"), 0);
  EXPECT_FALSE(playerData.scores.has("world1run1"));
  EXPECT_FALSE(playerData.gameboys.has("world1run1"));
}

}  // namespace

namespace {

TEST_F(DevScreens, PlusMakesANewLevelAndTheListComesBackWithIt) {
  startOnMenu(true);
  // The size is taken after the levels are loaded, so the new level is expected at number before +
  // 1.
  const int before = static_cast<int>(levelData::data.size());
  gameVars.gamemode = "editor";
  playerData.settings.set("visibleGroup", 2);
  enter("levelSelect");
  pressControl("+");
  ASSERT_TRUE(pump([] { return in("newLevel"); }));
  // Waits for the scene and the count together, since the list is of use to the checks below only
  // when it holds the new level.
  ASSERT_TRUE(pump([&] { return in("levelSelect") && static_cast<int>(levelData::data.size()) == before + 1; }, 20));
  EXPECT_TRUE(gameVars.gettingNewLevel);
  EXPECT_EQ(server.levels().size(), size_t(before + 1));
  EXPECT_EQ(levelSelect::currentGrid()->page(), 2) << "the page shown last";
  EXPECT_EQ(gameVars.levelData.at(before + 1).time, "99");
}

TEST_F(DevScreens, AFailedNewLevelSaysSoAndLeadsBack) {
  startOnMenu();
  gameVars.gamemode = "editor";
  enter("levelSelect");
  // The fault is set after the list is open, so it hits the request that "+" sends and not the
  // start.
  server.setFault(support::ServerFault::refused);
  pressControl("+");
  // A count of zero pending requests means the refusal has come back; the two further steps leave
  // time for the screen to show it.
  ASSERT_TRUE(pump([] { return in("newLevel") && engine::net::pendingCount() == 0; }));
  step(2);
  EXPECT_GT(engine::log::count("Network error!"), 0);
  EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
  ASSERT_NE(find(scenes::viewOf("newLevel"), "newLevelFailed"), nullptr);
  pressControl("BACK");
  step(3);
  EXPECT_TRUE(in("levelSelect"));
}

}  // namespace

namespace {

TEST_F(DevScreens, TheRunEditorSavesTheChipsThatAreOnAndAddsThroughThePicker) {
  startOnMenu(true);  // a run is uploaded only over the server's own levels
  // Requests made while starting are forgotten, so the wait further down can count exactly two:
  // the upload and the reload.
  server.clearRequests();
  gameVars.gamemode = "runEditor";
  enter("runSelect");
  editRun::openEditor(1);
  auto editor = editRun::current();
  ASSERT_NE(editor, nullptr);
  const std::vector<int> levels = editor->levels;  // 11 .. 15
  ASSERT_EQ(levels.size(), 5u);
  // Taps 10 to the right of the node's origin. An ASSERT in here ends the lambda and not the test.
  auto tapIn = [&](const engine::GroupPtr& root, const std::string& name) {
    auto n = find(root, name);
    ASSERT_NE(n, nullptr) << name;
    auto p = n->localToContent(10, 0);
    tap(p.x, p.y);
  };

  // ADD: the chip that is off is dropped, the picked level appended, at once.
  tapIn(editor->group, "chip2");
  tapIn(editor->group, "control:ADD");
  // The picker is looked up from the stage, because it need not lie inside the editor's own group.
  auto picker = find(engine::stage(), "levelPicker");
  ASSERT_NE(picker, nullptr);
  auto cell = std::dynamic_pointer_cast<engine::Group>(find(picker, "cell7"));
  ASSERT_NE(cell, nullptr);
  auto p = cell->localToContent(0, 0);
  tap(p.x, p.y);
  EXPECT_TRUE(picker->isRemoved());
  // The upload, then the reload of the run list from the server.
  ASSERT_TRUE(pump([&] { return settled() && !server.runs().empty() && server.requests().size() == 2; }));
  EXPECT_EQ(server.requests().at(0).target, "/quorLevels/saveRun.php");
  // Chip 2 stood for level 12, which is gone, and the picked 7 comes last; the order of the others
  // is kept.
  EXPECT_EQ(server.runs().at(1).data, (std::vector<int>{11, 13, 14, 15, 7}));

  // Every chip off: an empty run. A refused upload changes nothing.
  server.setFault(support::ServerFault::refused);
  // After the reload the five chips are all on again, so one tap on each turns the lot off.
  for (size_t i = 1; i <= editor->chips.size(); ++i) tapIn(editor->group, "chip" + std::to_string(i));
  tapIn(editor->group, "control:SAVE");
  ASSERT_TRUE(pump([&] { return settled(); }));
  step(2);
  EXPECT_EQ(editor->chips.size(), 5u);
  for (const auto& c : editor->chips) EXPECT_FALSE(c->isOn) << "the chips stay as they were";
  server.setFault(support::ServerFault::none);
  // The chips are still off after the refusal, so saving again sends the same empty run, this time
  // with success.
  tapIn(editor->group, "control:SAVE");
  ASSERT_TRUE(pump([&] { return settled() && server.runs().at(1).data.empty(); }));
  // The list behind keeps its old counts until it is entered again.
  auto count = std::dynamic_pointer_cast<engine::display::Text>(find(find(runSelect::currentTiles(), "tile1"), "count"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "5");
}

}  // namespace

namespace {

TEST_F(DevScreens, QuickStartPlaysLevelFourteenFirstWithoutInitRun) {
  // Set before the start, because the program decides while starting whether to go straight to
  // play.
  globals::gameSettings.straightToGameplay = true;
  startOnMenu();
  gameVars.runTries = 3;  // a run field initRun would reset (the start is 100 ms away)
  ASSERT_TRUE(stepUntil([] { return in("gameplay"); }, 60));
  // Ten levels in order, with 14 in the place of level 1.
  EXPECT_EQ(gameVars.levelOrder, (std::vector<int>{14, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(gameVars.runCount, 1);
  EXPECT_TRUE(stepUntil([] { return gameVars.generatedLevel == 14; }, 60));
  EXPECT_EQ(gameVars.runTries, 3);
}

}  // namespace

namespace {

TEST_F(DevScreens, TheRunListStartsTheTestRunByItsName) {
  startOnMenu();
  globals::gameSettings.testRunName = "stage 1 tilt";
  // Calls enterScene directly, since enter() would expect the list to be still current three steps
  // later, while here it moves on to play.
  runFlow::enterScene("runSelect");
  ASSERT_TRUE(stepUntil([] { return in("gameplay"); }, 30));
  EXPECT_EQ(gameVars.levelOrder, (std::vector<int>{21, 22, 23, 24, 25}));
  // The run is found by its name, but runNumber holds its id. Unlike a tap on a tile, this way in
  // leaves fromDevMenu false.
  EXPECT_EQ(gameVars.runNumber, "2");
  EXPECT_FALSE(gameVars.fromDevMenu);
}

}  // namespace
