// The layout check over the real program (game::Program, what main() runs),
// offscreen: every screen a player reaches, at the default window and at the
// aspects the game accepts, collected from the display tree and checked by
// support::layout (no text or button drawn over another, nothing cut by the
// screen's edge). A picture of each screen is kept for people to look at:
//
//   <build>/screenshots/layout_<screen>_<aspect>.png
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.) Without a GL driver for the
// offscreen back-end the tests are skipped.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/screen.h"
#include "engine/display/pixels.h"
#include "engine/display/window.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "frontEnd/settings.h"
#include "frontEnd/stats.h"
#include "frontEnd/worldMenu.h"
#include "story/creditsRoll.h"
#include "support/layoutCheck.h"
#include "support/programFixture.h"

namespace {

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

struct Aspect {
  const char* name;
  int width, height;  // 0: the default window
};
void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name; }

const Aspect kAspects[] = {{"default", 0, 0},   {"16x9", 960, 540},   {"16x10", 768, 480},
                           {"4x3", 640, 480},   {"21x9", 1120, 480},  {"portrait", 640, 960}};

class Layout : public support::ProgramTest, public ::testing::WithParamInterface<Aspect> {
 protected:
  Layout() : ProgramTest("layout") {}

  bool open(std::vector<std::string> args) {
    std::vector<std::string> backend{"--offscreen"};
    if (GetParam().width) {
      backend.insert(backend.end(), {"--width", std::to_string(GetParam().width), "--height",
                                     std::to_string(GetParam().height)});
    }
    if (!launch(args, backend)) return false;
    if (!engine::display::hasGL()) {
      skip_ = true;
      return false;
    }
    return true;
  }
  void runFor(double ms) { step(int(ms * 60 / 1000) + 1); }
  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, engine::TouchPhase::began);
    menuButtons::padTouch(n, engine::TouchPhase::ended);
  }

  // The screen as it stands: its picture kept, its layout checked.
  // `bare`: a screen that may show no text or button at that moment (the
  // splash is a drawn logo; the story's lines come and go).
  void expectClean(const std::string& screen, const support::layout::Options& options = {}, bool bare = false) {
    std::filesystem::create_directories(screenshotDir());
    const std::string path = screenshotDir() + "/layout_" + screen + "_" + GetParam().name + ".png";
    engine::display::renderFrame();
    EXPECT_TRUE(engine::display::savePng(engine::display::readPixels(), path)) << path;
    // A screen covered whole (a wipe on its way) would pass unseen.
    if (!bare) ASSERT_FALSE(support::layout::collect().empty()) << screen << ": no text or button to be seen";
    const auto faults = support::layout::check(options);
    EXPECT_TRUE(faults.empty()) << screen << " at " << GetParam().name << " (" << path << "):\n"
                                << support::layout::describe(faults);
  }

  // Every run tile holds its number and its icons inside its box.
  static void expectTilesHoldTheirPieces(const std::string& screen) {
    auto m = worldMenu::current();
    ASSERT_NE(m, nullptr);
    for (int run = 1; run <= 10; ++run) {
      const auto& tile = m->runTiles[size_t(run)];
      if (!tile || !tile->isVisible()) continue;
      const engine::Rect box = tile->tile()->contentBounds();
      std::function<void(const engine::Node&)> visit = [&](const engine::Node& n) {
        if (!n.isVisible() || n.alpha() < 0.05f) return;
        if (n.isGroup()) {
          for (const auto& c : static_cast<const engine::Group&>(n).children()) visit(*c);
          return;
        }
        if (&n == tile->tile().get() || &n == tile->selectionFrame().get()) return;
        const engine::Rect r = n.contentBounds();
        EXPECT_TRUE(r.xMin >= box.xMin - 0.5f && r.xMax <= box.xMax + 0.5f && r.yMin >= box.yMin - 0.5f &&
                    r.yMax <= box.yMax + 0.5f)
            << screen << " at " << GetParam().name << ": a piece of run tile " << run << " [" << r.xMin << ","
            << r.yMin << " - " << r.xMax << "," << r.yMax << "] stands outside it [" << box.xMin << "," << box.yMin
            << " - " << box.xMax << "," << box.yMax << "]";
      };
      visit(*tile->content());
    }
  }

  bool skip_ = false;
};

