/*
 * Plays the story level as a scene and leaves it when the timeline ends or a touch has been held
 * long enough. IntroScene makes a Story on create, or on show if the last one was torn down; the
 * Story sets the global flags, builds the level and then adds the skip prompt. Touches set `held`,
 * the frame callback turns that into progress, and a full bar calls gameVars.nextScene, which
 * leads to leave(). leave() just switches scenes; the globals are put back in teardown(), which
 * hide and destroy both call.
 */
#include "story/introSequenceScene.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/menuButtons.h"
#include "foundation/sounds.h"
#include "playServices/gameLogic.h"
#include "playCore/gamepad.h"
#include "playCore/runFlow.h"
#include "story/introLevels.h"

namespace introSequenceScene {
namespace {

namespace display = engine::display;
namespace scenes = engine::scenes;
namespace tweens = engine::tweens;
using engine::Prop;

// The screen-sized touch catcher. It is the controller map's only entry, so
// it answers the highlight (with nothing to show) and button 1 reaches it
// as a touch that begins and ends.
class Catcher : public display::RectShape, public NavigationTarget {
 public:
  using RectShape::RectShape;
  void navigationSelect() override {}
  void navigationDeselect() override {}
};

// build() takes weak_from_this(), so a Story must already be owned by a shared_ptr when it runs; a
// constructor could not do this work.
struct Story : std::enable_shared_from_this<Story> {
  engine::GroupPtr view;
  display::RectShapePtr background;
  introLevels::IntroLevelsPtr levels;
  gamepad::GamepadPtr pad;
  // The skip prompt.
  engine::GroupPtr skipBar;
  display::TextPtr label;
  display::RectShapePtr track, fill;
  std::shared_ptr<Catcher> catcher;
  double progress = 0;
  bool held = false;
  bool fired = false;  // the full bar asked for the exit
  bool left = false;   // nextScene ran
  tweens::TweenId fade = 0;
  engine::enterFrame::Id counter = 0;
  bool tornDown = false;

