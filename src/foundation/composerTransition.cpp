/*
 * Animates three slanted bands over the screen to hide a scene change. Both leaveScene and
 * enterScene call begin, which picks the direction, lays an invisible touch blocker, places the
 * bands at the centre and starts the onLeave timer. leaveScene then moves the bands to the far
 * point and tweens them back in, while enterScene tweens them outwards. The state kept between
 * wipes is g_direction. Delayed callbacks hold weak references, so they do not keep a dropped
 * group alive.
 */
#include "foundation/composerTransition.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/spriteManager.h"

namespace composerTransition {
namespace {

namespace display = engine::display;
namespace tweens = engine::tweens;
using engine::Prop;

std::optional<Direction> g_direction;

struct Measures {
  double W, H;  // H is taller on Android, where the screen can outgrow the content
  double cx, cy;
};

Measures measures() {
  double H = globals::H;
  if (globals::Platform.android) H *= 1.2;
  return {globals::W, H, globals::C.x, globals::C.y};
}

display::Color levelColor(const char* key, float alpha = 1) { return colors::toColor(colorSchemes::get(key), alpha); }

// An explicit direction wins; otherwise the last one is negated. After a leave with {1, 0}, an
// enter without a direction gets {-1, 0}, so its far point lies on the left and the bands carry on
// leftwards. The result is stored either way.
Direction chooseDirection(const Options& o) {
  Direction d = kFromRight;
  if (o.direction)
    d = *o.direction;
  else if (g_direction)
    d = {-g_direction->x, -g_direction->y};
  g_direction = d;
  return d;
}

// A live group that is still part of whatever tree it was put in.
engine::GroupPtr alive(const std::weak_ptr<engine::Group>& g) {
  // A removed group can still be held by someone, so a successful lock alone does not prove that
  // the wipe is still on.
  auto p = g.lock();
  if (!p || p->isRemoved()) return nullptr;
  return p;
}

// Points are relative to the band's centre. With W = 600 and H = 400, the sideways band spans x
// -300..700 at the top and -700..300 at the bottom, so at the centre it covers -300..300 at every
// height.
std::vector<engine::Vec2> bandShape(const Direction& d, const Measures& m) {
  float w = static_cast<float>(m.W), h = static_cast<float>(m.H);
  if (d.y == 0)  // H tall, both sides leaning 45 degrees
    return {{-w / 2, -h / 2}, {w / 2 + h, -h / 2}, {w / 2, h / 2}, {-w / 2 - h, h / 2}};
  // W wide and 2H tall at every x, rising by H from right to left
  return {{-w / 2, -3 * h / 2}, {w / 2, -h / 2}, {w / 2, 3 * h / 2}, {-w / 2, h / 2}};
}

struct Wipe {
  engine::GroupPtr group;
  // Decides whether clearLater may remove the group; a caller's group is left in place.
  bool madeGroup = false;
  Direction direction;
  Measures m;
  engine::Vec2 far;
  std::vector<display::PolygonShapePtr> bands;
  display::RectShapePtr blocker;
};

Wipe begin(const Options& o) {
  Wipe w;
  w.group = o.group;
  if (!w.group) {
    w.group = display::newGroup(nullptr);
    w.group->name = "transition";
    w.madeGroup = true;
  }
  w.m = measures();
  w.direction = chooseDirection(o);

  // Swallows every touch and tap while the wipe runs, so nothing under it
  // can start a second scene change.
  w.blocker = display::newRect(w.group, static_cast<float>(w.m.cx), static_cast<float>(w.m.cy),
                               static_cast<float>(w.m.W), static_cast<float>(globals::H));
  w.blocker->name = kBlockerName;
  // The blocker is built with the plain H, so the 1.2 that measures() puts into m.H has to be
  // applied here as a scale.
  if (globals::Platform.android) w.blocker->setScale(1.2f, 1.2f);
  w.blocker->setVisible(false);
  w.blocker->setHitTestable(true);
  w.blocker->addTouchListener(helperFunctions::noTouch);
  w.blocker->addTapListener([](engine::TapEvent&) { return true; });

  auto shape = bandShape(w.direction, w.m);
  display::Color fill = levelColor("transition");
  for (int i = 1; i <= 3; ++i) {
    auto band = display::newPolygon(w.group, static_cast<float>(w.m.cx), static_cast<float>(w.m.cy), shape);
    band->name = "transitionBand" + std::to_string(i);
    band->setFillColor(fill);
    w.bands.push_back(band);
  }
  // y grows downwards, so its part is subtracted: {0, 1} puts the far point above the centre.
  w.far = {static_cast<float>(w.m.cx + w.direction.x * kFarPoint * w.m.W),
           static_cast<float>(w.m.cy - w.direction.y * kFarPoint * w.m.H)};

  if (o.onLeave) {
    std::weak_ptr<engine::Group> g = w.group;
    // The timer fires after this call has returned, when the caller's options may be gone, so it
    // takes its own copy of the callback.
    auto fn = o.onLeave;
    engine::timers::performWithDelay(w.group, kOnLeaveMs, [g, fn] {
      if (alive(g)) fn();
    });
  }
  return w;
}

// Removes what is named, unless the wipe was cut short meanwhile; a group
// the wipe made for itself goes too once nothing is left in it.
void clearLater(const Wipe& w, std::vector<engine::NodeWeak> what) {
  std::weak_ptr<engine::Group> g = w.group;
  bool madeGroup = w.madeGroup;
  engine::timers::performWithDelay(w.group, kClearMs, [g, what = std::move(what), madeGroup] {
    auto group = alive(g);
    if (!group) return;
    for (auto& n : what)
      if (auto node = n.lock()) node->removeSelf();
    // After a leave without autoClear the bands are still inside, so the group stays and keeps the
    // screen covered until its owner removes it.
    if (madeGroup && group->numChildren() == 0) group->removeSelf();
  });
}

struct TumbitPath {
  float turn;
  engine::Vec2 from, to;
};

// With W = 600 and {1, 0} the silhouettes go from 900 right of the centre to 900 left of it. The
// turn follows the travel: 0 for left, 180 for right, -90 for down and 90 for up.
TumbitPath tumbitPath(const Direction& d, const Measures& m) {
  float cx = static_cast<float>(m.cx), cy = static_cast<float>(m.cy);
  float w = static_cast<float>(1.5 * m.W), h = static_cast<float>(2.5 * m.H);
  if (d.x > 0) return {0, {cx + w, cy}, {cx - w, cy}};
  if (d.x < 0) return {180, {cx - w, cy}, {cx + w, cy}};
  if (d.y > 0) return {-90, {cx, cy - h}, {cx, cy + h}};
  return {90, {cx, cy + h}, {cx, cy - h}};
}

// A missing sheet or frame costs only the figures. The group is made and moved regardless, so
// leaveScene gets a node it can clear.
engine::GroupPtr makeTumbits(const Wipe& w, bool hidden) {
  auto tumbits = display::newGroup(w.group);
  tumbits->name = kTumbitsName;
  const auto& sm = spriteManager;
  if (!sm.gameUiSpritesheet || !sm.gameUiSprites) {
    engine::log::print("composerTransition: the game-UI sheet is not loaded; no silhouettes");
  } else {
    display::Color tint = levelColor("transitionTumbit");
    struct Figure {
      const char* frame;
      float x, y;
    };
    for (Figure f : {Figure{"transitionTumbit01", -40, -40}, Figure{"transitionTumbit02", 40, 40}}) {
      auto n = sm.gameUiSprites->getFrameIndex(f.frame);
      if (!n) {
        engine::log::printf("composerTransition: no frame %s", f.frame);
        continue;
      }
      auto s = display::newSprite(tumbits, sm.gameUiSpritesheet, *n);
      s->setPosition(f.x, f.y);
      s->setScale(2, 2);
      s->setFillColor(tint);
      s->setVisible(!hidden);
    }
  }
  TumbitPath p = tumbitPath(w.direction, w.m);
  tumbits->setRotation(p.turn);
  tumbits->setPosition(p.from.x, p.from.y);
  tweens::to(tumbits, {{Prop::x, p.to.x}, {Prop::y, p.to.y}},
             {.time = kTumbitMs, .delay = kTumbitDelayMs, .easing = tweens::Ease::outQuad});
  return tumbits;
}

}  // namespace

engine::GroupPtr leaveScene(const Options& options) {
  Wipe w = begin(options);
  const float alphas[3] = {0.25f, 0.5f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    auto& band = w.bands[static_cast<size_t>(i)];
    band->setAlpha(alphas[i]);
    band->setPosition(w.far.x, w.far.y);
    // The opaque band arrives last, so the screen is fully covered at 300 ms.
    tweens::to(band, {{Prop::x, static_cast<float>(w.m.cx)}, {Prop::y, static_cast<float>(w.m.cy)}},
               {.time = kLeaveBandMs, .delay = (i + 1) * kLeaveBandStepMs, .easing = tweens::Ease::outQuad});
  }
  auto tumbits = makeTumbits(w, options.noTumbit);

  std::vector<engine::NodeWeak> clear{w.blocker};
  if (options.autoClear) {
    for (auto& b : w.bands) clear.push_back(b);
    clear.push_back(tumbits);
  }
  clearLater(w, std::move(clear));
  return w.group;
}

engine::GroupPtr enterScene(const Options& options) {
  Wipe w = begin(options);
  // The bands already stand at the centre from begin, so only their way out is set. The delays are
  // 200, 300 and 400 ms, so the last band finishes at 700, before the clearing at 1000.
  const float alphas[3] = {1.0f, 0.5f, 0.25f};
  for (int i = 0; i < 3; ++i) {
    auto& band = w.bands[static_cast<size_t>(i)];
    band->setAlpha(alphas[i]);
    // The opaque band leaves first and uncovers the new scene.
    tweens::to(band, {{Prop::x, w.far.x}, {Prop::y, w.far.y}},
               {.time = kEnterBandMs,
                .delay = kEnterBandBaseMs + (i + 1) * kEnterBandStepMs,
                .easing = tweens::Ease::outQuad});
  }
  std::vector<engine::NodeWeak> clear{w.blocker};
  for (auto& b : w.bands) clear.push_back(b);
  clearLater(w, std::move(clear));
  return w.group;
}

std::optional<Direction> lastDirection() { return g_direction; }
// The next wipe without a direction then starts from kFromRight again.
void reset() { g_direction.reset(); }

}  // namespace composerTransition