#define OPEN_OR_SKIP(...)                                                  \
  do {                                                                     \
    if (!open(__VA_ARGS__)) {                                              \
      if (skip_) GTEST_SKIP() << "no GL driver for the offscreen back-end"; \
      FAIL() << "the program did not start";                               \
    }                                                                      \
  } while (0)

TEST_P(Layout, TheContentIsLandscapeAndAPortraitWindowShowsItWithBars) {
  OPEN_OR_SKIP({"--scene", "menu"});
  const auto& m = engine::screen::current();
  EXPECT_EQ(m.contentHeight, 480);
  EXPECT_GE(m.contentWidth, 480);
  EXPECT_GE(globals::SA.W, globals::SA.H);
  if (std::string(GetParam().name) != "portrait") return;
  // --width 640 --height 960: the landscape picture (720 x 480) with bars
  // above and below.
  EXPECT_EQ(m.contentWidth, 720);
  const auto picture = engine::screen::picturePixels(m);
  EXPECT_EQ(picture.y, 267);
  EXPECT_EQ(picture.h, 426);
  runFor(3000);
  engine::display::renderFrame();
  const auto pixels = engine::display::readPixels();
  ASSERT_EQ(pixels.width, 640);
  ASSERT_EQ(pixels.height, 960);
  auto rowIsBar = [&](int y) {
    for (int x = 0; x < pixels.width; x += 8) {
      const auto c = pixels.at(x, y);
      if (c[0] > 8 || c[1] > 8 || c[2] > 8) return false;
    }
    return true;
  };
  EXPECT_TRUE(rowIsBar(10)) << "a bar above";
  EXPECT_TRUE(rowIsBar(950)) << "a bar below";
  bool drawn = false;
  for (int y = picture.y + 10; y < picture.y + picture.h - 10 && !drawn; y += 10) drawn = !rowIsBar(y);
  EXPECT_TRUE(drawn) << "the title between the bars";
}

TEST_P(Layout, TheTitle) {
  OPEN_OR_SKIP({"--scene", "menu"});
  runFor(3000);
  ASSERT_TRUE(in("menu"));
  expectClean("title");
}

TEST_P(Layout, TheStageScreenInTutorialMode) {
  OPEN_OR_SKIP({"--scene", "worldView"});
  runFor(2500);
  ASSERT_NE(worldMenu::current(), nullptr);
  expectClean("stageTutorial");
}

// A normal stage with a long run title in the strip, then its overlays.
TEST_P(Layout, TheStageScreenItsRunStripAndOverlays) {
  OPEN_OR_SKIP({"--scene", "splash"});
  for (int r = 1; r <= 9; ++r) playerData.scores.set("world1run" + std::to_string(r), 3000 + r);
  playerData.pars.set("world1run2", true);
  playerData.gameboys.set("world1run3", true);
  playerData.settings.set("selectedRun", 10);
  playerData.settings.set("hardcore1", 17);
  engine::scenes::gotoScene(worldMenu::kSceneName);
  runFor(2500);
  auto m = worldMenu::current();
  ASSERT_NE(m, nullptr);
  expectClean("stage");
  expectTilesHoldTheirPieces("stage");

  m->selectRun(5);
  runFor(600);
  expectClean("stageRun5");

  auto overlay = settings::open({});
  ASSERT_TRUE(overlay);
  overlay->show();
  runFor(1200);
  expectClean("settings");
  overlay->selectTab(true);
  runFor(300);
  expectClean("assist");
  globals::runBackButton();
  runFor(1500);

  auto statsOverlay = stats::open({});
  ASSERT_TRUE(statsOverlay);
  statsOverlay->show();
  runFor(stats::kTypingDelayMs + stats::kTypingStepMs * double(statsOverlay->valuesText().size()) + 100);
  expectClean("stats");
  globals::runBackButton();
  runFor(100);
}

