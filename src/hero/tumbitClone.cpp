/*
 * Builds a group from a limbs object and a stack of sprites, then passes pose, tint and play calls
 * on to them. The kSequences table serves both ends: create turns each row into a sequence on
 * every layer, and setAnimation accepts only names found there. Without a sheet there are no
 * layers, so the loops over them do nothing.
 */
#include "hero/tumbitClone.h"

#include <cstdio>
#include <string>

#include "engine/display/display_object.h"
#include "foundation/colorSchemes.h"
#include "foundation/spriteManager.h"
#include "hero/deadLimbs.h"

namespace tumbitClone {
namespace {

std::string layerKey(int layer) {
  char key[32];
  std::snprintf(key, sizeof key, "playerLayer%02d", layer);
  return key;
}

}  // namespace

std::string frameName(std::string_view pose, int layer, int frame) {
  char buf[64];
  // A string_view need not end in a zero, so its length is passed as the precision. The longest
  // table pose gives names like "specialJump01Layer07Frame08", 27 characters, well within the
  // buffer.
  std::snprintf(buf, sizeof buf, "%.*sLayer%02dFrame%02d", static_cast<int>(pose.size()), pose.data(), layer, frame);
  return buf;
}

void TumbitClone::setUI() {
  for (size_t i = 0; i < layers_.size(); ++i)
    layers_[i]->setFillColor(colors::toColor(colorSchemes::getUI(layerKey(static_cast<int>(i) + 1))));
}

void TumbitClone::setBlack() { deadLimbs_->setBlack(); }

void TumbitClone::play() {
  for (auto& layer : layers_) layer->play();
}

void TumbitClone::setAnimation(std::string_view name) {
  for (const SequenceInfo& s : kSequences)
    if (name == s.name) {
      animation_ = s.name;
      for (auto& layer : layers_) layer->setSequence(s.name);
      // Set on every change, so leaving "death" hides the limbs again.
      deadLimbs_->setVisible(animation_ == "death");
      return;
    }
}

TumbitClonePtr create(bool sevenLayers) {
  auto clone = std::make_shared<TumbitClone>();
  clone->name = "tumbitClone";
  // Behind every layer, hidden until the death pose.
  clone->deadLimbs_ = deadLimbs::create();
  clone->insert(clone->deadLimbs_);
  // Must name the first row of kSequences, which is what new sprites show. Set before the sheet
  // check so that a figure without layers still reports a sequence.
  clone->animation_ = "squat";
  const auto& sheet = spriteManager.playerSpritesheet;
  if (!sheet) return clone;
  int count = sevenLayers ? 7 : 6;
  for (int layer = 1; layer <= count; ++layer) {
    std::vector<engine::display::SpriteSequence> sequences;
    for (const SequenceInfo& s : kSequences) {
      engine::display::SpriteSequence seq;
      seq.name = s.name;
      for (int f = 1; f <= s.frames; ++f) seq.frameNames.push_back(frameName(s.pose, layer, f));
      seq.time = s.time;
      sequences.push_back(std::move(seq));
    }
    // The first sequence, "squat", shows its first frame, paused.
    auto sprite = engine::display::newSprite(clone, sheet, std::move(sequences));
    sprite->setFillColor(colors::toColor(colorSchemes::get(layerKey(layer))));
    clone->layers_.push_back(sprite);
  }
  return clone;
}

}  // namespace tumbitClone
