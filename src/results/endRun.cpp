/*
 * Records what a finished run earned and shows the overlay that reports it. show() stores the
 * results first, then build() makes the display objects and schedule() reveals them step by step;
 * in a re-show build() already sets the final state and only the prompt's blinking is scheduled.
 * Timers and tweens started here carry the overlay's tag, so destroy() can cancel them together,
 * while the strip's own timers are cancelled apart. The ways out, leave() and replay(), both end
 * in destroy(), guarded by `leaving_` and `destroyed_` so that a second call does nothing. A scene
 * at the end re-shows the overlay from the figures kept by the last live show.
 */
#include "results/endRun.h"

#include "results/replayLevels.h"
#include "results/share.h"

#include <algorithm>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/storage/cloud.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/crt.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/logTime.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "frontEnd/uiParts.h"

namespace endRun {
namespace {

namespace display = engine::display;
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using engine::Prop;
using engine::easing::Ease;

// Written by a live show only and not cleared by destroy(), so the staged scene can still read it
// after the overlay has gone.
std::optional<Kept> g_kept;
// Hands each new overlay its tag and answers current().
results::Shown<Overlay> g_shown{"endRun"};

constexpr const char* kCheers[] = {"THANKS!", "THANK YOU!", "FREEDOM!", "WHOOP!", "YAY!", "AWESOME!"};
constexpr const char* kHeadlines[] = {"WHOOP!!", "AWESOME!", "GOOD JOB!", "NICE!!!"};
constexpr int kCheerMinSize = 18, kCheerMaxSize = 22;
// The figures: x in units of the random side, y below the centre.
constexpr float kFigureX[3] = {-220, -180, 180};
constexpr float kFigureY[3] = {50, 70, 70};
constexpr float kClockGap = 4;
constexpr float kPickupAlphaNone = 0.2f, kPromptHidden = 0.01f;

// Key of a run in both the scores and the pars: runKey(2, 7) is "world2run7".
std::string runKey(int w, int r) { return "world" + std::to_string(w) + "run" + std::to_string(r); }

// Draws 1 to n and steps back to a zero-based index: six entries give 0 to 5. The list must not be
// empty.
template <class T>
const T& pick(const T* list, size_t n) {
  return list[size_t(engine::random::intRange(1, int(n))) - 1];
}

bool onCloud() { return globals::Platform.iCloud && engine::storage::cloudStore().isAvailable(); }

}  // namespace

// In hardcore mode the flag decides and `data` is not read. Otherwise each level must have scored
// 2: {2, 2, 2} is aced, {2, 1, 2} is not, and an empty list counts as aced.
bool isAced(const std::vector<int>& data) {
  if (gameVars.hardcoreMode) return gameVars.hardcoreIsParred;
  return std::all_of(data.begin(), data.end(), [](int v) { return v == 2; });
}

// Grows by kRevealPerEntryMs per level, with kRevealExtraEntries levels' worth of time on top, so
// a longer list brings the badge later.
double revealMs(size_t entries) { return kRevealPerEntryMs * double(entries + kRevealExtraEntries); }

// Returns whether the run was aced. World and run are optional; steps that build a key from them
// run only when the values they need are present. `tutorial` is read up front because the last
// step clears the mode.
bool storeResults(const Params& p) {
  auto& gv = gameVars;
  const bool tutorial = gv.tutorialMode;
  const bool aced = isAced(p.data);
  const auto w = gv.activeWorld;
  const auto r = gv.activeRun;
  const bool known = w && r;

  // 1. The freemium bonus.
  if (globals::gameSettings.freemium && !tutorial) {
    gv.playCredits += gv.endRunBonusCredits;
    playerData.scores.set("credits", gv.playCredits);
    playerData.scores.save();
  }
  // 2. The track flag: only a run 1 to 10 can bring the stage's count of
  // completed runs 1 to 10 to a new threshold.
  if (!tutorial && known && *r >= 1 && *r <= 10 && gv.endRunData.completed) {
    // Counts runs with a stored score above 0, not the highest run reached: scores for runs 1, 2
    // and 5 give 3.
    int completed = 0;
    for (int run = 1; run <= 10; ++run)
      if (playerData.getScore(runKey(*w, run)) > 0) ++completed;
    if (sounds::isNewTrack(*w, completed)) {
      gv.unlockNewTrack = true;
      playerData.settings.set("unlockNewTrack", true);
      playerData.settings.save();
    }
  }
  // 3. Every level under par.
  if (aced) {
    if (known && !tutorial) {
      const std::string key = runKey(*w, *r);
      // Must come before the set below: once the key is stored, a first par can no longer be told
      // from a repeat. The flag later delays the first-time reveals in schedule().
      if (!playerData.pars.has(key)) gv.endRunData.parred = true;
      playerData.pars.set(key, true);
      playerData.pars.save();
    }
    // Outside the block above, so it needs neither a known world and run nor a normal,
    // non-tutorial run.
    gc::unlock("parRun");
  }
  // 4. The hardcore run.
  if (gv.hardcoreMode && w) {
    const std::string ws = std::to_string(*w);
    if (gv.hardcoreIsParred) {
      playerData.pars.set("world" + ws + "ParHardcore", true);
      playerData.pars.save();
      gc::unlock("hardcorePar" + ws);
    }
    if (gv.hardcoreIsGameboyed) {
      playerData.gameboys.set("world" + ws + "GameboyHardcore", true);
      playerData.gameboys.save();
      gc::unlock("hardcoreGameboy" + ws);
    }
    // The stored and submitted value is the same constant for each hardcore run; par and gameboy
    // results are kept apart, above.
    playerData.settings.set("hardcore" + ws, kHardcoreScore);
    playerData.settings.save();
    gc::unlock("hardcoreComplete" + ws);
    gc::submitScore("hardcore" + ws, kHardcoreScore);
  }
  // 5. The trade-show best.
  if (sounds::activeExpo && p.highScore) {
    // One key per show number: an activeExpo of 3 writes "expo3".
    playerData.settings.set("expo" + std::to_string(*sounds::activeExpo), p.time);
    playerData.settings.save();
  }
  // 6. and 7.
  if (r != 11 && gv.gotGameboy.value_or(0) > 0) gc::unlock("findFirstPortable");
  if (known) {
    if (*w == 1 && *r == 1) gc::unlock("completeFirstRun");
    if (*r == 11) gc::unlock("completeBonus" + std::to_string(*w));
  }
  // 8.
  logTime::saveTime();
  // 9. The tutorial is done.
  if (tutorial) {
    // From here on gameVars no longer tells that this was a tutorial, so code that runs later has
    // to use the overlay's own `tutorial` copy.
    gv.tutorialMode = false;
    if (onCloud()) engine::storage::cloudStore().set("completedTutorial", 1);
    playerData.settings.set("completedTutorial", true);
    playerData.settings.save();
    gv.showTutorialComplete = true;
  }
  return aced;
}

// ---- the overlay ----------------------------------------------------------------------------

Overlay::~Overlay() { destroy(); }

// Runs `fn` on the overlay after `ms`. It passes only a weak reference, so a waiting step does not
// keep the overlay alive, and the tag ties the step to destroy().
void Overlay::later(double ms, std::function<void(Overlay&)> fn) {
  results::later(weak_from_this(), tag_, ms, std::move(fn));
}

std::optional<Kept> kept() { return g_kept; }

OverlayPtr show(const Params& params) {
  // Pickups missing from the parameters are taken from gameVars now, so a later re-show gets the
  // value of this moment. A re-show leaves the kept figures alone.
  if (!params.instant) g_kept = Kept{params.time, params.pickups ? params.pickups : gameVars.gotGameboy};
  auto o = std::make_shared<Overlay>();
  o->tag_ = g_shown.nextTag();
  o->instant = params.instant;
  o->timeMs_ = params.time;
  // Copied before storeResults(), which clears tutorialMode; read after it, a tutorial would get
  // the headline and credits notice of a normal run.
  o->tutorial = gameVars.tutorialMode;
  o->bonusRun = gameVars.activeRun == 11;
  o->aced = storeResults(params);
  o->build(params);
  o->schedule(params);
  std::weak_ptr<Overlay> weak = o;
  results::installBackKey(o, [weak] {
    if (auto s = weak.lock()) s->leave();
  });
  // buildNavigation() returns at once without a pad, so the pad has to exist first; the backdrop
  // and buttons it links come from build().
  o->pad = gamepad::create();
  gamepad::resetButtonMaps();
  o->buildNavigation();
  g_shown.set(o);
  return o;
}

OverlayPtr current() { return g_shown.current(); }

// Creates the objects in their starting state; `instant` decides which are visible at once. It
// cannot move into the constructor, because weak_from_this() is empty until a shared pointer owns
// the overlay.
void Overlay::build(const Params& p) {
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  std::weak_ptr<Overlay> weak = weak_from_this();
  group = display::newGroup(engine::stage());
  group->name = "endRunOverlay";

  // The backdrop takes the continue touch.
  backdrop = results::newBackdrop(group, "transition");
  backdrop->addTouchListener([weak](engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::ended) return true;
    auto s = weak.lock();
    if (!s || s->destroyed_ || !s->canContinue) return true;
    // A pad press counts wherever it lands; a finger must lift below the band of top buttons,
    // measured from the screen's top edge. With TL.y = -20, a touch at y = 30 is 50 below that
    // edge.
    if (e.id == menuButtons::kPadTouchId || e.y - float(globals::TL.y) > kButtonBand) s->leave();
    return true;
  });
  backdrop->onSelect = [weak] {
    auto s = weak.lock();
    if (s && s->prompt && s->canContinue) s->prompt->setAlpha(1);
  };
  backdrop->onDeselect = [weak] {
    if (auto s = weak.lock(); s && s->prompt) s->prompt->setAlpha(kPromptHidden);
  };

