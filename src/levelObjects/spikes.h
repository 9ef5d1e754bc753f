// spikes: the spiked killer, a small block with one eye (spikeEyes.h) that
// floats, drifts or rides its waypoints and kills the hero on touch. This
// unit builds the plain catalogue kinds "spikey01" to "spikey03" and is the
// base of every other spiked hazard (tube here; turret, laser, homing
// launcher, follower and gravity field in their own units): a derived
// object is a Spikes made with its look option and then decorated, and the
// base calls its three hooks when present (`laserInit` at the end of
// `init`, `laserDestroy` inside `destroy`, `onOverload` at the start of
// `overload`).
//
// Flags: isSpikes, kills (not the gravity field), spikes, blocksLazer,
// triggersExplosion. The body (density 9999) is a box 8 px inside the size
// frame, or a circle for the laser and the gravity field; after it is made
// the whole object is scaled by 0.9, 1.0 or 1.1, the body staying as made.
//
// Life: built, then `init` by the level builder starts the jiggle (a
// per-frame listener, installed at most once however often init runs). At
// the win `overload` switches it off for good: eye gone, tinted pale,
// flickering out, its waypoint motion stopped, its flags unchanged. A
// hero death freezes it (`pauseAnimations`, `pause`) and thaws it 250 ms
// later (`resumeAnimations`, which sets the jiggle back to 1).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/spikeEyes.h"

namespace spikes {

// At most one is set; `homing` changes nothing in the base.
struct Options {
  bool tube = false, grav = false, follow = false, homing = false;
};

inline constexpr double kDensity = 9999;
inline constexpr double kInset = 8;  // the box lies this far inside the drawing
inline constexpr double kTubeHalf = 10;
inline constexpr double kLaserRadius = 7, kGravRadius = 75;
inline constexpr double kLayerCycleMs = 100;
inline constexpr int kFlickers = 21;
inline constexpr double kFlickerMs = 16;

class Spikes : public LevelObject {
 public:
  int spikeKind = 1;
  bool isTurret = false, isLaser = false;
  Options options;

  engine::GroupPtr inner;  // what the jiggle shakes: the layers and the eye
  std::vector<engine::display::SpritePtr> layerSprites;
  spikeEyes::EyePtr face;

  bool isAlive = true;
  bool makeParticles = true;
  bool paused = false;
  int jiggleAmount = 1;
  bool isOn = false;  // the tube's; derived objects may use it too
  engine::enterFrame::Id jiggleListener = 0;

  // Set by derived objects; the base calls them when present.
  std::function<void(Spikes&)> laserInit, laserDestroy, onOverload;

  void setJiggle(int amount) { jiggleAmount = amount; }
  // One jiggle step (the listener runs it).
  void jiggle();
};
using SpikesPtr = std::shared_ptr<Spikes>;

// A new spikes object of the variant (spikeKind 1 to 3; derived objects
// pass 2), not yet placed.
SpikesPtr create(int spikeKind, bool isTurret = false, bool isLaser = false, const Options& options = {});

// What create does, on a fresh object that a derived kind made (held by a
// shared_ptr already): the derived kinds (turret.h, laser.h, homing.h,
// follow.h, grav.h) are Spikes subclasses with fields of their own.
void build(Spikes& object, int spikeKind, bool isTurret, bool isLaser, const Options& options);
template <class T>
std::shared_ptr<T> createAs(int spikeKind, bool isTurret, bool isLaser, const Options& options) {
  auto object = std::make_shared<T>();
  build(*object, spikeKind, isTurret, isLaser, options);
  return object;
}

// A per-frame call of `step` on the object, held weakly, replacing the one
// `id` names: however often an init installs it, it runs once a frame.
template <class T>
void everyFrame(T& object, engine::enterFrame::Id& id, void (T::*step)()) {
  if (id) engine::enterFrame::remove(id);
  std::weak_ptr<T> weak = std::static_pointer_cast<T>(object.self());
  id = engine::enterFrame::add(object.self(), [weak, step](const engine::frame::FrameInfo&) {
    if (auto o = weak.lock()) ((*o).*step)();
  });
}
// Removes the per-frame call `id` names, if any, and clears it.
inline void stopEveryFrame(engine::enterFrame::Id& id) {
  if (id) engine::enterFrame::remove(id);
  id = 0;
}

// The eye's reach by variant, in px.
double eyeMovementOf(int spikeKind, bool isTurret, bool isLaser, const Options& options);

}  // namespace spikes
