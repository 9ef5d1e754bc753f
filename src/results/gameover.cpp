/*
 * Puts up the screen that follows a death and carries out the one choice the player makes on it.
 * show() fixes the tag, form and phrase, then build() lays everything out in its final place and
 * animate() moves the parts in from elsewhere, which is why the staged form can skip the motion.
 * Leaving actions set acted_, so a second touch cannot start another. destroy() is the single
 * teardown, reached from the menu path, the staged scene and the destructor. Handlers and timers
 * hold the overlay weakly.
 */
#include "results/gameover.h"

#include "results/replayLevels.h"
#include "results/shareGameplay.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/crt.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/logTime.h"
#include "frontEnd/getCredits.h"
#include "frontEnd/playCredits.h"
#include "frontEnd/uiParts.h"
#include "levelObjects/levelObject.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"

namespace gameover {
namespace {

namespace display = engine::display;
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using engine::Prop;
using engine::easing::Ease;

// Hands out a new tag for each overlay and remembers the one shown last.
results::Shown<Overlay> g_shown{"gameover"};

// The odds come from repetition, since the draw over the entries is even: changing an entry
// changes how often its phrase appears.
constexpr const char* kPhraseList[kPhrases] = {"YOU DIED", "YOU DIED",  "YOU DIED", "YOU DIED",
                                               "YOU DIED", "YOU DIED",  "NOOOOO!!!", "OUCH",
                                               "WHOOPS",   "THAT HURT", "SO CLOSE", "DEAD"};

// Tutorial attempts are left out, so they show no credits and no credit messages.
bool freemiumRun() { return globals::gameSettings.freemium && !gameVars.tutorialMode; }

}  // namespace

// Counts from 1: index 1 reads the first entry, 12 the last. Values such as 0 or 13 give an empty
// string in place of a read outside the table.
const char* deathPhrase(int index) { return index >= 1 && index <= kPhrases ? kPhraseList[index - 1] : ""; }

// Covers an overlay released without a destroy() call. The teardown must work from the plain this
// pointer, because shared_from_this() no longer works here.
Overlay::~Overlay() { destroy(); }

// Delays a step under this overlay's tag, so that destroy() can cancel it. The step receives the
// overlay as an argument and need not capture it.
void Overlay::later(double ms, std::function<void(Overlay&)> fn) {
  results::later(weak_from_this(), tag_, ms, std::move(fn));
}

OverlayPtr show(bool staged, bool shareDeferred) {
  auto o = std::make_shared<Overlay>();
  // The tag and the fields below are set before build() and animate(), which read them.
  o->tag_ = g_shown.nextTag();
  o->staged = staged;
  o->hardcore = gameVars.hardcoreMode;
  // The staged form repeats the live form's phrase.
  int index = engine::random::intRange(1, kPhrases);
  // Without a remembered death the staged form keeps the random draw.
  if (staged && gameVars.lastDeathNum) index = *gameVars.lastDeathNum;
  gameVars.lastDeathNum = index;
  o->phraseIndex = index;

  o->build();
  o->animate();
  // The key handler is stored outside the overlay and must not prolong its life.
  std::weak_ptr<Overlay> weak = o;
  results::installBackKey(o, [weak] {
    if (auto s = weak.lock()) s->toMenu();
  });
  // When deferred, afterPreview() sets the navigation up later through setGamepad(), so it does
  // not compete with the preview's.
  if (!shareDeferred) o->buildNavigation();
  logTime::saveTime();
  g_shown.set(o);
  return o;
}

OverlayPtr current() { return g_shown.current(); }

void Overlay::build() {
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  const float scale = globals::Platform.android ? 1.2f : 1;
  std::weak_ptr<Overlay> weak = weak_from_this();
  group = display::newGroup(engine::stage());
  group->name = "gameoverOverlay";

  // The three panels, back to front; the back one takes the retry.
  backPanel = results::newBackdrop(group, "transition", kPanelAlphas[0]);
  // Just the width is replaced, by 1.1 screens (1.32 on Android); the height stays as the backdrop
  // made it.
  backPanel->rect->setSize(float(globals::W) * kPanelWidth * scale, backPanel->rect->height());
  panels[0] = backPanel->rect;
  // Starts at 1 because panels[0] is the backdrop's own rectangle, set just above.
  for (size_t i = 1; i < 3; ++i) {
    panels[i] = display::newRect(group, cx, cy, float(globals::W) * kPanelWidth * scale, float(globals::H) * scale);
    uiParts::tintUI(panels[i], "transition");
    panels[i]->setAlpha(kPanelAlphas[i]);
  }
  // Acts on the end of a touch but returns true for all phases, so the level underneath does not
  // get them.
  backPanel->addTouchListener([weak](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended)
      if (auto s = weak.lock(); s && !s->destroyed_) s->retry();
    return true;
  });
  // Selection is shown through the prompt's alpha while blinking uses its visibility, so neither
  // undoes the other.
  backPanel->onSelect = [weak] {
    if (auto s = weak.lock(); s && s->prompt) s->prompt->setAlpha(1);
  };
  backPanel->onDeselect = [weak] {
    if (auto s = weak.lock(); s && s->prompt) s->prompt->setAlpha(kPromptDeselected);
  };

