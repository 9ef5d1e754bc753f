#include "playCore/controller.h"

#include <cmath>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/input/touch.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/mathlib.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "playServices/gameLogic.h"

namespace controller {

using helperFunctions::absAngle;
using levelObject::call;

namespace {

void badJumpSound() {
  std::string name = "badJump0" + std::to_string(engine::random::intRange(1, 3));
  if (auto sound = soundPlayer) sound(name);
  else sounds::play(name);
}

double masterRotation() {
  auto& m = groups::get().masterGroup;
  return m ? m->rotation() : 0.0;
}

LevelObjectPtr heldBy(const LevelObject& hero) { return hero.grabbedObject.lock(); }

// A frame of the interface sheet tinted "gameUi"; a small disc stands in when
// the sheet is not loaded, so aiming still shows where it points.
engine::NodePtr uiSprite(const engine::GroupPtr& parent, const char* frame) {
  const auto* unit = spriteManager.uiGameSprites;
  if (unit && spriteManager.uiGameSpritesheet) {
    if (auto n = unit->getFrameIndex(frame)) {
      auto s = engine::display::newSprite(parent, spriteManager.uiGameSpritesheet, *n);
      s->setFillColor(colorSchemes::color("gameUi"));
      return s;
    }
  }
  engine::log::printf("controller: no sprite %s, drawn as a disc", frame);
  auto c = engine::display::newCircle(parent, 0, 0, 5);
  c->setFillColor(colorSchemes::color("gameUi"));
  return c;
}

}  // namespace

ControllerPtr create() {
  auto c = std::make_shared<Controller>();
  c->build();
  return c;
}

Controller::~Controller() {
  // Dropped without destroy(): take down what is on screen and subscribed,
  // but leave the pad tables to whoever binds them next.
  engine::enterFrame::remove(frameHook_);
  engine::timers::cancel(blinkTimer_);
  if (assist_) assist_->destroy();
  if (pad_) pad_->destroy();
  for (auto* n : {&anchor_, &area_}) {
    if (*n) (*n)->removeSelf();
  }
  if (target_) target_->removeSelf();
}

void Controller::build() {
  std::weak_ptr<Controller> weak = weak_from_this();
  if (!gameVars.players.empty()) {
    size_t i = static_cast<size_t>(std::max(1, gameVars.activePlayer) - 1);
    if (i < gameVars.players.size()) hero_ = gameVars.players[i];
  }
  pullFactor_ = globals::Platform.iPad ? kPullFactorIPad : kPullFactor;

  // 1. The inversion, once: a change in the settings counts from the next level.
  inversion_ = playerData.settings.number("invertedControls") == 1 ? 180 : 0;
  // 2. The aim assist.
  assist_ = smartAim::create();
  // 3. The aim target, in the level's top group, hidden.
  engine::GroupPtr top = groups::get().globalGroup ? groups::get().globalGroup : engine::stage();
  target_ = engine::Group::create();
  target_->name = "aimTarget";
  top->insert(target_);
  targetSprite_ = uiSprite(target_, "uiTarget");
  target_->setVisible(false);
  // 4. The touch area: the whole content area, on top of the stage, invisible
  // but hit; it never consumes, so what lies under it still gets the touch.
  auto area = engine::display::newRect(engine::stage(), 0, 0, float(globals::W), float(globals::H));
  area->setAnchor(0, 0);
  area->setVisible(false);
  area->setHitTestable(true);
  area->name = "controllerTouchArea";
  area->addTouchListener([weak](engine::TouchEvent& e) {
    if (auto c = weak.lock()) return c->onTouch(e);
    return false;
  });
  area_ = area;
  // 5. The thumb peg, hidden.
  engine::GroupPtr pegLayer = groups::get().gui ? groups::get().gui : engine::stage();
  anchor_ = uiSprite(pegLayer, "uiThumbPeg");
  anchor_->setVisible(false);
  // 6. The gamepad and its bindings.
  pad_ = gamepad::create();
  bindPad();
  // 7. The per-frame step (after the gamepad's, which it reads).
  frameHook_ = engine::enterFrame::add(shared_from_this(), [weak](const engine::frame::FrameInfo&) {
    if (auto c = weak.lock()) c->onFrame();
  });
}

void Controller::bindPad() {
  std::weak_ptr<Controller> weak = weak_from_this();
  auto press = [] {
    if (gameVars.isPlaying && !gameLogic.isPaused) gameVars.aiming = true;
  };
  auto release = [weak] {
    if (auto c = weak.lock()) c->controllerJump();
  };
  auto& slots = gamepad::buttonFunctions();
  for (int i = 1; i <= 6; ++i) slots[i] = {press, release};
  gamepad::triggerFunctions().left = {press, release};
  gamepad::triggerFunctions().right = {press, release};

  pad_->setPauseFunction([] {
    call(gameLogic.globalPause);
    gameVars.pauseMenu = gameLogic.isPaused;
    call(showPauseScreen, gameVars.pauseMenu);
  });
  pad_->setBackFunction([] { call(gameLogic.backToMenu, 1.0, std::function<void()>{}); });
}

LevelObjectPtr Controller::activeHero() const {
  size_t i = static_cast<size_t>(std::max(1, gameVars.activePlayer) - 1);
  if (i < gameVars.players.size()) return gameVars.players[i].lock();
  return nullptr;
}

// ---- touch ---------------------------------------------------------------------

bool Controller::onTouch(engine::TouchEvent& e) {
  if (!enabled_ || destroyed_) return false;
  using P = engine::TouchPhase;
  auto self = shared_from_this();
  // The world is frozen under the pause screen: no aim starts, and one under
  // way when the pause came ends without a launch. The overlay's own buttons
  // lie above this area and still get their touches.
  if (gameLogic.isPaused) {
    if (startPull_) dropAim(e.id);
    return false;
  }
  if (e.phase == P::began || (!init_ && e.phase == P::moved)) {
    touchStart(e);
  } else if (e.phase == P::moved) {
    touchMove(e);
  } else {
    // ended, or cancelled by the system: the same release.
    touchEnd(e);
  }
  return false;
}

void Controller::touchStart(const engine::TouchEvent& e) {
  init_ = true;
  lastTouchFrame_ = frameCount_;
  tap_ = true;
  auto hero = hero_.lock();
  heldAtStart_ = hero && heldBy(*hero);
  gameVars.aiming = true;
  engine::input::setFocus(area_, e.id);
  startPull_ = Point{e.x, e.y};
  if (anchor_) {
    engine::tweens::cancelAllOf(anchor_);
    anchor_->setPosition(e.x, e.y);
    anchor_->setScale(1, 1);
    anchor_->setAlpha(1);
    anchor_->setVisible(!(globals::Platform.desktop || globals::gameSettings.hideUI));
  }
  if (hero) call(hero->setGrab, *hero, true);
}

void Controller::touchMove(const engine::TouchEvent& e) {
  // At most one move a frame; the aim is worked out once a frame anyway.
  if (frameCount_ == lastTouchFrame_) return;
  lastTouchFrame_ = frameCount_;
  endPull_ = Point{e.x, e.y};
  if (anchor_) anchor_->setPosition(e.x, e.y);
  if (startPull_) {
    yDiff = startPull_->y - e.y;
    if (math::lengthOf(*startPull_, *endPull_) > kTapDistance) tap_ = false;
  }
}

void Controller::releasePeg() {
  if (!anchor_) return;
  engine::tweens::cancelAllOf(anchor_);
  engine::tweens::to(anchor_,
                     {{engine::Prop::xScale, float(kPegReleaseScale)},
                      {engine::Prop::yScale, float(kPegReleaseScale)},
                      {engine::Prop::alpha, float(kPegReleaseAlpha)}},
                     {.time = kPegReleaseMs, .easing = engine::tweens::Ease::outQuad});
}

void Controller::dropAim(long touchId) {
  engine::input::setFocus(nullptr, touchId);
  yDiff.reset();
  startPull_.reset();
  endPull_.reset();
  heldAtStart_ = false;
  gameVars.aiming = false;
  releasePeg();
}

void Controller::touchEnd(const engine::TouchEvent& e) {
  engine::input::setFocus(nullptr, e.id);
  yDiff.reset();
  startPull_.reset();
  endPull_.reset();
  gameVars.aiming = false;
  releasePeg();

  auto hero = hero_.lock();
  bool valid = isValidAngle_.value_or(false);
  bool holds = hero && heldBy(*hero);
  if (valid && jump_) {
    if (holds) call(hero->jump, *hero, *jump_);
    else badJumpSound();
  } else if (valid && heldAtStart_) {
    // Released before any frame worked out a request: along the facing.
    if (holds) call(hero->jump, *hero, JumpEvent{hero->rotation() - 90.0, kLaunchSpeed, false, false});
  } else if (valid) {
    badJumpSound();
  } else if (hero) {
    call(hero->badJump, *hero);
  }
  heldAtStart_ = false;
}

// ---- pad --------------------------------------------------------------------------

void Controller::clearStickAim() {
  stickAiming_ = false;
  gameVars.aiming = false;
  startPull_.reset();
  endPull_.reset();
  stickAngle_.reset();
}

void Controller::controllerJump() {
  if (!gameVars.isPlaying || gameLogic.isPaused || destroyed_) return;
  auto self = shared_from_this();
  auto hero = activeHero();
  bool valid = isValidAngle_.value_or(false);
  if (hero) {
    bool holds = static_cast<bool>(heldBy(*hero));
    if (valid || !stickAiming_) {
      if (jump_) {
        if (holds) call(hero->jump, *hero, *jump_);
        else badJumpSound();
      } else if (!stickAiming_) {
        if (holds) call(hero->jump, *hero, JumpEvent{hero->rotation() - 90.0, kLaunchSpeed, true, false});
      } else {
        badJumpSound();
      }
    } else {
      call(hero->badJump, *hero);
    }
  }
  clearStickAim();
}

void Controller::stickStep(const gamepad::Stick& stick, bool& armed) {
  if (stick.power > kStickAim) {
    if (!stickAiming_) {
      stickAiming_ = true;
      stickAngle_ = ease::create(stick.angle, true);
    }
    stickAngle_->actual = stick.angle;
    stickAngle_->getEased(kStickEasing);
    startPull_ = Point{0, 0};
    endPull_ = helperFunctions::getPower(stickAngle_->eased, kStickPull * stick.power);
    armed = true;
    stickUsed_ = true;
  }
  if (stick.power < kStickRelease && armed) {
    armed = false;
    controllerJump();
  }
}

// ---- per frame ------------------------------------------------------------------------

void Controller::hideTarget() {
  engine::timers::cancel(blinkTimer_);
  blinkTimer_ = 0;
  blinkStarted_ = false;
  if (target_) target_->setVisible(false);
}

void Controller::onFrame() {
  if (destroyed_) return;
  auto self = shared_from_this();

  // 1. Stick aiming (none under the pause screen).
  if (gameVars.isPlaying && !gameLogic.isPaused) {
    const gamepad::Joysticks sticks = gamepad::joysticks();
    if (sticks.left.power > 0 || sticks.right.power > 0) {
      stickStep(sticks.left, leftArmed_);
      if (destroyed_) return;
      stickStep(sticks.right, rightArmed_);
      if (destroyed_) return;
    } else {
      if (rightArmed_) {
        rightArmed_ = false;
        controllerJump();
      }
      if (leftArmed_) {
        leftArmed_ = false;
        controllerJump();
      }
      if (destroyed_) return;
      if (stickAiming_) {
        startPull_.reset();
        endPull_.reset();
        stickAngle_.reset();
      }
      stickAiming_ = false;
    }
  }

  // 2..4.
  ++frameCount_;
  angle.reset();
  gameVars.arrowLength = 0;
  if (gameVars.fixedCameraScale && target_) target_->setScale(float(*gameVars.fixedCameraScale), float(*gameVars.fixedCameraScale));
  jump_.reset();

  // 5.
  auto hero = hero_.lock();
  if (hero && (stickAiming_ || (startPull_ && !hero->isDead))) {
    aimingFrame(*hero);
  } else {
    hideTarget();
  }
}

void Controller::aimingFrame(LevelObject& hero) {
  LevelObjectPtr held = heldBy(hero);
  const double pullLength = endPull_ ? math::lengthOf(*startPull_, *endPull_) : 0;
  double power = pullLength * pullFactor_;
  double a = endPull_ ? math::angleOf(*startPull_, *endPull_) + inversion_ : 0;
  bool assist = true;

  if (held && held->lockJumpAngle) a = held->rotation() - *held->lockJumpAngle;
  if (!endPull_ || power < kMinAimPower) {
    a = hero.rotation() - 90;
    assist = false;
  }
  if (tap_ && held && held->forceTapAngle) {
    a = *held->forceTapAngle;
    assist = false;
  }
  if (held && held->noSmartAim) assist = false;
  if (!endPull_) power = 0;
  if (held && held->lockedPower) power = 100;

  // The angle is measured against the facing after both are brought into
  // 0..360, so a held object's rotation of several turns cannot fool it.
  double facing = absAngle(hero.rotation() - 90);
  double diff = helperFunctions::smallestAngleDiff(absAngle(a), facing);
  double range = held && held->jumpAngleOveride ? *held->jumpAngleOveride : kValidRange;
  bool valid = std::fabs(diff) <= range || tap_ || (held && held->aimThrough);
  isValidAngle_ = valid;

  if (valid) {
    jump_ = JumpEvent{a - masterRotation(), kLaunchSpeed, tap_, false};
  } else {
    jump_ = JumpEvent{facing, std::min(4 * pullLength, 60.0) * 0.05, false, true};
  }

  // The aim target, from the hero's place on the screen.
  double d = std::clamp(power, kTargetMin, kTargetMax) * gameVars.fixedCameraScale.value_or(1);
  if (hero.inBlastBarrel) d = kTargetBlastBarrel;
  if (stickUsed_) d *= kTargetStickFactor;
  gameVars.arrowLength = d;
  if (target_) {
    engine::Vec2 at = hero.localToContent(0, 0);
    Point off = helperFunctions::getPower(a, d);
    engine::Vec2 local = target_->parent() ? target_->parent()->contentToLocal(at.x + float(off.x), at.y + float(off.y))
                                           : engine::Vec2{at.x + float(off.x), at.y + float(off.y)};
    target_->setPosition(local.x, local.y);
    target_->setRotation(float(a + 90));
    if (targetSprite_) {
      targetSprite_->setAlpha(valid && gameVars.hasStarted ? 1.0f : 0.05f);
      targetSprite_->setVisible(!(held && held->noAimingArrow));
    }
    if (!blinkStarted_) {
      // The target blinks in: it starts hidden and, after an odd number of
      // toggles, ends shown.
      blinkStarted_ = true;
      target_->setVisible(false);
      engine::NodeWeak weakTarget = target_;
      blinkTimer_ = engine::timers::performWithDelay(
          target_, kBlinkMs,
          [weakTarget] {
            if (auto t = weakTarget.lock()) t->setVisible(!t->isVisible());
          },
          kBlinkToggles);
    }
  }

  if (assist && assist_) {
    a = assist_->look(hero, a, stickUsed_) + 90;
    jump_->angle = a;
  }
  angle = a;
}

// ---- teardown ---------------------------------------------------------------------------

void Controller::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (assist_) assist_->destroy();
  if (anchor_) {
    engine::tweens::cancelAllOf(anchor_);
    anchor_->removeSelf();
  }
  gamepad::resetButtonMaps();
  if (pad_) pad_->destroy();
  engine::timers::cancel(blinkTimer_);
  blinkTimer_ = 0;
  if (target_) target_->removeSelf();
  engine::enterFrame::remove(frameHook_);
  frameHook_ = 0;
  if (area_) {
    // Leaving the stage also ends any touch focus it holds.
    area_->removeAllListeners();
    area_->removeSelf();
  }
  angle.reset();
  yDiff.reset();
}

}  // namespace controller
