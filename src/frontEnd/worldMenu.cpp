/*
 * Builds the run-selection screen of one stage and carries it from its creation through the
 * celebration of the last run to the start of the next one. The scene at the end makes a screen
 * through create(), whose build() loads the progress, lays out buttons, tiles and strip, selects a
 * run, wires the touches and schedules the celebration. Taps go through selectRun(), which
 * refreshes the strip, and startSelectedRun(), which wipes the screen and ends in beginRun(). The
 * pieces share `progress`, and the settings and gameVars carry the choice to other screens. Since
 * the teardown clears global hooks, an old screen has to be destroyed before a new one is built.
 */
#include "frontEnd/worldMenu.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/startup.h"
#include "frontEnd/getCredits.h"
#include "frontEnd/settings.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/playCredits.h"
#include "frontEnd/unlocked.h"
#include "frontEnd/video.h"
#include "frontEnd/videoIndex.h"
#include "playServices/gameLogic.h"

namespace worldMenu {

namespace display = engine::display;
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using runProgress::kBonusRun;
using runProgress::kHardcoreRun;
using uiParts::tintUI;

namespace {

// The hop and the drop take 150 + 400 = 550 ms together. The 13 blinks end at 13 * 30 = 390 ms,
// and the lock is hidden at 450 ms, while it is still falling.
constexpr double kLockUpMs = 150, kLockDownMs = 400, kLockBlinkMs = 30, kLockGoneMs = 450;
constexpr int kLockBlinks = 13;
// An even number of toggles leaves a node as it was found: 14 here, 10 for the selection, 16 for
// the tutorial and 12 for the pickup. An odd count would leave visible nodes hidden.
constexpr double kStageBlinkAfterMs = 400, kStageBlinkMs = 60;
constexpr int kStageBlinks = 14;
constexpr double kSelectionBlinkMs = 50;
constexpr int kSelectionBlinks = 10;
constexpr double kTutorialBlinkMs = 50;
constexpr int kTutorialBlinks = 16;
constexpr double kSweepAfterMs = 300, kVeilAfterMs = 300, kMusicFlashAfterMs = 300;
// How far a piece sinks under the finger; pressTouch() adds it on the press and takes the same
// amount off on the release.
constexpr float kPlaySink = 5, kTileSink = 3;
// Both are added to the cue time after the bonus banner, so the lock shows first and springs open
// one second later.
constexpr double kBonusLockAfterMs = 1000, kBonusUnlockAfterMs = 2000;
constexpr int kPickupBlinks = 12;

// Held weakly, so this global does not keep a screen alive; current() answers null once the screen
// is gone.
std::weak_ptr<WorldMenu> g_current;

std::string runKeyOf(int stage, int run) { return runProgress::runKey(stage, run); }

// The lock's hop and drop: up 8 px, down to 60 px below where it started,
// blinking, then gone.
void hopAndDrop(const std::shared_ptr<void>& owner, const std::vector<display::SpritePtr>& sprites, float fromY) {
  // Every sprite is sent to the same heights, worked out from fromY and not from its own y.
  // Sprites that start a few pixels apart therefore meet on the way up.
  for (const auto& sprite : sprites) {
    if (!sprite) continue;
    // The tween callback holds the sprite weakly, so a sprite removed in mid-hop simply gets no
    // drop.
    std::weak_ptr<display::Sprite> weak = sprite;
    const float drop = fromY + kLockFall;
    tweens::to(sprite, {{engine::Prop::y, fromY - kLockRise}},
               {.time = kLockUpMs, .easing = tweens::Ease::outQuad, .onComplete = [weak, drop] {
                  // The drop is started by the end of the hop, because both tweens drive y and
                  // would fight if they ran together.
                  if (auto s = weak.lock())
                    tweens::to(s, {{engine::Prop::y, drop}}, {.time = kLockDownMs, .easing = tweens::Ease::inQuad});
                }});
  }
  std::vector<std::weak_ptr<display::Sprite>> weak(sprites.begin(), sprites.end());
  // Each sprite flips its own visibility, so one that starts hidden shows while the visible ones
  // are off.
  timers::performWithDelay(owner, kLockBlinkMs, [weak] {
    for (const auto& w : weak)
      if (auto s = w.lock()) s->setVisible(!s->isVisible());
  }, kLockBlinks);
  // The blinks are an odd number and would leave a hidden sprite showing. This last step hides
  // them all, whatever state the toggles ended in.
  timers::performWithDelay(owner, kLockGoneMs, [weak] {
    for (const auto& w : weak)
      if (auto s = w.lock()) s->setVisible(false);
  });
}

// Toggles the visibility of the nodes n times at `ms`.
void blink(const std::shared_ptr<void>& owner, std::vector<engine::NodePtr> nodes, double ms, int n,
           std::function<void(int)> onTick = {}) {
  // A null node becomes an empty weak pointer and is passed over at each tick, as is a node freed
  // before the blinking ends.
  std::vector<engine::NodeWeak> weak(nodes.begin(), nodes.end());
  // The count lives on the heap so that copies of the callback share one number rather than each
  // counting for itself.
  auto count = std::make_shared<int>(0);
  timers::performWithDelay(owner, ms, [weak, count, onTick] {
    ++*count;
    for (const auto& w : weak)
      if (auto s = w.lock()) s->setVisible(!s->isVisible());
    // The callback gets the tick number from 1 up to n, after the toggle, so a caller can
    // recognise the last tick and put things right there.
    if (onTick) onTick(*count);
  }, n);
}

// The press of the bonus or the hardcore tile: an armed tile squats the
// creature and jumps.
void tilePressed(int timesClicked) {
  // The hook is tested before the call because destroy() sets it to null.
  if (timesClicked > 0)
    if (auto f = runStrip::squatTumbit) f();
  menuSounds::play("clickDown");
  if (timesClicked != 0) menuSounds::playJump();
}

// The order of the names gives the frame numbers used with setFrame(): 1 is the closed lock, 2 the
// open one.
display::SpritePtr lockSprite(const engine::GroupPtr& parent) { return uiParts::uiSprite(parent, std::vector<std::string>{"lock", "lockOpen"}); }

}  // namespace

// ---- column veils ------------------------------------------------------------------------

void Veil::setColor() {
  // Draws the veil from isOpen alone. It also changes the stacking, so buildGrid() calls it once
  // more after the tiles are in place.
  if (isOpen) {
    // Invisible but still there to be hit, its outline drawn.
    lock->setVisible(false);
    rect->setFillColor(uiParts::ui("bg01", 0.01f));
    // Only the fill is faint. The alpha of the rectangle itself goes back to 1, or the outline
    // would be dimmed with it.
    rect->setAlpha(1);
  } else {
    lock->setVisible(true);
    rect->setFillColor(uiParts::ui("bg01"));
    rect->setAlpha(0.9f);
  }
  // The tiles are inserted after the veils and would lie above them; without this a closed column
  // would show its tiles uncovered.
  toFront();
  lock->toFront();
  tintUI(lock, "buttonText");
  rect->setStrokeColor(uiParts::ui("buttonChunk"));
}

// Paints the closed look but leaves isOpen as it is. The celebration uses it to cover a column
// again for a moment, so that open() has something to lift.
void Veil::close() {
  rect->setFillColor(uiParts::ui("bg01"));
  rect->setAlpha(0.9f);
  lock->setFrame(1);
  lock->setVisible(true);
}

// Plays the unlocking of a column. The rectangle stays dark during the 150 ms hop and clears when
// the lock begins to fall.
void Veil::open() {
  menuSounds::play("unlock01");
  lock->setFrame(2);
  auto self = shared_from_this();
  // The callbacks hold the veil weakly, so a running tween does not keep a removed veil alive. The
  // cast is needed because shared_from_this() gives a base-class pointer.
  std::weak_ptr<Veil> weak = std::static_pointer_cast<Veil>(self);
  const float hop = top - kLockRise, drop = top + kLockFall;
  tweens::to(lock, {{engine::Prop::y, hop}}, {.time = kLockUpMs, .easing = tweens::Ease::outQuad, .onComplete = [weak, drop] {
                                                 auto v = weak.lock();
                                                 if (!v) return;
                                                 v->rect->setFillColor(uiParts::ui("bg01", 0.01f));
                                                 v->rect->setAlpha(1);
                                                 // Set together with the clear fill, so a later
                                                 // setColor() draws the veil open instead of bringing
                                                 // the dark cover back.
                                                 v->isOpen = true;
                                                 tweens::to(v->lock, {{engine::Prop::y, drop}},
                                                            {.time = kLockDownMs, .easing = tweens::Ease::inQuad,
                                                             .onComplete = [weak] {
                                                               if (auto w = weak.lock()) w->lock->setVisible(false);
                                                             }});
                                               }});
  std::weak_ptr<display::Sprite> l = lock;
  timers::performWithDelay(self, kLockBlinkMs, [l] {
    if (auto s = l.lock()) s->setVisible(!s->isVisible());
  }, kLockBlinks);
  timers::performWithDelay(self, kLockGoneMs, [l] {
    if (auto s = l.lock()) s->setVisible(false);
  });
}

// ---- bonus tile ----------------------------------------------------------------------------

void BonusTile::setColor() {
  // An open tile keeps only its outline, while a closed one is dark with a faint outline. The lock
  // and pickup are hidden here when open, which is why the unlock cue has to show the lock again
  // first.
  if (isOpen) {
    lock->setVisible(false);
    pickup->setVisible(false);
    normal->setFillColor(uiParts::ui("bg01", 0.01f));
    normal->setAlpha(1);
    normal->setStrokeColor(uiParts::ui("button"));
    selected->setFillColor(uiParts::ui("bg01", 0.01f));
  } else {
    normal->setFillColor(uiParts::ui("bg01"));
    normal->setAlpha(0.9f);
    normal->setStrokeColor(uiParts::ui("button", 0.2f));
    selected->setFillColor(uiParts::ui("bg01", 0.9f));
  }
  // The order of the list is the stacking order, the last node on top. The two rectangles come
  // first so that they do not cover the word and the icons.
  for (const engine::NodePtr& n : std::vector<engine::NodePtr>{normal, selected, word, lock, pickup, complete.icon, par.icon})
    n->toFront();
  selected->setStrokeColor(uiParts::ui("button"));
  for (const auto& n : std::vector<std::shared_ptr<display::DisplayObject>>{lock, pickup, word}) tintUI(n, "buttonText");
  // Both flags are set before tintFlag() is called on them. A run without a stored par entry
  // counts as not parred.
  complete.isOn = hasTime;
  par.isOn = playerData.pars.getBool(runKeyOf(stage, kBonusRun)).value_or(false);
  uiParts::tintFlag(complete);
  uiParts::tintFlag(par);
}

// Exactly one of the two outlines is visible at a time. setColor() runs afterwards to renew the
// colours and the stacking.
void BonusTile::select(bool on) {
  isSelected = on;
  selected->setVisible(on);
  normal->setVisible(!on);
  setColor();
}

// Reads the result of the last run from gameVars, so it has to run before build() clears
// endRunData. The first refreshRunStrip() does this in time.
void BonusTile::flash() {
  std::vector<uiParts::FlashIcon*> icons;
  if (gameVars.endRunData.completed) icons.push_back(&complete);
  if (gameVars.endRunData.parred) icons.push_back(&par);
  uiParts::flashIcons(shared_from_this(), icons);
}

void BonusTile::unlock() {
  // The pickup rides along with the lock, and both are measured from the lock's height within the
  // tile.
  hopAndDrop(shared_from_this(), {lock, pickup}, lock->y());
  // The name is built from the stage, so stage 3 reports "bonus3".
  gc::unlock("bonus" + std::to_string(stage));
}

// ---- building ------------------------------------------------------------------------------

WorldMenuPtr create(const Params& params) {
  // The screen is made without a parent, and the scene inserts it into its view afterwards.
  auto m = engine::make<WorldMenu>(nullptr);
  m->name = "worldMenu";
  m->params = params;
  // Set before build() runs, so current() already finds the screen while it is being built.
  // build() is a separate step because it calls shared_from_this(), which needs a finished object
  // owned by a shared pointer.
  g_current = m;
  m->build();
  return m;
}

// The order of the steps matters: each gate is worked out before the part that draws it, the strip
// exists before a run is selected, and the celebration is scheduled before the last result is
// cleared.
void WorldMenu::build() {
  auto self = std::static_pointer_cast<WorldMenu>(shared_from_this());
  // 1. Saved progress, schemes, music, the run table.
  progress = runProgress::enter(params.world);
  pad = progress.gamepad;

  // 2. Background.
  auto bg = display::newRect(self, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  bg->name = "background";
  tintUI(bg, "bg01");

  // 3 to 6.
  buildButtons();
  // This settles gates.nextStageOpen, which buildNextStage() reads to choose between arrow and
  // lock.
  runProgress::openNextStage(progress);
  buildNextStage();
  // The three percentages have to be counted before buildPercentages() turns them into text.
  runProgress::countPercentages(progress);
  buildPercentages();
  // The band and the stats strip are stacked downwards from here. Rectangles are placed by their
  // centre, hence the half heights.
  const float top = float(globals::SA.TL.y) + kBandTop;
  auto band = display::newRect(self, float(globals::C.x), top + kBandHeight / 2, float(globals::W), kBandHeight);
  band->setFillGradient(uiParts::ui("bgLayer01"), uiParts::ui("bgLayer02"));
  auto stats = display::newRect(self, float(globals::C.x), top + kBandHeight + kStatsHeight / 2, float(globals::W),
                                kStatsHeight);
  tintUI(stats, "statsStrip");
  // The tiles begin one margin below the stats strip. Taking kAreaMargin off again gives the
  // strip's lower edge, as the grid and the tutorial panel do.
  areaTop_ = top + kBandHeight + kStatsHeight + kAreaMargin;

  // 7, 8.
  buildGrid();
  // 9. The test-run switch: straight into the run, no wipe.
  if (auto t = globals::gameSettings.testRun; t && t->stage == progress.stage) {
    // Only a test run meant for this stage starts here. The strip does not exist yet at this
    // point, and destroy() allows for that.
    beginRun(t->run);
    // Starting a run changes the scene, which may already have torn this screen down. Building on
    // would add parts to a removed group.
    if (destroyed_) return;
  }

  // 10, 11.
  runStrip::Options so;
  so.stage = progress.stage;
  strip = runStrip::create(so);
  insert(strip);
  // Needs the strip made just above, since refreshRunStrip() returns at once without one. The
  // second argument hides the pickup icon for the bonus run.
  selectRun(progress.selectedRun, progress.selectedRun == kBonusRun);
  wireTouches();

  // 12. The celebration of the last run, which ends with the controller map.
  sequence();

  // 13. The credits bar and check of the freemium edition.
  if (globals::gameSettings.freemium && !gameVars.tutorialMode) {
    auto bar = playCredits::create();
    insert(bar);
    // destroy() finds the bar again through this global, so it has to be set for the bar to be
    // torn down with the screen.
    gameVars.playCreditsUI = bar;
    // Called for its side effect: with no credits left it opens the credits window as soon as the
    // screen is up.
    hasCredits();
  }

  // 14.
  gameVars.endRunData = EndRunData{};
  // The preselected tile counts as tapped once already. On the bonus or the hardcore tile the next
  // release therefore makes the count 2 and starts the run.
  timesClicked(progress.selectedRun) = 1;

  // 15, 16.
  composerTransition::enterScene({.group = self});
  // selectRun() only sets the selected run in the settings; this writes it out.
  playerData.settings.save();

  // 17. The tutorial view.
  if (gameVars.tutorialMode) {
    // The tiles are hidden rather than left out, because the strip refresh, the celebration and
    // the controller map all reach for them.
    tileGroup->setVisible(false);
    tutorialPanel = tutorialButton::create(areaTop_ - kAreaMargin);
    insert(tutorialPanel);
    std::weak_ptr<WorldMenu> weak = self;
    tutorialPanel->panel->addTouchListener([weak](engine::TouchEvent& e) {
      auto m = weak.lock();
      if (!m) return true;
      // pressTouch() answers true for the press as well as for the release, so this is what tells
      // the two apart below.
      bool began = e.phase == engine::TouchPhase::began;
      if (!m->pressTouch(e, m->tutorialPanel->panel, m->tutorialPanel->inner, kPlaySink, m->tutorialPressed_)) return true;
      if (began) {
        if (auto f = runStrip::squatTumbit) f();
        menuSounds::play("clickDown");
      } else {
        menuSounds::playJump();
        menuSounds::play("clickUp");
        if (auto f = runStrip::jumpTumbit) f();
        m->startSelectedRun();  // the tutorial needs no credits
      }
      return true;
    });
  }

  // 18. The back key.
  setBackKey();
}

// Three buttons in a row from the top left of the safe area, one step apart: back at x0, settings
// at x0 + step, network at x0 + 2 * step.
void WorldMenu::buildButtons() {
  auto self = std::static_pointer_cast<WorldMenu>(shared_from_this());
  const float inset = float(gameVars.buttonMargin + gameVars.buttonGap);
  const float x0 = float(globals::SA.TL.x) + inset + menuButtons::kSize / 2;
  const float y0 = float(globals::SA.TL.y) + inset + menuButtons::kSize / 2;
  const float step = menuButtons::kSize + float(gameVars.buttonGap);
  // The screen owns the buttons and the buttons own their callbacks. A strong pointer in a
  // callback would close that circle and keep the screen from being freed.
  std::weak_ptr<WorldMenu> weak = self;

  backButton = menuButtons::create({.sprite = "buttonNext", .backButton = true, .fnc = [weak] {
                                      auto m = weak.lock();
                                      if (!m || m->destroyed_) return;
                                      // On the first stage there is nothing before it, so back
                                      // leaves for the menu; on later stages it goes one stage
                                      // down.
                                      if (m->progress.stage <= 1) {
                                        engine::scenes::gotoScene("menu");
                                      } else if (auto prev = m->params.prevWorld) {
                                        // Runs a local copy of the callback, because changing the
                                        // stage destroys the screen that holds the original.
                                        prev();
                                      }
                                    }});
  insert(backButton);
  // The sprite is the same as that of the next button, mirrored so that it points the other way.
  backButton->setXScale(-1);
  backButton->setPosition(x0, y0);

  settingsButton = menuButtons::create({.sprite = "buttonSettings", .fnc = [weak] {
                                          auto m = weak.lock();
                                          if (!m || m->destroyed_ || m->starting_) return;
                                          // The callback runs when the settings are done. It drops
                                          // the button maps, replaces the gamepad by a fresh one
                                          // and then installs this screen's map and back key. The
                                          // map has to come after the new pad, since it is set on
                                          // it.
                                          auto overlay = settings::open([weak] {
                                            auto s = weak.lock();
                                            if (!s || s->destroyed_) return;
                                            gamepad::resetButtonMaps();
                                            if (s->pad) s->pad->destroy();
                                            s->pad = gamepad::create();
                                            s->installNavigation();
                                            s->setBackKey();
                                          });
                                          // Without an overlay no wipe is started, or the screen
                                          // would slide away with nothing to show.
                                          if (!overlay) return;
                                          // The wipe holds the overlay weakly and shows it only if
                                          // it still exists when the screen is covered.
                                          std::weak_ptr<settings::Overlay> o = overlay;
                                          composerTransition::leaveScene({.group = m,
                                                                          .direction = composerTransition::kFromTop,
                                                                          .noTumbit = true,
                                                                          .autoClear = true,
                                                                          .onLeave = [o] {
                                                                            if (auto ov = o.lock()) ov->show();
                                                                          }});
                                        }});
  insert(settingsButton);
  settingsButton->setPosition(x0 + step, y0);

  networkButton = menuButtons::create({.sprite = globals::Platform.android ? "buttonPlayServices" : "buttonGameCenter",
                                       .fnc = [] {
                                         // A signed-in player gets the board of the run last
                                         // selected, its name joined from stage and run. Signed
                                         // out, the same button starts the sign-in instead.
                                         if (gc::loggedIntoGC && gameVars.activeWorld && gameVars.activeRun)
                                           gc::openLeaderboard(helperFunctions::zeroBasedNumber(*gameVars.activeWorld) +
                                                               helperFunctions::zeroBasedNumber(*gameVars.activeRun));
                                         else if (!gc::loggedIntoGC)
                                           gc::init();
                                       }});
  insert(networkButton);
  networkButton->setPosition(x0 + 2 * step, y0);
  // Not shown (and passed over by the controller) where there is no game
  // network, and on Android until the player has signed in.
  if (!gc::hasNetwork() || (globals::Platform.android && !gc::loggedIntoGC)) {
    networkButton->setVisible(false);
    networkButton->disabled = true;
  }
}

// Arrow, placeholder and lock are all put on the same spot at the top right, and their visibility
// decides which of them is seen.
void WorldMenu::buildNextStage() {
  auto self = std::static_pointer_cast<WorldMenu>(shared_from_this());
  std::weak_ptr<WorldMenu> weak = self;
  nextStage = display::newGroup(self);
  nextStage->name = "nextStage";
  const float inset = float(gameVars.buttonMargin + gameVars.buttonGap);
  const float x = float(globals::SA.TR.x) - inset - menuButtons::kSize / 2;
  const float y = float(globals::SA.TL.y) + inset + menuButtons::kSize / 2;

  nextPlaceholder = menuButtons::create({.sprite = "buttonEmpty", .color = "button"});
  nextPlaceholder->disabled = true;
  nextStage->insert(nextPlaceholder);
  nextPlaceholder->setPosition(x, y);
  nextArrow = menuButtons::create({.sprite = "buttonNext", .color = "button", .fnc = [weak] {
                                     auto m = weak.lock();
                                     if (!m || m->destroyed_) return;
                                     // The stage changes only once the wipe covers the screen, so
                                     // the swap of screens is not seen.
                                     composerTransition::leaveScene(
                                         {.group = m, .direction = composerTransition::kFromRight, .onLeave = [weak] {
                                            auto s = weak.lock();
                                            if (!s || s->destroyed_) return;
                                            videoIndex::resetWatched();
                                            // This destroys the present screen and builds the
                                            // next, so the callback is a local copy and nothing of
                                            // the screen is used after it.
                                            if (auto next = s->params.nextWorld) next();
                                          }});
                                   }});
  nextStage->insert(nextArrow);
  nextArrow->setPosition(x, y);
  nextLock = lockSprite(nextStage);
  nextLock->setPosition(x, y);
  tintUI(nextLock, "worldInfo");

  // Number and label are anchored at their right edges and laid out leftwards. If labelRight were
  // 300 and the number 12 wide, the label would end at 300 - 12 - 6 = 282.
  const float labelRight = x - menuButtons::kSize / 2 - 6;
  stageNumber = uiParts::text(nextStage, std::to_string(progress.stage), "boldNumber", 20, labelRight, y, 1, 0.5f);
  stageLabel = uiParts::text(nextStage, languages::get("STAGE"), "bold", 20, labelRight - stageNumber->width() - 6, y,
                             1, 0.5f);
  tintUI(stageNumber, "worldInfo");
  tintUI(stageLabel, "worldInfo");

  // Either the arrow shows or the placeholder with its lock. The arrow is disabled as well as
  // hidden while the stage is locked.
  const bool open = progress.gates.nextStageOpen;
  nextLock->setVisible(!open);
  nextPlaceholder->setVisible(!open);
  nextArrow->setVisible(open);
  nextArrow->disabled = !open;
  // Beyond the last available stage there is nothing to go to, so the arrow goes even if the gate
  // is open.
  if (progress.stage >= gameVars.availableWorlds) {
    nextArrow->setVisible(false);
    nextArrow->disabled = true;
    // The label moves to the edge where the arrow would be, unless the
    // locked placeholder still stands there: 20 px from the edge would put
    // the label over it, so it keeps its place beside it.
    if (!nextPlaceholder->isVisible()) {
      const float edge = float(globals::SA.TR.x) - kStageLabelInset;
      stageNumber->setX(edge);
      stageLabel->setX(edge - stageNumber->width() - 6);
    }
  }
}

// The row is laid out from x = 0 to the right, because the width of each text is known only once
// it is made, and is centred at the end.
void WorldMenu::buildPercentages() {
  auto row = display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));
  row->name = "percentages";
  const char* icons[] = {"overviewCompletePercentage", "overviewParPercentage", "overviewRunPickup"};
  const int values[] = {progress.gates.completePercent, progress.gates.parPercent, progress.gates.pickupPercent};
  float x = 0;
  for (size_t i = 0; i < 3; ++i) {
    auto icon = uiParts::uiSprite(row, icons[i]);
    icon->setAnchor(0, 0.5f);
    icon->setX(x);
    tintUI(icon, "worldInfo");
    x += icon->width() + 2;
    percentTexts[i] = uiParts::text(row, ":" + std::to_string(values[i]) + "%", "boldNumber", 16, x, 0, 0, 0.5f);
    tintUI(percentTexts[i], "worldInfo");
    x += percentTexts[i]->width() + kPercentGap;
  }
  // The loop adds a gap after the last text too. It is taken off here, or the row would sit half a
  // gap too far left.
  x -= kPercentGap;
  row->setPosition(float(globals::C.x) - x / 2, float(globals::SA.TL.y) + kPercentY);
}

