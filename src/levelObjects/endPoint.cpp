/*
 * Builds the level's goal: a sensor circle holding a boss picture, or a turning portal when no
 * boss factory supplies one. create attaches the behaviour as captureless handlers that get the
 * end point back through as(), so no handler keeps its own object alive. init aims the boss at the
 * active hero, closePortal shuts down the level's objects after a win, and destroy ends the boss
 * before its group goes.
 */
#include "levelObjects/endPoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "levelObjects/objectLook.h"

namespace endPoint {
namespace {

EndPoint& as(LevelObject& o) { return static_cast<EndPoint&>(o); }

// A few rings and spokes, turning at different rates: enough to read as a
// gate until the boss is drawn in it.
class PortalLook : public BossLook {
 public:
  std::vector<engine::NodePtr> spinners;
  engine::enterFrame::Id listener = 0;
  void destroy() override {
    // Zeroing the id afterwards makes a second destroy skip the removal.
    if (listener) engine::enterFrame::remove(listener);
    listener = 0;
    removeSelf();
  }
};

}  // namespace

BossLookPtr makePortal(int level) {
  auto p = std::make_shared<PortalLook>();
  p->name = "portal";
  p->level = level;
  const struct {
    float radius;
    const char* key;
    float alpha;
  } rings[] = {{64, "platformLayer01", 0.25f}, {48, "platformLayer04", 0.35f}, {30, "playerLayer05", 0.6f},
               {14, "lightDust", 0.9f}};
  for (const auto& r : rings) {
    auto c = engine::display::newCircle(p, 0, 0, r.radius);
    c->setFillColor(objectLook::scheme(r.key, r.alpha));
  }
  for (int arm = 0; arm < 2; ++arm) {
    auto spokes = engine::Group::create();
    p->insert(spokes);
    // Each bar runs through the centre, so six of them at 30 degree steps (0 to 150) read as
    // twelve spokes.
    for (int i = 0; i < 6; ++i) {
      auto bar = engine::display::newRect(spokes, 0, 0, 4, arm ? 100.0f : 72.0f);
      bar->setRotation(i * 30.0f);
      bar->setFillColor(objectLook::scheme(arm ? "platformLayer04" : "playerLayer05", 0.5f));
    }
    p->spinners.push_back(spokes);
  }
  // The listener holds a weak pointer, so the turning does not keep the portal alive.
  std::weak_ptr<PortalLook> weak = p;
  p->listener = engine::enterFrame::add(p, [weak](const engine::frame::FrameInfo&) {
    auto p = weak.lock();
    if (!p) return;
    p->spinners[0]->rotate(1.5f);
    p->spinners[1]->rotate(-0.75f);
  });
  return p;
}

int bossLevel() {
  int n = gameVars.currentReplayLevel.value_or(gameVars.runCount);
  if (gameVars.hardcoreMode) {
    // Integer division that rounds up: 10 gives 19 / 10 = 1 and 11 gives 20 / 10 = 2. Level 41
    // gives 5, which the next line lowers to 4 while runCount is under 50.
    n = (n + 9) / 10;
    if (n == 5 && gameVars.runCount < 50) n = 4;
  }
  // The boss has five looks; test play counts its builds past that.
  return std::clamp(n, 1, 5);
}

EndPointPtr create(int num) {
  auto e = std::make_shared<EndPoint>();
  e->name = "endPoint";
  e->num = num;
  e->isEndPoint = true;
  e->bottomLayer = true;
  e->bossLevel = bossLevel();
  e->inner = engine::Group::create();
  e->insert(e->inner);
  e->boss = makeBoss ? makeBoss(e->bossLevel) : makePortal(e->bossLevel);
  // A factory that returns null falls back to the portal as well.
  if (!e->boss) e->boss = makePortal(e->bossLevel);
  e->inner->insert(e->boss);

  if (engine::physics::isStarted()) {
    auto f = engine::physics::FixtureDef::circle(float(kRadius));
    f.density = float(kDensity);
    f.friction = 0.1f;
    f.bounce = 0;
    f.isSensor = true;
    engine::physics::addBody(e, engine::physics::BodyType::dynamicBody, {f});
  }

  e->init = [](LevelObject& self) {
    EndPoint& e = as(self);
    const int i = gameVars.activePlayer;
    // activePlayer counts from 1, and the player's entry may have expired. The boss is then
    // activated without a target.
    if (i >= 1 && i <= int(gameVars.players.size()))
      if (auto hero = gameVars.players[i - 1].lock()) e.boss->setTarget(hero);
    e.boss->instantActivate();
  };
  e->closePortal = [](LevelObject& self, LevelObject&) {
    EndPoint& e = as(self);
    e.closed = true;
    if (e.bossLevel < 5)
      e.boss->punch(false);  // with its sounds
    else
      e.boss->explode();
    // A copy: a crash may end an object's life or change the list.
    const auto objects = gameVars.levelObjects;
    for (const auto& o : objects) {
      if (!o) continue;
      if (!levelObject::call(o->overload, *o)) levelObject::call(o->onCrash, *o);
      levelObject::call(o->removeVisualWaypoints, *o);
    }
  };
  e->explode = [](LevelObject&) {};  // the end point never explodes
  e->pause = [](LevelObject& self) { as(self).boss->pause(); };
  e->resume = [](LevelObject& self) { as(self).boss->resume(); };
  e->destroy = [](LevelObject& self) {
    EndPoint& e = as(self);
    // For the portal this removes the frame listener, which taking inner off the display would
    // leave registered.
    if (e.boss) e.boss->destroy();
    if (e.inner) e.inner->removeSelf();
  };
  return e;
}

}  // namespace endPoint
