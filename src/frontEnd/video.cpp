/*
 * Plays a clip under a hold-to-skip control and then enters gameplay. A ClipScene builds a
 * ClipScreen, whose touch layer starts and ends a hold while a frame listener advances the
 * progress. A full bar or, in the intermission scene, the clip's end removes the clip and calls
 * leave(), which acts once. Hiding or destroying the scene calls takeDown(), after which the
 * screen's handlers do nothing. A screen taken down cannot be revived, so a scene shown again
 * needs a new one.
 */
#include "frontEnd/video.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "frontEnd/videoIndex.h"

namespace video {

namespace display = engine::display;
namespace scenes = engine::scenes;
namespace timers = engine::timers;
namespace tweens = engine::tweens;

namespace {

constexpr const char* kGameplayScene = "gameplay";

// Weak, so it never keeps a screen alive after its scene has dropped it.
std::weak_ptr<ClipScreen> g_current;

float labelHeight() {
  // Measures "SKIP" for both scenes, so the clip box has the same height under "CONTINUE". The
  // result follows the current language and font.
  return display::measureText(languages::get("SKIP"), display::Font(languages::font.bold), kLabelSize).height;
}

// A full-screen rectangle that ends every touch it gets.
display::RectShapePtr screenLayer(const engine::GroupPtr& parent) {
  auto r = display::newRect(parent, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  if (globals::Platform.android) r->setScale(kAndroidScale, kAndroidScale);
  return r;
}

bool paramTrue(const scenes::Params& p, const char* key) {
  // The tests run in this order because indexing a const object by a missing key is undefined and
  // get<bool>() throws on another type. A missing or non-boolean value reads as false.
  return p.is_object() && p.contains(key) && p[key].is_boolean() && p[key].get<bool>();
}

}  // namespace

std::string clipPath(int number) { return "videos/vid0" + std::to_string(number) + ".mp4"; }

std::string instructionPath(bool tapInstructions) {
  return std::string("videos/") + (tapInstructions ? "instructions01" : "instructions02") + ".mp4";
}

float clipHeight(float screenHeight) { return screenHeight - 3 * labelHeight(); }

PixelSize clipPixelSize() {
  constexpr float kBaseWidth = 320, kBaseHeight = 480;
  const float box = clipHeight(kBaseHeight);
  // Scales the 320-wide box up to a height of 480, then doubles it. With a label 24 high the box
  // is 480 - 72 = 408, 480 * 320 / 408 rounds to 376, and the size is 752 by 960. Doubling after
  // rounding keeps the width even.
  const int width = 2 * int(std::lround(kBaseHeight * kBaseWidth / box));
  return {width, 2 * int(kBaseHeight)};
}

// ---- the screen ---------------------------------------------------------------------------------

ClipScreenPtr build(const engine::GroupPtr& view, bool instructions, bool tapInstructions) {
  // 1.
  scenes::removeHidden();
  gamepad::resetButtonMaps();
  auto s = std::make_shared<ClipScreen>();
  s->name = instructions ? kInstructionScene : kSceneName;
  s->instructions = instructions;
  s->tapInstructions = tapInstructions;
  view->insert(s);
  s->pad = gamepad::create();
  std::weak_ptr<ClipScreen> weak = s;

  // 2.
  if (instructions) {
    s->path = instructionPath(tapInstructions);
  } else {
    s->clipNumber = videoIndex::getVideoNumber();
    s->path = clipPath(s->clipNumber);
  }

  // 3.
  s->blocker = screenLayer(s);
  s->blocker->name = "videoBlocker";
  s->blocker->setFillColor({0, 0, 0, 1});
  s->blocker->addTouchListener([](engine::TouchEvent&) { return true; });

  // 4.
  s->label = display::newGroup(s);
  s->label->name = "skipLabel";
  s->label->setAlpha(kLabelAlpha);
  const float left = float(globals::TL.x) + kLabelInset, top = float(globals::TL.y) + kLabelInset;
  s->labelText = display::newText(s->label, languages::get(instructions ? "CONTINUE" : "SKIP"), left, top,
                                  display::Font(languages::font.bold), kLabelSize);
  s->labelText->setAnchor(0, 0);
  s->labelText->setFillColor({1, 1, 1, 1});
  const float barLeft = left + s->labelText->width() + kLabelInset;
  const float middle = top + s->labelText->height() / 2;
  // Both bars are anchored at their left end, so scaling the fill in x makes it grow to the right
  // over the track.
  for (auto* bar : {&s->track, &s->fill}) {
    *bar = display::newRect(s->label, barLeft, middle, kBarWidth, kBarHeight);
    (*bar)->setAnchor(0, 0.5f);
    (*bar)->setFillColor({1, 1, 1, 1});
  }
  s->track->setAlpha(kTrackAlpha);
  s->fill->setXScale(kFillStart);
  s->fill->setVisible(!instructions);

  // 5.
  const float h = clipHeight(float(globals::H));
  s->clip = engine::platform::newVideo(s, float(globals::C.x), float(globals::BL.y) - h / 2, float(globals::W), h);
  s->clip->name = "clip";
  // Set before load and play, so that an end reported early is not missed.
  s->clip->setListener([weak](const engine::platform::VideoEvent& e) {
    if (e.phase != engine::platform::VideoPhase::ended) return;
    if (auto screen = weak.lock()) screen->onClipEnded();
  });
  s->clip->load(s->path);
  s->clip->play();

  // 6.
  s->touchLayer = std::make_shared<TouchLayer>(float(globals::W), float(globals::H));
  s->insert(s->touchLayer);
  s->touchLayer->name = "videoTouchLayer";
  s->touchLayer->setPosition(float(globals::C.x), float(globals::C.y));
  if (globals::Platform.android) s->touchLayer->setScale(kAndroidScale, kAndroidScale);
  s->touchLayer->setVisible(false);
  // An invisible object has to be made hit-testable to receive touches.
  s->touchLayer->setHitTestable(true);
  s->touchLayer->addTouchListener([weak](engine::TouchEvent& e) {
    auto screen = weak.lock();
    if (!screen) return false;
    if (e.phase == engine::TouchPhase::began)
      screen->startHold();
    else if (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled)
      screen->endHold();
    return true;
  });
  engine::NodePtr layer = s->touchLayer;
  // Every direction leads back to the layer itself, so the controller's selection cannot leave it.
  s->pad->setNavigation({{layer, layer, layer, layer, layer}}, 1);

  // 7.
  s->frameHook_ = engine::enterFrame::add(s, [weak](const engine::frame::FrameInfo&) {
    if (auto screen = weak.lock()) screen->onFrame();
  });

  g_current = s;
  return s;
}

void ClipScreen::startHold() {
  if (takenDown_) return;
  // A fade from an earlier release would otherwise go on pulling the label's alpha down during the
  // hold.
  tweens::cancel(fadeTween_);
  fadeTween_ = 0;
  label->setAlpha(1);
  fill->setVisible(true);
  holding = true;
}

void ClipScreen::endHold() {
  if (takenDown_) return;
  holding = false;
  // A release after the bar was full also resets it, but does not call off the skip that is
  // already scheduled.
  progress = 0;
  fill->setVisible(false);
  fill->setXScale(kFillStart);
  tweens::cancel(fadeTween_);
  fadeTween_ = tweens::to(label, {{engine::Prop::alpha, kLabelAlpha}}, {.time = kFadeMs});
}

void ClipScreen::onFrame() {
  if (takenDown_ || !holding || progress >= kHoldFull) return;
  // 22 frames give 99 and the 23rd gives 103.5, which is why the scale is capped at 1. The test
  // above then stops the count.
  progress += kHoldStep;
  fill->setXScale(float(std::min(progress / kHoldFull, 1.0)));
  // A second hold within the delay can fill the bar again; the flag keeps it from scheduling a
  // second skip.
  if (progress < kHoldFull || full) return;
  // 8. Once: a moment to show the full bar, then away, unless the clip's
  // own end has taken the scene away meanwhile.
  full = true;
  std::weak_ptr<ClipScreen> weak = std::static_pointer_cast<ClipScreen>(shared_from_this());
  timers::performWithDelay(shared_from_this(), kSkipDelayMs, [weak] {
    auto s = weak.lock();
    // A removed clip means that its own end came first and has already left.
    if (!s || s->takenDown_ || !s->clip || s->clip->isRemoved()) return;
    s->clip->pause();
    s->clip->removeSelf();
    s->leave();
  });
}

void ClipScreen::onClipEnded() {
  if (takenDown_ || !clip || clip->isRemoved()) return;
  if (!instructions) {
    clip->pause();
    clip->removeSelf();
    leave();
    return;
  }
  std::weak_ptr<ClipScreen> weak = std::static_pointer_cast<ClipScreen>(shared_from_this());
  // The checks are repeated after the delay, because a skip in between removes the clip and it
  // must not be restarted.
  timers::performWithDelay(shared_from_this(), kLoopDelayMs, [weak] {
    auto s = weak.lock();
    if (!s || s->takenDown_ || !s->clip || s->clip->isRemoved()) return;
    ++s->timesLooped;
    s->clip->seekToStart();
    s->clip->play();
  });
}

void ClipScreen::leave() {
  if (hasLeft) return;
  hasLeft = true;
  ++timesLeft;
  sounds::playMusic(true);
  scenes::gotoScene(kGameplayScene);
}

void ClipScreen::takeDown() {
  if (takenDown_) return;
  // Set first, so a callback triggered by the steps below finds the screen closed.
  takenDown_ = true;
  holding = false;
  engine::enterFrame::remove(frameHook_);
  frameHook_ = 0;
  tweens::cancel(fadeTween_);
  // Drops a pending skip or loop restart, which would otherwise act on a hidden screen.
  timers::cancelAllOf(shared_from_this());
  if (pad) pad->destroy();
  pad.reset();
  if (clip) {
    clip->pause();
    clip->removeSelf();
  }
  gameVars.gameoverReplayMode = false;
}

// ---- the scenes -----------------------------------------------------------------------------------

namespace {

class ClipScene : public scenes::Scene {
 public:
  explicit ClipScene(bool instructions) : instructions_(instructions) {}

