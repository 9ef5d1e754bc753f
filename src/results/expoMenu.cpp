/*
 * Shows three difficulty boards and turns a finished touch on one of them into a run. build()
 * first settles shared state (scenes, controller, settings, music, colours) and then places the
 * drawing parts, because colours are read once, as the parts are made. A board passes its choice
 * on through gameVars, then gameLogic.initRun, then the scene change, in that order. The scene
 * wrapper owns the menu and replaces it after a hide, while g_current merely watches it.
 */
#include "results/expoMenu.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/platform/system.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "frontEnd/video.h"
#include "frontEnd/worldMenu.h"
#include "playServices/gameLogic.h"
#include "results/expoLeaderboard.h"

namespace expoButton {

namespace display = engine::display;

// The visible parts go into an inner box, so a press can shift the box while the button keeps the
// position the menu gave it.
ExpoButtonPtr create(const Options& options) {
  auto b = std::make_shared<ExpoButton>();
  b->name = "expoButton" + std::to_string(options.num);
  b->options = options;
  b->box = display::newGroup(b);
  b->rect = display::newRect(b->box, 0, 0, kWidth, kHeight);
  b->rect->setFillColor(colorSchemes::color("bgLayer02"));
  b->rect->setStrokeColor(colorSchemes::color("button"));
  b->rect->setStrokeWidth(kOutline);
  b->label = display::newText(b->box, languages::get(options.label), 0, -kLabelUp,
                              display::Font(languages::font.bold), kLabelSize);
  b->label->setFillColor(colorSchemes::color("button"));
  // A board without a stored best time shows the dashes of kNoTime.
  b->time = display::newText(b->box, options.time.value_or(kNoTime), 0, kTimeDown,
                             display::Font(languages::font.bold), kTimeSize);
  b->time->setFillColor(colorSchemes::color("button"));
  // The listener is kept by the button itself, so a strong pointer in it would form a cycle and
  // the button would not be freed.
  std::weak_ptr<ExpoButton> weak = b;
  // No focus is taken: a touch that began beside the box and ends on it
  // starts the run too.
  b->addTouchListener([weak](engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    if (e.phase == engine::TouchPhase::began) {
      self->box->setY(kSink);
    } else if (e.phase == engine::TouchPhase::ended) {
      // Zero is relative to the button, so the box returns to its rest place wherever the button
      // stands. It is put back before startRun(), which may change the scene.
      self->box->setY(0);
      self->startRun();
    }
    return true;
  });
  return b;
}

// Publishes the choice first, prepares the levels next and changes the scene last, so that the
// entered scene finds the run ready.
void ExpoButton::startRun() {
  const int stage = options.world, run = options.run;
  // 1.
  sounds::activeExpo = options.num;
  playerData.settings.set("selectedRun", run);
  gameVars.activeWorld = stage;
  gameVars.activeRun = run;
  // 2.
  WorldRun record = gameVars.worldRunData[stage][run];
  if (options.num == 1) record.data.assign(std::begin(expoMenu::kEasyLevels), std::end(expoMenu::kEasyLevels));
  const std::string color = record.color.empty() ? worldMenu::kDefaultColor : record.color;
  // 3.
  gameVars.runNumber = "w" + std::to_string(stage) + "r" + std::to_string(run);
  // What the previous attempt left in these two is dropped before initRun sets up the new one.
  gameVars.flippage.clear();
  gameVars.cachedOrder.clear();
  colorSchemes::setScheme(color);
  // 4.
  auto initRun = gameLogic.initRun;
  // Of the three boards only Easy (stage 1, run 1) matches; Medium (1, 7) and Hard (1, 9) go
  // straight to gameplay.
  const bool clipRun = stage == 1 && (run == 1 || run == 3);
  if (clipRun && !globals::Platform.simulator) {
    if (initRun) initRun(record.data, true, true);
    engine::scenes::gotoScene(instructionVideos::kSceneName,
                              {{"aimInstructions", run == 1}, {"tapInstructions", run == 3}});
  } else {
    if (initRun) initRun(record.data, false, false);
    engine::scenes::gotoScene("gameplay");
  }
}

}  // namespace expoButton

