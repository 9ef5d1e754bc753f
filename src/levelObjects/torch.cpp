/*
 * Darkens the screen with two notched polygons that follow the hero and turn toward the aim.
 * create builds the overlay and, outside the editor, registers a listener that calls step every
 * frame; step does nothing until init has found a hero and turnOn has set the on flag. turnOn and
 * turnOff switch between the cone and a cover that hides it. The overlay hangs in another layer,
 * not under the object, so destroy has to remove it as well as the listener.
 */
#include "levelObjects/torch.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/helperFunctions.h"
#include "levelObjects/markerParts.h"
#include "playServices/controllerState.h"

namespace torch {
namespace {

using engine::Vec2;

Torch& as(LevelObject& o) { return static_cast<Torch&>(o); }

// The two shades, both opening toward angle 0 from an apex at (0, 0). R is
// how far they reach: a screen diagonal, so that every point of the screen
// lies under them wherever on the screen the apex is.
std::vector<Vec2> wideOutline(float r) { return {{0, 0}, {r, r}, {-r, r}, {-r, -r}, {r, -r}}; }
// The outline goes from the apex round the back and returns to it, leaving the notch between {2r,
// r} and {2r, -r} open. With r = 1000 its edge passes through (2000, 1000), an angle of atan(0.5)
// = 26.57 degrees.
std::vector<Vec2> narrowOutline(float r) { return {{0, 0}, {2 * r, r}, {-2 * r, r}, {-2 * r, -r}, {2 * r, -r}}; }

void setShown(Torch& t, bool cone) {
  t.wide->setVisible(cone);
  t.narrow->setVisible(cone);
  for (auto& g : t.glow) g->setVisible(cone);
}

void step(Torch& t) {
  auto hero = t.hero.lock();
  if (!t.on || !hero) return;
  const Point a = t.apex();
  t.wide->setPosition(float(a.x), float(a.y));
  t.narrow->setPosition(float(a.x), float(a.y));
  const double target = t.targetAngle();
  // Both shades get the same target, but the narrow one eases at twice the rate, so in a quick
  // turn it runs ahead of the wide one.
  t.wideAngle.actual = target;
  t.narrowAngle.actual = target;
  const double w = t.wideAngle.getEased(kWideRate);
  const double n = t.narrowAngle.getEased(kNarrowRate);
  t.wide->setRotation(float(w));
  t.narrow->setRotation(float(n));
  const double along[3] = {6, 11, 16};
  for (int i = 0; i < 3; ++i) {
    // The dots use the eased wide angle, not the target, so they stay on the middle line of the
    // wide notch during a turn.
    const Point p = helperFunctions::getPower(w, along[i]);
    t.glow[i]->setPosition(float(a.x + p.x), float(a.y + p.y));
    t.glow[i]->setAlpha(engine::random::upTo(2) == 1 ? 0.1f : 0.2f);
  }
}

}  // namespace

// The shades open toward angle 0, to the right, hence the 90 degrees taken off: a hero at rotation
// 0 gives -90, straight up. Without an aim or a hero the result is 0.
double Torch::targetAngle() const {
  if (controller::angle) return *controller::angle;
  if (auto h = hero.lock()) return h->rotation() - 90;
  return 0;
}

// The hero and the overlay have different parents, so the point goes through content coordinates.
// The result is relative to the overlay's own origin, not to the screen's corner. With no hero it
// is (0, 0).
Point Torch::apex() const {
  auto h = hero.lock();
  if (!h || !overlay) return {};
  const Vec2 c = h->localToContent(0, 0);
  const Vec2 l = overlay->contentToLocal(c.x, c.y);
  return {l.x, l.y};
}

TorchPtr create(double) {
  namespace display = engine::display;
  auto t = std::make_shared<Torch>();
  t->name = "torch";
  t->marker = display::newCircle(t, 0, 0, 20);
  markerParts::addSensor(*t, kDensity);

  const float W = float(globals::W), H = float(globals::H);
  const float reach = std::hypot(W, H);
  engine::GroupPtr gui = groups::get().gui;
  // Without a HUD layer the overlay goes straight onto the stage, so the level is still dark.
  if (!gui) gui = engine::stage();
  t->overlay = display::newContainer(gui, W, H);
  t->overlay->setPosition(float(globals::C.x), float(globals::C.y));
  t->wide = display::newPolygon(t->overlay, 0, 0, wideOutline(reach));
  t->wide->setFillColor(0, 0, 0, kWideAlpha);
  t->narrow = display::newPolygon(t->overlay, 0, 0, narrowOutline(reach));
  t->narrow->setFillColor(0, 0, 0, kNarrowAlpha);
  const float radii[3] = {7, 10, 20};
  for (int i = 0; i < 3; ++i) t->glow[i] = display::newCircle(t->overlay, 0, 0, radii[i]);
  // The cover is created last, so it lies over the shades and dots; the cone can be seen only
  // while it is hidden.
  t->cover = display::newRect(t->overlay, 0, 0, W, H);
  t->cover->setFillColor(0, 0, 0);
  if (globals::Platform.android) t->cover->setScale(1.2f, 1.2f);
  setShown(*t, false);

  if (markerParts::inEditor()) {
    t->overlay->setVisible(false);
  } else {
    std::weak_ptr<Torch> weak = t;
    t->listener = engine::enterFrame::add(t, [weak](const engine::frame::FrameInfo&) {
      if (auto t = weak.lock()) step(*t);
    });
  }

  t->turnOn = [](LevelObject& self) {
    Torch& t = as(self);
    t.cover->setFillColor(0, 0, 0);
    if (!t.hero.expired()) {
      const double a = t.targetAngle();
      // Fresh eased values start at the target, so the cone does not swing in from the angle it
      // had when it was last lit. The rotations are set here too, because step next runs only with
      // the coming frame.
      t.wideAngle = ease::create(a, true);
      t.narrowAngle = ease::create(a, true);
      t.wide->setRotation(float(a));
      t.narrow->setRotation(float(a));
    }
    setShown(t, true);
    t.cover->setVisible(false);
    t.on = true;
  };
  t->turnOff = [](LevelObject& self) {
    Torch& t = as(self);
    t.cover->setFillColor(1, 1, 1, kFlashAlpha);
    t.cover->setVisible(true);
    std::weak_ptr<Torch> weak = std::static_pointer_cast<Torch>(t.self());
    engine::timers::cancel(t.flash);
    // The on flag stays set until this timer fires, so the cone keeps following the hero under the
    // translucent flash. The cover is made opaque before the cone is hidden.
    t.flash = engine::timers::performWithDelay(t.self(), kFlashMs, [weak] {
      auto t = weak.lock();
      if (!t) return;
      t->cover->setFillColor(0, 0, 0, 1);
      t->on = false;
      setShown(*t, false);
    });
  };
  t->init = [](LevelObject& self) {
    Torch& t = as(self);
    const int i = gameVars.activePlayer;
    // activePlayer counts from 1, so player 1 is players[0]. A number out of range leaves the hero
    // as it was.
    if (i >= 1 && i <= int(gameVars.players.size())) t.hero = gameVars.players[size_t(i - 1)];
    gameVars.torch = t.self();
    if (!markerParts::inEditor()) t.marker->setVisible(false);
  };
  t->destroy = [](LevelObject& self) {
    Torch& t = as(self);
    // The shared pointer is cleared only if it still names this torch; another torch's init may
    // have replaced it.
    if (gameVars.torch.lock().get() == &t) gameVars.torch.reset();
    engine::enterFrame::remove(t.listener);
    t.listener = 0;
    engine::timers::cancel(t.flash);
    if (t.overlay) t.overlay->removeSelf();
  };
  return t;
}

}  // namespace torch
