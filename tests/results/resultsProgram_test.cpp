// The screens after play in the real program: started offscreen on the five
// tutorial levels as one run (--run tutorial), the small player program of
// tests/support dies once on purpose, the game over shows and a tap retries
// the run from its first level, then it plays the run to its end, the
// end-of-run overlay shows its summary and leads back to the stage screen.
// Each screen's layout is checked (support::layout) and its picture kept, in
// a portrait window (the landscape picture with bars) and a desktop's:
//
//   <build>/screenshots/gameover_640x960.png   gameover_854x480.png
//   <build>/screenshots/endRun_640x960.png     endRun_854x480.png
//   <build>/screenshots/replay_640x960.png     replay_854x480.png
//   <build>/screenshots/deathPreview_640x960.png   deathPreview_854x480.png
//   <build>/screenshots/deathShare_640x960.png     deathShare_854x480.png
//       (the death-moment preview on level 4, and the picture its share saved)
//   <build>/screenshots/resultShare_640x960.png    resultShare_854x480.png
//       (the picture a finished run's share saved)
//   <build>/screenshots/statsShare_640x960.png     statsShare_854x480.png
//       (the picture the statistics overlay's share saved)
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/scenes.h"
#include "engine/display/pixels.h"
#include "engine/display/window.h"
#include "engine/core/stage.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "foundation/groups.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "results/endRun.h"
#include "results/gameover.h"
#include "results/replayLevels.h"
#include "results/share.h"
#include "results/shareGameplay.h"
#include "engine/core/screen.h"
#include "engine/display/text.h"
#include "frontEnd/menu.h"
#include "frontEnd/stats.h"
#include "support/layoutCheck.h"
#include "support/programFixture.h"

namespace {

using support::AutoPlayer;

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

struct Size {
  int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class ResultsProgram : public support::ProgramTest, public ::testing::WithParamInterface<Size> {
 protected:
  ResultsProgram() : ProgramTest("results") {}

  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, engine::TouchPhase::began);
    menuButtons::padTouch(n, engine::TouchPhase::ended);
  }

