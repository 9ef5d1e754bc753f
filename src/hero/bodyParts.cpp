/*
 * Turns a fixed table of pose sequences into tinted sprites of the player sheet, and drives the
 * glow and blink effects that go with them. makeLayers() looks each requested name up in the table
 * and builds one sprite per layer, with frame names formatted from pose, layer and frame number.
 * makeGlows() creates the glow pair and placeGlows() later positions it from a table. Blink is a
 * chain of one-shot timers: wait() schedules shut(), whose own timer calls wait() again, and
 * timer_ holds whichever step is pending.
 */
#include "hero/bodyParts.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/spriteManager.h"

namespace bodyParts {
namespace {

// One row per playable sequence. The time is in milliseconds for a whole pass, not per frame:
// eight frames in 200 ms show for 25 ms each, and the 1000 ms "Slow" rows show the same frames for
// 125 ms each.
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

// frameName("stand01", 4, 2) gives "stand01Layer04Frame02". The longest pose in the table makes a
// name of 27 characters, well inside the buffer; snprintf would cut a longer one short.
std::string frameName(const char* pose, int layer, int frame) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%sLayer%02dFrame%02d", pose, layer, frame);
  return buf;
}

}  // namespace

std::string layerKey(int layer) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "playerLayer%02d", layer);
  return buf;
}

const std::vector<std::string_view>& allSequences() {
  // The views point at the string literals of the table, so they stay valid for the whole program.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const SequenceDef& d : sequenceDefs()) n.push_back(d.name);
    return n;
  }();
  return names;
}

Layers makeLayers(const engine::GroupPtr& group, const std::vector<std::string_view>& sequences) {
  Layers layers{};
  const auto& sheet = spriteManager.playerSpritesheet;
  if (!sheet) {
    engine::log::print("playerBody: no player sheet loaded, the creature is drawn with nothing");
    return layers;
  }
  for (int layer = 1; layer <= kLayers; ++layer) {
    std::vector<engine::display::SpriteSequence> seqs;
    // The requested names form the outer loop so that the sprite gets its sequences in the
    // caller's order. A name missing from the table adds nothing and gives no message.
    for (std::string_view name : sequences)
      for (const SequenceDef& d : sequenceDefs()) {
        if (name != d.name) continue;
        engine::display::SpriteSequence seq;
        seq.name = d.name;
        for (int f : d.frames) seq.frameNames.push_back(frameName(d.pose, layer, f));
        // For "punch" on layer 3 the list becomes specialJump02Layer03Frame01, then
        // specialJump01Layer03Frame01: two frames of 150 ms each.
        if (d.secondPose) seq.frameNames.push_back(frameName(d.secondPose, layer, 1));
        seq.time = d.time;
        seq.loopCount = d.once ? 1 : 0;
        seqs.push_back(std::move(seq));
      }
    auto sprite = engine::display::newSprite(group, sheet, std::move(seqs));
    sprite->setFillColor(colorSchemes::color(layerKey(layer)));
    // Layers count from 1 in names and colour keys, but from 0 in the array.
    layers[layer - 1] = sprite;
  }
  return layers;
}

Glows makeGlows(const engine::GroupPtr& group, const char* colourKey) {
  Glows glows{};
  const auto& sheet = spriteManager.signsAmbientSpritesheet;
  auto frame = spriteManager.signsAmbientSprites ? spriteManager.signsAmbientSprites->getFrameIndex("lightingGradient01")
                                                 : std::nullopt;
  // A missing sheet and a missing frame name end the same way, with both pointers null, which is
  // why placeGlows() tests each one.
  if (!sheet || !frame) return glows;
  const float alpha = float(colorSchemes::getAlpha("glowAlpha"));
  for (auto& glow : glows) {
    glow = engine::display::newSprite(group, sheet, *frame);
    glow->setScale(kGlowScale, kGlowScale);
    glow->setFillColor(colorSchemes::color(colourKey));
    glow->setAlpha(alpha);
    glow->setPosition(0, 0);
  }
  return glows;
}

void placeGlows(const Glows& glows, const glowPositionsModule::GlowTable& table, std::string_view sequence, int frame) {
  const auto* pair = glowPositionsModule::find(table, sequence, frame);
  if (!pair) return;
  if (glows[0]) glows[0]->setPosition(float(pair->glow1.x), float(pair->glow1.y));
  if (glows[1]) glows[1]->setPosition(float(pair->glow2.x), float(pair->glow2.y));
}

// ---- blink ------------------------------------------------------------------------------

std::shared_ptr<Blink> Blink::start(const engine::display::SpritePtr& layer, bool onlyWhilePlaying) {
  // wait() uses shared_from_this(), which works only once a shared_ptr owns the object, so the
  // chain is started here and not in a constructor.
  auto b = std::make_shared<Blink>();
  b->layer_ = layer;
  b->onlyWhilePlaying_ = onlyWhilePlaying;
  b->wait();
  return b;
}

void Blink::stop() {
  engine::timers::cancel(timer_);
  timer_ = 0;
  // Both timer steps lock the layer before going on, so dropping it ends the chain even if a step
  // still gets to run.
  layer_.reset();
}

void Blink::wait() {
  std::weak_ptr<Blink> weak = weak_from_this();
  timer_ = engine::timers::performWithDelay(
      shared_from_this(), engine::random::intRange(kBlinkWaitMinMs, kBlinkWaitMaxMs), [weak] {
        if (auto self = weak.lock()) self->shut();
      });
}

void Blink::shut() {
  auto layer = layer_.lock();
  if (!layer) {
    timer_ = 0;
    return;
  }
  // When the hiding is skipped, the timer below is still set, so the rhythm goes on and blinking
  // resumes by itself once the game plays again.
  if (!onlyWhilePlaying_ || gameVars.isPlaying) layer->setVisible(false);
  std::weak_ptr<Blink> weak = weak_from_this();
  timer_ = engine::timers::performWithDelay(shared_from_this(), kBlinkShutMs, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto l = self->layer_.lock()) {
      // Shown without looking at isPlaying, so a pause that begins during the 50 ms cannot leave
      // the layer hidden.
      l->setVisible(true);
      self->wait();
    } else {
      self->timer_ = 0;
    }
  });
}

}  // namespace bodyParts