void WorldMenu::buildGrid() {
  auto self = std::static_pointer_cast<WorldMenu>(shared_from_this());
  tileGroup = display::newGroup(self);
  tileGroup->name = "tiles";
  const float areaW = float(globals::SA.W) - 2 * kAreaMargin;
  const float statsBottom = areaTop_ - kAreaMargin;
  // 30 px stay free at the bottom, and 8 more in the freemium edition, which has the credits bar.
  areaHeight_ = float(globals::SA.BL.y) - statsBottom - 30 - (globals::gameSettings.freemium ? 8 : 0);
  // The pitch is the distance from one column to the next, and the column itself is narrower by
  // the gap.
  const float pitch = areaW / kPitchDivisor;
  const float colW = pitch - kColumnGap;
  // Columns count from 1. The ten runs fill columns 1 to 5, and colLeft(6) is the place beside
  // them for the bonus and hardcore tiles.
  auto colLeft = [&](int i) { return float(globals::SA.TL.x) + kAreaMargin + pitch * float(i - 1); };
  const float tileW = helperFunctions::roundHalfUp(colW - kTileLess);
  const float tileH = helperFunctions::roundHalfUp(areaHeight_ / 2 - (globals::oniPhoneX ? kTileHalfLessNotched : kTileHalfLess));

  // Veils first (so the gates are known), tiles after; setColor brings the
  // veils in front again.
  runProgress::openColumns(progress);
  for (int c = 1; c <= runProgress::kColumns; ++c) {
    auto v = engine::make<Veil>(tileGroup);
    v->name = "veil" + std::to_string(c);
    v->column = c;
    v->isOpen = progress.gates.columnOpen[c];
    // The common start height for the lock's hop and drop in open().
    v->top = areaTop_;
    v->rect = display::newRect(v, colLeft(c) + colW / 2, areaTop_ + areaHeight_ / 2, colW, areaHeight_);
    v->rect->setStrokeWidth(1);
    v->lock = lockSprite(v);
    v->lock->setPosition(colLeft(c) + colW / 2, areaTop_ + areaHeight_ / 2);
    veils[c] = v;
  }
  // Settles gates.bonusOpen before the tile reads it; openHardcore() does the same for the
  // hardcore tile two lines below.
  runProgress::openBonus(progress);
  buildBonusTile(colLeft(6), areaTop_, colW * hardcoreChunk::kWidthOfColumn, areaHeight_ * hardcoreChunk::kHeightOfArea);
  runProgress::openHardcore(progress);
  hardcoreTile = hardcoreChunk::create(colLeft(6), areaTop_, colW, areaHeight_, progress.gates.hardcoreOpen);
  tileGroup->insert(hardcoreTile);

  std::weak_ptr<WorldMenu> weak = self;
  for (int run = 1; run <= 10; ++run) {
    // Two runs share a column: runs 1 and 2 give 1, runs 9 and 10 give 5.
    const int c = (run + 1) / 2;
    runButton::Options o;
    o.num = run;
    o.w = tileW;
    o.h = tileH;
    o.time = progress.runs[run].time;
    o.gameboy = progress.runs[run].gameboy;
    // Tile and veil read the same gate, so a covered column has locked tiles.
    o.locked = !progress.gates.columnOpen[c];
    o.worldNumber = progress.stage;
    // While a start is on its way the tiles do nothing: the start reads the
    // selection when its wipe covers the screen.
    o.fnc = [weak, run] {
      if (auto m = weak.lock(); m && !m->starting_) {
        m->selectRun(run);
        // A tap is the player's own choice, so the step to the next run that the celebration has
        // planned is called off.
        m->autoAdvanceAllowed = false;
      }
    };
    o.onPress = [weak] {
      // Asking for credits comes before the squat. Without any, the press opens the credits window
      // and the creature stays still.
      if (auto m = weak.lock(); m && !m->starting_ && m->hasCredits())
        if (auto f = runStrip::squatTumbit) f();
    };
    o.onDoubleClick = [weak] {
      auto m = weak.lock();
      // The credit check comes last because it may open a window, which must not happen while a
      // start is under way.
      if (!m || m->starting_ || !m->hasCredits()) return;
      if (auto f = runStrip::jumpTumbit) f();
      m->startSelectedRun();
    };
    auto t = runButton::create(o);
    tileGroup->insert(t);
    const float x = colLeft(c) + colW / 2;
    // Odd runs stand in the upper row and even ones in the lower, each kept the same inset from
    // its edge of the area.
    const float y = run % 2 == 1 ? areaTop_ + (tileH / 2 + kTileInset) : areaTop_ + areaHeight_ - (tileH / 2 + kTileInset);
    t->setPosition(x, y);
    runTiles[run] = t;
  }
  // Done only now, with the tiles inserted, so that the veils come out on top of them.
  for (int c = 1; c <= runProgress::kColumns; ++c) veils[c]->setColor();
}

