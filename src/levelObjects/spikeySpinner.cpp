/*
 * Flips the deadly face of a spiked bar on each accepted jump request and lets the picture catch
 * up through delayed steps. `onPlayerJump` changes `state` and `deathSides` at once, then queues
 * the light, the sound and `swing` through `later`. `swingsPending` decides whether a new request
 * is accepted, and the id list in `timers` lets `cancelAll` stop queued steps when the object is
 * destroyed. A separate frame listener shakes the inner group.
 */
#include "levelObjects/spikeySpinner.h"

#include <algorithm>

#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"

namespace spikeySpinner {
namespace {

using engine::Prop;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::randomInt;
using objectLook::Sheet;

constexpr const char* kSizeFrame = "spikeySpinnerLayer01Frame01";

SpikeySpinner& as(LevelObject& o) { return static_cast<SpikeySpinner&>(o); }
std::weak_ptr<SpikeySpinner> weakOf(SpikeySpinner& s) { return std::static_pointer_cast<SpikeySpinner>(s.self()); }

// Runs `fn` on the spinner after `ms` unless the spinner is gone by then. Ids of finished timers
// are dropped on each call, so the list stays short however many requests come in.
void later(SpikeySpinner& s, double ms, std::function<void(SpikeySpinner&)> fn) {
  auto weak = weakOf(s);
  std::erase_if(s.timers, [](timers::TimerId id) { return !timers::exists(id); });
  s.timers.push_back(timers::performWithDelay(s.self(), ms, [weak, fn] {
    if (auto s = weak.lock()) fn(*s);
  }));
}

void swing(SpikeySpinner& s) {
  // The state now, not the one of the request that started this swing: a
  // quick pair of requests runs two swings, and the last to end must agree
  // with deathSides.
  auto weak = weakOf(s);
  // The scale target is the state itself: 1 shows the spikes upright and -1 mirrors them to the
  // lower face.
  s.spinTimer = tweens::to(s.layers[1], {{Prop::yScale, float(s.state)}},
                           {.time = kSwingMs, .easing = engine::tweens::Ease::inOutQuad, .onComplete = [weak] {
                              auto s = weak.lock();
                              if (!s) return;
                              // The floor matters if `cancelAll` has reset the count while an
                              // overlapping swing, no longer named by `spinTimer`, still
                              // completes.
                              s->swingsPending = std::max(0, s->swingsPending - 1);
                              // An earlier swing must not clear the id while a later one is still
                              // counted.
                              if (s->swingsPending == 0) s->spinTimer = 0;
                            }});
}

// With d = 80 the light and sound come at 80 ms, the swing runs from 160 to 185 ms and the light
// goes out at 580 ms. A second request at 50 ms is accepted and flips the state back; one at 120
// ms is ignored.
void onPlayerJump(LevelObject& self, bool /*wasLast*/) {
  SpikeySpinner& s = as(self);
  if (s.flipPending()) return;
  s.state = -s.state;
  s.deathSides = deathSidesOf(s.state);
  const int d = randomInt(kDelayMin, kDelayMax);
  later(s, d, [d](SpikeySpinner& s) {
    if (helperFunctions::isOnScreen(s.self())) sounds::play("shing01");
    objectLook::tint(s.layers[3], "platformLayer04");
    later(s, kLightMs, [](SpikeySpinner& s) { objectLook::tint(s.layers[3], "platformLayer03"); });
    // Counted before the second wait, not when the swing starts, so requests are refused during
    // that wait too.
    ++s.swingsPending;
    later(s, d, swing);
  });
}

// Offsets are set from zero each frame, so they do not add up; while paused, the last one stays in
// place.
void jiggle(SpikeySpinner& s) {
  if (gameVars.gamemode != "play" || gameVars.pauseAnimations || !s.inner) return;
  s.inner->setPosition(float(randomInt(-1, 1)), float(randomInt(-1, 1)));
  s.inner->setRotation(float(randomInt(-2, 2)));
}

void cancelAll(SpikeySpinner& s) {
  for (auto id : s.timers) timers::cancel(id);
  s.timers.clear();
  tweens::cancel(s.spinTimer);
  s.spinTimer = 0;
  s.swingsPending = 0;
  if (s.jiggleListener) engine::enterFrame::remove(s.jiggleListener);
  s.jiggleListener = 0;
}

}  // namespace

// Any state other than 1 yields the bottom list. Both lists are static, so the returned reference
// stays valid.
const std::vector<std::string>& deathSidesOf(int state) {
  static const std::vector<std::string> top{"top", "left", "right"}, bottom{"bottom", "left", "right"};
  return state == 1 ? top : bottom;
}

SpikeySpinnerPtr create(const std::string&) {
  auto s = std::make_shared<SpikeySpinner>();
  s->name = "spikeySpinner";
  const Size size = objectLook::frameSize(Sheet::objects, kSizeFrame);
  s->shape = size;

  s->inner = engine::Group::create();
  s->insert(s->inner);
  // The order of the pushes matters twice: it sets what is drawn on top, and `swing` and
  // `onPlayerJump` pick layers[1] and layers[3] by position.
  s->layers.push_back(objectLook::sprite(s->inner, Sheet::objects, "spikeySpinnerLayer01Frame01", "platformLayer02"));
  auto spikes = objectLook::sequence(
      s->inner, Sheet::objects,
      {"spikeySpinnerLayer02Frame01", "spikeySpinnerLayer02Frame02", "spikeySpinnerLayer02Frame03"}, kSpikeCycleMs, 0,
      "spikeyLayer01");
  spikes->play();
  s->layers.push_back(spikes);
  s->layers.push_back(objectLook::sprite(s->inner, Sheet::objects, "spikeySpinnerLayer03Frame01", "platformLayer03"));
  s->layers.push_back(objectLook::sprite(s->inner, Sheet::objects, "spikeySpinnerLayer04Frame01", "platformLayer03"));

  objectLook::addFrameBody(s, size, kDensity, true);
  s->setAngularDamping(kAngularDamping);

  s->canBeGrabbed = true;
  s->blocksLazer = true;
  s->triggersExplosion = true;
  s->deathSides = deathSidesOf(s->state);

  s->init = [](LevelObject& self) {
    SpikeySpinner& s = as(self);
    // Removing the old listener first keeps a repeated `init` from shaking the bar twice per
    // frame.
    if (s.jiggleListener) engine::enterFrame::remove(s.jiggleListener);
    auto weak = weakOf(s);
    s.jiggleListener = engine::enterFrame::add(s.self(), [weak](const engine::frame::FrameInfo&) {
      if (auto s = weak.lock()) jiggle(*s);
    });
  };
  s->onPlayerJump = onPlayerJump;
  s->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  s->destroy = [](LevelObject& self) {
    SpikeySpinner& s = as(self);
    // Queued steps are cancelled before the sprites go, since they would tint or scale them.
    cancelAll(s);
    for (auto& l : s.layers) l->removeSelf();
  };
  return s;
}

}  // namespace spikeySpinner
