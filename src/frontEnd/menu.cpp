/*
 * Puts up the title screen over a self-playing level and takes it down again. The scene object at
 * the end owns the Title: its create and show build one, its hide and destroy tear it down.
 * Building loads settings, music and colour scheme first, then adds the objects from back to
 * front, and last connects touch, controller and back key to them. From then on control arrives
 * through callbacks: a tap wipes to the next scene, a button opens an overlay or a scene.
 * Callbacks that need the title hold it weakly and test destroyed_ before touching it.
 */
#include "frontEnd/menu.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/display_object.h"
#include "engine/platform/system.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "frontEnd/playCredits.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/settings.h"
#include "frontEnd/stats.h"
#include "playServices/gameLogic.h"
#include "playCore/runFlow.h"

namespace menu {
namespace {

namespace display = engine::display;
namespace scenes = engine::scenes;

// Weak, so remembering the title for current() does not keep it alive after the scene lets go.
std::weak_ptr<Title> g_current;

void quit() { engine::platform::requestQuit(); }

}  // namespace

// ---- the background ----------------------------------------------------------------------------

void Background::navigationSelect() {
  // Alpha and the blink are independent: the timer toggles visibility only, so the prompt goes on
  // blinking at whichever strength the selection gives it.
  if (auto p = prompt.lock()) p->setAlpha(1);
}

void Background::navigationDeselect() {
  if (auto p = prompt.lock()) p->setAlpha(kPromptFaded);
}

// ---- building ----------------------------------------------------------------------------------

TitlePtr create() {
  auto t = std::make_shared<Title>();
  t->name = "title";
  g_current = t;
  t->build();
  return t;
}

void Title::build() {
  // shared_from_this works only once a shared_ptr owns the object, which is why building is a
  // separate step after make_shared and not done in a constructor.
  auto self = std::static_pointer_cast<Title>(shared_from_this());
  std::weak_ptr<Title> weak = self;
  auto& settings = playerData.settings;

  // 1.
  scenes::removeHidden();
  gamepad::resetButtonMaps();
  pad = gamepad::create();
  // 2.
  gameVars.activeRun = int(settings.number("selectedRun", 1));
  gameVars.activeWorld = int(settings.number("activeWorld", 1));
  // 3. A missing count counts as 1, so the first visit stores 2.
  const double timesPlayed = settings.getNumber("timesPlayed").value_or(1) + 1;
  settings.set("timesPlayed", timesPlayed);
  settings.save();
  // 4. (the analytics unit checks analyticsOn itself; checked here too, as
  // the title reads it)
  if (globals::gameSettings.analyticsOn) {
    const pellwick_analytics::Params params = {{"version", globals::game.version}, {"timesPlayed", timesPlayed}};
    pellwick_analytics::logEvent("LaunchedGame", params);
    pellwick_analytics::logEvent("TimesPlayed", params, timesPlayed);
  }
  // 5. and 6.
  sounds::startMenuMusic();
  sounds::changeMenuTrack(1);
  // Has to come before the objects below are made, because the background and the prompt read
  // their colours from the scheme once, as they are built.
  if (auto scheme = settings.getText("scheme")) colorSchemes::setScheme(*scheme);

  // 7. The tap target, at the back.
  background = std::make_shared<Background>();
  background->name = "titleBackground";
  insert(background);
  // Centred on the screen and as large as it. The group goes in before the backdrop, so the
  // buttons added later lie above this tap target.
  background->rect =
      display::newRect(background, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  background->rect->setFillColor(colorSchemes::color("bgLayer01"));

  // 8. A replayed win reaches the end point like a real one; here it ends nothing.
  gameLogic.endOfLevel = nullptr;

  // 9.
  backdrop = menuLevels::create();
  insert(backdrop);

  // 10. and 11.
  logo = shapeGenerator::create(kLogoFile, {}, true, false);
  logo->setPosition(float(globals::C.x) - kLogoLeft, float(globals::C.y));
  backdrop->addToGUI(logo);
  figure = tumbitClone::create(false);
  // The figure is placed from the logo, so moving the logo carries it along. With a screen centre
  // of (240, 160) the logo stands at (225, 160) and the figure at (259, 136).
  figure->setPosition(logo->x() + kFigureRight, logo->y() - kFigureUp);
  backdrop->addToGUI(figure);
  figure->setAnimation("stand");
  figure->play();

  // 12.
  buildButtons();

  // 13. and 14.
  const std::string text = globals::Platform.hasController ? kControllerText : languages::get(kTapText);
  prompt = display::newText(backdrop->getGroup(), text, float(globals::C.x), float(globals::C.y) + kPromptBelow,
                            display::Font(languages::font.bold), kPromptSize);
  prompt->name = "titlePrompt";
  prompt->setFillColor(colorSchemes::color("logo"));
  background->prompt = prompt;
  {
    std::weak_ptr<display::Text> weakPrompt = prompt;
    // Repeats until cancelled; one full on and off cycle takes two ticks, 200 ms. The prompt is
    // named as the timer's owner so that destroy can cancel by it, and the weak capture keeps the
    // timer from prolonging the prompt's life.
    engine::timers::performWithDelay(
        kBlinkMs,
        [weakPrompt] {
          if (auto p = weakPrompt.lock()) p->setVisible(!p->isVisible());
        },
        {.iterations = 0, .owner = weakPrompt});
  }

  // 15.
  if (globals::gameSettings.freemium && settings.getBool("completedTutorial").value_or(false)) {
    creditsStrip = playCredits::create();
    // The factory may return nothing, and then gameVars.playCreditsUI stays as it was.
    if (creditsStrip) {
      backdrop->addToGUI(creditsStrip);
      gameVars.playCreditsUI = creditsStrip;
    }
  }

  // 16.
  background->addTouchListener([weak](engine::TouchEvent& e) {
    auto t = weak.lock();
    return t && !t->destroyed_ ? t->onTouch(e) : false;
  });

  // 17. and 18.
  if (pad) pad->setNavigation(navigationMap(), 1);
  globals::backButtonFunction = quit;
}

// Positions are centres, so half a button is added to the inset from the safe area's corner. With
// a margin of 10, a gap of 5 and a button size of 40, the first centre lies 15 + 20 = 35 in from
// the edge and the next one 45 further. The left pair is counted from the left edge and the right
// pair from the right edge, so the two stay in their corners at any screen width.
void Title::buildButtons() {
  std::weak_ptr<Title> weak = std::static_pointer_cast<Title>(shared_from_this());
  const float inset = float(gameVars.buttonMargin + gameVars.buttonGap);
  const float half = menuButtons::kSize / 2;
  const float step = menuButtons::kSize + float(gameVars.buttonGap);
  const float y = float(globals::SA.TL.y) + inset + half;
  const float left = float(globals::SA.TL.x) + inset + half;
  const float right = float(globals::SA.TR.x) - inset - half;

  settingsButton = menuButtons::create({.sprite = "buttonSettings", .gameColor = true, .fnc = [weak] {
                                          if (auto t = weak.lock(); t && !t->destroyed_) t->openOverlay(false);
                                        }});
  networkButton = menuButtons::create(
      {.sprite = globals::Platform.android ? "buttonPlayServices" : "buttonGameCenter", .gameColor = true, .fnc = [] {
         // On Android a player who is not logged in gets the login first and must press again for
         // the leaderboard; elsewhere the leaderboard is requested at once. World and run are read
         // at the press, not when the button is built, and count as 1 when unset.
         if (!globals::Platform.android || gc::loggedIntoGC)
           gc::openLeaderboard(helperFunctions::zeroBasedNumber(gameVars.activeWorld.value_or(1)) +
                               helperFunctions::zeroBasedNumber(gameVars.activeRun.value_or(1)));
         else
           gc::init();
       }});
  creditsButton = menuButtons::create({.sprite = "buttonPellwick", .gameColor = true, .fnc = [weak] {
                                         auto t = weak.lock();
                                         if (!t || t->destroyed_) return;
                                         // Unlike the start, which only switches the music to
                                         // track 2, this way out stops it.
                                         sounds::stopMenuMusic();
                                         runFlow::enterScene(kCreditsScene, {{"share", true}});
                                       }});
  statsButton = menuButtons::create({.sprite = "buttonStats", .gameColor = true, .fnc = [weak] {
                                       if (auto t = weak.lock(); t && !t->destroyed_) t->openOverlay(true);
                                     }});
  backdrop->addToGUI(settingsButton);
  backdrop->addToGUI(networkButton);
  backdrop->addToGUI(creditsButton);
  backdrop->addToGUI(statsButton);
  settingsButton->setPosition(left, y);
  networkButton->setPosition(left + step, y);
  // Where there is no game network (a desktop, a TV, the trade-show
  // edition) the button could do nothing: it is not shown, and the
  // controller passes over it.
  if (!gc::hasNetwork()) {
    networkButton->setVisible(false);
    networkButton->disabled = true;
  }
  creditsButton->setPosition(right, y);
  statsButton->setPosition(right - step, y);
}

// ---- touch, start and overlays -------------------------------------------------------------------

bool Title::onTouch(engine::TouchEvent& e) {
  if (e.phase == engine::TouchPhase::began) {
    menuSounds::playPlain("clickDown");
  } else if (e.phase == engine::TouchPhase::ended && !started_) {
    start();
    menuSounds::playPlain("clickUp");
  }
  return true;
}

void Title::start() {
  // start is public and can be called without a touch, so it keeps its own guard against a second
  // wipe.
  if (started_ || destroyed_) return;
  started_ = true;
  sounds::play("transition0" + std::to_string(engine::random::intRange(1, 3)));
  // The scene changes only when the wipe reports back. That callback captures nothing from the
  // title, so it does not depend on the title still being alive.
  composerTransition::leaveScene({.group = backdrop->getGroup(),
                                  .direction = composerTransition::kFromRight,
                                  .onLeave = [] {
                                    runFlow::enterScene(runFlow::kMenuScene);
                                    sounds::changeMenuTrack(2);
                                  }});
}

void Title::openOverlay(bool stats) {
  std::weak_ptr<Title> weak = std::static_pointer_cast<Title>(shared_from_this());
  // The overlay may close after the title has gone; then there is no navigation to restore.
  auto onClose = [weak] {
    if (auto t = weak.lock(); t && !t->destroyed_) t->restoreNavigation();
  };
  std::shared_ptr<settings::Overlay> overlay;
  if (stats)
    overlay = stats::open(onClose);
  else
    overlay = settings::open(onClose);
  if (!overlay) return;  // one is open already
  // The wipe's group is made only after an overlay was obtained, so a refused request leaves
  // nothing behind in the backdrop.
  auto cover = display::newGroup(backdrop->getGroup());
  // The local shared pointer ends with this function. The wipe therefore shows the overlay only if
  // something else still holds it by then.
  std::weak_ptr<settings::Overlay> o = overlay;
  composerTransition::leaveScene({.group = cover,
                                  .direction = composerTransition::kFromTop,
                                  .autoClear = true,
                                  .onLeave = [o] {
                                    if (auto ov = o.lock()) ov->show();
                                  }});
}

// ---- navigation ------------------------------------------------------------------------------

std::vector<gamepad::NavigationEntry> Title::navigationMap() const {
  // After the entry itself come its neighbours up, right, down and left. The buttons form a ring
  // in screen order, settings, network, statistics, credits: right from credits leads to settings,
  // and left from settings to credits. Down from any button reaches the background, and up from
  // the background reaches settings.
  engine::NodePtr bg = background, s = settingsButton, n = networkButton, st = statsButton, c = creditsButton;
  return {
      {bg, s, nullptr, nullptr, nullptr},
      {s, nullptr, n, bg, c},
      {n, nullptr, st, bg, s},
      {st, nullptr, c, bg, n},
      {c, nullptr, s, bg, st},
  };
}

void Title::restoreNavigation() {
  gamepad::resetButtonMaps();
  // The old instance is destroyed before its replacement is made, so the title never holds two at
  // once.
  if (pad) pad->destroy();
  pad = gamepad::create();
  pad->setNavigation(navigationMap(), 1);
  globals::backButtonFunction = quit;
}

// ---- teardown ----------------------------------------------------------------------------------

void Title::destroy() {
  if (destroyed_) return;
  // Set before anything is taken apart, so a callback that fires during the teardown already finds
  // the title dead, and a second call returns at once.
  destroyed_ = true;
  if (auto strip = gameVars.playCreditsUI.lock()) strip->removeSelf();
  gameVars.playCreditsUI.reset();
  creditsStrip.reset();
  if (pad) pad->destroy();
  pad.reset();
  // Must run while prompt is still set, because the blink timer is looked up by its owner.
  engine::timers::cancelAllOf(prompt);
  if (backdrop) backdrop->destroy();
  // The loop goes over the addresses of the members, so reset empties the title's own pointers and
  // not copies of them.
  for (auto* b : {&settingsButton, &networkButton, &creditsButton, &statsButton}) {
    if (*b) (*b)->destroy();
    b->reset();
  }
  if (prompt) prompt->removeSelf();
  prompt.reset();
  if (logo) logo->destroy();
  logo.reset();
  figure.reset();
  backdrop.reset();
  globals::backButtonFunction = nullptr;
  removeSelf();
}

TitlePtr current() {
  // A destroyed title can still be held by someone, so being alive is not enough to count as
  // current.
  auto t = g_current.lock();
  return t && !t->isDestroyed() ? t : nullptr;
}

// ---- the scene ---------------------------------------------------------------------------------

namespace {

// Keeps at most one title. After create, show finds it alive and builds nothing; it builds only
// when an earlier hide has removed it. hide does not look at the phase: the first event tears the
// title down and a further one finds the pointer empty, as does destroy when it follows a hide.
struct Scene : scenes::Scene {
  TitlePtr title;

  void create(scenes::SceneEvent& e) override {
    title = menu::create();
    e.view->insert(title);
  }
  // A title left hidden (nothing removed it) comes back with a fresh build.
  void show(scenes::SceneEvent& e) override {
    if (e.phase == scenes::Phase::will && (!title || title->isDestroyed())) {
      title = menu::create();
      e.view->insert(title);
    }
  }
  void hide(scenes::SceneEvent&) override {
    if (title) title->destroy();
    title.reset();
  }
  void destroy(scenes::SceneEvent&) override {
    if (title) title->destroy();
    title.reset();
  }
};

}  // namespace

void defineScene() { scenes::define<Scene>(kSceneName); }

}  // namespace menu