// The tile's origin is its centre, so the parts are placed relative to it and the whole tile sinks
// by moving one node.
void WorldMenu::buildBonusTile(float x, float y, float w, float h) {
  auto b = engine::make<BonusTile>(tileGroup);
  b->name = "bonusTile";
  b->stage = progress.stage;
  b->isOpen = progress.gates.bonusOpen;
  b->hasTime = progress.hasTime(kBonusRun);
  b->setPosition(x + w / 2, y + h / 2);
  b->normal = display::newRect(b, 0, 0, w, h);
  b->normal->setStrokeWidth(1);
  b->selected = display::newRect(b, 0, 0, w, h);
  b->selected->setStrokeWidth(4);
  b->selected->setVisible(false);
  b->word = uiParts::text(b, languages::get("BONUS"), "bold", 16, 0, -h / 2 + 12, 0.5f, 0);
  b->lock = lockSprite(b);
  b->lock->setPosition(10, 5);
  b->pickup = uiParts::uiSprite(b, "overviewRunPickup");
  b->pickup->setPosition(-10, 7);
  b->complete.icon = uiParts::uiSprite(b, "iconLevelCompleteSmall");
  // Anchored at its right edge left of the centre, while the par icon is anchored at its left edge
  // right of it. The two keep 10 px between them whatever their widths.
  b->complete.icon->setAnchor(1, 1);
  b->complete.icon->setPosition(-5, h / 2 - 7);
  b->par.icon = uiParts::uiSprite(b, "iconLevelParredSmall");
  b->par.icon->setAnchor(0, 1);
  b->par.icon->setPosition(5, h / 2 - 7);
  if (globals::oniPhoneX)
    for (const auto& s : {b->lock, b->pickup, b->par.icon}) s->setScale(0.7f, 0.7f);
  // Comes after all the parts are made, since it colours and restacks each of them.
  b->setColor();
  bonusTile = b;
}

