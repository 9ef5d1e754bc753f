// End to end: the real program started with the developer option that
// begins a run at once (--run), played by the small player program of
// tests/support on the virtual clock. Stage 1's first run from initRun to
// endRun ends with a stored best time and its splits; a launch into spikes
// kills the hero, and the restart begins the run again from its first level.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

#include <filesystem>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/pixels.h"
#include "engine/display/snapshot.h"
#include "engine/display/window.h"
#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "engine/storage/files.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/settingsLink.h"
#include "foundation/sounds.h"
#include "foundation/startup.h"
#include "game/devRun.h"
#include "game/options.h"
#include "game/program.h"
#include "boss/boss.h"
#include "levelObjects/bomb.h"
#include "levelObjects/glass.h"
#include "levelObjects/onOff.h"
#include "playServices/gameLogic.h"
#include "playCore/pauseScreen.h"
#include "support/autoPlayer.h"
#include "support/foundationUnits.h"
#include "support/harness.h"
#include "runFixture.h"

namespace {

using support::AutoPlayer;

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

using runTesting::RunFromStart;

TEST_F(RunFromStart, TheOptionNamesAStageAndARun) {
  EXPECT_EQ(devRun::parse("1:1"), (devRun::Request{1, 1}));
  EXPECT_EQ(devRun::parse("3,12"), (devRun::Request{3, 12}));
  for (const char* bad : {"", "1", "0:1", "6:1", "1:13", "a:b", "1:1:1"}) EXPECT_FALSE(devRun::parse(bad)) << bad;
  EXPECT_NE(game::parseOptions({"--run", "9:9"}).error, "");
  EXPECT_EQ(game::parseOptions({}).options.run, "") << "off unless given";
}

TEST_F(RunFromStart, StageOneRunOneIsPlayedToItsEndAndItsTimesAreStored) {
  start("1:1");
  ASSERT_TRUE(levelBuilt(1)) << "the option starts the run";
  EXPECT_EQ(engine::scenes::currentName(), "gameplay");
  EXPECT_EQ(gameVars.activeWorld, 1);
  EXPECT_EQ(gameVars.activeRun, 1);
  const std::vector<int> order = gameVars.levelOrder;
  ASSERT_EQ(order.size(), 5u);

  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place << joined(player_->trace);
    const auto outcome = player_->playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << place << " (" << order[size_t(place - 1)] << ")"
                                                 << joined(player_->trace);
    EXPECT_TRUE(gameVars.levelWon);
    // Every end point carries the boss: punched on levels 1 to 4 (it shows
    // the next level's damage), exploded on the last.
    auto end = std::dynamic_pointer_cast<endPoint::EndPoint>(gameVars.endPoint.lock());
    ASSERT_TRUE(end);
    auto virus = std::dynamic_pointer_cast<boss::Boss>(end->boss);
    ASSERT_TRUE(virus) << "level " << place;
    EXPECT_EQ(virus->level, place);
    step(3);
    if (place < 5) {
      EXPECT_EQ(virus->body->shownLevel(), place + 1) << "level " << place;
      EXPECT_FALSE(virus->eye->mayCough) << "punched";
    } else {
      EXPECT_TRUE(virus->body->jitter && !virus->body->spinning) << "ready to burst";
      EXPECT_FALSE(virus->eye->mayCough);
      EXPECT_FALSE(virus->tumbits->spinOn) << "the captives are freed";
    }
  }
  ASSERT_TRUE(stepUntil([] { return playerData.getScore("world1run1") > 0; }, 60 * 10)) << "endRun stores the time";
  const double best = playerData.getScore("world1run1");
  ASSERT_EQ(gameVars.runTimes.size(), 5u) << "one split per level";
  EXPECT_EQ(best, gameVars.runTimes.back());
  EXPECT_EQ(playerData.getRun("w1r1"), best) << "the splits are stored with it";
  // A run of five short levels takes a few seconds of play, not minutes
  // (stored in centiseconds: under 3 s a level).
  EXPECT_GT(best, 0);
  EXPECT_LT(best, 5 * 300);
  // The third level's pickup lies on a way the player takes (by its second
  // platform to the end point). Collected, it takes
  // its 2000 ms off the clock at once, so the third split comes out below
  // the second (that level takes less than two seconds), and the run is
  // stored as one whose pickup was found.
  EXPECT_EQ(gameVars.gotGameboy, 1);
  EXPECT_LT(gameVars.runTimes[2], gameVars.runTimes[1]);
  EXPECT_EQ(playerData.gameboys.get("world1run1"), nlohmann::json(true));
  // And it is on disk: a fresh read of the stores finds both.
  playerData.init();
  EXPECT_EQ(playerData.getScore("world1run1"), best);
  EXPECT_EQ(playerData.gameboys.get("world1run1"), nlohmann::json(true));
}