  void create(scenes::SceneEvent& e) override {
    screen_ = build(e.view, instructions_, paramTrue(e.params, "tapInstructions"));
    // Tells the first show that create has just built the screen, so it is not built twice.
    fresh_ = true;
  }
  void show(scenes::SceneEvent& e) override {
    if (e.phase != scenes::Phase::will) return;
    // Shown again without a create (the manager kept the scene): a new clip.
    if (!fresh_) {
      if (screen_) screen_->removeSelf();
      screen_ = build(e.view, instructions_, paramTrue(e.params, "tapInstructions"));
    }
    fresh_ = false;
    scenes::removeHidden();
  }
  void hide(scenes::SceneEvent& e) override {
    if (e.phase != scenes::Phase::will) return;
    if (screen_) screen_->takeDown();
  }
  void destroy(scenes::SceneEvent&) override {
    if (screen_) {
      // Covers a destroy without a hide; after a hide this call returns at once.
      screen_->takeDown();
      screen_->removeSelf();
    }
    screen_.reset();
  }

 private:
  bool instructions_;
  bool fresh_ = false;
  ClipScreenPtr screen_;
};

}  // namespace

void define() {
  scenes::define(kSceneName, scenes::Factory([] { return std::unique_ptr<scenes::Scene>(new ClipScene(false)); }));
  scenes::define(kInstructionScene,
                 scenes::Factory([] { return std::unique_ptr<scenes::Scene>(new ClipScene(true)); }));
}

ClipScreenPtr current() {
  auto s = g_current.lock();
  // A screen can be removed while its scene still holds it, so a live pointer alone is not enough.
  return s && !s->isRemoved() ? s : nullptr;
}

}  // namespace video