  void build();
  void buildSkipBar();
  void press();
  void release();
  void frame();
  void leave();
  void teardown();
};

void Story::build() {
  // 1. to 3.
  scenes::removeHidden();
  gamepad::resetButtonMaps();
  pad = gamepad::create();
  gameVars.isTestingLevel = true;
  gameVars.levelWon = false;
  gameVars.gameoverReplayMode = true;
  gameLogic.endOfLevel = nullptr;
  globals::backButtonFunction = [] {};

  // 4. Behind the level, then the level.
  const auto& c = globals::C;
  background = display::newRect(view, float(c.x), float(c.y), float(globals::W), float(globals::H));
  background->setFillColor(colors::toColor(colorSchemes::get("bgLayer01")));
  levels = introLevels::create();
  view->insert(levels);

  // 5. The cut-scene reveals the spikes later.
  for (const auto& o : gameVars.levelObjects)
    if (o && o->isSpikes) o->setVisible(false);

  // 6. The one way out.
  std::weak_ptr<Story> weak = weak_from_this();
  gameVars.nextScene = [weak] {
    if (auto s = weak.lock()) s->leave();
  };

  // 7. and 8.
  buildSkipBar();
  // Whatever enters the gui layer after the prompt is drawn over it, so the prompt is raised once
  // more after 10 ms.
  engine::timers::performWithDelay(kToFrontMs, [weak] {
    auto s = weak.lock();
    if (s && !s->tornDown && s->skipBar) s->skipBar->toFront();
  });
}

void Story::buildSkipBar() {
  auto gui = groups::get().gui;
  // Without the gui layer there is no prompt, no catcher and no frame callback, so the story then
  // ends by its timeline alone.
  if (!gui) return;
  skipBar = engine::Group::create();
  skipBar->name = kSkipBarName;
  gui->insert(skipBar);
  skipBar->setAlpha(kRestAlpha);
  const auto& sa = globals::SA;
  label = display::newText(skipBar, languages::get("SKIP"), float(sa.TL.x + kInset), float(sa.TL.y + kInset),
                           display::Font(languages::font.bold), kTextSize);
  label->setAnchor(0, 0);
  // The bar starts after the measured width of the translated word. The label's anchor must be at
  // its top left by now, or x() plus width() would not be its right edge.
  const float barX = label->x() + label->width() + kBarGap;
  const float barY = label->y() + label->height() / 2;
  track = display::newRect(skipBar, barX, barY, kBarWidth, kBarHeight);
  track->setAnchor(0, 0.5f);
  track->setAlpha(kTrackAlpha);
  fill = display::newRect(skipBar, barX, barY, kBarWidth, kBarHeight);
  fill->name = kFillName;
  fill->setAnchor(0, 0.5f);
  // kRestAlpha doubles as the empty bar's x scale, so changing it alters both the resting prompt
  // and the bar. The left anchor makes the bar grow to the right.
  fill->setXScale(kRestAlpha);
  fill->setVisible(false);

  const float s = globals::Platform.android ? 1.2f : 1.0f;
  catcher = std::make_shared<Catcher>(float(globals::W), float(globals::H));
  catcher->setPosition(float(globals::C.x), float(globals::C.y));
  view->insert(catcher);
  catcher->name = kCatcherName;
  catcher->setScale(s, s);
  catcher->setVisible(false);
  catcher->setHitTestable(true);
  std::weak_ptr<Story> weak = weak_from_this();
  catcher->addTouchListener([weak](engine::TouchEvent& e) {
    auto st = weak.lock();
    if (!st || st->tornDown) return true;
    if (e.phase == engine::TouchPhase::began)
      st->press();
    else if (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled)
      st->release();  // a touch the system takes away lets go as well
    return true;
  });
  if (pad) pad->setNavigation({{catcher, catcher, catcher, catcher, catcher}}, 1);
  counter = engine::enterFrame::add(view, [weak](const engine::frame::FrameInfo&) {
    if (auto st = weak.lock()) st->frame();
  });
}

void Story::press() {
  if (!skipBar) return;
  tweens::cancel(fade);
  fade = 0;
  skipBar->setAlpha(1);
  fill->setVisible(true);
  held = true;
}

// Letting go after the bar is full does not call off the exit: its timer is already running, and
// `fired` stays set so a second hold cannot start another.
void Story::release() {
  if (!skipBar) return;
  tweens::cancel(fade);
  fade = tweens::to(skipBar, {{Prop::alpha, kRestAlpha}}, {.time = kFadeMs});
  held = false;
  progress = 0;
  fill->setXScale(kRestAlpha);
  fill->setVisible(false);
}

// Progress counts frames, not time. 22 frames give 99 and the 23rd gives 103.5, which passes
// kFull; the scale is therefore capped at 1.
void Story::frame() {
  if (tornDown || !held || progress >= kFull) return;
  progress += kProgressPerFrame;
  fill->setVisible(true);
  fill->setXScale(float(std::min(progress * 0.01, 1.0)));
  if (progress >= kFull && !fired) {
    fired = true;
    // nextScene is looked up when the timer fires, so a teardown in between leaves nothing to
    // call. The local copy keeps the function alive even if gameVars.nextScene is cleared while it
    // runs.
    engine::timers::performWithDelay(kSkipDelayMs, [] {
      auto next = gameVars.nextScene;
      if (next) next();
    });
  }
}

void Story::leave() {
  if (left || tornDown) return;
  left = true;
  engine::audio::stop(sounds::kStoryChannel);
  sounds::changeMenuTrack(1);
  runFlow::enterScene(runFlow::kTitleScene);
}

void Story::teardown() {
  if (tornDown) return;
  tornDown = true;
  if (counter) engine::enterFrame::remove(counter);
  counter = 0;
  tweens::cancel(fade);
  if (levels) levels->destroy();
  levels.reset();
  if (pad) pad->destroy();
  pad.reset();
  gamepad::resetButtonMaps();
  gameVars.nextScene = nullptr;
  gameVars.gameoverReplayMode = false;
  // Set only so that the story level cannot restart: the title's backdrop
  // must not run under test-play rules.
  gameVars.isTestingLevel = false;
  globals::backButtonFunction = nullptr;
}

class IntroScene : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override { build(e.view); }
  // Shown again without a create (nothing removed it): build afresh.
  void show(scenes::SceneEvent& e) override {
    if (e.phase != scenes::Phase::will || (story_ && !story_->tornDown)) return;
    // teardown() leaves the old background and catcher in the view, so they are cleared before a
    // new set is added.
    e.view->removeAll();
    build(e.view);
  }
  void hide(scenes::SceneEvent& e) override {
    if (e.phase == scenes::Phase::will && story_) story_->teardown();
  }
  void destroy(scenes::SceneEvent&) override {
    if (story_) story_->teardown();
    story_.reset();
  }

 private:
  void build(const engine::GroupPtr& view) {
    // The old story must go first: its teardown clears nextScene and the flags, which would wipe
    // what the new build sets.
    if (story_) story_->teardown();
    story_ = std::make_shared<Story>();
    story_->view = view;
    story_->build();
  }
  std::shared_ptr<Story> story_;
};

}  // namespace

void define() { scenes::define<IntroScene>(kSceneName); }

}  // namespace introSequenceScene