  // These callbacks do not look at `canContinue`, so the buttons can leave or replay before the
  // prompt is ready.
  buttons = results::topButtons(
      group,
      [weak] {
        if (auto s = weak.lock()) s->leave();
      },
      tutorial,
      [weak] {
        if (auto s = weak.lock()) s->replay();
      },
      [weak] {
        auto s = weak.lock();
        if (s && !s->destroyed_) share::showDialog(helperFunctions::formatTime(s->timeMs_), s->aced);
      });

  // Three cheering figures, two on one side and one on the other.
  side = engine::random::intRange(0, 1) == 0 ? -1 : 1;
  for (size_t i = 0; i < 3; ++i) {
    auto f = endTumbit::create(false);
    group->insert(f);
    // `side` mirrors the group: with -1 the figures stand at cx + 220, cx + 180 and cx - 180.
    const float x = cx + kFigureX[i] * float(side), y = cy + kFigureY[i];
    f->setPosition(x, y);
    figures[i] = f;
    auto cheer = uiParts::text(group, languages::get(pick(kCheers, std::size(kCheers))), "bold",
                               float(engine::random::intRange(kCheerMinSize, kCheerMaxSize)), x, y - kCheerAbove);
    cheer->setFillColor(colorSchemes::color("lightDust"));
    // With `delta` the value is a distance, so the text rises by kCheerRise from where it was
    // placed.
    tweens::to(cheer, {{Prop::y, -kCheerRise}}, {.time = kCheerRiseMs, .delta = true, .tag = tag_});
    timers::Options blink;
    blink.iterations = kCheerBlinks;
    blink.tag = tag_;
    std::weak_ptr<display::Text> wc = cheer;
    timers::performWithDelay(
        kCheerBlinkMs,
        [wc] {
          if (auto c = wc.lock()) c->setVisible(!c->isVisible());
        },
        blink);
    cheers[i] = cheer;
  }