  // The picture of the screen as it stands.
  static void shoot(const std::string& name) {
    std::filesystem::create_directories(screenshotDir());
    const std::string path = screenshotDir() + "/" + name + "_" + std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height) + ".png";
    engine::display::renderFrame();
    auto pixels = engine::display::readPixels();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(engine::display::savePng(pixels, path)) << path;
    // What a player would see wrong: texts and buttons over each other or
    // cut by the screen's edge. The level behind an overlay moves with its
    // camera: its own signs may stand half off screen.
    auto boxes = support::layout::collect();
    const engine::Node* world = groups::get().masterGroup.get();
    std::erase_if(boxes, [world](const support::layout::Box& b) {
      for (const engine::Node* n = b.node; n && world; n = n->parent().get())
        if (n == world) return true;
      return false;
    });
    const auto faults = support::layout::check(boxes);
    EXPECT_TRUE(faults.empty()) << name << " (" << path << "):\n" << support::layout::describe(faults);
  }

  // The PNG files right in `folder`.
  static std::vector<std::filesystem::path> pictures(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::is_directory(folder)) return out;
    for (const auto& f : std::filesystem::directory_iterator(folder))
      if (f.path().extension() == ".png") out.push_back(f.path());
    return out;
  }
  // One share's one picture: in the share's folder, at the screen's pixel
  // size, and none left beside it in the documents folder itself; copied to
  // the screenshots as `name`. Its pixels.
  engine::display::Pixels theSharedPicture(const std::string& name) {
    std::vector<std::filesystem::path> shared;
    const auto folder = std::filesystem::path(docs_) / "shared";
    if (std::filesystem::is_directory(folder))
      for (const auto& f : std::filesystem::directory_iterator(folder))
        for (const auto& p : pictures(f.path())) shared.push_back(p);
    EXPECT_EQ(shared.size(), 1u) << "one picture in the share's folder";
    EXPECT_TRUE(pictures(docs_).empty()) << "no second copy in the documents folder";
    if (shared.empty()) return {};
    auto p = engine::display::loadPixels(shared[0].string());
    // The screen's picture at its pixel size, bars left out.
    const auto screen = engine::screen::picturePixels(engine::screen::current());
    EXPECT_EQ(p.width, screen.w) << "the screen's pixel size";
    EXPECT_EQ(p.height, screen.h);
    std::filesystem::create_directories(screenshotDir());
    std::filesystem::copy_file(shared[0], screenshotDir() + "/" + name + "_" + std::to_string(GetParam().width) +
                                              "x" + std::to_string(GetParam().height) + ".png",
                               std::filesystem::copy_options::overwrite_existing);
    return p;
  }
  // The largest 4-connected patch of pixels that `is` picks: its size and box.
  struct Patch {
    int count = 0, x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  };
  template <class Pick>
  static Patch largestPatch(const engine::display::Pixels& p, Pick is) {
    Patch best;
    std::vector<char> seen(size_t(p.width) * size_t(p.height), 0);
    std::vector<std::pair<int, int>> todo;
    for (int sy = 0; sy < p.height; ++sy)
      for (int sx = 0; sx < p.width; ++sx) {
        if (seen[size_t(sy) * size_t(p.width) + size_t(sx)] || !is(p.at(sx, sy))) continue;
        Patch cur{0, sx, sy, sx, sy};
        todo.assign(1, {sx, sy});
        seen[size_t(sy) * size_t(p.width) + size_t(sx)] = 1;
        while (!todo.empty()) {
          auto [x, y] = todo.back();
          todo.pop_back();
          ++cur.count;
          cur.x0 = std::min(cur.x0, x), cur.x1 = std::max(cur.x1, x);
          cur.y0 = std::min(cur.y0, y), cur.y1 = std::max(cur.y1, y);
          static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
          for (const auto& d : kSteps) {
            const int nx = x + d[0], ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
            char& s = seen[size_t(ny) * size_t(p.width) + size_t(nx)];
            if (s || !is(p.at(nx, ny))) continue;
            s = 1;
            todo.push_back({nx, ny});
          }
        }
        if (cur.count > best.count) best = cur;
      }
    return best;
  }
  // The line that says where the share went, or "" when none shows.
  static std::string whereItWent() {
    for (const auto& n : engine::stage()->children())
      if (n->name == share::kNoteName)
        for (const auto& c : std::static_pointer_cast<engine::Group>(n)->children())
          if (auto t = std::dynamic_pointer_cast<engine::display::Text>(c)) return t->text();
    return "";
  }

  // A launch inside the aiming cone along which nothing can be held: the
  // hero drifts away and dies. False when every direction meets something.
  bool launchIntoNothing() {
    auto level = support::readLevel();
    if (!level.hero) return false;
    for (int a = 0; a < 360; a += 5) {
      if (!AutoPlayer::inCone(level, a)) continue;
      const double rad = a * M_PI / 180;
      const double x = level.hero->x() + std::cos(rad) * 3000, y = level.hero->y() + std::sin(rad) * 3000;
      bool free = true;
      for (const auto& hit : engine::physics::rayCastAll(level.hero->x(), level.hero->y(), x, y, level.hero->body.get())) {
        auto o = levelObject::owning(hit.object);
        if (o && o != level.hero && o != level.held && o->canBeGrabbed) free = false;
      }
      if (!free) continue;
      player_->launch(a);
      return true;
    }
    return false;
  }
};

TEST_P(ResultsProgram, ADeathRetriesTheRunAndItsEndLeadsBackToTheStageScreen) {
  const std::string size = std::to_string(GetParam().width), height = std::to_string(GetParam().height);
  ASSERT_TRUE(startRun("tutorial", {"--offscreen", "--width", size, "--height", height}));

  // One death on purpose: the live game over, then a tap retries.
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_TRUE(player_->waitUntilHolding());
  ASSERT_TRUE(launchIntoNothing()) << "a direction with nothing to hold";
  ASSERT_TRUE(stepUntil([] { return gameover::current() != nullptr; }, 60 * 15)) << "the game over shows";
  step(90);
  shoot("gameover");
  auto over = gameover::current();
  EXPECT_FALSE(over->staged);
  // Every phrase of the game over fits, the longest ("NOOOOO!!!", "THAT
  // HURT") too; then the phrase it chose again.
  const std::string chosen = over->phrase->text();
  for (int i = 1; i <= gameover::kPhrases; ++i) {
    over->phrase->setText(gameover::deathPhrase(i));
    const auto faults = support::layout::check();
    EXPECT_TRUE(faults.empty()) << gameover::deathPhrase(i) << ":\n" << support::layout::describe(faults);
  }
  over->phrase->setText(chosen);
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([&] { return over->isDestroyed(); }, 60));
  ASSERT_TRUE(levelBuilt(1)) << "the run starts again";

  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place;
    AutoPlayer::Outcome outcome = AutoPlayer::Outcome::died;
    for (int tries = 0; tries < 3 && outcome != AutoPlayer::Outcome::won; ++tries) outcome = player_->playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << place;
  }
  ASSERT_TRUE(stepUntil([] { return endRun::current() != nullptr; }, 60 * 10)) << "the end-of-run overlay";
  auto end = endRun::current();
  ASSERT_TRUE(stepUntil([&] { return end->canContinue; }, 60 * 5));
  step(60);  // the badge's bursts are over
  shoot("endRun");
  EXPECT_TRUE(end->badge->isVisible());
  EXPECT_EQ(gameVars.runScores.size(), 5u);

  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in("worldView"); }, 60 * 2));
  EXPECT_TRUE(end->isDestroyed());
}