  // The X and the phrase.
  xGroup = display::newGroup(group);
  xGroup->setPosition(cx, cy + (hardcore ? kXYHardcore : kXY));
  bigX = uiParts::uiSprite(xGroup, "BigX");
  uiParts::tintUI(bigX, "gameoverX");
  if (hardcore) bigX->setScale(kHardcoreXScale, kHardcoreXScale);
  // In the hardcore form the phrase starts 50 to the right of the shrunken X at size 40; otherwise
  // it is centred over the X at size 80.
  phrase = uiParts::text(xGroup, languages::get(deathPhrase(phraseIndex)), "light", hardcore ? 40 : 80,
                         hardcore ? kHardcorePhraseGap : 0, 0, hardcore ? 0 : 0.5f, 0.5f);
  uiParts::tintUI(phrase, "button");

  // The level of the death does not count as done: with runCount 8 the hardcore text reads "7 /
  // 50".
  const int done = gameVars.runCount - 1;
  if (hardcore) {
    count = uiParts::text(group, std::to_string(done) + " / " + std::to_string(kHardcoreLevels), "light", 80, cx,
                          cy + kCountY);
    uiParts::tintUI(count, "button");
    newHighscore = uiParts::text(group, "NEW HIGHSCORE", "light", 30, cx, cy + kHighscoreY);
    uiParts::tintUI(newHighscore, "button");
    // Stays hidden unless animate() finds a new best and starts the blinking.
    newHighscore->setVisible(false);
    // The x of the screen centre serves as the width, so the bar spans half the screen. Placing it
    // half that width left of the centre puts it in the middle.
    const float width = float(globals::C.x);
    bar = hardcoreProgress::create(width, false);
    group->insert(bar);
    bar->setPosition(cx - width / 2, cy + kBarY);
    bar->setMarker(done);
  }

  const float promptY = cy + (hardcore ? kPromptYHardcore : kPromptY);
  prompt = uiParts::text(group, globals::Platform.hasController ? "PRESS A TO RETRY" : languages::get("TAP TO RETRY"),
                         "light", 15, cx, promptY);
  uiParts::tintUI(prompt, "button");
  // The first toggle comes after 1000 ms in both forms: it makes the live prompt appear and the
  // staged one, visible from the start, disappear.
  prompt->setVisible(staged);