  headline = uiParts::text(group, languages::get(pick(kHeadlines, std::size(kHeadlines))), "bold", 80, cx,
                           cy + kHeadlineY);
  uiParts::tintUI(headline, "button");
  headline->setVisible(!instant);
  const char* sub = tutorial ? "TUTORIAL CLEAR..." : gameVars.hardcoreMode ? "HARDCORE CLEAR..." : "CONSOLE CLEAR...";
  subHeadline = uiParts::text(group, languages::get(sub), "bold", 30, cx, cy + kSubHeadlineY);
  uiParts::tintUI(subHeadline, "button");
  subHeadline->setVisible(false);
  // Stays null in a tutorial, a re-show or without freemium, so later steps test it before use.
  if (globals::gameSettings.freemium && !tutorial && !instant) {
    creditsNotice = uiParts::text(group, "+ " + std::to_string(gameVars.endRunBonusCredits) + " CREDITS", "bold", 20,
                                  cx, cy + kCreditsY);
    uiParts::tintUI(creditsNotice, "gameoverX");
    timers::Options blink;
    blink.iterations = kCreditsBlinks;
    blink.tag = tag_;
    std::weak_ptr<display::Text> wn = creditsNotice;
    timers::performWithDelay(
        kCreditsBlinkMs,
        [wn] {
          if (auto n = wn.lock()) n->setVisible(!n->isVisible());
        },
        blink);
  }