TEST_F(RunFromStart, ALaunchIntoSpikesKillsAndTheRestartBeginsTheRunAgain) {
  start("1:4");  // the first run of the stage with spikes
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_EQ(player_->playLevel(), AutoPlayer::Outcome::won) << joined(player_->trace);
  ASSERT_TRUE(levelBuilt(2)) << joined(player_->trace);
  ASSERT_TRUE(player_->waitUntilHolding());
  LevelObjectWeak firstHero;
  {
    const auto level = support::readLevel();
    ASSERT_FALSE(level.killers.empty());
    // The spikes the hero can aim at.
    LevelObjectPtr spikes;
    for (const auto& k : level.killers)
      if (AutoPlayer::inCone(level, AutoPlayer::angleTo(*level.hero, k->x(), k->y()))) spikes = k;
    ASSERT_TRUE(spikes);
    firstHero = level.hero;
    player_->launch(AutoPlayer::angleTo(*level.hero, spikes->x(), spikes->y()));
  }
  ASSERT_TRUE(stepUntil([&] { return firstHero.lock()->isDead; }, 120)) << "spikes kill on touch";
  EXPECT_EQ(gameVars.runCount, 2);

  step(30);
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(levelBuilt(1)) << "the restart goes back to the run's first level";
  EXPECT_EQ(gameVars.generatedLevel, gameVars.levelOrder.front());
  EXPECT_TRUE(firstHero.expired()) << "the level was rebuilt with a new hero";
  EXPECT_TRUE(gameVars.runTimes.empty()) << "a fresh run";
  EXPECT_EQ(playerData.getScore("world1run4"), 0);
  // And the restarted run plays on.
  EXPECT_EQ(player_->playLevel(), AutoPlayer::Outcome::won) << joined(player_->trace);
}

// The test levels of the switching and firing blocks (levels 301 to 310,
// played as a run of their own): each is built by the gameplay scene, sits a second
// without input, and is then played by the player program for five seconds.
// Nothing may be swallowed, set off or wrecked by where it was placed, and
// nothing may log a failure. Whatever the player program achieves, the walk
// goes on: the run's order is pointed at the next level, which a win, or a
// death (the hero's, if it still lives) and the restart, then builds.
TEST_F(RunFromStart, TheBlockTestLevelsStandStillUntilPlayedAndPlayWithoutErrors) {
  ASSERT_TRUE(startLevels("2:1", {301, 302, 303, 304, 305}));
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_EQ(gameVars.levelOrder, (std::vector<int>{301, 302, 303, 304, 305}));
  for (int id = 301; id <= 310; ++id) {
    SCOPED_TRACE("level " + std::to_string(id));
    ASSERT_TRUE(levelShown(id));
    const size_t logged = engine::log::lines().size();
    step(60);
    for (const auto& o : gameVars.levelObjects) {
      if (!o || o->isPlayer) continue;
      EXPECT_TRUE(o->isWarp || !o->noWarp) << o->kind << " was swallowed by a warp";
      EXPECT_TRUE(o->isVisible()) << o->kind << " was hidden or wrecked";
      if (auto b = std::dynamic_pointer_cast<bomb::Block>(o)) {
        EXPECT_FALSE(b->exploded) << o->kind << " went off";
      }
      if (auto g = std::dynamic_pointer_cast<glass::Glass>(o)) {
        EXPECT_FALSE(g->smashed) << o->kind;
      }
    }
    auto view = support::readLevel();
    ASSERT_TRUE(view.hero);
    EXPECT_FALSE(view.hero->isDead);
    EXPECT_EQ(view.held, gameVars.levelObjects[1]) << "the hero stands on its start platform";

    // What comes next, whichever way this level ends.
    gameVars.levelOrder.assign(10, id < 310 ? id + 1 : 301);
    const auto outcome = playFor(5 * 60);
    expectNoneLogged(logged, {"rror", "issing", "not loaded", "nknown", "lacks"});
    std::printf("level %d: %s%s\n", id,
                outcome == AutoPlayer::Outcome::won ? "won" : outcome == AutoPlayer::Outcome::died ? "died" : "played",
                joined(player_->trace).c_str());
    player_->trace.clear();
    if (id == 310) break;
    if (outcome != AutoPlayer::Outcome::won) dieAndRestart();
  }
}