  // The freemium edition's credits (dormant while the edition is off).
  if (freemiumRun()) {
    creditsBar = playCredits::create();
    // The bar can be missing, so later uses check the pointer.
    if (creditsBar) {
      gameVars.playCreditsUI = creditsBar;
      creditsBar->setVisible(false);
      later(kCreditsBarMs, [](Overlay& s) {
        if (s.creditsBar) s.creditsBar->setVisible(true);
      });
    }
    // Without a credit the purchase screen opens and creditNote stays null, which blinkPrompt()
    // allows for.
    if (gameVars.playCredits < 1) {
      getCredits::show();
    } else {
      creditNote = uiParts::text(group, "(1 CREDIT)", "light", 13, cx, promptY + prompt->height() / 2 + kCreditNoteGap,
                                 0.5f, 0);
      uiParts::tintUI(creditNote, "gameoverX");
      creditNote->setVisible(false);
    }
  }

  buttons = results::topButtons(
      group,
      [weak] {
        if (auto s = weak.lock()) s->toMenu();
      },
      gameVars.tutorialMode,
      [weak] {
        if (auto s = weak.lock()) s->replay();
      },
      [weak] {
        if (auto s = weak.lock()) s->share();
      });

  scanLines = crtEffect::create();
  group->insert(scanLines);
}

// The tweens run from a given start to the layout build() made. Returning early for the staged
// form therefore leaves every part in its final place.
void Overlay::animate() {
  if (hardcore && gameVars.hardcoreHighScore) {
    // The delay is 250 - 50 = 200 ms because the repeating timer waits one interval before its
    // first tick. The 13 toggles run from 250 to 850 ms, and as the number is odd, the text that
    // began hidden ends visible.
    later(kHighscoreAtMs - kHighscoreBlinkMs, [](Overlay& s) {
      timers::Options b;
      b.iterations = kHighscoreBlinks;
      // The inner timer needs the tag as well, or destroy() would not cancel it.
      b.tag = s.tag_;
      std::weak_ptr<display::Text> wt = s.newHighscore;
      timers::performWithDelay(
          kHighscoreBlinkMs,
          [wt] {
            if (auto t = wt.lock()) t->setVisible(!t->isVisible());
          },
          b);
    });
  }
  later(kPromptAtMs, [](Overlay& s) { s.blinkPrompt(); });
  if (staged) return;

  // Each panel starts one screen height above its place. The staggered delays and the 100 ms drop
  // bring the last one to rest at 300 ms.
  for (size_t i = 0; i < 3; ++i)
    tweens::from(panels[i], {{Prop::y, panels[i]->y() - float(globals::H)}},
                 {.time = kPanelDropMs, .delay = kPanelDelays[i], .easing = Ease::outQuad, .tag = tag_});
  if (hardcore) {
    // The group is scaled as a whole, so the X's own scale of 0.15 and the phrase's offset keep
    // their proportions.
    tweens::from(xGroup, {{Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}},
                 {.time = kXGrowMs, .delay = kXAtMs, .easing = Ease::inQuad, .tag = tag_});
    // These two hang in the outer group and would not follow the scaling of xGroup.
    for (const engine::NodePtr& n : {engine::NodePtr(count), engine::NodePtr(bar)})
      tweens::from(n, {{Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}, {Prop::alpha, 0.01f}},
                   {.time = kXGrowMs, .delay = kXAtMs, .easing = Ease::inQuad, .tag = tag_});
  } else {
    // Separate from the scaling because the fade takes 50 ms and the growth 200 ms.
    tweens::from(bigX, {{Prop::alpha, 0.01f}}, {.time = kXFadeMs, .delay = kXAtMs, .tag = tag_});
    tweens::from(bigX, {{Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}},
                 {.time = kXGrowMs, .delay = kXAtMs, .easing = Ease::inQuad, .tag = tag_});
    tweens::from(phrase, {{Prop::y, phrase->y() - kPhraseDrop}, {Prop::alpha, 0.01f}},
                 {.time = kXGrowMs, .delay = kXAtMs, .easing = Ease::inQuad, .tag = tag_});
  }
  for (const auto& b : {buttons.menu, buttons.share, buttons.replay})
    tweens::from(b, {{Prop::alpha, 0.01f}}, {.time = kButtonsFadeMs, .delay = kButtonsAtMs, .tag = tag_});
}