// The game over's replay plays the failed attempt (level 1, its death) and
// the staged game over follows 5000 + 300 ms after the replayed death; the
// run played to its end replays its five levels from the end-of-run
// overlay and comes back to "stagingEndRun" with the time the live overlay
// showed.
TEST_P(ResultsProgram, TheAttemptAndTheRunReplayAndComeBackToTheirOverlays) {
  const std::string size = std::to_string(GetParam().width), height = std::to_string(GetParam().height);
  ASSERT_TRUE(startRun("tutorial", {"--offscreen", "--width", size, "--height", height}));

  ASSERT_TRUE(levelBuilt(1));
  ASSERT_TRUE(player_->waitUntilHolding());
  ASSERT_TRUE(launchIntoNothing()) << "a direction with nothing to hold";
  ASSERT_TRUE(stepUntil([] { return gameover::current() != nullptr; }, 60 * 15));
  step(60);
  auto over = gameover::current();
  ASSERT_FALSE(over->buttons.replay->disabled);
  const int deathsBefore = int(gameVars.recordings.size());
  EXPECT_EQ(deathsBefore, 1);
  press(over->buttons.replay);
  ASSERT_TRUE(stepUntil([] { return in(replayLevels::kSceneName); }, 10));
  auto replay = replayLevels::current();
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->levelList(), std::vector<int>(gameVars.levelOrder.begin(), gameVars.levelOrder.begin() + 1));
  EXPECT_TRUE(gameVars.usePlayback);
  EXPECT_TRUE(gameVars.gameoverReplayMode);
  step(60);
  shoot("replay");
  // Touches on the level do nothing.
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return support::readLevel().hero && support::readLevel().hero->isDead; }, 60 * 15)) << "the recorded death";
  const long diedAt = program_->app().frameNumber();
  ASSERT_TRUE(stepUntil([] { return in(gameover::kStagedScene); }, 60 * 8));
  EXPECT_NEAR(double(program_->app().frameNumber() - diedAt) * 1000 / 60, 5000 + 300, 40) << "death to the end of the replay";
  EXPECT_TRUE(replay->isDestroyed());
  EXPECT_FALSE(gameVars.usePlayback);
  EXPECT_FALSE(gameVars.gameoverReplayMode);
  EXPECT_TRUE(gameVars.replayWatch.expired());
  EXPECT_EQ(replay->levelsBuilt(), 1);

  // The staged retry, then the run to its end.
  step(30);
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place;
    AutoPlayer::Outcome outcome = AutoPlayer::Outcome::died;
    for (int tries = 0; tries < 3 && outcome != AutoPlayer::Outcome::won; ++tries) outcome = player_->playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << place;
  }
  ASSERT_TRUE(stepUntil([] { return endRun::current() != nullptr; }, 60 * 10));
  auto end = endRun::current();
  const std::string shown = end->time->text();

  // Sharing the result writes its picture and text into documents/shared/.
  ASSERT_FALSE(end->buttons.share->disabled);
  press(end->buttons.share);
  step(2);
  const auto shared = std::filesystem::path(docs_) / "shared";
  ASSERT_TRUE(std::filesystem::is_directory(shared));
  bool picture = false, text = false;
  for (const auto& folder : std::filesystem::directory_iterator(shared))
    for (const auto& f : std::filesystem::directory_iterator(folder.path())) {
      if (f.path().extension() == ".png" && std::filesystem::file_size(f.path()) > 0) picture = true;
      if (f.path().filename() == "message.txt") {
        std::ifstream in(f.path());
        std::string line;
        std::getline(in, line);
        text = line.starts_with("I just ") && line.ends_with(" #tumbit");
      }
    }
  EXPECT_TRUE(picture);
  EXPECT_TRUE(text);
  const auto sharedPicture = theSharedPicture("resultShare");
  // Nothing busy behind its texts: the goal's ring of the art (the largest
  // patch of its cyan in the picture) stands clear of "BOOM!", the run line
  // and the result line.
  {
    const auto ring = largestPatch(sharedPicture, [](const std::array<uint8_t, 4>& c) {
      return c[0] < 140 && c[1] > 200 && c[2] > 200;
    });
    ASSERT_GT(ring.count, 200) << "the ring is in the picture";
    auto g = shareGraphic::create({.stage = gameVars.activeWorld.value_or(1), .run = gameVars.activeRun.value_or(1),
                                   .aced = false, .score = shown},
                                  engine::stage());
    const auto& m = engine::screen::current();
    for (const auto& t : {g->headline, g->runLine, g->resultLine}) {
      const auto b = t->contentBounds();
      // The picture holds the screen's picture alone, from its top-left.
      const float x0 = (b.xMin - m.pictureX) * m.scale, x1 = (b.xMax - m.pictureX) * m.scale;
      const float y0 = (b.yMin - m.pictureY) * m.scale, y1 = (b.yMax - m.pictureY) * m.scale;
      const bool apart = ring.x1 < x0 || ring.x0 > x1 || ring.y1 < y0 || ring.y0 > y1;
      EXPECT_TRUE(apart) << "the ring behind \"" << t->text() << "\"";
    }
    g->removeSelf();
  }
  EXPECT_NE(whereItWent().find("/shared/"), std::string::npos) << "the screen says where it went";
  EXPECT_FALSE(end->isDestroyed()) << "the screen stays as it was";

  press(end->buttons.replay);
  ASSERT_TRUE(stepUntil([] { return in(replayLevels::kSceneName); }, 10));
  EXPECT_TRUE(end->isDestroyed());
  replay = replayLevels::current();
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->levelList(), gameVars.levelOrder);
  ASSERT_TRUE(stepUntil([] { return in(endRun::kStagedScene); }, 60 * 60 * 3)) << "the replayed run ends";
  EXPECT_EQ(replay->levelsBuilt(), 5);
  EXPECT_FALSE(gameVars.replayAtEndOfRun);
  auto again = endRun::current();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->instant);
  EXPECT_EQ(again->time->text(), shown) << "the time the run ended with";

  // A saved run as the stage screen plays it: each way out (the end of the
  // list, the menu button, the back key) tears the replay down and calls
  // onDone 10 ms later.
  enum class Exit { end, menuButton, backKey };
  for (Exit exit : {Exit::end, Exit::menuButton, Exit::backKey}) {
    long doneAt = -1;
    auto saved = replayLevels::create(std::vector<int>{gameVars.levelOrder.front()}, true,
                                      [&] { doneAt = program_->app().frameNumber(); });
    engine::stage()->insert(saved);
    ASSERT_NE(saved->menuButton, nullptr);
    step(30);
    if (exit == Exit::menuButton) press(saved->menuButton);
    if (exit == Exit::backKey) globals::runBackButton();
    ASSERT_TRUE(stepUntil([&] { return saved->isDestroyed(); }, 60 * 60)) << int(exit);
    const long destroyedAt = program_->app().frameNumber();
    EXPECT_TRUE(gameVars.replayWatch.expired());
    EXPECT_FALSE(gameVars.usePlayback);
    ASSERT_TRUE(stepUntil([&] { return doneAt >= 0; }, 10)) << int(exit);
    EXPECT_LE(doneAt - destroyedAt, 2) << "onDone 10 ms after the teardown";
    if (exit == Exit::backKey) {
      EXPECT_FALSE(globals::backButtonFunction) << "the key cleared itself";
    }
    saved->removeSelf();
  }
}