namespace expoMenu {
namespace {

namespace display = engine::display;
namespace scenes = engine::scenes;

// Weak, so that remembering the menu does not keep it alive after its scene lets go.
std::weak_ptr<ExpoMenu> g_current;

void quit() { engine::platform::requestQuit(); }

}  // namespace

// With nothing stored, the first call saves 2. The event carries the new number, not the one read.
void countLaunch() {
  auto& settings = playerData.settings;
  const double timesPlayed = settings.getNumber("timesPlayed").value_or(1) + 1;
  settings.set("timesPlayed", timesPlayed);
  settings.save();
  if (globals::gameSettings.analyticsOn)
    pellwick_analytics::logEvent("LaunchedGame", {{"version", globals::game.version}, {"timesPlayed", timesPlayed}});
}

// Building is a separate step after make_shared because build() calls shared_from_this(), which
// needs an owning pointer to exist already.
ExpoMenuPtr create() {
  auto m = std::make_shared<ExpoMenu>();
  m->name = "expoMenu";
  g_current = m;
  m->build();
  return m;
}

void ExpoMenu::build() {
  auto& settings = playerData.settings;
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  // 1.
  scenes::removeHidden();
  gamepad::resetButtonMaps();
  pad = gamepad::create();
  // 2. to 5.
  gameVars.activeRun = int(settings.number("selectedRun", 1));
  gameVars.activeWorld = int(settings.number("activeWorld", 1));
  countLaunch();
  sounds::startMenuMusic();
  sounds::changeMenuTrack(2);
  // Must come before the first colorSchemes::color() call below, or the parts would be made in the
  // former scheme's colours.
  if (auto scheme = settings.getText("scheme")) colorSchemes::setScheme(*scheme);
  // 6. A replayed win reaches the end point like a real one; here it ends nothing.
  background = display::newRect(std::static_pointer_cast<engine::Group>(shared_from_this()), cx, cy, float(globals::W), float(globals::H));
  background->setFillColor(colorSchemes::color("bgLayer01"));
  gameLogic.endOfLevel = nullptr;
  backdrop = menuLevels::create();
  insert(backdrop);
  // 7.
  logo = shapeGenerator::create(kLogoFile, {}, true, false);
  logo->setPosition(cx - kLogoLeft, cy - kLogoUp);
  backdrop->addToGUI(logo);
  figure = tumbitClone::create(false);
  // Measured from the logo, so the two move together: the logo is 20 above the centre and the
  // figure 24 above that, 44 in all.
  figure->setPosition(cx + kFigureRight, logo->y() - kFigureUp);
  backdrop->addToGUI(figure);
  figure->setAnimation("stand");
  figure->play();
  // 8.
  for (int n = 1; n <= 3; ++n) {
    const Board& b = kBoards[n - 1];
    expoButton::Options o{.label = b.label, .world = b.world, .run = b.run, .num = n};
    // The key is "expo1" to "expo3", by board and not by run. A missing key leaves the time empty.
    if (auto best = settings.getNumber("expo" + std::to_string(n))) o.time = helperFunctions::formatTime(*best);
    auto button = expoButton::create(o);
    button->setPosition(cx + float(n - 2) * kBoardGap, cy + kBoardsBelow);
    backdrop->addToGUI(button);
    boards.push_back(button);
  }
  // 9.
  notice = display::newText(backdrop->getGroup(), languages::get(kNotice), cx, cy + kNoticeBelow,
                            display::Font(languages::font.boldNumber), kNoticeSize);
  notice->name = "expoNotice";
  notice->setFillColor(colorSchemes::color("button"));
  notice->setAlpha(kNoticeAlpha);
  // 10.
  globals::backButtonFunction = quit;
}

// May be called more than once: the flag lets the first call through alone, as hide and destroy of
// the scene can both lead here. The figure, boards and notice are merely released, since they were
// put into the backdrop, which is destroyed before them.
void ExpoMenu::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (pad) pad->destroy();
  pad.reset();
  if (backdrop) backdrop->destroy();
  backdrop.reset();
  if (logo) logo->destroy();
  logo.reset();
  figure.reset();
  boards.clear();
  notice.reset();
  // The key's handler is global and would otherwise still quit the program from the next screen.
  globals::backButtonFunction = nullptr;
  removeSelf();
}

// A menu can be destroyed while something still holds it, so a successful lock is not enough.
ExpoMenuPtr current() {
  auto m = g_current.lock();
  return m && !m->isDestroyed() ? m : nullptr;
}

namespace {

// Both trade-show screens are rebuilt on every entry; one left hidden
// (nothing removed it) comes back with a fresh build.
template <class Screen, class Make>
struct RebuiltScene : scenes::Scene {
  std::shared_ptr<Screen> screen;
  Make make;
  void build(scenes::SceneEvent& e) {
    screen = make();
    e.view->insert(screen);
  }
  void create(scenes::SceneEvent& e) override { build(e); }
  void show(scenes::SceneEvent& e) override {
    // On first entry create() has just built the screen, so nothing happens here. After a hide the
    // pointer is empty and a new screen is made.
    if (e.phase == scenes::Phase::will && (!screen || screen->isDestroyed())) build(e);
  }
  void hide(scenes::SceneEvent&) override { drop(); }
  void destroy(scenes::SceneEvent&) override { drop(); }
  // Resetting the pointer makes a second call harmless, as when destroy follows hide.
  void drop() {
    if (screen) screen->destroy();
    screen.reset();
  }
};

// A factory as a type, so the scene template can hold one by default construction.
struct MakeMenu {
  ExpoMenuPtr operator()() const { return expoMenu::create(); }
};
struct MakeLeaderboard {
  expoLeaderboard::LeaderboardPtr operator()() const { return expoLeaderboard::create(); }
};

}  // namespace

void defineScenes() {
  scenes::define<RebuiltScene<ExpoMenu, MakeMenu>>(kSceneName);
  scenes::define<RebuiltScene<expoLeaderboard::Leaderboard, MakeLeaderboard>>(expoLeaderboard::kSceneName);
}

}  // namespace expoMenu