// From 1000 ms the prompt (and the credit note) toggle every 500 ms until
// the overlay goes; in the freemium edition each toggle also says whether a
// credit is left.
void Overlay::blinkPrompt() {
  std::weak_ptr<Overlay> weak = weak_from_this();
  auto toggle = [weak] {
    auto s = weak.lock();
    if (!s || s->destroyed_ || !s->prompt) return;
    s->prompt->setVisible(!s->prompt->isVisible());
    if (s->creditNote) s->creditNote->setVisible(!s->creditNote->isVisible());
    // Checked at each toggle because the credits can change while the overlay stands.
    if (freemiumRun())
      s->prompt->setText(gameVars.playCredits < 1 ? "NO CREDITS" : languages::get("TAP TO RETRY"));
  };
  // Called once by hand since the timer first fires after a full interval: the toggles fall at
  // 1000, 1500, 2000 ms and so on.
  toggle();
  timers::Options o;
  o.iterations = 0;
  o.tag = tag_;
  timers::performWithDelay(kPromptBlinkMs, toggle, o);
}

void Overlay::setGamepad() {
  later(kGamepadDelayMs, [](Overlay& s) { s.buildNavigation(); });
}

void Overlay::buildNavigation() {
  if (destroyed_) return;
  pad = gamepad::create();
  // The old maps are cleared before navigate() installs the new one; the other way round the new
  // map would be lost.
  gamepad::resetButtonMaps();
  results::navigate(*pad, backPanel, buttons);
}

// The first accepted action wins. If no restart hook is set, or restartRun() finds no levels,
// acted_ stays false and the overlay still answers.
void Overlay::retry() {
  if (acted_) return;
  if (!staged) {
    if (!gameLogic.restart) return;
    // Set before the call, because the restart may tear this overlay down while it runs.
    acted_ = true;
    levelObject::call(gameLogic.restart);
    return;
  }
  if (restartRun()) acted_ = true;
}

// The attempt again: the scene that holds the overlay (the play scene or
// the staged one) destroys it as it goes.
void Overlay::replay() {
  if (acted_ || destroyed_) return;
  acted_ = true;
  // Makes the replay return to the game-over scene and not to the end-of-run one, which the same
  // flag selects.
  gameVars.replayAtEndOfRun = false;
  engine::scenes::gotoScene(replayLevels::kSceneName);
}

// Staged: the death-moment preview over the overlay. Live: the staged scene
// with share, which opens it (the level goes with the play scene).
void Overlay::share() {
  if (acted_ || destroyed_) return;
  // The staged branch leaves acted_ alone, so the other buttons work again once the preview
  // closes.
  if (engine::scenes::currentName() == kStagedScene) {
    openPreview();
    return;
  }
  acted_ = true;
  runFlow::enterScene(kStagedScene, {{"share", true}});
}

void Overlay::openPreview() {
  // A second request while a preview is open is ignored.
  if (destroyed_ || (preview && !preview->isDestroyed())) return;
  std::weak_ptr<Overlay> weak = weak_from_this();
  preview = shareGameplay::create([weak] {
    if (auto s = weak.lock()) s->afterPreview();
  });
}

// Whichever way the preview went, the overlay takes its back key and its
// controller navigation back (shown with shareDeferred or not).
void Overlay::afterPreview() {
  // destroy() sets the flag before it closes the preview, so a callback from that closing does not
  // reinstall the back key.
  if (destroyed_) return;
  std::weak_ptr<Overlay> weak = weak_from_this();
  results::installBackKey(shared_from_this(), [weak] {
    if (auto s = weak.lock()) s->toMenu();
  });
  setGamepad();
}