// A press-and-release piece: the press takes the focus and sinks `moving`,
// the release gives it back. Answers true for a press and for a release of
// a press that began here.
bool WorldMenu::pressTouch(engine::TouchEvent& e, const engine::NodePtr& node, const engine::NodePtr& moving, float sink,
                           bool& pressed) {
  switch (e.phase) {
    case engine::TouchPhase::began:
      // With the focus set, the release of this touch is delivered here even if the finger has
      // slid off the node.
      engine::input::setFocus(node, e.id);
      pressed = true;
      // The move is relative and has to be undone exactly once: with a sink of 5, a y of 100 goes
      // to 105 and back to 100.
      moving->setY(moving->y() + sink);
      return true;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled: {
      engine::input::setFocus(nullptr, e.id);
      // A release without a press from here only gives the focus back. Moving the node as well
      // would let it creep upwards.
      if (!pressed) return false;
      pressed = false;
      moving->setY(moving->y() - sink);
      // A cancelled touch raises the piece like a release but answers false, so nothing is started
      // by it.
      return e.phase == engine::TouchPhase::ended;
    }
    default:
      return false;
  }
}

void WorldMenu::wireTouches() {
  auto self = std::static_pointer_cast<WorldMenu>(shared_from_this());
  std::weak_ptr<WorldMenu> weak = self;
  // 8. The bonus and hardcore tiles, each only while its run is open.
  if (progress.gates.bonusOpen) {
    bonusTile->normal->addTouchListener([weak](engine::TouchEvent& e) {
      auto m = weak.lock();
      if (!m || m->destroyed_) return true;
      auto& b = *m->bonusTile;
      const bool began = e.phase == engine::TouchPhase::began;
      if (began && m->starting_) return true;
      // pressTouch() is called before starting_ is looked at. A tile pressed just before the start
      // is thus still raised and its focus released, though nothing else follows.
      if (!m->pressTouch(e, b.normal, m->bonusTile, kTileSink, m->bonusPressed_) || m->starting_) return true;
      if (began) {
        tilePressed(b.timesClicked);
        return true;
      }
      if (!m->hasCredits()) return true;
      menuSounds::play("clickUp");
      // The first release gives 1 and only selects; the second gives 2 and starts. Selecting
      // another run sets the count back to 0.
      if (++b.timesClicked > 1) {
        // This only sets a timer, so the selectRun() below is carried out well before the
        // selection is read for the start.
        m->startSelectedRun();
        if (auto f = runStrip::jumpTumbit) f();
      }
      m->selectRun(kBonusRun, true);
      return true;
    });
  }
  if (progress.gates.hardcoreOpen) {
    hardcoreTile->tile()->addTouchListener([weak](engine::TouchEvent& e) {
      auto m = weak.lock();
      if (!m || m->destroyed_) return true;
      auto& h = *m->hardcoreTile;
      const bool began = e.phase == engine::TouchPhase::began;
      if (began && m->starting_) return true;
      if (!m->pressTouch(e, h.tile(), m->hardcoreTile, kTileSink, m->hardcorePressed_) || m->starting_) return true;
      if (began) {
        tilePressed(h.timesClicked);
        return true;
      }
      menuSounds::play("clickUp");
      // The count rises before the credits are asked for, so a first tap selects the tile without
      // needing any.
      if (++h.timesClicked > 1 && m->hasCredits()) {
        m->startSelectedRun();
        if (auto f = runStrip::jumpTumbit) f();
      }
      m->selectRun(kHardcoreRun);
      return true;
    });
  }
  // PLAY; on a TV every touch of the remote's surface is PLAY's.
  auto play = [weak](engine::TouchEvent& e) {
    auto m = weak.lock();
    return m ? m->onPlayTouch(e) : true;
  };
  strip->playButton->addTouchListener(play);
  if (globals::Platform.tvOS) {
    // The listener for the whole surface is tied to an owner of its own, which destroy() drops
    // explicitly.
    tvListenerOwner_ = engine::Group::create();
    engine::input::addTouchListener(play, tvListenerOwner_);
  }
  strip->replayButton->onRelease = [weak] {
    if (auto m = weak.lock()) m->startReplay();
  };
}

