/*
 * Shows the animated logo for a fixed time and then enters the next scene, while a full-screen
 * background listens for a sequence of left and right taps. SplashScene either jumps straight to a
 * developer's chosen scene or calls build(), which lays out the picture and starts the timers.
 * Picture, filter and taps share one State, owned by the scene alone; once the scene drops it, the
 * pending timers find nothing and stop.
 */
#include "story/splash.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/texture.h"
#include "engine/time/timers.h"
#include "foundation/crt.h"
#include "foundation/globals.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "playCore/hardcodedData.h"
#include "playCore/runFlow.h"
#include "sprites/pellwickSplash.h"

namespace splash {
namespace {

namespace display = engine::display;
namespace scenes = engine::scenes;

constexpr std::array<Side, kTaps> kSequence = {Side::left, Side::left,  Side::right, Side::left,
                                               Side::right, Side::right, Side::left,  Side::right};

// What the splash keeps while it is shown; its timers hold it weakly, so a
// splash removed early silences them.
struct State {
  engine::GroupPtr view;
  display::ImageSheetPtr sheet;
  display::SpritePtr logo;
  std::shared_ptr<addShaders::Handle> filter;
  std::vector<Side> entries;

  // Runs both when the splash leaves by itself and when the scene is destroyed; the reset makes
  // the second call do nothing.
  void destroyFilter() {
    if (filter) filter->destroy();
    filter.reset();
  }
};

// The setting is saved to the player data, while allRunsUnlocked makes the unlock count at once in
// the running game.
void unlockEverything() {
  playerData.settings.set("cheatCode", true);
  playerData.settings.save();
  sounds::play("gameBoySwitchOn");
  globals::gameSettings.allRunsUnlocked = true;
  if (globals::gameSettings.analyticsOn)
    pellwick_analytics::logEvent("Used cheat code", {{"iOS", globals::Platform.iOS ? "true" : "nil"}});
}

// `entries` is kept as a correct beginning of the sequence: one wrong tap empties it and the next
// tap starts anew. After a full match the list stays full, so a ninth tap runs past the end and
// clears it, without counting as a first tap.
void tap(State& s, double x) {
  s.entries.push_back(sideOf(x));
  for (size_t i = 0; i < s.entries.size(); ++i) {
    if (i >= kSequence.size() || s.entries[i] != kSequence[i]) {
      // The tap that broke the sequence goes with the rest.
      s.entries.clear();
      return;
    }
  }
  if (s.entries.size() == kSequence.size()) unlockEverything();
}

void build(const std::shared_ptr<State>& state) {
  State& s = *state;
  std::weak_ptr<State> weak = state;
  const auto& c = globals::C;
  auto bg = display::newRect(s.view, float(c.x), float(c.y), float(globals::W), float(globals::H));
  bg->setFillColor(kBackground[0], kBackground[1], kBackground[2]);
  if (globals::Platform.android) bg->setScale(kAndroidBackgroundScale, kAndroidBackgroundScale);
  bg->addTouchListener([weak](engine::TouchEvent& t) {
    // A tap counts when the finger lifts, by the side it lifts on.
    if (auto st = weak.lock(); st && t.phase == engine::TouchPhase::ended) tap(*st, t.x);
    return true;
  });

  // The logo's sheet is drawn smooth; the default filter stays linear.
  display::setDefaultTextureFilter(display::TextureFilter::linear, display::TextureFilter::linear);
  s.sheet = SpriteManager::makeImageSheet(sprites::pellwickSplash);
  display::SpriteSequence bark;
  bark.name = "bark";
  bark.start = 1;
  bark.count = kFrames;
  bark.time = kBarkMs;
  bark.loopCount = 1;
  s.logo = display::newSprite(s.view, s.sheet, {bark});
  s.logo->setPosition(float(c.x), float(c.y));
  // The logo rests on its last frame until the animation starts it from frame 1.
  s.logo->setFrame(kFrames);
  // Lets taps on the logo reach the background, which does the counting.
  s.logo->setHitTestable(false);

  s.filter = addShaders::create(s.view, s.view, "splashCRT");
  if (s.filter && s.filter->changeFlicker) s.filter->changeFlicker(0.5f);

  engine::timers::performWithDelay(kAnimationMs, [weak] {
    if (weak.expired()) return;
    // The Android delay holds back the animation alone; the sound and the exit keep their times.
    engine::timers::performWithDelay(globals::Platform.android ? kAndroidDelayMs : 0, [weak] {
      auto st = weak.lock();
      if (!st || !st->logo) return;
      st->logo->setFrame(1);
      st->logo->play();
    });
    // These timers start inside the first one, so kAnimationMs is subtracted to keep kWoofMs and
    // kLeaveMs counted from the build. Neither may be smaller than kAnimationMs.
    engine::timers::performWithDelay(kWoofMs - kAnimationMs, [weak] {
      if (weak.expired() || globals::Platform.simulator) return;
      sounds::PlayOptions o;
      o.channel = kWoofChannel;
      o.noPitch = true;
      sounds::play("woof", o);
    });
    engine::timers::performWithDelay(kLeaveMs - kAnimationMs, [weak] {
      auto st = weak.lock();
      if (!st) return;
      st->destroyFilter();
      runFlow::enterScene(exitScene());
    });
  });
}

class SplashScene : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override {
    state_ = std::make_shared<State>();
    state_->view = e.view;
    globals::backButtonFunction = [] {};
    // The built-in texts are parsed by now.
    hardcodedData::destroy();
    // A developer start names the scene to go to: nothing else is built.
    if (auto skip = globals::gameSettings.skipIntro; skip && !skip->empty())
      runFlow::enterScene(*skip);
    else
      build(state_);
    // Last, above everything, in every branch.
    e.view->insert(crtEffect::create());
  }
  void destroy(scenes::SceneEvent&) override {
    if (!state_) return;
    state_->destroyFilter();
    state_.reset();
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace

const std::array<Side, kTaps>& cheatTapSequence() { return kSequence; }

// The exact centre counts as right.
Side sideOf(double x) { return x < globals::C.x ? Side::left : Side::right; }

// The developer menu wins over expo mode when both are on.
const char* exitScene() {
  if (kDevMenu) return "devMenu";
  if (globals::game.expoMode) return "expoMenu";
  return "introSequence";
}

void define() { scenes::define<SplashScene>(kSceneName); }

}  // namespace splash
