/*
 * Supplies markers and prompts with sensor bodies, sprites, texts and a delayed blink. The sprite
 * builders pick their sheet through one switch and use the stage when no parent is given. Bodies
 * are skipped until physics has started, so objects can still be built without it.
 */
#include "levelObjects/markerParts.h"

#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "foundation/languages.h"
#include "foundation/spriteManager.h"

namespace markerParts {
namespace {

// Returns a reference to the manager's own pointer. The signs case leaves the switch for the last
// return, so every path yields a sheet.
const SpriteManager::ImageSheetPtr& imageSheet(UiSheet s) {
  switch (s) {
    case UiSheet::gameUi: return spriteManager.gameUiSpritesheet;
    case UiSheet::uiGame: return spriteManager.uiGameSpritesheet;
    case UiSheet::signs: break;
  }
  return spriteManager.signsAmbientSpritesheet;
}

}  // namespace

void addSensor(LevelObject& o, double density) {
  if (!engine::physics::isStarted()) return;
  auto f = engine::physics::FixtureDef::circle(1);
  f.density = float(density);
  f.friction = 0.1f;
  f.bounce = 0.1f;
  f.isSensor = true;
  engine::physics::addBody(o.self(), engine::physics::BodyType::dynamicBody, {f});
}

std::shared_ptr<ScaledMarker> scaledMarker(const char* name, double scale) {
  auto o = std::make_shared<ScaledMarker>();
  o->name = name;
  o->scale = scale;
  engine::display::newCircle(o, 0, 0, 20);
  addSensor(*o, 9);
  o->noWarp = true;
  return o;
}

engine::display::SpritePtr sprite(const engine::GroupPtr& parent, UiSheet sheet, const std::vector<std::string>& frames) {
  engine::display::SpriteSequence q;
  q.frameNames = frames;
  return engine::display::newSprite(parent ? parent : engine::stage(), imageSheet(sheet), {q});
}

engine::display::SpritePtr sequence(const engine::GroupPtr& parent, UiSheet sheet,
                                    const std::vector<std::string>& frames, double timeMs) {
  engine::display::SpriteSequence q;
  q.name = "anim";
  q.frameNames = frames;
  q.time = timeMs;
  q.loopCount = 0;
  return engine::display::newSprite(parent ? parent : engine::stage(), imageSheet(sheet), {q});
}

// Unlike the sprite builders, this passes the parent on as it is, with no stage in its place.
engine::display::TextPtr text(const engine::GroupPtr& parent, std::string_view key, double x, double y, double size) {
  return engine::display::newText(parent, languages::get(key), float(x), float(y), languages::font.bold, float(size));
}

void blink(LevelObject& o, double delayMs, double stepMs, int toggles, engine::timers::TimerId& wait,
           engine::timers::TimerId& blink) {
  namespace timers = engine::timers;
  // Both are cancelled because an earlier call may be at either stage: still waiting, or already
  // toggling. Otherwise two blinks could flip the same object.
  timers::cancel(wait);
  timers::cancel(blink);
  LevelObjectWeak weak = o.self();
  // The blink timer's id is written when the wait ends, so the wait holds
  // where to write it; the object outlives neither timer.
  engine::timers::TimerId* slot = &blink;
  wait = timers::performWithDelay(o.self(), delayMs, [weak, stepMs, toggles, slot] {
    // The slot points into the object, so the lock must succeed before anything is written through
    // it.
    auto o = weak.lock();
    if (!o) return;
    *slot = timers::performWithDelay(
        o, stepMs,
        [weak] {
          // Flips the current state instead of setting one: if nothing else changes visibility, 4
          // toggles restore it and 5 leave it reversed.
          if (auto o = weak.lock()) o->setVisible(!o->isVisible());
        },
        toggles);
  });
}

bool inEditor() { return gameVars.gamemode == "editor"; }
bool inPlayback() { return gameVars.usePlayback; }

}  // namespace markerParts
