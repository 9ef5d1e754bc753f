#include "hero/tumbitClone.h"

#include <cstdio>
#include <string>

#include "foundation/colorSchemes.h"
#include "foundation/spriteManager.h"

namespace tumbitClone {
namespace {

struct Still {
  const char* animation;
  const char* pose;
};
// Every animation shows one frame of one pose.
constexpr Still kStills[] = {{"corner", "corner01"}, {"death", "death01"}, {"stand", "stand01"}};

std::string frameName(const char* pose, int layer) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%sLayer%02dFrame01", pose, layer);
  return buf;
}

}  // namespace

void TumbitClone::setAnimation(std::string_view name) {
  for (const Still& s : kStills)
    if (name == s.animation) {
      animation_ = s.animation;
      for (auto& layer : layers_) layer->setSequence(s.animation);
      return;
    }
}

TumbitClonePtr create(bool sevenLayers) {
  auto clone = std::make_shared<TumbitClone>();
  clone->name = "tumbitClone";
  const auto& sheet = spriteManager.playerSpritesheet;
  if (!sheet) return clone;
  int count = sevenLayers ? 7 : 6;
  for (int layer = 1; layer <= count; ++layer) {
    std::vector<engine::display::SpriteSequence> sequences;
    for (const Still& s : kStills) {
      engine::display::SpriteSequence seq;
      seq.name = s.animation;
      seq.frameNames = {frameName(s.pose, layer)};
      seq.time = 1000;
      sequences.push_back(seq);
    }
    auto sprite = engine::display::newSprite(clone, sheet, std::move(sequences));
    char key[32];
    std::snprintf(key, sizeof key, "playerLayer%02d", layer);
    sprite->setFillColor(colors::toColor(colorSchemes::get(key)));
    clone->layers_.push_back(sprite);
  }
  clone->setAnimation("corner");
  return clone;
}

}  // namespace tumbitClone
