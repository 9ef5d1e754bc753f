#include "hero/playerBody.h"

#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "hero/player.h"

namespace playerBody {
namespace {

struct SequenceDef {
  const char* name;
  const char* pose;
  std::vector<int> frames;  // frames of the pose, in order
  double time;
  bool once;
  const char* secondPose = nullptr;  // "punch" ends on another pose's frame
};

const std::vector<SequenceDef>& sequenceDefs() {
  static const std::vector<SequenceDef> defs = {
      {"stand", "stand01", {1, 2}, 1000, false},
      {"bubbleFloat", "stand01", {1}, 1000, false},
      {"squat", "squat01", {1, 2}, 1000, false},
      {"jump01", "jump01", {1, 2}, 100, false},
      {"jump02", "jump02", {1, 2}, 100, false},
      {"jump03", "jump03", {1, 2}, 100, false},
      {"specialJump01", "specialJump01", {1, 2, 3, 4, 5, 6, 7, 8}, 200, false},
      {"specialJump02", "specialJump02", {1, 2, 3, 4, 5, 6, 7, 8}, 200, false},
      {"specialJump02Slow", "specialJump02", {1, 2, 3, 4, 5, 6, 7, 8}, 1000, false},
      {"specialJump01Slow", "specialJump01", {1, 2, 3, 4, 5, 6, 7, 8}, 1000, false},
      {"specialJump01Fast", "specialJump01", {1, 2, 3, 4, 5, 6, 7, 8}, 100, false},
      {"punch", "specialJump02", {1}, 300, true, "specialJump01"},
      {"death", "death01", {1}, 100, false},
      {"spin", "spin01", {1, 2, 3}, 150, true},
  };
  return defs;
}

std::string frameName(const char* pose, int layer, int frame) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%sLayer%02dFrame%02d", pose, layer, frame);
  return buf;
}

std::string layerKey(int layer) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "playerLayer%02d", layer);
  return buf;
}

}  // namespace

PlayerBody::~PlayerBody() {
  if (listener_) engine::enterFrame::remove(listener_);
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
  auto c = colors::toColor(colorSchemes::get(key));
  for (auto& l : layers_)
    if (l) l->setFillColor(c);
}

void PlayerBody::setWhite() { tint("playerDead"); }
void PlayerBody::setSpawn() { tint("tracer"); }

void PlayerBody::setColor() {
  for (int i = 0; i < kLayers; ++i)
    if (layers_[i]) {
      layers_[i]->setFillColor(colors::toColor(colorSchemes::get(layerKey(i + 1))));
      layers_[i]->play();
    }
}

void PlayerBody::show() {
  const std::string& name = forced_ ? *forced_ : chosen_;
  if (name.empty()) return;
  for (auto& l : layers_)
    if (l) {
      l->setSequence(name);
      l->play();
    }
  shown_ = name;
  // The standing poses sit lower in their box than the flight poses.
  if ((name == "stand" || name == "squat") && group_) group_->setPosition(0, -6);
  paused_ = false;
}

void PlayerBody::setSequence(const std::string& name) {
  forced_ = name;
  show();
}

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
  for (auto& l : layers_)
    if (l) l->removeSelf();
  layers_ = {};
  body.reset();
}

void PlayerBody::frameStep() {
  auto hero = body.lock();
  const HeroStatus s = status ? *status : HeroStatus{};
  std::string next = chosen_;
  if (s.aiming) {
    if (gameVars.activePlayer == num || ghost_) {
      next = "squat";
      if (squatArmed_) {
        sounds::play(engine::random::intRange(1, 2) == 1 ? "squat01" : "squat02");
        squatArmed_ = false;
      }
    }
  } else if (s.dancing) {
    next = "stand";
  } else {
    if (hero) next = hero->jumpAnimation;
    squatArmed_ = true;
  }
  if (hero && hero->justGrabbed) next = "squat";
  if (gameVars.forceSquat) next = "squat";
  if (forceAnimation) next = *forceAnimation;
  if (headingForGoal) next = "specialJump02";
  if (isDead && !isDriftDeath) next = "death";
  chosen_ = next;
  if (!chosen_.empty() && chosen_ != shown_ && !forced_) show();
  if (!gameVars.isPlaying && !paused_) pause();
}

PlayerBodyPtr create(bool isGhost) {
  auto b = std::make_shared<PlayerBody>();
  b->ghost_ = isGhost;
  b->group_ = engine::Group::create();
  b->group_->name = "playerBody";
  if (const auto& sheet = spriteManager.playerSpritesheet) {
    for (int layer = 1; layer <= kLayers; ++layer) {
      std::vector<engine::display::SpriteSequence> seqs;
      for (const SequenceDef& d : sequenceDefs()) {
        engine::display::SpriteSequence seq;
        seq.name = d.name;
        for (int f : d.frames) seq.frameNames.push_back(frameName(d.pose, layer, f));
        if (d.secondPose) seq.frameNames.push_back(frameName(d.secondPose, layer, 1));
        seq.time = d.time;
        seq.loopCount = d.once ? 1 : 0;
        seqs.push_back(std::move(seq));
      }
      auto sprite = engine::display::newSprite(b->group_, sheet, std::move(seqs));
      sprite->setFillColor(colors::toColor(colorSchemes::get(layerKey(layer))));
      b->layers_[layer - 1] = sprite;
    }
  } else {
    engine::log::print("playerBody: no player sheet loaded, the hero is drawn with nothing");
  }
  if (gameVars.gamemode == "play") {
    std::weak_ptr<PlayerBody> weak = b;
    b->listener_ = engine::enterFrame::add(b, [weak](const engine::frame::FrameInfo&) {
      if (auto self = weak.lock()) self->frameStep();
    });
  }
  return b;
}

}  // namespace playerBody