bool WorldMenu::onPlayTouch(engine::TouchEvent& e) {
  if (destroyed_) return true;
  const bool began = e.phase == engine::TouchPhase::began;
  if (!pressTouch(e, strip->playButton, strip->playButton->inner, kPlaySink, playPressed_)) return true;
  if (began) {
    menuSounds::play("clickDown");
    // The press asks for credits before the creature squats, so with none left the credits window
    // opens already here.
    if (hasCredits())
      if (auto f = runStrip::squatTumbit) f();
    return true;
  }
  menuSounds::playJump();
  menuSounds::play("clickUp");
  // Asked again on the release, because the press goes through with or without credits and only
  // this check holds back the start.
  if (!hasCredits()) return true;
  if (auto f = runStrip::jumpTumbit) f();
  startSelectedRun();
  return true;
}

// ---- selection and start ---------------------------------------------------------------------

bool WorldMenu::hasCredits() {
  // More than a question: with no credits left it also opens the credits window. Callers therefore
  // put it last in their conditions, or call it just for that.
  if (!globals::gameSettings.freemium) return true;
  if (gameVars.playCredits > 0) return true;
  getCredits::show();
  return false;
}

engine::NodePtr WorldMenu::tile(int i) const {
  if (i >= 1 && i <= 10) return runTiles[i];
  if (i == kBonusRun) return bonusTile;
  if (i == kHardcoreRun) return hardcoreTile;
  return nullptr;
}

// A reference has to be returned for any number, so one outside the known runs is pulled to the
// nearest tile: 0 gives the counter of run 1. selectTile() ignores such numbers instead.
int& WorldMenu::timesClicked(int i) {
  if (i == kBonusRun) return bonusTile->timesClicked;
  if (i == kHardcoreRun) return hardcoreTile->timesClicked;
  return runTiles[std::clamp(i, 1, 10)]->timesClicked;
}

void WorldMenu::selectTile(int i, bool on) {
  if (i == kBonusRun)
    bonusTile->select(on);
  else if (i == kHardcoreRun)
    hardcoreTile->select(on);
  else if (i >= 1 && i <= 10)
    runTiles[i]->select(on);
}

// Every change of selection by a tap comes through here. It updates progress, settings, strip and
// gameVars together but does not save the settings.
void WorldMenu::selectRun(int run, bool bonus) {
  if (destroyed_) return;
  progress.selectedRun = run;
  playerData.settings.set("selectedRun", run);
  refreshRunStrip(bonus);
  gameVars.activeWorld = progress.stage;
  gameVars.activeRun = run;
}

void WorldMenu::refreshRunStrip(bool bonus) {
  // The strip does not exist before its step in build(), and after destroy() there is nothing left
  // to refresh.
  if (destroyed_ || !strip) return;
  const int stage = progress.stage, run = progress.selectedRun;
  auto& s = *strip;
  // 1, 2.
  s.pickupIcon.base->setVisible(!bonus);
  // Put together from translated words, in English for example "STAGE 2 - RUN 3".
  std::string title = languages::get("STAGE") + " " + std::to_string(stage) + " - ";
  if (run == kHardcoreRun)
    title += languages::get("HARDCORE");
  else if (run == kBonusRun)
    title += languages::get("BONUS");
  else
    title += languages::get("RUN") + " " + std::to_string(run);
  if (gameVars.tutorialMode) title = languages::get("tutorial");
  s.title->setText(title);
  s.hardcoreBar->setVisible(run == kHardcoreRun);
  // 3, 4.
  const std::string key = runKeyOf(stage, run);
  s.deathsText->setText(std::to_string(int(playerData.deaths.number(key, 0))));
  const std::string board = helperFunctions::zeroBasedNumber(stage) + helperFunctions::zeroBasedNumber(run);
  // Both ranks go back to a dash first, so a run without a time does not keep the rank of the run
  // shown before.
  for (const auto& r : {s.friendsRank, s.globalRank}) {
    r->stopLoading();
    r->setText("---");
  }
  // 5, 7.
  double best = playerData.getScore(key);
  // A score of 0 stands for no finished run.
  bool hasTime = best != 0;
  bool hasPar = playerData.pars.getBool(key).value_or(false);
  bool hasPickup = progress.runs[run].gameboy;
  if (run == kHardcoreRun) {
    // The hardcore run has no single result of its own: it is complete when the counter stored for
    // the stage has reached the full number of levels. Par and pickup come from their own keys,
    // such as "world2ParHardcore".
    hasTime = playerData.settings.number("hardcore" + std::to_string(stage), 0) == runProgress::kHardcoreLevels;
    hasPar = playerData.pars.getBool("world" + std::to_string(stage) + "ParHardcore").value_or(false);
    hasPickup = playerData.gameboys.getBool("world" + std::to_string(stage) + "GameboyHardcore").value_or(false);
  }
  // 6.
  if (!gameVars.tutorialMode && hasTime) {
    for (const auto& [rank, scope] : {std::pair{s.friendsRank, "FriendsOnly"}, std::pair{s.globalRank, "Global"}}) {
      rank->loading();
      // The answer may come after the strip is gone, so the callback holds the text weakly and
      // then does nothing.
      std::weak_ptr<runStrip::RankText> weak = rank;
      auto answer = [weak](int n) {
        if (auto t = weak.lock()) {
          t->stopLoading();
          t->setText(helperFunctions::ordinal_numbers(n));
        }
      };
      if (std::string_view(scope) == "Global")
        gc::getLocalPosition(scope, board, answer, best);
      else
        gc::getLocalPosition(scope, board, answer);
    }
  }
  // 8.
  s.setIcon(s.pickupIcon, hasPickup);
  s.setIcon(s.parIcon, hasPar);
  s.setIcon(s.completeIcon, hasTime);
  // Counted only on the first refresh, for the run just played. The sweep in sequence() asks for
  // all three, and later taps on other tiles must not change the answer.
  if (firstRefresh_) iconsOn = int(hasPickup) + int(hasPar) + int(hasTime);
  const auto& time = progress.runs[run].time;
  // A time is shown only if the run counts as complete and has a stored text; otherwise the dashes
  // stand.
  s.bestTime->setText(hasTime && time ? *time : "--:--:--");
  s.layoutStats();
  // 9. Offered when every level of the run has a saved recording.
  bool offered = hasTime && bool(openReplay);
  // A run with an empty level list is not offered, and a single level without a recording is
  // enough to withdraw the offer.
  if (offered) {
    const auto& ids = gameVars.worldRunData[stage][run].data;
    offered = !ids.empty();
    for (int id : ids)
      if (!playerData.savedRecordings.has(id)) offered = false;
  }
  s.replayButton->icon->setVisible(offered);
  s.replayButton->disabled = !offered;
  // 10.
  for (int i = 1; i <= runProgress::kRunsPerStage; ++i) {
    // All tiles are switched off before one is switched on, so there is no need to know which was
    // selected before. The tap counts of the others are cleared too, so each of them needs two
    // taps again.
    selectTile(i, false);
    if (i != run) timesClicked(i) = 0;
  }
  selectTile(run, true);
  if (firstRefresh_) {
    // The tile flashes once per screen, on the refresh made by build(), while the result of the
    // last run is still in gameVars.
    firstRefresh_ = false;
    if (run == kBonusRun)
      bonusTile->flash();
    else if (run == kHardcoreRun)
      hardcoreTile->flash();
    else
      runTiles[run]->flash();
  }
  // 11.
  for (auto* icon : {&s.completeIcon, &s.parIcon, &s.pickupIcon}) {
    // Both stages of a flash are stopped, or its remaining ticks would paint the result of the old
    // run over the icons of the new one.
    timers::cancel(icon->flashTimer1);
    timers::cancel(icon->flashTimer2);
    icon->flashTimer1 = icon->flashTimer2 = 0;
    if (icon->flashing) {
      icon->flashing = false;
      s.setIcon(*icon, icon->isOn);
    }
  }
}

