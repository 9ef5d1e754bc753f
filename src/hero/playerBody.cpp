/*
 * Turns what the hero reports into one pose a frame and draws it on all sprite layers together.
 * The frame listener runs frameStep, which works out a chosen name from the shared status, the
 * hero and the flags, and calls show when that name differs from the one on screen. A forced name
 * overrides the chosen one without erasing it, so the choice goes on underneath and takes over
 * again after resetSequence. Outside play no listener is added, and poses change only through
 * direct calls.
 */
#include "hero/playerBody.h"

#include <string>

#include "engine/core/random.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/sounds.h"
#include "hero/heroLinks.h"
#include "hero/player.h"

namespace playerBody {

PlayerBody::~PlayerBody() {
  if (listener_) engine::enterFrame::remove(listener_);
  if (blink_) blink_->stop();
}

void PlayerBody::setGroup(const engine::GroupPtr& parent) {
  if (parent && group_) parent->insert(group_);
}

void PlayerBody::setVisible(bool on) {
  if (group_) group_->setVisible(on);
}

void PlayerBody::setScale(float s) {
  if (group_) group_->setScale(s, s);
}

void PlayerBody::pause() {
  for (auto& l : layers_)
    if (l) l->pause();
  paused_ = true;
}

void PlayerBody::resume() {
  for (auto& l : layers_)
    if (l) l->play();
  paused_ = false;
}

void PlayerBody::tint(const char* key) {
  auto c = colorSchemes::color(key);
  for (auto& l : layers_)
    if (l) l->setFillColor(c);
}

void PlayerBody::setWhite() { tint("playerDead"); }
void PlayerBody::setSpawn() { tint("tracer"); }

void PlayerBody::setColor() {
  for (int i = 0; i < kLayers; ++i)
    if (layers_[i]) {
      layers_[i]->setFillColor(colorSchemes::color(bodyParts::layerKey(i + 1)));
      layers_[i]->play();
    }
}

void PlayerBody::show() {
  if (ghost_ && chosen_ == "jumper") {
    // A ghost's recording tells only that it was in flight: the pose is drawn
    // anew, plain for the first launches and special later on.
    const int jumps = status ? status->jumpNumber : 0;
    // The placeholder is replaced by a real sequence name before any layer sees it. With a jump
    // count of 2 the result is one of jump01 to jump03; with 3 it is specialJump01 or
    // specialJump02.
    chosen_ = jumps < kGhostSpecialJumpFrom ? "jump0" + std::to_string(engine::random::intRange(1, 3))
                                            : "specialJump0" + std::to_string(engine::random::intRange(1, 2));
  }
  const std::string name = forced_ ? *forced_ : chosen_;
  // A new body has no chosen name yet, so without a forced one its layers are left as they were
  // built.
  if (name.empty()) return;
  for (auto& l : layers_)
    if (l) {
      l->setSequence(name);
      l->play();
    }
  shown_ = name;
  if ((name == "stand" || name == "squat") && group_) group_->setPosition(0, kStandOffsetY);
  if (limbs_) limbs_->setVisible(name == "death");
  // The layers were just set playing, so the flag must drop too; otherwise frameStep would not
  // pause them again while the game is stopped.
  paused_ = false;
}

void PlayerBody::setSequence(const std::string& name) {
  forced_ = name;
  show();
}

// Nothing is redrawn here. If "punch" was forced over a chosen "jump01", the next frameStep sees
// that the two names differ and shows "jump01".
void PlayerBody::resetSequence() { forced_.reset(); }

void PlayerBody::playSequence() {
  for (auto& l : layers_)
    if (l) l->play();
  paused_ = false;
}

void PlayerBody::squat() {
  chosen_ = "squat";
  show();
}

void PlayerBody::destroy() {
  if (listener_) engine::enterFrame::remove(listener_);
  listener_ = 0;
  if (blink_) blink_->stop();
  blink_.reset();
  for (auto& g : glows_)
    if (g) g->removeSelf();
  glows_ = {};
  for (auto& l : layers_)
    if (l) l->removeSelf();
  layers_ = {};
  limbs_.reset();
  group_.reset();
  glowTable_.clear();
  status.reset();
  body.reset();
}

void PlayerBody::flicker() {
  if (!gameVars.isPlaying) return;
  // The count starts at 1, so three calls take it to 2, 3 and 4; the third passes the limit,
  // changes the alpha and sets the count back to 1.
  if (++flickerCount_ <= kFlickerFrames) return;
  flickerCount_ = 1;
  if (auto& top = layers_[kLayers - 1])
    top->setAlpha(flickerDim_ ? engine::random::intRange(kFlickerMinTenths, kFlickerMaxTenths) / 10.0f : 1.0f);
  flickerDim_ = !flickerDim_;
}

void PlayerBody::squatSound() {
  // Only a real aim: the hero holding on with a finger down but no pull yet
  // worked out makes no sound.
  if (!squatArmed_ || !heroLinks::aim()) return;
  sounds::play(engine::random::intRange(1, 2) == 1 ? "squat01" : "squat02");
  // One sound per aim: the flag is set again only in a frame where the hero is neither aiming nor
  // dancing.
  squatArmed_ = false;
}

void PlayerBody::frameStep() {
  flicker();

  auto hero = body.lock();
  // Without a status the defaults apply, and these have dancing set, so the body stands.
  const HeroStatus s = status ? *status : HeroStatus{};
  std::string next = chosen_;
  if (s.aiming) {
    // Another hero's body keeps its pose: the aim belongs to the active one.
    if (gameVars.activePlayer == num || ghost_) {
      next = "squat";
      squatSound();
    }
  } else if (s.dancing) {
    next = "stand";
  } else {
    if (hero) next = hero->jumpAnimation;
    squatArmed_ = true;
  }
  // From here on the order is the priority, since a later match overwrites an earlier one: a hero
  // that has just grabbed but is dead, and not by drifting, shows "death" and not "squat".
  if (hero && hero->justGrabbed) next = "squat";
  if (gameVars.forceSquat) next = "squat";
  if (forceAnimation) next = *forceAnimation;
  if (headingForGoal) next = "specialJump02";
  if (isDead && !isDriftDeath) next = "death";
  if (ghost_) {
    if (s.aiming) next = "squat";
    if (s.grabbing) next = "jumper";
  }
  chosen_ = next;
  if (!chosen_.empty() && chosen_ != shown_ && !forced_) show();

  // By the chosen name, also while a forced sequence is shown: the glows
  // then follow the pose the rules asked for, with the shown frame.
  if (layers_[0]) bodyParts::placeGlows(glows_, glowTable_, chosen_, layers_[0]->frame());

  if (!gameVars.isPlaying && !paused_) pause();
}

PlayerBodyPtr create(bool isGhost) {
  auto b = std::make_shared<PlayerBody>();
  b->ghost_ = isGhost;
  b->group_ = engine::Group::create();
  b->group_->name = "playerBody";
  b->limbs_ = deadLimbs::create();
  b->group_->insert(b->limbs_);
  b->layers_ = bodyParts::makeLayers(b->group_, bodyParts::allSequences());
  b->glows_ = bodyParts::makeGlows(b->group_, "playerLayer07");
  b->glowTable_ = glowPositionsModule::get();
  if (b->layers_[3]) b->blink_ = bodyParts::Blink::start(b->layers_[3], true);
  if (gameVars.gamemode == "play") {
    // The listener gets a weak pointer so that its callback does not keep the body alive.
    std::weak_ptr<PlayerBody> weak = b;
    b->listener_ = engine::enterFrame::add(b, [weak](const engine::frame::FrameInfo&) {
      if (auto self = weak.lock()) self->frameStep();
    });
  }
  return b;
}

}  // namespace playerBody
