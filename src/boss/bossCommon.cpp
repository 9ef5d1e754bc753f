/*
 * Turns sheet names and colour keys into ready drawables, and keeps six stacked sprites moving as
 * one figure. Sheet lookups go through one function, so sprite and frameNumber agree on what a
 * name means, and the sheets are read from spriteManager at each call instead of being stored
 * here. For the layered figure build has to run first; setSequence then picks the motion, while
 * pause, play and setColours act on the layers that exist.
 */
#include "boss/bossCommon.h"

#include <cstdio>
#include <utility>

#include "engine/core/random.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "levelObjects/objectLook.h"
#include "playServices/effects.h"

using namespace bossCommon::names;

namespace bossCommon {
namespace {

struct SheetPair {
  const sprites::SpriteSheetModule* unit = nullptr;
  SpriteManager::ImageSheetPtr image;
};

// An unknown name gives an empty pair: sprite then hands a null image to newSprite, and
// frameNumber answers 0.
SheetPair sheetNamed(std::string_view sheet) {
  if (sheet == "nanoByteSprites") return {spriteManager.nanoByteSprites, spriteManager.nanoByteSpritesheet};
  if (sheet == "characterSprites") return {spriteManager.characterSprites, spriteManager.characterSpriteSheet};
  if (sheet == "playerSprites") return {spriteManager.playerSprites, spriteManager.playerSpritesheet};
  if (sheet == "signsAmbientSprites")
    return {spriteManager.signsAmbientSprites, spriteManager.signsAmbientSpritesheet};
  return {};
}

constexpr const char* kThanks[] = {"THANKS!", "THANK YOU!", "FREEDOM!", "WHOOP!", "YAY!", "AWESOME!"};

}  // namespace

engine::display::SpritePtr sprite(const engine::GroupPtr& parent, std::string_view sheet,
                                  const std::vector<std::string>& frames, std::string_view key, double timeMs,
                                  int loops) {
  engine::display::SpriteSequence seq;
  seq.name = "frames";
  seq.frameNames = frames;
  seq.time = timeMs;
  seq.loopCount = loops;
  auto s = engine::display::newSprite(parent, sheetNamed(sheet).image, {seq});
  if (!key.empty()) tint(s, key);
  return s;
}

int frameNumber(std::string_view sheet, std::string_view frame) {
  const auto* unit = sheetNamed(sheet).unit;
  if (!unit) return 0;
  return unit->getFrameIndex(frame).value_or(0);
}

engine::display::RectShapePtr square(const engine::GroupPtr& parent, float side, std::string_view key, float alpha) {
  auto r = engine::display::newRect(parent, 0, 0, side, side);
  r->setFillColor(objectLook::scheme(key, alpha));
  return r;
}

// A null node, or one that is not a DisplayObject, fails the cast and is left alone without an
// error.
void tint(const engine::NodePtr& object, std::string_view key) {
  if (auto d = std::dynamic_pointer_cast<engine::display::DisplayObject>(object)) objectLook::tint(d, key);
}

void plainFlash() {
  if (auto fx = gameVars.fx) {
    fx->screenFlash();
    fx->shakeScreen();
  }
}

void bossFlash(bool withSound) {
  if (auto fx = gameVars.fx) {
    // A copy: the story may replace its hook from inside it.
    if (auto intro = fx->introFlash)
      intro();
    else
      fx->screenFlash();
    fx->shakeScreen();
  }
  if (withSound) sounds::play("electric0" + std::to_string(randomInt(1, 3)));
}

int randomInt(int lo, int hi) { return objectLook::randomInt(lo, hi); }
double randomTenths(double lo, double hi) { return objectLook::randomTenths(lo, hi); }
bool oneIn(int n) { return objectLook::oneIn(n); }
Point randomPos(double length) { return getPower(randomInt(1, 360), length); }

Point contentPos(const engine::NodePtr& n) {
  // The node's own position (its anchor point), not the corner of its box.
  auto parent = n->parent();
  // Without a parent there is nothing to convert from, so the node's own coordinates serve as
  // content coordinates.
  if (!parent) return {n->x(), n->y()};
  const auto p = parent->localToContent(n->x(), n->y());
  return {p.x, p.y};
}

// ---- the captives' creature --------------------------------------------------

const std::vector<PoseSequence> kCaptiveSequences = {
    {"stand", "stand01", 2, 1, 0},
    {"bubbleFloat", "stand01", 1, 1, 0},
    {"squat", "squat01", 2, 1, 0},
    {"jump01", "jump01", 2, 0, 100},
    {"jump02", "jump02", 2, 0, 100},
    {"jump03", "jump03", 2, 0, 100},
    {"specialJump01", "specialJump01", 8, 0.75, 0},
    {"specialJump01fast", "specialJump01", 8, 0.25, 0},
    {"specialJump02", "specialJump02", 8, 1, 0},
    {"float", "float01", 2, 1, 0},
    {"float2", "float02", 8, 1, 0},
    {"floatShock", "floatShock01", 7, 1, 0},
};

// Frame names are put together from pose, layer and frame: the third layer of "stand" asks for
// "stand01Layer03Frame01" and "stand01Layer03Frame02".
void CreatureLayers::build(const engine::GroupPtr& parent, double periodMs, const std::vector<std::string>& without) {
  const auto& sheet = spriteManager.playerSpritesheet;
  for (int layer = 1; layer <= 6; ++layer) {
    std::vector<engine::display::SpriteSequence> sequences;
    for (const auto& s : kCaptiveSequences) {
      bool skip = false;
      for (const auto& w : without) skip = skip || w == s.name;
      if (skip) continue;
      engine::display::SpriteSequence seq;
      seq.name = s.name;
      for (int f = 1; f <= s.frames; ++f) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%sLayer%02dFrame%02d", s.pose, layer, f);
        seq.frameNames.push_back(buf);
      }
      // A fixed time wins over the share of the period. With a period of 800 ms "specialJump01"
      // lasts 600 ms and its fast form 200 ms, while "jump01" stays at 100 ms.
      seq.time = s.fixedMs > 0 ? s.fixedMs : s.periodT * periodMs;
      seq.loopCount = 0;
      sequences.push_back(std::move(seq));
    }
    layers[size_t(layer - 1)] = engine::display::newSprite(parent, sheet, std::move(sequences));
  }
  setColours(false);
}