// A death on the fourth level: the live game over, 2000 ms later the staged
// one with the death-moment preview open over it; its share saves the
// frozen moment at content resolution, hands it to the share sink with its
// text, closes the preview and gives the overlay its back key again.
TEST_P(ResultsProgram, ADeathOnLevelFourOpensThePreviewAndSharesTheMoment) {
  const std::string size = std::to_string(GetParam().width), height = std::to_string(GetParam().height);
  ASSERT_TRUE(startRun("tutorial", {"--offscreen", "--width", size, "--height", height}));
  for (int place = 1; place <= 3; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place;
    AutoPlayer::Outcome outcome = AutoPlayer::Outcome::died;
    for (int tries = 0; tries < 3 && outcome != AutoPlayer::Outcome::won; ++tries) outcome = player_->playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << place;
  }
  ASSERT_TRUE(levelBuilt(4));
  ASSERT_TRUE(player_->waitUntilHolding());
  const auto level = gameVars.generatedLevel;
  ASSERT_TRUE(launchIntoNothing()) << "a direction with nothing to hold";
  ASSERT_TRUE(stepUntil([] { return gameover::current() != nullptr; }, 60 * 15)) << "the live game over";
  EXPECT_FALSE(gameover::current()->staged);
  ASSERT_TRUE(stepUntil([] { return shareGameplay::current() != nullptr; }, 60 * 3)) << "the preview";
  EXPECT_TRUE(in(gameover::kStagedScene));
  auto over = gameover::current();
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(over->staged);
  auto preview = shareGameplay::current();
  EXPECT_FALSE(preview->usedSample);
  EXPECT_EQ(gameVars.generatedLevel, level) << "the level of the death, rebuilt";
  EXPECT_EQ(preview->results.back(), -1);
  EXPECT_EQ(preview->windowStrip->arrowsOn, 4);
  step(60);  // the window has dropped in
  shoot("deathPreview");

  press(preview->shareButton);
  step(2);
  EXPECT_TRUE(preview->isDestroyed()) << "on Linux the preview goes once the sheet opens";
  ASSERT_FALSE(preview->lastShareFile.empty());
  theSharedPicture("deathShare");
  EXPECT_NE(whereItWent().find("/shared/"), std::string::npos) << "the screen says where it went";
  bool text = false;
  for (const auto& folder : std::filesystem::directory_iterator(std::filesystem::path(docs_) / "shared")) {
    std::ifstream message(folder.path() / "message.txt");
    std::string line;
    std::getline(message, line);
    text = text || line == shareGameplay::kShareMessage;
  }
  EXPECT_TRUE(text);
  step(2);
  EXPECT_TRUE(globals::backButtonFunction) << "the overlay's back key again";
  EXPECT_FALSE(over->isDestroyed());
  EXPECT_FALSE(gameVars.screenShots);
}