void WorldMenu::startSelectedRun() {
  // A start already on its way: a second request would begin the run twice.
  if (destroyed_ || starting_) return;
  // From here on the run tiles, settings and replay ignore taps.
  starting_ = true;
  std::weak_ptr<WorldMenu> weak = std::static_pointer_cast<WorldMenu>(shared_from_this());
  // The wipe waits a moment, and the run itself begins only when the wipe covers the screen.
  timers::performWithDelay(shared_from_this(), kStartDelayMs, [weak] {
    auto m = weak.lock();
    if (!m || m->destroyed_) return;
    composerTransition::leaveScene({.group = m, .direction = composerTransition::kFromRight, .onLeave = [weak] {
                                      auto s = weak.lock();
                                      // The selection is read here and not when the start was
                                      // asked for, so the run begun is the one selected at this
                                      // moment.
                                      if (s && !s->destroyed_) s->beginRun(s->progress.selectedRun);
                                    }});
  });
}

void WorldMenu::beginRun(int run) {
  const int stage = progress.stage;
  // 1.
  if (globals::gameSettings.freemium) {
    // Floored at zero, so a test run begun without credits does not make the number negative.
    gameVars.playCredits = std::max(0, gameVars.playCredits - 1);
    playerData.scores.set("credits", gameVars.playCredits);
    playerData.scores.save();
    if (auto save = startup::saveCreditsTime) save();
  }
  gameVars.takeCreditOnPlayButton = true;  // 2
  // 3, 4.
  WorldRun record = gameVars.worldRunData[stage][run];
  // `record` is a copy, so putting in the tutorial's levels leaves the run table as it was.
  if (gameVars.tutorialMode) record.data.assign(std::begin(kTutorialLevels), std::end(kTutorialLevels));
  const std::string color = record.color.empty() ? kDefaultColor : record.color;
  // 5, 6.
  gameVars.activeWorld = stage;
  gameVars.activeRun = run;
  // The hardcore flags follow the run begun, not the tap that asked for a
  // start: another tile tapped within the start's delay begins its own run.
  const bool hardcore = run == kHardcoreRun && !gameVars.tutorialMode;
  // In a hardcore run the par and pickup flags start out true together with the mode; in other
  // runs all three are false.
  gameVars.hardcoreMode = gameVars.hardcoreIsParred = gameVars.hardcoreIsGameboyed = hardcore;
  std::vector<int> levels = record.data;
  if (hardcore) {
    // A hardcore run is the ten runs of the stage in a row, in order, in place of its own entry in
    // the table.
    levels.clear();
    for (int r = 1; r <= 10; ++r) {
      const auto& l = gameVars.worldRunData[stage][r].data;
      levels.insert(levels.end(), l.begin(), l.end());
    }
  }
  gameVars.flippage.clear();  // 7
  colorSchemes::setScheme(color);  // 8
  // 9. Stage 1's first and third runs never ask; a desktop never plays a
  // clip, though the stage is still flagged as seen.
  const bool firstRuns = stage == 1 && (run == 1 || run == 3);
  bool due = false;
  if (!firstRuns) due = videoIndex::canWatchVideo(stage);
  const bool onDevice = !globals::Platform.desktop && !globals::Platform.simulator;
  auto initRun = gameLogic.initRun;
  // 10. The instruction clips (a switch, off by default): aim before run 1,
  // tap before run 3.
  if (firstRuns && globals::gameSettings.instructionVideos && !globals::Platform.simulator) {
    // The levels are handed over before the scene changes, because the next scene needs them. The
    // change may also destroy this screen, so it comes last in each branch.
    if (initRun) initRun(levels, true, true);
    engine::scenes::gotoScene(video::kInstructionScene, {{"aimInstructions", run == 1}, {"tapInstructions", run == 3}});
  } else if (due && onDevice) {
    if (initRun) initRun(levels, true, true);
    engine::scenes::gotoScene(video::kSceneName);
  } else {
    if (initRun) initRun(levels, false, false);
    engine::scenes::gotoScene("gameplay");
  }
}

// ---- navigation and the back key -------------------------------------------------------------

std::vector<gamepad::NavigationEntry> WorldMenu::navigationMap() const {
  auto t = [this](int i) { return tile(i); };
  engine::NodePtr play = strip->playButton, replay = strip->replayButton, music = strip->musicPlayer;
  // The entries read button, up, right, down, left. The top row wraps around: left of back is the
  // next-stage arrow, and right of that arrow is back.
  std::vector<gamepad::NavigationEntry> map = {
      {play, music, nullptr, replay, nullptr},
      {replay, play, nullptr, t(1), nullptr},
      {music, nextArrow, nullptr, play, nullptr},
      {backButton, nullptr, settingsButton, music, nextArrow},
      {settingsButton, nullptr, networkButton, music, backButton},
      {networkButton, nullptr, nextArrow, music, settingsButton},
      {nextArrow, nullptr, backButton, music, networkButton},
  };
  for (int i = 1; i <= 11; ++i) {
    gamepad::NavigationEntry e;
    e.button = t(i);
    // Odd runs lie in the upper row, even ones below them. Run 4 goes up to 3, left to 2 and right
    // to 6. Runs 9 and 10 both go right to 11, which leads back left to 9.
    e.up = i % 2 == 1 ? replay : t(i - 1);
    e.right = i <= 9 ? t(i + 2) : i == 10 ? t(11) : nullptr;
    e.down = i % 2 == 1 && i <= 9 ? t(i + 1) : nullptr;
    e.left = i >= 3 ? t(i - 2) : nullptr;
    map.push_back(e);
  }
  return map;
}

void WorldMenu::installNavigation() {
  // The pad may be gone by the time the delayed cue arrives, and a destroyed one must not get a
  // map.
  if (destroyed_ || !pad || pad->isDestroyed()) return;
  navigationInstalled = true;
  if (globals::Platform.hasController) pad->setNavigation(navigationMap(), 1);
}

// The hook is global and could outlast the screen, so it holds it weakly and goes to the menu in
// any case.
void WorldMenu::setBackKey() {
  std::weak_ptr<WorldMenu> weak = std::static_pointer_cast<WorldMenu>(shared_from_this());
  globals::backButtonFunction = [weak] {
    if (auto m = weak.lock()) m->destroy();
    engine::scenes::gotoScene("menu");
  };
}

void WorldMenu::startReplay() {
  // A start on its way leaves the screen: a replay opened now would play
  // inside a screen that is going, and drive the run that follows.
  if (destroyed_ || starting_) return;
  menuSounds::play("clickUp");
  // A copy taken at the tap, so the replay shows the run that was selected then even if the
  // selection changes during the wipe.
  const std::vector<int> levels = gameVars.worldRunData[progress.stage][progress.selectedRun].data;
  std::weak_ptr<WorldMenu> weak = std::static_pointer_cast<WorldMenu>(shared_from_this());
  composerTransition::leaveScene({.group = std::static_pointer_cast<engine::Group>(shared_from_this()),
                                  .direction = composerTransition::kFromTop,
                                  .noTumbit = true,
                                  .autoClear = true,
                                  .onLeave = [weak, levels] {
                                    auto m = weak.lock();
                                    auto open = openReplay;
                                    // Everything is checked again, because the wipe takes time and
                                    // the screen may have been left or a run started meanwhile.
                                    if (!m || m->destroyed_ || m->starting_ || !open) return;
                                    // The replay brings its own controller map;
                                    // the screen's comes back when it is done.
                                    m->replay_ = open(levels, [weak] {
                                      auto m = weak.lock();
                                      if (!m || m->destroyed_) return;
                                      gamepad::resetButtonMaps();
                                      if (m->pad) m->pad->destroy();
                                      m->pad = gamepad::create();
                                      m->installNavigation();
                                      m->setBackKey();
                                    });
                                    // Inserted into the screen so that it is removed along with
                                    // it; destroy() ends the playback itself.
                                    if (m->replay_.group) m->insert(m->replay_.group);
                                  }});
}

