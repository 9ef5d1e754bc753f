/*
 * Gives level objects their tinted sprites, frame sizes, bodies, drawing layers, wreck blink and
 * random draws. One sheet value selects both the picture to draw from and the table to measure
 * with, and these two choices must stay paired for sizes to match what is shown. Both body
 * builders apply the same friction and bounce.
 */
#include "levelObjects/objectLook.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/groups.h"
#include "foundation/spriteManager.h"
#include "playServices/effects.h"
#include "playServices/gameLogic.h"

namespace objectLook {
namespace {

const SpriteManager::ImageSheetPtr& imageSheet(Sheet s) {
  return s == Sheet::objects ? spriteManager.objectSpritesheet : spriteManager.signsAmbientSpritesheet;
}

// The measuring counterpart of imageSheet. The result may be null, which frameSize checks before
// looking up a frame.
const sprites::SpriteSheetModule* unit(Sheet s) {
  return s == Sheet::objects ? spriteManager.objectSprites : spriteManager.signsAmbientSprites;
}

// Uses the fallback's parent, not the fallback itself, so what is drawn becomes its sibling and
// does not move or vanish with it.
engine::GroupPtr orFallback(const engine::GroupPtr& layer, const engine::NodePtr& fallback) {
  if (layer) return layer;
  if (fallback)
    if (auto p = fallback->parent()) return p;
  return engine::stage();
}

}  // namespace

engine::display::Color scheme(std::string_view key, float alpha) {
  return colors::toColor(colorSchemes::get(key), alpha);
}

// The empty key is tested first, so no scheme lookup is made for an untinted sprite.
void tint(const std::shared_ptr<engine::display::DisplayObject>& object, std::string_view key) {
  if (object && !key.empty()) object->setFillColor(scheme(key));
}

engine::display::SpritePtr sprite(const engine::GroupPtr& parent, Sheet sheet, std::string_view frame,
                                  std::string_view key) {
  engine::display::SpriteSequence q;
  q.frameNames = {std::string(frame)};
  auto s = engine::display::newSprite(parent ? parent : engine::stage(), imageSheet(sheet), {q});
  tint(s, key);
  return s;
}

engine::display::SpritePtr sequence(const engine::GroupPtr& parent, Sheet sheet, const std::vector<std::string>& frames,
                                    double timeMs, int loops, std::string_view key) {
  engine::display::SpriteSequence q;
  q.name = "anim";
  q.frameNames = frames;
  q.time = timeMs;
  q.loopCount = loops;
  auto s = engine::display::newSprite(parent ? parent : engine::stage(), imageSheet(sheet), {q});
  tint(s, key);
  return s;
}

Size frameSize(Sheet sheet, std::string_view frame) {
  const auto* u = unit(sheet);
  const auto* f = u ? u->frame(frame) : nullptr;
  if (!f) return {};
  return {double(f->width), double(f->height)};
}

void addFrameBody(const LevelObjectPtr& object, Size size, double density, bool sensor) {
  if (!engine::physics::isStarted()) return;
  // Each side is raised on its own: 40 by 0 becomes 40 by 2, and a missing frame's 0 by 0 still
  // gives a box with area.
  auto f = engine::physics::FixtureDef::box(float(std::max(2.0, size.width)), float(std::max(2.0, size.height)));
  f.density = float(density);
  f.friction = 0.1f;
  f.bounce = 0.1f;
  f.isSensor = sensor;
  engine::physics::addBody(object, engine::physics::BodyType::dynamicBody, {f});
}

engine::GroupPtr background(const engine::NodePtr& fallback) { return orFallback(groups::get().background, fallback); }

engine::GroupPtr backgroundDetails(const engine::NodePtr& fallback) {
  return orFallback(groups::get().backgroundDetails, fallback);
}

void pop(const LevelObjectPtr& object) {
  if (!object) return;
  if (gameLogic.pop) {
    // Called through a copy, so the running function stays alive even if the hook replaces or
    // clears the stored one.
    auto hook = gameLogic.pop;
    hook(object);
    return;
  }
  LevelObjectWeak weak = object;
  engine::timers::performWithDelay(
      object, kPopStepMs,
      [weak] {
        auto o = weak.lock();
        // noPop is read at every toggle, and a skipped toggle still uses up one of the 21. One
        // skip leaves 20 flips, so a visible object would end visible.
        if (o && !o->noPop) o->setVisible(!o->isVisible());
      },
      kPopToggles);
}

void addBody(LevelObject& object, engine::physics::FixtureDef fixture, double density, bool sensor) {
  if (!engine::physics::isStarted()) return;
  // The fixture is this function's own copy; these four assignments override whatever the caller
  // had set in them.
  fixture.density = float(density);
  fixture.friction = 0.1f;
  fixture.bounce = 0.1f;
  fixture.isSensor = sensor;
  engine::physics::addBody(object.self(), engine::physics::BodyType::dynamicBody, {fixture});
}

Point shakeStep(const engine::GroupPtr& look) {
  const Point offset = helperFunctions::getPower(randomInt(1, 360), randomInt(1, 3));
  // The position is set, not added to, so repeated steps do not accumulate and the look stays near
  // its parent's origin.
  if (look) look->setPosition(float(offset.x), float(offset.y));
  return offset;
}

void flashAndShake() {
  if (auto fx = gameVars.fx) {
    fx->screenFlash();
    fx->shakeScreen();
  }
}

int randomInt(int lo, int hi) { return engine::random::intRange(lo, hi); }

double randomTenths(double lo, double hi) {
  // Rounding before the cast keeps a product just below a whole number from losing a tenth. For
  // 0.4 to 0.9 the draw is 4 to 9, and a 7 returns 0.7.
  return engine::random::intRange(int(std::lround(lo * 10)), int(std::lround(hi * 10))) / 10.0;
}

bool oneIn(int n) { return engine::random::upTo(n) == 1; }

}  // namespace objectLook