// The title's statistics overlay shares one picture of itself, the screen
// as the player sees it: no bars beside it, and the screen says where it went.
TEST_P(ResultsProgram, TheStatisticsShareIsOnePictureOfTheScreen) {
  const std::string size = std::to_string(GetParam().width), height = std::to_string(GetParam().height);
  ASSERT_TRUE(launch({"--scene", "menu"}, {"--offscreen", "--width", size, "--height", height}));
  ASSERT_TRUE(stepUntil([] { return menu::current() != nullptr; }, 60 * 20));
  step(70);
  press(menu::current()->statsButton);
  std::shared_ptr<stats::StatsOverlay> overlay;
  ASSERT_TRUE(stepUntil(
      [&] {
        for (const auto& n : engine::stage()->children())
          if (auto o = std::dynamic_pointer_cast<stats::StatsOverlay>(n); o && o->isVisible()) overlay = o;
        return overlay != nullptr;
      },
      60));
  step(60 * 3);  // the values have typed themselves out
  press(overlay->shareButton());
  step(2);
  const auto p = theSharedPicture("statsShare");
  ASSERT_FALSE(p.empty());
  // Its edges are the overlay's background, as on the screen: no white bars.
  for (int y = p.height / 4; y < p.height; y += p.height / 4)
    for (int x : {0, p.width - 1}) {
      SCOPED_TRACE("at " + std::to_string(x) + ", " + std::to_string(y));
      const auto c = p.at(x, y);
      EXPECT_FALSE(c[0] > 240 && c[1] > 240 && c[2] > 240) << "white";
      EXPECT_EQ(c[3], 255) << "see-through";
    }
  EXPECT_NE(whereItWent().find("/shared/"), std::string::npos);
  globals::runBackButton();  // the overlay closes, as the player leaves it
  EXPECT_TRUE(stepUntil([] { return stats::instances() == 0; }, 60));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResultsProgram, ::testing::Values(Size{640, 960}, Size{854, 480}));

}  // namespace