// ---- the post-run sequence --------------------------------------------------------------------

void WorldMenu::at(double ms, std::string what, std::function<void()> fn) {
  std::weak_ptr<WorldMenu> weak = std::static_pointer_cast<WorldMenu>(shared_from_this());
  // The callbacks passed in capture a bare `this`. This wrapper makes that possible: it holds the
  // screen while they run and skips them once it is destroyed.
  auto guarded = [weak, fn] {
    auto m = weak.lock();
    if (m && !m->destroyed_ && fn) fn();
  };
  // Times are in milliseconds from the call. The cue is noted before it runs; a time of 0 or less
  // runs at once, before the next cue is added.
  schedule_.push_back({ms, std::move(what), guarded});
  if (ms <= 0)
    guarded();
  else
    timers::performWithDelay(shared_from_this(), ms, guarded);
}

namespace {

// One large result icon's flash: off at once; after the delay the sound,
// then 11 ticks of 60 ms from on to off and back, ending on. `onBg` is the
// base's colour while on. The timers belong to the strip, which holds the
// icon.
void flashStripIcon(const runStrip::RunStripPtr& strip, runStrip::ResultIcon runStrip::RunStrip::*which,
                    const char* onBg, double delay, const char* sound) {
  // The icon is named by a member pointer, so each timer can find it again through a weak pointer
  // to the strip instead of holding a reference that may dangle.
  auto& icon = (*strip).*which;
  icon.flashing = true;
  tintUI(icon.base, "bgLayer02");
  if (icon.overlay) icon.overlay->setVisible(false);
  icon.isOn = true;  // the first tick shows it on
  std::weak_ptr<runStrip::RunStrip> weak = strip;
  std::string snd = sound ? sound : "", bg = onBg;
  // Both timer numbers are kept in the icon, which lets refreshRunStrip() stop the flash in either
  // stage.
  icon.flashTimer1 = timers::performWithDelay(strip, delay, [weak, which, snd, bg] {
    auto s = weak.lock();
    if (!s) return;
    if (!snd.empty()) menuSounds::play(snd);
    ((*s).*which).flashTimer2 = timers::performWithDelay(s, uiParts::kFlashToggleMs, [weak, which, bg] {
      auto s2 = weak.lock();
      if (!s2) return;
      auto& i = (*s2).*which;
      if (i.overlay) i.overlay->setVisible(i.isOn);
      tintUI(i.base, i.isOn ? bg : std::string("bgLayer02"));
      i.isOn = !i.isOn;
    }, uiParts::kFlashToggles);
  });
}

}  // namespace

void WorldMenu::flashComplete(double delay, const char* sound) {
  flashStripIcon(strip, &runStrip::RunStrip::completeIcon, "stripIconOnBg", delay, sound);
}

void WorldMenu::flashPar(double delay, const char* sound) {
  flashStripIcon(strip, &runStrip::RunStrip::parIcon, "stripIconOnParBg", delay, sound);
}

void WorldMenu::flashPickup(double delay, const char* sound) {
  flashStripIcon(strip, &runStrip::RunStrip::pickupIcon, "stripIconOn", delay, sound);
}

void WorldMenu::blinkSelection() {
  auto self = shared_from_this();
  std::weak_ptr<WorldMenu> weak = std::static_pointer_cast<WorldMenu>(self);
  engine::NodePtr selected = tile(progress.selectedRun);
  blink(self, {selected, strip->playButton}, kSelectionBlinkMs, kSelectionBlinks, [weak](int n) {
    auto m = weak.lock();
    // Only the last tick goes on. It makes the run tiles, the bonus tile and PLAY visible
    // outright, so nothing stays hidden if another blink crossed this one.
    if (!m || n < kSelectionBlinks) return;
    for (int i = 1; i <= kBonusRun; ++i) m->tile(i)->setVisible(true);
    m->strip->playButton->setVisible(true);
  });
}

// The gate is already open when this runs. It puts the locked look back for a while so that the
// unlocking can be watched.
void WorldMenu::lockNextStage() {
  nextLock->setFrame(1);
  nextLock->setVisible(true);
  nextPlaceholder->setVisible(true);
  nextArrow->setVisible(false);
  // The name carries the number of the stage that opens: on stage 2 it is "unlock3".
  gc::unlock("unlock" + std::to_string(progress.stage + 1));
}

void WorldMenu::unlockNextStage() {
  if (!nextLock) return;
  nextLock->setFrame(2);
  nextArrow->setVisible(true);
  nextPlaceholder->setVisible(false);
  menuSounds::play("unlock01");
  hopAndDrop(shared_from_this(), {nextLock}, nextLock->y());
  // The lock is made visible before the first blink, which comes only after a delay, so the hop
  // starts with it in view.
  nextLock->setVisible(true);  // hidden by the hop's end
  std::weak_ptr<WorldMenu> weak = std::static_pointer_cast<WorldMenu>(shared_from_this());
  // 400 + 150 + 400 = 950 ms, so label, number and arrow blink only after the lock has finished
  // its 550 ms fall.
  timers::performWithDelay(shared_from_this(), kStageBlinkAfterMs + kLockUpMs + kLockDownMs, [weak] {
    auto m = weak.lock();
    if (!m || m->destroyed_) return;
    blink(m, {m->stageLabel, m->stageNumber, m->nextArrow}, kStageBlinkMs, kStageBlinks);
  });
}