// The authored levels of stages 2 and 3, run after run: each is built by the
// gameplay scene and left a second without input. Nothing may be swallowed,
// set off or wrecked by where it was placed, the hero stands alive on its
// start platform, and nothing may log a failure. Then the walk moves on: the
// run's order names the next level, which the hero's death and the restart
// build.
void walkStage(int stage, const std::function<void(int)>& step,
               const std::function<bool(int)>& levelShown, const std::function<void()>& dieAndRestart) {
  std::vector<int> ids;
  for (int r = 1; r <= 11; ++r)
    for (int id : gameVars.worldRunData.at(stage).at(r).data) ids.push_back(id);
  ASSERT_EQ(ids.size(), 55u);
  for (size_t k = 0; k < ids.size(); ++k) {
    const int id = ids[k];
    SCOPED_TRACE("level " + std::to_string(id));
    ASSERT_TRUE(levelShown(id));
    const size_t logged = engine::log::lines().size();
    step(60);
    for (const auto& o : gameVars.levelObjects) {
      if (!o || o->isPlayer) continue;
      EXPECT_TRUE(o->isWarp || !o->noWarp || o->kind.rfind("camera", 0) == 0) << o->kind << " was swallowed";
      EXPECT_TRUE(o->isVisible()) << o->kind << " was hidden or wrecked";
      if (auto b = std::dynamic_pointer_cast<bomb::Block>(o)) {
        EXPECT_FALSE(b->exploded) << o->kind << " went off";
      }
      if (auto g = std::dynamic_pointer_cast<glass::Glass>(o)) {
        EXPECT_FALSE(g->smashed) << o->kind;
      }
    }
    auto view = support::readLevel();
    ASSERT_TRUE(view.hero);
    EXPECT_FALSE(view.hero->isDead);
    EXPECT_EQ(view.held, gameVars.levelObjects[1]) << "the hero stands on its start platform";
    for (size_t i = std::min(logged, engine::log::lines().size()); i < engine::log::lines().size(); ++i)
      for (const char* bad : {"rror", "issing", "not loaded", "nknown", "lacks", "refused"})
        EXPECT_EQ(engine::log::lines()[i].find(bad), std::string::npos) << "logged: " << engine::log::lines()[i];
    if (k + 1 == ids.size()) break;
    gameVars.levelOrder.assign(10, ids[k + 1]);
    dieAndRestart();
  }
}

TEST_F(RunFromStart, StageTwosLevelsStandStillUntilPlayed) {
  start("2:1");
  walkStage(2, [this](int n) { step(n); }, [this](int id) { return bool(levelShown(id)); },
            [this] { dieAndRestart(); });
}

TEST_F(RunFromStart, StageThreesLevelsStandStillUntilPlayed) {
  start("3:1");
  walkStage(3, [this](int n) { step(n); }, [this](int id) { return bool(levelShown(id)); },
            [this] { dieAndRestart(); });
}

// What the screen globals hold; a resize must leave every one of them.
std::vector<double> screenGlobals() {
  const auto& S = globals::SA;
  return {globals::W, globals::H, globals::C.x, globals::C.y, globals::TL.x, globals::TL.y, globals::BR.x,
          globals::BR.y, S.W, S.H, S.TL.x, S.TL.y, S.BR.x, S.BR.y, globals::T, globals::B};
}