void CreatureLayers::setSequence(std::string_view name) {
  // build fills the six slots together, so testing the first is enough before the loop uses the
  // others unchecked.
  if (!layers[0]) return;
  sequence_ = std::string(name);
  layers[0]->setSequence(name);
  // One start frame is drawn for the whole figure; a draw per layer would mix parts of different
  // frames. The first layer needs the new sequence beforehand because its numFrames sets the
  // range, and the floor of 1 keeps that range valid.
  const int start = randomInt(1, std::max(1, layers[0]->numFrames()));
  for (auto& l : layers) {
    l->setSequence(name);
    l->setFrame(start);
    l->play();
  }
}

void CreatureLayers::setColours(bool shock) {
  for (int i = 1; i <= 6; ++i) {
    auto& l = layers[size_t(i - 1)];
    if (!l) continue;
    char key[32];
    if (shock)
      std::snprintf(key, sizeof key, "%s", i == 4 ? "lightDust" : "bgLayer01");
    else
      std::snprintf(key, sizeof key, "playerLayer%02d", i);
    tint(l, key);
  }
}

void CreatureLayers::pause() {
  for (auto& l : layers)
    if (l) l->pause();
}

void CreatureLayers::play() {
  for (auto& l : layers)
    if (l) l->play();
}

// The draw less 1 gives an index of 0 to 5, so the bounds have to change together with the size of
// kThanks.
std::string thankYouText() { return languages::get(kThanks[randomInt(1, 6) - 1]); }

}  // namespace bossCommon