// Plans the whole celebration at once. T is the time of the next cue, and each part that has
// something to show adds its length to it, so parts without news leave no gap. Cues at 0 set the
// scene before the first flash.
void WorldMenu::sequence() {
  const int stage = progress.stage, run = progress.selectedRun;
  const auto& g = progress.gates;
  const bool allRuns = globals::gameSettings.allRunsUnlocked;
  const EndRunData news = gameVars.endRunData;
  double T = kFirstCueMs;
  using unlocked::Kind;
  auto banner = [](Kind k, bool enter = false) { return [k, enter] { unlocked::show({.kind = k, .enter = enter}); }; };

  // 1.
  if (gameVars.showTutorialComplete) {
    // Cleared at once, so the banner comes up on one screen only.
    gameVars.showTutorialComplete = false;
    at(0, "bannerTutorial", banner(Kind::tutorial));
    T += kBannerMs;
    at(T, "tutorialBlink", [this] { blink(shared_from_this(), {runTiles[1]}, kTutorialBlinkMs, kTutorialBlinks); });
  }
  // 2.
  const bool newTrack = progress.trackUnlocked;
  if (newTrack) {
    at(0, "bannerTrack", banner(Kind::track));
    T += kBannerMs;
  }
  // 3.
  const bool newStage = g.nextStageOpen && !g.nextStageStoredBefore;
  // New means open now but not yet stored as open when the screen was entered.
  if (newStage && !allRuns) {
    // The track banner already takes the start, so the stage banner waits for its turn and is told
    // to enter.
    if (newTrack)
      at(kSecondBannerMs, "bannerWorld", banner(Kind::world, true));
    else
      at(1, "bannerWorld", banner(Kind::world));
    T += kBannerMs;
  }
  // 4.
  const std::string bonusKey = "bonusUnlocked" + std::to_string(stage);
  if (g.bonusOpen && !playerData.settings.getBool(bonusKey).value_or(false) && !allRuns) {
    at(0, "bannerBonus", banner(Kind::bonus));
    T += kBannerMs;
    // Saved when the cue is planned and not when it has played, so leaving in the middle does not
    // bring the banner back next time.
    playerData.settings.set(bonusKey, true);
    playerData.settings.save();
    // The tile was built open and has hidden its lock; it is shown again so that there is
    // something to unlock.
    at(T + kBonusLockAfterMs, "bonusLock", [this] { bonusTile->lock->setVisible(true); });
    at(T + kBonusUnlockAfterMs, "bonusUnlock", [this] {
      bonusTile->pickup->setVisible(false);
      bonusTile->unlock();
    });
    // Follows the bonus banner, which stands from 0. It adds nothing to T, unlike the case below
    // where it comes alone.
    if (g.hardcoreNewlyOpened) at(kBannerMs, "bannerHardcore", banner(Kind::hardcore));
  } else if (g.hardcoreNewlyOpened) {
    at(0, "bannerHardcore", banner(Kind::hardcore));
    T += kBannerMs;
  }
  // 5 to 7.
  auto attempts = [this] { return strip->deathsText->text(); };
  // Two events for each result: one with stage and run as fields, one with them in its name, such
  // as "Completed: 2|3".
  auto log = [&](const char* event, const std::string& label) {
    pellwick_analytics::logEvent(event, {{"world", stage}, {"run", run}, {"attempts", attempts()}});
    pellwick_analytics::logEvent(label + std::to_string(stage) + "|" + std::to_string(run), {{"attempts", attempts()}});
  };
  if (news.completed) {
    log("Completed Run", "Completed: ");
    flashComplete(T, "levelParred01");
    // An entry without a function: the flash runs on its own timers, and this only notes its time
    // in the schedule.
    schedule_.push_back({T, "flashComplete", {}});
    hardcoreTile->showCompleteFlash(T);
    schedule_.push_back({T, "hardcoreCompleteFlash", {}});
    T += kFlashStepMs;
  }
  if (news.parred) {
    log("Parred Run", "Parred : ");
    flashPar(T, "levelParred01");
    schedule_.push_back({T, "flashPar", {}});
    T += kFlashStepMs;
  }
  if (news.gameBoy) {
    log("Gameboyed Run", "Gameboyed: ");
    flashPickup(T, "gameBoySwitchOn");
    schedule_.push_back({T, "flashPickup", {}});
    if (!g.bonusOpen) {
      // The pickup of a closed bonus tile blinks along with the strip. Its 12 toggles are even, so
      // it stays visible.
      bonusTile->pickup->setVisible(true);
      at(T, "bonusPickupBlink", [this] { blink(shared_from_this(), {bonusTile->pickup}, uiParts::kFlashToggleMs, kPickupBlinks); });
    }
    T += kFlashStepMs;
  }
  // 8.
  if (stage < gameVars.availableWorlds && newStage) {
    // Locked at once and unlocked at T, after the flashes planned before it.
    at(0, "lockNextStage", [this] { lockNextStage(); });
    at(T, "unlockNextStage", [this] { unlockNextStage(); });
    T += kFlashStepMs;
  }
  // 9.
  const bool anyNews = news.completed || news.parred || news.gameBoy;
  // The sweep needs all three results of the run just played and at least one of them new, so
  // replaying a finished run does not set it off.
  if (iconsOn == 3 && anyNews) {
    T += kSweepAfterMs;
    at(T, "sweep", [this] {
      menuSounds::play("complete02");
      strip->sweep();
    });
  }
  // 10.
  if (news.completed) {
    T += kVeilAfterMs;
    // The column after the one just played: run 3 lies in column 2, so this gives 3. Past the last
    // column there is nothing to open.
    const int c = (run + 1) / 2 + 1;
    const std::string key = "world" + std::to_string(stage) + "chunk" + std::to_string(c);
    if (c <= runProgress::kColumns && !allRuns && !playerData.settings.getBool(key).value_or(false)) {
      // Remembered per stage and column, so the second run finished in the same column does not
      // play the unlocking again.
      playerData.settings.set(key, true);
      playerData.settings.save();
      // The veil was built open. It is closed now and lifted at T, once the icons have flashed.
      at(0, "closeColumn" + std::to_string(c), [this, c] { veils[c]->close(); });
      at(T, "unlockColumn" + std::to_string(c), [this, c] { veils[c]->open(); });
    }
  }
  // 11.
  if (newTrack) {
    T += kMusicFlashAfterMs;
    at(T, "musicFlash", [this] { strip->musicPlayer->flash(); });
  }
  // 12.
  at(T + kNavigationAfterMs, "navigation", [this] { installNavigation(); });
  // 13.
  if (news.completed) {
    const bool bonusOpen = g.bonusOpen;
    at(T, "advance", [this, bonusOpen] {
      const int r = progress.selectedRun;
      // The step forward is skipped if the player has tapped a tile, after the bonus and hardcore
      // runs, and after run 10 while the bonus is closed.
      if (!autoAdvanceAllowed || r >= kBonusRun || (r == 10 && !bonusOpen)) return;
      const int next = r + 1;
      playerData.settings.set("selectedRun", next);
      playerData.settings.save();
      progress.selectedRun = next;
      refreshRunStrip(next == kBonusRun);
      blinkSelection();
      selectRun(next, next == kBonusRun);
      // The run moved to counts as tapped once, as the preselected one does in build().
      timesClicked(next) = 1;
    });
  } else {
    at(0, "blinkSelection", [this] { blinkSelection(); });
  }
}

// ---- teardown and the scene --------------------------------------------------------------------

void WorldMenu::destroy() {
  // A second call does nothing. The flag is set before any teardown, so callbacks that fire on the
  // way see a destroyed screen.
  if (destroyed_) return;
  destroyed_ = true;
  // 1.
  if (auto ui = gameVars.playCreditsUI.lock()) {
    // The bar is a plain node to gameVars, so it is cast back for its own teardown before it is
    // taken off the screen.
    if (auto bar = std::dynamic_pointer_cast<playCredits::CreditsBar>(ui)) bar->destroy();
    ui->removeSelf();
  }
  gameVars.playCreditsUI.reset();
  // 2.
  tvListenerOwner_.reset();
  // 3. The pending navigation install is a timer of this screen.
  timers::cancelAllOf(shared_from_this());
  // Timers and tweens are stopped before the parts they work on are taken down.
  tweens::cancelAllOf(shared_from_this());
  if (pad) {
    pad->destroy();
    pad.reset();
  }
  progress.gamepad.reset();
  // A replay playing inside the screen goes with it: only its own
  // teardown clears the playback it set.
  if (auto end = replay_.destroy) end();
  replay_ = {};
  // 4, 5.
  if (strip) strip->destroy();
  // 6.
  runStrip::squatTumbit = nullptr;
  runStrip::jumpTumbit = nullptr;
  // These hooks are global, so clearing them is harmless only while no newer screen has set its
  // own. Scene::build() keeps that order by destroying the old screen first.
  globals::backButtonFunction = nullptr;
  // 7.
  removeSelf();
}

WorldMenuPtr current() { return g_current.lock(); }

namespace {

// Owns the screen and replaces it when the stage changes, without leaving the scene. The stage
// number travels through the settings, so it is still there when the scene is entered again.
struct Scene : engine::scenes::Scene {
  WorldMenuPtr screen;
  engine::GroupPtr view;

  void build(int step) {
    // The old screen goes first, since its teardown would otherwise clear the hooks that the new
    // one sets in its build().
    if (screen) screen->destroy();
    screen.reset();
    int stage = int(playerData.settings.number("activeWorld", 1)) + step;
    // Keeps the stage within the known range: a step of -1 from stage 1 stays on 1.
    stage = std::clamp(stage, 1, runProgress::kStages);
    Params p;
    p.world = stage;
    p.nextWorld = [this] { change(+1); };
    p.prevWorld = [this] { change(-1); };
    playerData.settings.set("activeWorld", stage);
    playerData.settings.save();
    screen = worldMenu::create(p);
    if (auto v = view) v->insert(screen);
  }
  void change(int step) {
    // A change of stage starts on run 1. It is stored before build() makes the new screen.
    playerData.settings.set("selectedRun", 1);
    playerData.settings.save();
    gameVars.activeRun = 1;
    build(step);
  }

  void create(engine::scenes::SceneEvent& e) override {
    engine::scenes::removeHidden();
    view = e.view;
    int stage = int(playerData.settings.number("activeWorld", 1));
    // Writes the default of 1 if no stage was stored yet.
    playerData.settings.set("activeWorld", stage);
    playerData.settings.save();
    build(0);
  }
  // A scene left hidden (nothing removed it) is shown again without a
  // create: it builds a fresh screen then.
  void show(engine::scenes::SceneEvent& e) override {
    // Right after create() a live screen exists and is kept; only a missing or destroyed one is
    // built anew.
    if (e.phase == engine::scenes::Phase::will && (!screen || screen->isDestroyed())) {
      view = e.view;
      build(0);
    }
  }
  void hide(engine::scenes::SceneEvent&) override {
    // Hiding destroys the screen for good, and show() builds another if the scene comes back.
    playerData.settings.save();
    if (screen) screen->destroy();
    screen.reset();
  }
};

}  // namespace

void defineScene() { engine::scenes::define<Scene>(kSceneName); }

}  // namespace worldMenu