  // Given the same delay as the step that hides the headline, so the strip appears as the headline
  // goes.
  strip = bigMap::create({.data = p.data, .instant = instant}, kSummaryMs);
  group->insert(strip);

  // The clock line, centred on its own content.
  clockLine = display::newGroup(group);
  clockLine->setPosition(cx, cy + kClockY);
  auto line = display::newGroup(clockLine);
  clockIcon = uiParts::uiSprite(line, "iconClock");
  clockIcon->setPosition(0, 0);
  uiParts::tintUI(clockIcon, "button");
  if (!bonusRun) {
    pickupIcon = uiParts::uiSprite(line, "iconGameboyLarge");
    pickupIcon->setPosition(-kPickupLeft, 0);
    uiParts::tintUI(pickupIcon, "button");
    // No pickup dims the icon instead of hiding it; schedule() brings it back to full alpha for a
    // first find. On the bonus run the icon is not created at all.
    if ((p.pickups ? p.pickups : gameVars.gotGameboy).value_or(0) <= 0) pickupIcon->setAlpha(kPickupAlphaNone);
  }
  // Starts kClockGap right of the icon's edge: an icon 30 wide puts the text at 15 + 4 = 19. The
  // "!" then follows at the text's own width.
  time = uiParts::text(line, ": " + helperFunctions::formatTime(p.time), "boldNumber", 22,
                       clockIcon->width() / 2 + kClockGap, 0, 0, 0.5f);
  uiParts::tintUI(time, "button");
  newBest = uiParts::text(line, "!", "boldNumber", 22, time->x() + time->width(), 0, 0, 0.5f);
  uiParts::tintUI(newBest, "mapParBg");
  newBest->setVisible(p.highScore);
  {
    // Has to follow the last insertion into `line`. Bounds from -60 to 100 have their middle at
    // 20, so the line moves to x = -20.
    const auto b = line->localBounds();
    line->setX(-(b.xMin + b.xMax) / 2);
  }
  clockLine->setVisible(instant);

