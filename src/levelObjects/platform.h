// platform: the basic level object, a flat block the hero lands on and
// launches from. Once the hero has landed it counts down and, unless the
// hero leaves in time, blows up and takes the hero with it. One unit builds
// the four variants:
//
//   plain      "Short", "Long", "XLong"
//   pusher     a light, freely sliding sensor block that each launch shoves
//              back; no countdown, no bounce, no lights; leaves a trail
//   minecart   stands on its waypoint path until the first landing drops
//              its two clamps, then rides it
//   console    a plain platform with one to four terminals on its top edge,
//              which break off at the first landing (console.h)
//
// A body-less look (noBody) serves the on/off block: the art and the lights,
// no body, no flags, no countdown.
//
// Countdown (every variant with a body but the pusher): the bar fills over
// D = 4000, 5000 or 7000 ms ("Short", "Long", "XLong"); from 0.7 D the look
// shakes for 101 ticks of 16 ms and publishes its offset as `jiggling`; a
// full bar explodes the platform (explode.h), wrecks it (`onCrash`) and
// removes the countdown hooks for good. Leaving stops it; the bar shrinks
// away, and a later landing starts a fresh full countdown. Nothing counts
// while `platformsDontExplode` is set or the platform is paused.
//
// Wreck (`onCrash`: after the explosion, from a wrecking body, and from the
// end point at the win): blink out, lights off, white, not grabbable, lasers
// pass, a sensor; the holder (if any) dies. Final: the platform has no
// `init`, so a restart in place leaves a wrecked platform wrecked.
//
// Ownership: the platform owns its look, bar, lights, clamps, consoles and
// trail; `destroy` cancels every timer and tween of them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "levelObjects/levelObject.h"

namespace console {
class Console;
}
namespace pusherTrails {
class Trail;
}

namespace platform {

// Half of each countdown, by size (ms); the countdown lasts twice this.
inline constexpr double kBaseShortMs = 2000, kBaseLongMs = 2500, kBaseXLongMs = 3500;
inline constexpr double kShakeAt = 0.7;  // of the countdown
inline constexpr double kShakeTickMs = 16;
inline constexpr int kShakeTicks = 101;
inline constexpr double kBarShrinkMs = 200;
inline constexpr double kBounceAmount = 10;
inline constexpr double kPlainDensity = 9999;
inline constexpr double kPusherShortDensity = 0.2, kPusherLongDensity = 0.05;
inline constexpr double kCartAimCone = 110;  // pushers and minecarts

enum class Variant { plain, pusher, minecart, console };

// The countdown of a size ("Short", "Long", "XLong").
double countDownMs(const std::string& size);

class Platform : public LevelObject {
 public:
  Variant variant = Variant::plain;
  std::string size;              // "Short", "Long", "XLong"
  double W = 0, H = 0;           // half the size frame's width and height
  double countDownDuration = 0;  // D

  engine::GroupPtr look;  // the part that shakes; the body and pivot stay put
  std::vector<engine::display::SpritePtr> layers;  // 1..3
  engine::display::RectShapePtr bar;               // nothing without a body
  engine::GroupPtr lights;
  std::vector<engine::timers::TimerId> lightTimers;

  bool isPaused = false;
  engine::tweens::TweenId countDown = 0;  // the bar tween running (fill or shrink)
  engine::timers::TimerId beginShake = 0, shakeTimer = 0;

  // Console variant.
  std::vector<std::shared_ptr<console::Console>> consoles;
  bool brokenOff = false;
  // Minecart: the two clamp groups (left, right) and whether they fell.
  std::vector<engine::GroupPtr> clamps;
  bool clampsDropped = false;
  // Pusher.
  std::shared_ptr<pusherTrails::Trail> trail;
};
using PlatformPtr = std::shared_ptr<Platform>;

// Builds a platform of the size; the flags pick the variant (consoleNo > 0:
// console layout 1 to 11; ignored below graphics level 3). Not yet placed.
PlatformPtr create(const std::string& size, bool noBody = false, bool pusher = false, bool minecart = false,
                   int consoleNo = 0);

// The consoles of layout n (1 to 11): {terminal kind, x offset, y offset}.
struct Mount {
  int kind;
  double x, y;
};
const std::vector<Mount>& consoleLayout(int n);

}  // namespace platform
