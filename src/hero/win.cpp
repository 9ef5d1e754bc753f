// Reaching the end point. When the look-ahead ray sees the end point within
// 100 px the hero punches (a dash at 1200 px/s, once per hero object); when
// its body touches the end point the collision dispatcher calls hitPortal
// 1 ms later. The first accepted hitPortal reports the hero home, lets the
// end point close (the boss is punched or explodes), tells every object,
// records the win and plays the fly-out. Completed is final: later calls
// are refused and nothing can kill the hero any more.
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"
#include "foundation/sounds.h"
#include "hero/heroLinks.h"
#include "hero/player.h"
#include "playServices/gameLogic.h"

namespace player {
namespace {

using engine::tweens::Ease;

// Into -180..180.
double wrap180(double a) {
  // fmod keeps the sign of its input, so the value is now within one turn of zero and a single
  // correction is enough: 270 becomes -90 and -190 becomes 170. Both 180 and -180 stay as they
  // are.
  a = std::fmod(a, 360.0);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

}  // namespace

void Player::punch() {
  // The sound may outlast the hero, so its callback holds a weak pointer and does nothing once the
  // hero is gone.
  PlayerWeak weak = me();
  auto played = sounds::play("whoosh0" + std::to_string(engine::random::intRange(1, 3)),
                             {.onComplete = [weak](const engine::audio::Completion&) {
                               if (auto p = weak.lock()) p->whoosh = 0;
                             }});
  whoosh = played.channel;
  setSequence("punch");
  sparkBurst(x(), y());
  spawnFlash(false);
  // Rotation runs 90 degrees ahead of the direction angle, so a hero at rotation 90 dashes along
  // angle 0. winFlyOut adds the same 90 when it goes from a direction back to a rotation.
  Point v = helperFunctions::getPower(rotation() - 90, kPunchSpeed);
  setLinearVelocity(v.x, v.y);
}

void Player::hitPortal(LevelObject& endPoint) {
  if (destroyed_ || !portalOpen_ || isDead || dying_) return;
  // A refusal here or on the next line leaves portalOpen_ set, so a later touch can still win.
  if (!coloursMatch(endPoint.num, colorNumber)) return;
  if (gameVars.gamemode != "play" && !gameVars.isTestingLevel) return;

  // Read now because the callback runs 10 ms later, when the fly-out has already begun to turn the
  // hero.
  const double facing = rotation() - 90;
  later("win", 10, [facing](Player& p) {
    p.punchCam = true;
    if (p.punchCrack) {
      Point at = helperFunctions::addVectors({p.x(), p.y()}, helperFunctions::getPower(facing, kCrackOffset));
      p.punchCrack->setPosition(float(at.x), float(at.y));
      p.punchCrack->setVisible(true);
      p.punchCrack->setSequence("crack");
      p.punchCrack->play();
      engine::NodeWeak crack = p.punchCrack;
      p.later("win", kCrackMs, [crack](Player&) {
        if (auto c = crack.lock()) c->setVisible(false);
      });
    }
    heroLinks::flash();
    heroLinks::shake(3, 5);
  });

  // Cleared before the outside callbacks below, so a hitPortal call made from one of them is
  // refused by the first check.
  portalOpen_ = false;
  if (trailLayer) trailLayer->setVisible(false);

  // A grab is ended on both sides. The partner may grab again, while this hero can no longer be
  // grabbed; its own side ends even when the held object does not convert to a hero.
  if (auto held = grabbedObject.lock()) {
    if (auto other = from(held)) {
      other->endGrab();
      other->canGrab = true;
    }
    endGrab();
    canBeGrabbed = false;
  }

  if (auto f = gameLogic.endPointsComplete) f(1);
  levelObject::call(endPoint.closePortal, endPoint, *this);
  setSequence("specialJump01Slow");
  if (auto f = gameLogic.winInTesting) f();
  // The loop walks a copy, so a callback that adds or removes level objects cannot invalidate it.
  auto objects = gameVars.levelObjects;
  for (const auto& o : objects)
    if (o && o->functionOnWin) levelObject::call(o->functionOnWin, *o, *this);

  later("win", kNextMenuLevelMs, [](Player&) {
    // Playback is tested when the timer fires, not when the end point is touched.
    if (gameVars.usePlayback)
      if (auto f = gameLogic.loadNextMenuLevel) f();
  });

  setLinearVelocity(0, 0);
  // Set after the end point and the objects have had their calls, so their win functions run
  // before this point.
  completed = true;
  completedPos = Point{endPoint.x(), endPoint.y()};
  if (playerBody) playerBody->setSpawn();
  toBack();

  if (!gameVars.usePlayback && !gameVars.isTestingLevel && recorder) {
    // The braces make a one-element array. With the clock or null pushed on, it becomes [4,
    // clock], the exact length the recording check demands of a win.
    nlohmann::json event = {recorder::win};
    if (auto clock = heroLinks::clock()) event.push_back(*clock);
    else event.push_back(nullptr);
    recorder->logEvent(std::move(event));
    if (recorder->isActive()) gameVars.recordings.push_back(recorder->table());
  }
  if (!gameVars.usePlayback && !gameVars.isTestingLevel && ghostRecorder) ghostData::addAttempt(ghostRecorder->getData());

  winFlyOut(endPoint);
}

void Player::winFlyOut(LevelObject& endPoint) {
  const double r = rotation();
  const Point dash = helperFunctions::addVectors({x(), y()}, helperFunctions::getPower(r - 90, kDash));
  // A random turn away from the present rotation, to either side. Only the first branch below uses
  // it, as the midpoint of the spin.
  const double t = r + engine::random::intRange(int(-kFlyOutTurn), int(kFlyOutTurn));
  const Point goal{endPoint.x(), endPoint.y()};
  // Measured from where the dash will end, not from the present position, so that the hero faces
  // the end point once it has arrived there.
  const double f = math::angleOf(dash, goal) + 90;
  // Gives the rotation equal to f that lies nearest to t, so the second turn is at most half a
  // circle. With t = 350 and f = 10 the difference 340 wraps to -20 and final is 370: the hero
  // turns on by 20 degrees instead of back by 340.
  const double final = t - wrap180(t - f);
  auto self = shared_from_this();
  engine::tweens::to(self, {{engine::Prop::x, float(dash.x)}, {engine::Prop::y, float(dash.y)}},
                     {.time = kDashMs, .easing = Ease::outExpo});
  const double half = kFlyOutMs / 2;
  if (gameVars.runCount < 5) {
    engine::tweens::to(self, {{engine::Prop::rotation, float(t)}}, {.time = half, .easing = Ease::outQuad});
    // Both turns drive the same property, so this one is delayed by half the fly-out and starts as
    // the first one ends. The faster sequence below begins at that moment too.
    engine::tweens::to(self, {{engine::Prop::rotation, float(final)}},
                       {.time = half, .delay = half, .easing = Ease::inOutQuad});
    later("win", half, [](Player& p) { p.setSequence("specialJump01Fast"); });
    if (playerBody) playerBody->setColor();
    later("win", kFlyOutMs * kSpawnTintAt, [](Player& p) {
      if (p.playerBody) p.playerBody->setSpawn();
    });
    canMakeTracer = false;
    // The end point may be gone when the fly-out finishes. In that case there is no flash and no
    // jump, and the jump's step that hides the hero does not run either.
    LevelObjectWeak target = endPoint.self();
    later("win", kFlyOutMs, [target](Player& p) {
      auto e = target.lock();
      if (!e) return;
      p.arrivalFlash();
      p.lightningJump({p.x(), p.y()}, {e->x(), e->y()});
      if (auto torch = gameVars.torch.lock()) levelObject::call(torch->turnOff, *torch);
    });
  } else {
    // The run's last level: the boss explodes and the hero only turns upright.
    engine::tweens::to(self, {{engine::Prop::rotation, float(r - wrap180(r))}},
                       {.time = kFlyOutMs, .easing = Ease::inOutQuad});
    if (playerBody) playerBody->setColor();
    later("win", half, [](Player& p) { p.setSequence("specialJump01Slow"); });
  }
}

void Player::lightningJump(Point from, Point to) {
  // This timer and the one at the end both start from the call. The first half of the bolt shows
  // at 50 ms, the second at 80, and both are removed at 110; the hero moves at 100 and is hidden
  // at 130.
  later("win", 50, [from, to](Player& p) {
    const double a = math::angleOf(from, to);
    const double d = math::lengthOf(from, to);
    // The bolt is drawn as two lines that meet halfway, so that showing one after the other makes
    // it travel.
    Point m = helperFunctions::addVectors(from, helperFunctions::getPower(a, d / 2));
    auto colour = colors::toColor(colorSchemes::get("tracer"), 0.4f);
    auto first = engine::display::newLine(p.backgroundLayer(), float(from.x), float(from.y), float(m.x), float(m.y));
    auto second = engine::display::newLine(p.backgroundLayer(), float(m.x), float(m.y), float(to.x), float(to.y));
    for (auto& line : {first, second}) {
      line->setStrokeWidth(4);
      line->setStrokeColor(colour);
    }
    second->setVisible(false);
    // Weak pointers let the timers pass over a line that has been removed with its layer in the
    // meantime.
    engine::NodeWeak w1 = first, w2 = second;
    p.later("win", 30, [w1, w2](Player& q) {
      if (auto l = w1.lock()) l->setVisible(false);
      if (auto l = w2.lock()) l->setVisible(true);
      q.later("win", 30, [w1, w2](Player&) {
        if (auto l = w1.lock()) l->removeSelf();
        if (auto l = w2.lock()) l->removeSelf();
      });
    });
    auto tracer = colors::toColor(colorSchemes::get("tracer"));
    for (int i = 1; i <= 10; ++i) {
      auto piece = p.speckPool ? p.speckPool->get() : nullptr;
      // When the pool has no piece to give, the trail simply gets fewer specks.
      if (!piece) break;
      auto node = piece->node();
      // A node that is not a DisplayObject keeps its colour but is still scaled and moved.
      if (auto dobj = std::dynamic_pointer_cast<engine::display::DisplayObject>(node)) dobj->setFillColor(tracer);
      // Scales run from 0.5 to 1.0 in steps of a tenth.
      float s = float(engine::random::intRange(5, 10)) / 10.0f;
      node->setScale(s, s);
      // Specks sit at tenths of the path: over a distance of 200, the third is 60 from the start
      // and the tenth is on the target.
      Point on = helperFunctions::addVectors(from, helperFunctions::getPower(a, d * i / 10.0));
      Point start = helperFunctions::addVectors(on, helperFunctions::getRandomPos(5));
      Point end = helperFunctions::addVectors(on, helperFunctions::getRandomPos(100));
      node->setPosition(float(start.x), float(start.y));
      std::weak_ptr<pool::PooledObject> weakPiece = piece;
      // Each speck drifts for its own random time of up to ten seconds, so they do not all end
      // together. init is called on a piece only when its drift is over.
      engine::tweens::to(node, {{engine::Prop::x, float(end.x)}, {engine::Prop::y, float(end.y)}},
                         {.time = double(engine::random::intRange(1, 10000)), .onComplete = [weakPiece] {
                            if (auto pc = weakPiece.lock()) pc->init();
                          }});
    }
  });
  later("win", 100, [to](Player& p) {
    // The target was copied when the jump was called, so the hero lands there even if the end
    // point has since moved or gone.
    p.setPosition(float(to.x), float(to.y));
    p.arrivalFlash();
    p.later("win", 30, [](Player& q) { q.setVisible(false); });
  });
}

}  // namespace player
