/*
 * Builds a level object whose init() stages a boss entrance with timers counted from that call.
 * create() sets up the body, the shared screen effects and the init hook, and nothing is staged
 * until the hook runs. The timer callbacks lock weak pointers first, so a boss or aim point that
 * has gone simply ends its own chain.
 */
#include "story/introSequence.h"

#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/groups.h"
#include "playServices/effects.h"

namespace introSequence {
namespace {

namespace tweens = engine::tweens;
using engine::Prop;

void init(IntroSequence& o) {
  auto layer = groups::get().background;
  // Without a background layer this returns before `started` is set, so a later call can still do
  // the work.
  if (o.started || !layer) return;
  o.started = true;
  o.aimPoint = engine::display::newCircle(layer, -200, 50, 10);
  o.aimPoint->setFillColor(1, 1, 1);
  std::weak_ptr<engine::display::CircleShape> aim = o.aimPoint;
  engine::timers::performWithDelay(kAimMs, [aim] {
    auto a = aim.lock();
    if (!a) return;
    // One second out to x = -50, then one second back to -200, so the swing that starts at 15000
    // ms ends near 17000.
    tweens::to(a, {{Prop::x, -50}}, {.time = 1000, .easing = tweens::Ease::outQuad, .onComplete = [aim] {
                 if (auto b = aim.lock()) tweens::to(b, {{Prop::x, -200}}, {.time = 1000, .easing = tweens::Ease::inQuad});
               }});
  }, {.owner = o.aimPoint});

  o.boss = boss::create(1);
  layer->insert(o.boss);
  o.boss->setPosition(50, -200);
  o.boss->setTarget(std::static_pointer_cast<engine::Node>(o.aimPoint));
  o.boss->showTumbit(false);
  o.boss->hide();
  std::weak_ptr<boss::Boss> weakBoss = o.boss;
  engine::timers::performWithDelay(kIntroMs, [weakBoss] {
    auto b = weakBoss.lock();
    if (!b || !b->alive) return;
    b->intro();
    // Nested in the first timer, so activation comes at about 5000 + 2500 = 7500 ms and is not
    // queued if the boss died before its intro.
    engine::timers::performWithDelay(kActivateMs, [weakBoss] {
      if (auto b2 = weakBoss.lock(); b2 && b2->alive) b2->activate();
    }, {.owner = b});
  }, {.owner = o.boss});
}

}  // namespace

LevelObjectPtr create() {
  auto o = std::make_shared<IntroSequence>();
  o->name = "introSequence";
  engine::display::newCircle(o, 0, 0, 20);
  o->setVisible(gameVars.gamemode == "editor");
  if (engine::physics::isStarted()) {
    auto f = engine::physics::FixtureDef::circle(1);
    f.density = 9;
    f.friction = 0.1f;
    f.bounce = 0.1f;
    f.isSensor = true;
    engine::physics::addBody(o, engine::physics::BodyType::dynamicBody, {f});
  }
  gameVars.fx = effects::create();
  gameVars.fx->screenFlastColor();
  o->init = [](LevelObject& self) { init(static_cast<IntroSequence&>(self)); };
  return o;
}

}  // namespace introSequence