  // The summary badge.
  badge = display::newGroup(group);
  badge->setPosition(cx, cy + kBadgeY);
  // Only a live show animates bursts; in a re-show the list stays empty. They start one after the
  // other, kBurstGapMs apart, and only for an aced run.
  if (!instant) {
    for (int i = 0; i < kBursts; ++i) {
      auto b = uiParts::uiSprite(badge, "summaryProgressBg");
      uiParts::tintUI(b, "explosions");
      bursts.push_back(b);
    }
  }
  badgeBg = uiParts::uiSprite(badge, "summaryProgressBg");
  uiParts::tintUI(badgeBg, aced ? "mapParBg" : "transition");
  badgeIcon = uiParts::uiSprite(badge, aced ? "summaryCompletePar" : "summaryComplete");
  uiParts::tintUI(badgeIcon, "button");
  badge->setVisible(instant);

  prompt = uiParts::text(group, globals::Platform.hasController ? "PRESS A TO CONTINUE" : languages::get("TAP TO CONTINUE"),
                         "light", 15, cx, cy + kPromptY);
  uiParts::tintUI(prompt, "button");
  // Alpha says whether the prompt may be seen, visibility is left to the blink timer. Keeping the
  // two apart lets selection changes and blinking work without undoing each other.
  prompt->setAlpha(instant ? 1 : kPromptHidden);
  canContinue = instant;

  scanLines = crtEffect::create();
  group->insert(scanLines);
}

void Overlay::schedule(const Params& p) {
  // The prompt blinks from 2000 ms until the overlay goes.
  later(kSummaryMs, [](Overlay& s) {
    timers::Options blink;
    blink.iterations = 0;
    blink.tag = s.tag_;
    std::weak_ptr<display::Text> wp = s.prompt;
    timers::performWithDelay(
        kPromptBlinkMs,
        [wp] {
          if (auto t = wp.lock()) t->setVisible(!t->isVisible());
        },
        blink);
  });
  // build() has already put a re-show in its final state; only the prompt's blinking, above, is
  // shared.
  if (instant) return;

  later(kSubHeadlineMs, [](Overlay& s) { s.subHeadline->setVisible(true); });
  later(kSummaryMs, [](Overlay& s) {
    s.headline->setVisible(false);
    s.subHeadline->setVisible(false);
    if (s.creditsNotice) s.creditsNotice->setVisible(false);
    s.clockLine->setVisible(true);
  });
  // The badge step hides the strip, so this must fall after the last box's reveal: with five
  // levels, revealMs() has to exceed the 1300 ms the strip needs.
  const double badgeAt = kSummaryMs + revealMs(p.data.size());
  // Copied because `p` is a reference to the caller's record, which may be gone when the timers
  // fire.
  const bool highScore = p.highScore;
  later(badgeAt, [highScore](Overlay& s) {
    s.badge->setVisible(true);
    if (s.aced)
      results::play("runParred0" + std::to_string(engine::random::intRange(1, 3)));
    else
      results::play("complete0" + std::to_string(engine::random::intRange(1, 2)));
    s.strip->setVisible(false);
    if (s.aced)
      for (size_t i = 0; i < s.bursts.size(); ++i)
        tweens::to(s.bursts[i], {{Prop::xScale, kBurstScale}, {Prop::yScale, kBurstScale}, {Prop::alpha, 0.01f}},
                   {.time = kBurstMs, .delay = kBurstGapMs * double(i), .tag = s.tag_});
    // The first-time reveals, after the new par has had its moment.
    const double wait = gameVars.endRunData.parred ? kFirstParWaitMs : 0;
    s.later(wait, [highScore](Overlay& o) {
      if (o.bonusRun) return;
      // Captures `o` by reference, which is fine because the helper is called only inside this
      // callback. The timer it starts outlives the call and holds nothing but a weak node.
      auto blink = [&o](const engine::NodePtr& node) {
        timers::Options b;
        // Each firing flips the visibility, so the count must be even for a visible node to end
        // visible.
        b.iterations = kRevealBlinks;
        b.tag = o.tag_;
        engine::NodeWeak wn = node;
        timers::performWithDelay(
            kRevealBlinkMs,
            [wn] {
              if (auto n = wn.lock()) n->setVisible(!n->isVisible());
            },
            b);
      };
      if (gameVars.endRunData.gameBoy && o.pickupIcon) {
        o.pickupIcon->setAlpha(1);
        results::play("gameBoySwitchOn");
        blink(o.pickupIcon);
      }
      if (highScore) blink(o.newBest);
    });
  });
  later(kReadyMs, [](Overlay& s) {
    // Until now the backdrop has taken touches without acting on them.
    s.canContinue = true;
    // With a controller the prompt speaks for the backdrop only.
    const bool elsewhere = globals::Platform.hasController && s.pad && s.pad->selectedIndex() > 1;
    s.prompt->setAlpha(elsewhere ? kPromptHidden : 1);
  });
}

