/*
 * Builds a group of tinted sprite layers with glows and passes each colour, sequence, play or
 * pause call on to every layer that exists. The layers hold what is drawn, while shown_ holds the
 * sequence name by which placeGlows finds the glow positions, so setSequence changes both. create
 * needs layers, glows and table in place before the first placement, then adds a frame listener
 * that repeats it.
 */
#include "hero/playerClone.h"

#include <vector>

#include "foundation/colorSchemes.h"

namespace playerClone {
namespace {

// The clone never plays the hero's death, landing spin, punch or slow roll.
const std::vector<std::string_view> kSequences = {
    "stand",         "bubbleFloat",   "squat",
    "jump01",        "jump02",        "jump03",
    "specialJump01", "specialJump02", "specialJump01Slow",
    "specialJump01Fast"};

}  // namespace

// Covers a clone dropped without destroy; after destroy both members are empty and nothing is left
// to stop.
PlayerClone::~PlayerClone() {
  if (listener_) engine::enterFrame::remove(listener_);
  if (blink_) blink_->stop();
}

void PlayerClone::setColor(std::string_view key) {
  auto c = colorSchemes::color(key);
  for (auto& l : layers_)
    if (l) {
      l->setFillColor(c);
      l->play();
    }
}

void PlayerClone::setDefaultColor() {
  for (int i = 0; i < bodyParts::kLayers; ++i)
    if (layers_[i]) {
      // Slots count from 0 and keys from 1, so slot 0 takes the key of layer 1.
      layers_[i]->setFillColor(colorSchemes::color(bodyParts::layerKey(i + 1)));
      layers_[i]->play();
    }
}

void PlayerClone::setSequence(const std::string& name) {
  for (auto& l : layers_)
    if (l) {
      l->setSequence(name);
      l->play();
    }
  shown_ = name;
}

void PlayerClone::playSequence() {
  for (auto& l : layers_)
    if (l) l->play();
}

void PlayerClone::pauseSequence() {
  for (auto& l : layers_)
    if (l) l->pause();
}

void PlayerClone::setGroup(const engine::GroupPtr& parent) {
  if (parent) parent->insert(shared_from_this());
}

void PlayerClone::placeGlows() {
  // The first layer's frame stands for all, since the layers change sequence together.
  if (layers_[0]) bodyParts::placeGlows(glows_, glowTable_, shown_, layers_[0]->frame());
}

void PlayerClone::destroy() {
  if (listener_) engine::enterFrame::remove(listener_);
  // Zeroed so that a second destroy or the destructor does not remove the listener again.
  listener_ = 0;
  if (blink_) blink_->stop();
  blink_.reset();
  for (auto& l : layers_)
    if (l) l->removeSelf();
  layers_ = {};
}

PlayerClonePtr create() {
  auto clone = std::make_shared<PlayerClone>();
  clone->name = "playerClone";
  clone->layers_ = bodyParts::makeLayers(clone, kSequences);
  clone->glows_ = bodyParts::makeGlows(clone, "tracer");
  clone->glowTable_ = glowPositionsModule::get();
  // The clone is never shown dead.
  clone->glowTable_.erase("death");
  if (clone->layers_[3]) clone->blink_ = bodyParts::Blink::start(clone->layers_[3], false);
  clone->placeGlows();
  std::weak_ptr<PlayerClone> weak = clone;
  clone->listener_ = engine::enterFrame::add(clone, [weak](const engine::frame::FrameInfo&) {
    if (auto self = weak.lock()) self->placeGlows();
  });
  return clone;
}

}  // namespace playerClone