// A left-button drag in window pixels through SDL's own events: the path a
// player's mouse takes, letter-box mapping included.
void mouseDrag(float x0, float y0, float x1, float y1, const std::function<void(int)>& step) {
  const Uint32 window = SDL_GetWindowID(engine::display::sdlWindow());
  auto button = [&](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(x);
    e.button.y = int(y);
    engine::input::injectSdlEvent(e);
  };
  button(SDL_MOUSEBUTTONDOWN, x0, y0);
  step(1);
  for (int i = 1; i <= 5; ++i) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = int(x0 + (x1 - x0) * i / 5);
    e.motion.y = int(y0 + (y1 - y0) * i / 5);
    engine::input::injectSdlEvent(e);
    step(1);
  }
  button(SDL_MOUSEBUTTONUP, x1, y1);
  step(1);
}

TEST_F(RunFromStart, AnyWindowShapeShowsTheSameLayoutCentredAndTakesInputEverywhere) {
  start("1:1", "--offscreen");
  if (!engine::display::hasGL()) GTEST_SKIP() << "no GL context could be made (offscreen Mesa missing?)";
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_TRUE(player_->waitUntilHolding());
  const auto layout = screenGlobals();
  // The content the 16:9 window was launched with, which every shape after
  // it keeps, and its picture (the launched window in content pixels).
  const auto launched = engine::screen::current();
  ASSERT_EQ(launched.contentWidth, 854);
  ASSERT_EQ(launched.contentHeight, 480);
  const int cw = launched.contentWidth, ch = launched.contentHeight;
  const float pw = launched.pictureWidth, ph = launched.pictureHeight;
  EXPECT_NEAR(pw, cw, 1);
  EXPECT_NEAR(ph, ch, 1);

  struct Shape {
    int w, h;
  };
  for (Shape s : {Shape{1200, 600}, Shape{600, 1200}, Shape{1280, 1024}, Shape{640, 960}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    SDL_SetWindowSize(engine::display::sdlWindow(), s.w, s.h);
    engine::display::handleResize();
    step(2);
    const auto& m = engine::screen::current();
    ASSERT_EQ(m.pixelWidth, s.w);
    EXPECT_EQ(m.contentWidth, cw);
    EXPECT_EQ(m.contentHeight, ch);
    EXPECT_EQ(screenGlobals(), layout);

    // The picture, fitted and centred; plain bars around it.
    const auto pic = engine::screen::picturePixels(m);
    const float scale = std::min(float(s.w) / pw, float(s.h) / ph);
    EXPECT_NEAR(pic.w, pw * scale, 1);
    EXPECT_NEAR(pic.h, ph * scale, 1);
    EXPECT_NEAR(pic.x, (s.w - pic.w) / 2.0, 1);
    EXPECT_NEAR(pic.y, (s.h - pic.h) / 2.0, 1);
    const auto shot = engine::display::screenPixels();
    ASSERT_EQ(shot.width, s.w);
    long barLit = 0, pictureLit = 0, pictureAll = 0;
    for (int y = 0; y < shot.height; y += 4)
      for (int x = 0; x < shot.width; x += 4) {
        const auto p = shot.at(x, y);
        const bool lit = p[0] > 0 || p[1] > 0 || p[2] > 0;
        const bool inside = x >= pic.x && x < pic.x + pic.w && y >= pic.y && y < pic.y + pic.h;
        if (inside) {
          ++pictureAll;
          pictureLit += lit;
        } else {
          barLit += lit;
        }
      }
    EXPECT_EQ(barLit, 0) << "nothing of the level spills onto the bars";
    EXPECT_GT(pictureLit, pictureAll / 2) << "the level fills the picture";
  }
  if (const char* dir = std::getenv("TUMBIT_SCREENSHOT_DIR")) {
    SDL_SetWindowSize(engine::display::sdlWindow(), 1200, 600);
    engine::display::handleResize();
    engine::display::saveScreen(std::string(dir) + "/level_wide_window.png");
  }

  // A drag that starts in the right half of a wide window, past the
  // content's width in window pixels, launches the hero.
  SDL_SetWindowSize(engine::display::sdlWindow(), 1200, 600);
  engine::display::handleResize();
  step(1);
  const auto pic = engine::screen::picturePixels(engine::screen::current());
  const float x0 = float(pic.x + pic.w * 0.875), y0 = 300, pull = 90 * float(pic.h) / ph;
  ASSERT_GT(x0, cw);
  const auto level = support::readLevel();
  ASSERT_TRUE(level.hero && level.held);
  const auto target = player_->chooseTarget(level);
  ASSERT_TRUE(target);
  const double a = AutoPlayer::angleTo(*level.hero, target->x(), target->y()) * M_PI / 180;
  mouseDrag(x0, y0, x0 + float(std::cos(a)) * pull, y0 + float(std::sin(a)) * pull, [this](int n) { step(n); });
  EXPECT_TRUE(stepUntil([&] { return level.hero->grabbedObject.lock() != level.held; }, 30))
      << "the hero left what it held";
}

TEST_F(RunFromStart, UnderThePadsPauseNoDragOrButtonLaunchesTheHero) {
  start("1:1");
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_TRUE(player_->waitUntilHolding());
  engine::input::InputDevice pad;
  pad.displayName = "Test Pad";
  pad.type = engine::input::DeviceType::gamepad;
  const std::string descriptor = engine::input::deliverDevice(engine::input::DevicePhase::added, pad).descriptor;
  step(1);
  auto press = [&](const std::string& button) {
    engine::input::injectKey(button, engine::KeyPhase::down, descriptor);
    step(1);
    engine::input::injectKey(button, engine::KeyPhase::up, descriptor);
    step(1);
  };

  const auto level = support::readLevel();
  ASSERT_TRUE(level.hero && level.held);
  const auto target = player_->chooseTarget(level);
  ASSERT_TRUE(target);
  const double angle = AutoPlayer::angleTo(*level.hero, target->x(), target->y());
  press("button10");  // start
  ASSERT_TRUE(gameLogic.isPaused);
  ASSERT_TRUE(pauseScreen::instance());
  const Point before{level.hero->x(), level.hero->y()};

  player_->launch(angle);
  press("button1");
  step(30);
  EXPECT_EQ(level.hero->grabbedObject.lock(), level.held) << "still held in the frozen world";
  EXPECT_NEAR(level.hero->x(), before.x, 0.01);
  EXPECT_NEAR(level.hero->y(), before.y, 0.01);
  EXPECT_FALSE(gameVars.aiming);

  press("button10");  // and on again: the same drag launches
  ASSERT_FALSE(gameLogic.isPaused);
  step(10);
  player_->launch(angle);
  EXPECT_TRUE(stepUntil([&] { return level.hero->grabbedObject.lock() != level.held; }, 30));
}

// The test levels of the big shapes and the timed hazards (levels 331 to
// 335, played as a run of their own): each is built by the gameplay scene and played by the
// player program for five seconds, with nothing logged that reports a
// failure (a shape file that is missing or malformed included). Whatever the
// player program achieves, the walk goes on to the next level, which a win,
// or a death and the restart, then builds.
TEST_F(RunFromStart, TheHazardTestLevelsPlayWithoutErrors) {
  ASSERT_TRUE(startLevels("2:5", {331, 332, 333, 334, 335}));
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_EQ(gameVars.levelOrder, (std::vector<int>{331, 332, 333, 334, 335}));
  for (int id = 331; id <= 335; ++id) {
    SCOPED_TRACE("level " + std::to_string(id));
    ASSERT_TRUE(levelShown(id));
    const size_t logged = engine::log::lines().size();
    gameVars.levelOrder.assign(10, id < 335 ? id + 1 : 331);
    const auto outcome = playFor(5 * 60);
    expectNoneLogged(logged, {"rror", "not found", "skipped", "no kill zones", "WRONG ORDER", "nknown"});
    player_->trace.clear();
    if (id == 335) break;
    if (outcome != AutoPlayer::Outcome::won) dieAndRestart();
  }
}

}  // namespace