void Overlay::buildNavigation() {
  if (destroyed_ || !pad) return;
  results::navigate(*pad, backdrop, buttons);
}

// `leaving_` is set before the menu call, so a second press during the change is ignored. The
// overlay stays up until the callback destroys it.
void Overlay::leave() {
  if (destroyed_ || leaving_) return;
  leaving_ = true;
  std::weak_ptr<Overlay> weak = weak_from_this();
  results::leaveToMenu([weak] {
    if (auto s = weak.lock()) s->destroy();
  });
}

// Unlike leave(), takes the overlay down before the scene change. The button's callback holds a
// shared pointer meanwhile, so the object outlives its own destroy().
void Overlay::replay() {
  if (destroyed_ || leaving_) return;
  leaving_ = true;
  destroy();
  gameVars.replayAtEndOfRun = true;
  engine::scenes::gotoScene(replayLevels::kSceneName);
}

// Reached from leave(), replay(), the scene and the destructor, hence the guard. In the destructor
// weak_from_this() is already empty, so nothing here may rely on it.
void Overlay::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  for (auto& f : figures)
    if (f) f->destroy();
  // Only if the pad is still the current one; otherwise a newer screen's pad and button maps would
  // be reset.
  if (pad && gamepad::instance() == pad) {
    pad->destroy();
    gamepad::resetButtonMaps();
  }
  timers::cancelTag(tag_);
  tweens::cancelTag(tag_);
  // The strip's timers belong to the strip and do not carry `tag_`, so the cancels above miss
  // them.
  if (strip) timers::cancelAllOf(strip);
  if (group) group->removeSelf();
  results::clearBackKey(this);
}

// ---- the staged scene -------------------------------------------------------------------------

namespace {

// Holds the overlay strongly for as long as the scene keeps it, and shows it as a re-show, without
// the live sequence.
class StagedScene : public engine::scenes::Scene {
 public:
  void create(engine::scenes::SceneEvent&) override {
    engine::scenes::removeHidden();
    build();
  }
  // Entered again while kept hidden after its overlay was left: anew.
  void show(engine::scenes::SceneEvent& e) override {
    // Rebuilds only after the overlay was destroyed; on the first entry create() has just built
    // one, and a second would be stacked on it.
    if (e.phase == engine::scenes::Phase::will && overlay_ && overlay_->isDestroyed()) build();
  }
  void destroy(engine::scenes::SceneEvent&) override {
    if (overlay_) overlay_->destroy();
    overlay_.reset();
  }

 private:
  void build() {
    if (auto k = endRun::kept()) {
      overlay_ = endRun::show({.time = k->time, .data = gameVars.runScores, .instant = true, .pickups = k->pickups});
      return;
    }
    // With nothing kept, the time comes from the run clock, or is 0 without one, and build() falls
    // back to gameVars for the pickups.
    auto clock = gui::runClock();
    overlay_ = endRun::show({.time = clock ? clock->getMiliseconds() : 0, .data = gameVars.runScores, .instant = true});
  }
  OverlayPtr overlay_;
};

}  // namespace

void defineScene() { engine::scenes::define<StagedScene>(kStagedScene); }

}  // namespace endRun