TEST_P(Layout, TheLastStageAndTheFreemiumCreditsBar) {
  OPEN_OR_SKIP({"--freemium", "--scene", "splash"});
  globals::gameSettings.allRunsUnlocked = true;
  for (int s = 1; s <= 5; ++s)
    for (int r = 1; r <= 10; ++r) playerData.scores.set("world" + std::to_string(s) + "run" + std::to_string(r), 3000 + r);
  playerData.settings.set("activeWorld", 5);
  playerData.settings.set("selectedRun", 12);
  engine::scenes::gotoScene(worldMenu::kSceneName);
  // The track-unlocked banner comes first and wipes away.
  runFor(4500);
  ASSERT_NE(worldMenu::current(), nullptr);
  expectClean("stageLast");
  expectTilesHoldTheirPieces("stageLast");
}

// The long screens (a minute of story, the credits roll) are looked at in
// the widest and the narrowest picture only: every frame is drawn by the
// software renderer, and the aspects between add nothing they lack.
bool longScreensHere(const Aspect& aspect) {
  const std::string a = aspect.name;
  return a == "default" || a == "portrait" || a == "21x9";
}

TEST_P(Layout, TheSplashAndTheStory) {
  // A fresh start opens on the splash (--scene would skip it).
  OPEN_OR_SKIP({});
  runFor(1500);
  ASSERT_TRUE(in("splash"));
  expectClean("splash", {}, true);
  if (!longScreensHere(GetParam())) return;
  engine::scenes::gotoScene("introSequence");
  // The story's lines, one picture some seconds apart.
  for (int i = 1; i <= 3; ++i) {
    runFor(7000);
    if (!in("introSequence")) break;
    expectClean("story" + std::to_string(i), {}, true);
  }
}

TEST_P(Layout, TheCredits) {
  if (!longScreensHere(GetParam())) GTEST_SKIP() << "the long screens are looked at in three pictures";
  OPEN_OR_SKIP({"--scene", "creditsScene"});
  runFor(1000);
  auto roll = creditsRoll::current();
  ASSERT_NE(roll, nullptr);
  // The whole roll at once, below the screen as it mostly is: no row over
  // another and none past the screen's sides; and "THANK YOU", faded in at
  // the end, inside them too.
  const engine::Rect sides{float(globals::SA.TL.x), -1e6f, float(globals::SA.BR.x), 1e6f};
  const auto rows = support::layout::collect(roll->scroll.get());
  EXPECT_GT(rows.size(), 10u);
  const auto faults = support::layout::check(rows, {}, sides);
  EXPECT_TRUE(faults.empty()) << "the credits roll at " << GetParam().name << ":\n" << support::layout::describe(faults);
  ASSERT_NE(roll->thankYou, nullptr);
  const engine::Rect thanks = roll->thankYou->contentBounds();
  EXPECT_GE(thanks.xMin, sides.xMin) << "\"THANK YOU\" cut on the left";
  EXPECT_LE(thanks.xMax, sides.xMax) << "\"THANK YOU\" cut on the right";
  for (int i = 1; i <= 3; ++i) {
    runFor(5000);
    if (!in("creditsScene")) break;
    expectClean("credits" + std::to_string(i), {.scrollsVertically = true});
  }
}

TEST_P(Layout, TheBonusGamesMenu) {
  OPEN_OR_SKIP({"--scene", "morvik.morvik_menu"});
  runFor(2000);
  expectClean("morvikMenu");
}

TEST_P(Layout, TheExpoMenu) {
  OPEN_OR_SKIP({"--expo", "--scene", "expoMenu"});
  runFor(2500);
  ASSERT_TRUE(in("expoMenu"));
  expectClean("expoMenu");
}

INSTANTIATE_TEST_SUITE_P(Aspects, Layout, ::testing::ValuesIn(kAspects),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