void Overlay::toMenu() {
  if (acted_ || destroyed_) return;
  acted_ = true;
  // The overlay leaves the stage before the menus are entered. The handlers that call this hold a
  // locked pointer, so the object itself outlasts the call.
  destroy();
  results::leaveToMenu({});
}

void Overlay::destroy() {
  if (destroyed_) return;
  // Set first, so anything called back during the teardown sees the overlay as gone.
  destroyed_ = true;
  if (preview) preview->destroy();
  preview.reset();
  timers::cancelTag(tag_);
  tweens::cancelTag(tag_);
  if (group) group->removeSelf();
  if (pad) {
    // Another screen may have installed its own controller instance since; then that one and its
    // maps are left alone.
    if (gamepad::instance() == pad) {
      pad->destroy();
      gamepad::resetButtonMaps();
    }
    pad.reset();
  }
  if (creditsBar) creditsBar->removeSelf();
  // The shared pointer is cleared just when it still names this overlay's bar.
  if (auto ui = gameVars.playCreditsUI.lock(); ui && ui == creditsBar) gameVars.playCreditsUI.reset();
  results::clearBackKey(this);
}

bool restartRun() {
  const auto w = gameVars.activeWorld, r = gameVars.activeRun;
  const WorldRun* record = nullptr;
  // Looks up with find() so that a missing stage or run is not added to the table.
  if (w && r) {
    auto stage = gameVars.worldRunData.find(*w);
    if (stage != gameVars.worldRunData.end()) {
      auto run = stage->second.find(*r);
      if (run != stage->second.end()) record = &run->second;
    }
  }
  // The attempt's own levels: in the tutorial the tutorial's, not the run's.
  std::vector<int> levels = gameVars.levelOrder;
  // The run's own list is a fallback for an attempt that recorded no order.
  if (levels.empty() && record) levels = record->data;
  if (!w || !r || levels.empty()) {
    engine::log::print("error - no active run");
    return false;
  }
  const std::string scheme = record && !record->color.empty() ? record->color : kDefaultScheme;
  gameVars.flippage.clear();
  // Levels and scheme name are local copies by now, so they stay whole even if initRun rewrites
  // the state they came from.
  levelObject::call(gameLogic.initRun, levels, false, false);
  colorSchemes::setScheme(scheme);
  runFlow::enterScene(gameplay::kSceneName);
  return true;
}

// ---- the staged scene -------------------------------------------------------------------------

namespace {

class StagedScene : public engine::scenes::Scene {
 public:
  void create(engine::scenes::SceneEvent& e) override {
    engine::scenes::removeHidden();
    // With share the death-moment preview opens over the overlay at once,
    // and the overlay's navigation waits for the preview to close.
    const bool share = e.params.is_object() && e.params.value("share", false);
    overlay_ = gameover::show(true, share);
    if (share) overlay_->openPreview();
  }
  // Entered again while kept hidden (left for a screen that removed
  // nothing): the overlay went with the hide, so it comes anew.
  void show(engine::scenes::SceneEvent& e) override {
    // Right after create() the overlay is alive and nothing happens. A rebuilt one opens no
    // preview, so its navigation is not deferred.
    if (e.phase == engine::scenes::Phase::will && overlay_ && overlay_->isDestroyed())
      overlay_ = gameover::show(true, false);
  }
  void hide(engine::scenes::SceneEvent& e) override {
    if (e.phase == engine::scenes::Phase::will && overlay_) overlay_->destroy();
  }
  void destroy(engine::scenes::SceneEvent&) override {
    // Does nothing after a hide, as the overlay ignores a second destroy().
    if (overlay_) overlay_->destroy();
    overlay_.reset();
  }

 private:
  OverlayPtr overlay_;
};

}  // namespace

void defineScene() { engine::scenes::define<StagedScene>(kStagedScene); }

}  // namespace gameover
