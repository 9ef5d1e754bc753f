/*
 * Flashes a hidden rectangle by showing it and letting a timer hide it, and shakes the camera
 * layer with pairs of opposite moves. The flash belongs to a ScreenEffects object, but shake steps
 * look up the camera themselves and need nothing from that object.
 */
#include "playServices/effects.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/groups.h"

namespace effects {
namespace display = engine::display;

namespace {
// Android screens can show past the content area at the bottom.
constexpr double kAndroidFlashHeight = 1.2;
}  // namespace

ScreenEffectsPtr create() {
  auto fx = std::make_shared<ScreenEffects>();
  auto layer = groups::get().flashes;
  if (!layer) {
    engine::log::print("effects: no flashes layer; flashes are off for this screen");
    // The object is still usable: the flash methods test for a missing rectangle, and the shake
    // does not need one.
    return fx;
  }
  double h = globals::H * (globals::Platform.android ? kAndroidFlashHeight : 1);
  fx->flash = display::newRect(layer, float(globals::C.x), float(globals::C.y), float(globals::W), float(h));
  fx->flash->name = "screenFlash";
  fx->flash->setVisible(false);
  return fx;
}

void ScreenEffects::screenFlastColor() {
  if (flash) flash->setFillColor(colorSchemes::color("screenFlash"));
}

void ScreenEffects::screenFlash(double ms) {
  if (!globals::gameSettings.screenFlashes || !flash || flash->isRemoved()) return;
  flash->toFront();
  flash->setVisible(true);
  flash->setAlpha(float(engine::random::intRange(3, 7) * 0.1));
  std::weak_ptr<display::RectShape> weak = flash;
  engine::timers::performWithDelay(flash, ms, [weak] {
    if (auto f = weak.lock()) f->setVisible(false);
  });
}

void ScreenEffects::shakeScreen(int times, double strength) {
  if (times <= 0) return;
  // The callback captures only the strength, so steps still to come can run after the
  // ScreenEffects object has gone.
  engine::timers::performWithDelay(kShakeStepMs, [strength] { shakeStep(strength); }, {.iterations = times});
}

void shakeStep(double strength) {
  auto camera = groups::get().camera;
  if (!camera || camera->isRemoved()) return;
  const double pi = std::acos(-1.0);
  double a = engine::random::intRange(1, 360) * pi / 180;
  double m = engine::random::intRange(4, 7) * strength;
  // At 45 degrees with a roll of 5 and strength 2, m is 10: 7.07 rounds up to 8 and halves to 4 on
  // both axes. At 225 degrees, -7.07 rounds up to -7 and gives -3.5.
  float dx = float(std::ceil(std::cos(a) * m) * 0.5), dy = float(std::ceil(std::sin(a) * m) * 0.5);
  camera->translate(dx, dy);
  std::weak_ptr<engine::Group> weak = camera;
  // The offsets are copied into the callback, since the next step rolls new ones.
  engine::timers::performWithDelay(camera, kShakeReturnMs, [weak, dx, dy] {
    if (auto c = weak.lock()) c->translate(-dx, -dy);
  });
}

void ScreenEffects::destroy() {
  if (flash) flash->removeSelf();
  // With the handle empty, later flash calls return early.
  flash.reset();
}

}  // namespace effects
