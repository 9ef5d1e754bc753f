// The hero's particles, trail lines, flashes, praise words and the camera
// jolt of a landing. None of them affects play. Pieces come from the hero's
// three fixed pools (sparks, dust, specks) and go back through their init
// when their animation ends; an empty pool shows fewer pieces. Only the
// flash sprites, the trail squares, the lines and the praise text are made
// on the spot, and each removes itself within a second.
//
// Random numbers are whole numbers with both ends included; a random
// direction is a whole degree from 1 to 360; a scale range such as 0.5 to
// 0.8 is drawn in tenths.
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/mathlib.h"
#include "foundation/spriteManager.h"
#include "hero/heroInternal.h"
#include "hero/heroLinks.h"
#include "hero/player.h"

namespace player {

namespace internal {

// Builds short-lived visuals around the hero and leaves the rest of their life to tweens and
// timers, so callers start an effect and forget it. A pooled effect takes one path: take()
// fetches, colours and places a piece, animations move and fade it, and giveBack() hangs on an
// animation that no other outlasts, which is what refills the pool. Callbacks hold weak
// references, so one that fires after its node has been freed does nothing. trailLines() and
// endTracerFadeIns() share the hero's tracers list, where a nonzero fadeIn marks a line that is
// still brightening.
engine::NodePtr newParticle(const engine::GroupPtr& layer) {
  const auto& sheet = spriteManager.signsAmbientSpritesheet;
  auto frame = spriteManager.signsAmbientSprites ? spriteManager.signsAmbientSprites->getFrameIndex("lightingParticle01")
                                                 : std::nullopt;
  if (sheet && frame) return engine::display::newSprite(layer, sheet, *frame);
  // Without the sheet or the frame a 4 by 4 rectangle stands in, so callers get a node to colour
  // and place either way.
  return engine::display::newRect(layer, 0, 0, 4, 4);
}

// A node that is not a DisplayObject keeps its look, and a null one is skipped too, because
// casting an empty pointer gives an empty pointer.
void setFill(const engine::NodePtr& node, const engine::display::Color& colour) {
  if (auto d = std::dynamic_pointer_cast<engine::display::DisplayObject>(node)) d->setFillColor(colour);
}

// Each tick turns the visibility over, so an even number of ticks ends in the starting state and
// an odd number in the opposite one: a visible node flickered 5 times ends hidden. Two nodes
// started in opposite states take turns.
void flicker(const engine::NodePtr& node, int times) {
  engine::NodeWeak weak = node;
  engine::timers::performWithDelay(
      30,
      [weak](const engine::timers::TimerEvent&) {
        if (auto n = weak.lock()) n->setVisible(!n->isVisible());
      },
      {.iterations = times, .owner = weak});
}

// The timer does not own the node, so one that was freed before the delay ran out is simply
// skipped.
void removeLater(const engine::NodePtr& node, double ms) {
  engine::NodeWeak weak = node;
  engine::timers::performWithDelay(ms, [weak] {
    if (auto n = weak.lock()) n->removeSelf();
  });
}

}  // namespace internal

namespace {

using engine::Prop;
using engine::tweens::Ease;
using helperFunctions::addVectors;
using helperFunctions::getPower;

int rnd(int lo, int hi) { return engine::random::intRange(lo, hi); }
double direction() { return rnd(1, 360); }
float tenths(int lo, int hi) { return float(rnd(lo, hi)) / 10.0f; }

// The key is looked up at each call and not cached, so an effect uses what colorSchemes returns at
// the moment it starts.
engine::display::Color colour(const char* key, float alpha = 1) {
  return colors::toColor(colorSchemes::get(key), alpha);
}

// A pooled piece, coloured and placed; nothing when the pool is dry.
pool::PooledPtr take(const pool::PoolPtr& from, const engine::display::Color& c, Point at, float alpha = 1) {
  // A missing pool and an exhausted one give the same null. The loops below break on it, since
  // asking again in the same pass would bring nothing.
  auto piece = from ? from->get() : nullptr;
  if (!piece) return nullptr;
  // Colour, alpha and position are overwritten because the piece may come from a different effect.
  // Scale and rotation are left alone here, so an effect that needs a certain scale sets it after
  // this call.
  internal::setFill(piece->node(), c);
  piece->node()->setAlpha(alpha);
  piece->node()->setPosition(float(at.x), float(at.y));
  return piece;
}

// Attach this to the animation that ends last. On an earlier one the piece would return to the
// pool, and could be handed out again, while its first tweens still move it. The weak reference
// keeps a waiting callback from holding a piece whose pool is gone.
std::function<void()> giveBack(const pool::PooledPtr& piece) {
  std::weak_ptr<pool::PooledObject> weak = piece;
  return [weak] {
    if (auto p = weak.lock()) p->init();
  };
}

// A glow or flash sprite of the ambient sheet, made on the spot.
engine::NodePtr flashSprite(const engine::GroupPtr& layer, const char* frame, Point at) {
  engine::NodePtr n;
  const auto& sheet = spriteManager.signsAmbientSpritesheet;
  auto index = spriteManager.signsAmbientSprites ? spriteManager.signsAmbientSprites->getFrameIndex(frame)
                                                 : std::nullopt;
  if (sheet && index)
    n = engine::display::newSprite(layer, sheet, *index);
  else
    n = engine::display::newRect(layer, 0, 0, 4, 4);
  // The point is in the layer's own coordinates: sparkBurst() passes 0, 0 because its group
  // already stands at the burst.
  n->setPosition(float(at.x), float(at.y));
  return n;
}

std::function<void()> removal(const engine::NodePtr& node) {
  engine::NodeWeak weak = node;
  return [weak] {
    if (auto n = weak.lock()) n->removeSelf();
  };
}

}  // namespace

// A hero without a jump number counts as on jump 1. Jumps up to 3 give light dust and jump 4
// onwards the tracer colour, the same limit trailLines() uses for its super trail.
engine::display::Color Player::dustColour() const {
  return colour(jumpNumber.value_or(1) >= 4 ? "tracer" : "lightDust");
}

// A glow brightens for 150 ms, holds, and fades between 300 and 450 ms, while sparks fly out
// around it. A spark's start and end directions are drawn separately, so it may cross the centre
// on its way.
void Player::sparkBurst(double px, double py) {
  auto group = engine::display::newGroup(backgroundLayer());
  group->setPosition(float(px), float(py));
  auto glow = flashSprite(group, "lightingGradient01", {0, 0});
  float glowAlpha = float(colorSchemes::getAlpha("glowAlpha"));
  internal::setFill(glow, colour("tracer"));
  glow->setAlpha(0.01f);
  engine::tweens::to(glow, {{Prop::alpha, glowAlpha}}, {.time = 150});
  // Removing the group takes the glow with it, so neither is left in the layer.
  engine::tweens::to(glow, {{Prop::alpha, 0.01f}}, {.time = 150, .delay = 300, .onComplete = removal(group)});

  // The sparks live in the pool's layer and not in the glow's group, so they are placed from the
  // burst point itself and outlive the group's removal.
  const Point c{px, py};
  // Ten is also the size of the spark pool, so a burst is cut short only while pieces of an
  // earlier one are still out.
  const int n = rnd(4, 10);
  for (int i = 0; i < n; ++i) {
    Point start = addVectors(c, getPower(direction(), rnd(3, 15)));
    auto piece = take(sparkPool, colour("tracer"), start, 0.01f);
    if (!piece) break;
    auto node = piece->node();
    node->setScale(0.1f, 0.1f);
    double delay = rnd(1, 150);
    Point end = addVectors(c, getPower(direction(), rnd(20, 45)));
    engine::tweens::to(node, {{Prop::x, float(end.x)}, {Prop::y, float(end.y)}},
                       {.time = 450, .delay = delay, .easing = Ease::outQuad});
    // With a delay of 100 a spark is full size at 250 ms, starts to shrink at 400 and is gone at
    // 550, just as its movement ends. That shared end is why the shrinking tween may return the
    // piece.
    engine::tweens::to(node, {{Prop::alpha, 1}, {Prop::xScale, 1}, {Prop::yScale, 1}},
                       {.time = 150, .delay = delay, .easing = Ease::inQuad});
    engine::tweens::to(node, {{Prop::alpha, 0.01f}, {Prop::xScale, 0.1f}, {Prop::yScale, 0.1f}},
                       {.time = 150, .delay = delay + 300, .easing = Ease::inQuad, .onComplete = giveBack(piece)});
  }
}

// Two turned sprites swell from almost nothing to 12 and 8 times their size in 150 ms. The dead
// flag recolours the second one alone.
void Player::spawnFlash(bool dead) {
  const Point at{x(), y()};
  auto first = flashSprite(backgroundLayer(), "lightingParticle01", at);
  auto second = flashSprite(backgroundLayer(), "lightingParticle01", at);
  internal::setFill(first, colour("tracer"));
  internal::setFill(second, colour(dead ? "playerDead" : "tracer"));
  for (auto& n : {first, second}) {
    n->setAlpha(0.5f);
    n->setRotation(float(direction()));
    n->setScale(0.01f, 0.01f);
    internal::flicker(n);
  }
  // Hiding one of the two puts their flickers in opposite phase, so they alternate instead of
  // blinking together.
  second->setVisible(false);
  engine::tweens::to(first, {{Prop::xScale, 12}, {Prop::yScale, 12}},
                     {.time = 150, .easing = Ease::outQuad, .onComplete = removal(first)});
  engine::tweens::to(second, {{Prop::xScale, 8}, {Prop::yScale, 8}}, {.time = 150, .onComplete = removal(second)});
}

// Unlike spawnFlash() the sprites start at their natural size, and they grow one after the other:
// the first reaches 8 times by 100 ms, the second waits 50 ms and reaches 10 times by 150.
void Player::arrivalFlash() {
  const Point at{x(), y()};
  auto first = flashSprite(backgroundLayer(), "lightingParticle01", at);
  auto second = flashSprite(backgroundLayer(), "lightingParticle01", at);
  for (auto& n : {first, second}) {
    internal::setFill(n, colour("tracer"));
    n->setAlpha(0.5f);
    n->setRotation(float(direction()));
    internal::flicker(n);
  }
  second->setVisible(false);
  engine::tweens::to(first, {{Prop::xScale, 8}, {Prop::yScale, 8}},
                     {.time = 100, .easing = Ease::outQuad, .onComplete = removal(first)});
  engine::tweens::to(second, {{Prop::xScale, 10}, {Prop::yScale, 10}},
                     {.time = 100, .delay = 50, .onComplete = removal(second)});
}

void Player::deathBurst() {
  spawnFlash(true);
  heroLinks::flash();
  heroLinks::shake();
  const Point c{x(), y()};
  for (int i = 0; i < 10; ++i) {
    // Start and end lie on the same angle, so a piece moves straight away from the hero. The end
    // distance includes the start: 7 plus 300 puts it 307 from the centre.
    double angle = direction();
    double start = rnd(5, 10);
    double end = start + rnd(100, 500);
    auto piece = take(dustPool, colour("playerDead"), addVectors(c, getPower(angle, start)));
    if (!piece) break;
    auto node = piece->node();
    float s = tenths(5, 8);
    node->setScale(s, s);
    Point to = addVectors(c, getPower(angle, end));
    // The random factor is milliseconds per unit of end distance, so a piece's speed does not
    // follow from how far it goes: an end of 300 with factor 2 takes 600 ms.
    double time = end * rnd(1, 10);
    engine::tweens::to(node, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}},
                       {.time = time, .easing = Ease::outQuad, .onComplete = giveBack(piece)});
    // The scale drops to 0.5 in one 16 ms step shortly before the end, at 500 ms of a 600 ms
    // flight. Even the shortest flight, 105 ms, outlasts this step, so the piece is still out of
    // the pool when it runs.
    engine::tweens::to(node, {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
                       {.time = 16, .delay = std::max(0.0, time - 100)});
  }
}

// Nothing here limits how many squares exist; the 30 ms life is what keeps their number down when
// calls come close together.
void Player::trailSquare(double px, double py) {
  auto square = engine::display::newRect(backgroundLayer(), float(px), float(py), 50, 50);
  square->setFillColor(colour("tracer"));
  square->setAlpha(0.25f);
  square->setRotation(float(direction()));
  internal::removeLater(square, 30);
}

void Player::launchBurst(double angle) {
  const Point c{x(), y()};
  const int n = rnd(5, 10);
  for (int i = 0; i < n; ++i) {
    // o is the piece's start relative to the hero and j a point further out along the launch
    // angle. Heading from o towards j draws pieces from either side in to the launch line: from
    // (0, 10) towards (60, 0) the heading is that of (60, -10).
    Point o = getPower(direction(), rnd(2, 20));
    Point j = getPower(angle, rnd(50, 80));
    auto piece = take(dustPool, dustColour(), addVectors(c, o), 0.2f);
    if (!piece) break;
    auto node = piece->node();
    // The distance is measured from the hero's centre and not from the piece's own start.
    Point to = addVectors(c, getPower(math::angleOf(o, j), rnd(30, 80)));
    double t = rnd(800, 1250);
    engine::tweens::to(node, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}},
                       {.time = t, .easing = Ease::outQuad});
    // Fading fills the second half of the flight: with t at 1000 the piece keeps its alpha for 500
    // ms, then fades for 500. Both tweens end together, so the piece can go back here.
    engine::tweens::to(node, {{Prop::alpha, 0.01f}, {Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}},
                       {.time = t / 2, .delay = t / 2, .easing = Ease::inQuad, .onComplete = giveBack(piece)});
  }
}

void Player::dustPuff(std::optional<double> scale, bool inFront) {
  const Point c{x(), y()};
  const int n = rnd(5, 10);
  for (int i = 0; i < n; ++i) {
    auto piece = take(dustPool, dustColour(), c, 0.2f);
    if (!piece) break;
    auto node = piece->node();
    // inFront brings all pieces forward; otherwise a coin toss for each spreads them over both
    // sides.
    if (inFront || rnd(1, 2) == 1)
      node->toFront();
    else
      node->toBack();
    if (scale) node->setScale(float(*scale), float(*scale));
    // Pieces spread over a quarter turn around the hero's rotation plus 90: at rotation 30 they
    // leave between 75 and 165 degrees.
    double dir = rotation() + 90 + rnd(-45, 45);
    Point to = addVectors(c, getPower(dir, rnd(10, 30)));
    double t = rnd(200, 500);
    engine::tweens::to(node, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}},
                       {.time = t, .easing = Ease::outQuad});
    // This tween outlasts the movement, so it is the one that returns the piece: with t at 400 the
    // movement ends at 400 ms, while brightening and shrinking run from 200 to 1000.
    engine::tweens::to(node, {{Prop::alpha, 1}, {Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}},
                       {.time = 2 * t, .delay = t / 2, .easing = Ease::inQuad, .onComplete = giveBack(piece)});
  }
  // Comes after the loop, because a piece brought forward later would lie above the hero wherever
  // they share a layer.
  toFront();
}

void Player::flightSpecks(double vx, double vy) {
  // a serves as threshold and as reach. Speeds up to 100 give at most 5 and leave no specks; a
  // speed of 300 gives 15, so specks appear 1 to 15 behind the hero.
  const double a = std::hypot(vx, vy) * 0.05;
  if (a <= 5) return;
  const double behind = math::angleOf({vx, vy}) + 180;
  // Drawn once per call, so the full-sized specks of one call share a life of 140 to 700 ms in
  // steps of 140.
  const double delay = 140.0 * rnd(1, 5);
  const int tries = rnd(1, 3);
  for (int i = 0; i < tries; ++i) {
    // Specks need jump 3 or later, and then each try succeeds two times in ten. A failed try goes
    // on to the next, unlike an empty pool, which ends the loop.
    if (!(jumpNumber.value_or(1) > 2 && rnd(1, 10) < 3)) continue;
    Point at = addVectors({x(), y()}, getPower(behind + rnd(-20, 20), rnd(1, int(a))));
    auto piece = take(speckPool, dustColour(), at);
    if (!piece) break;
    auto node = piece->node();
    node->setScale(0.75f, 0.75f);
    double life = delay;
    if (rnd(1, 4) == 1) {
      float s = 0.75f * tenths(2, 8);
      node->setScale(s, s);
      if (auto sprite = std::dynamic_pointer_cast<engine::display::Sprite>(node)) sprite->pause();
      life = rnd(200, 600);
    }
    std::weak_ptr<pool::PooledObject> weak = piece;
    engine::timers::performWithDelay(life, giveBack(piece), {.owner = weak});
  }
}

// Turns lines that are still brightening straight to their fade-out. Lines already fading have
// fadeIn at 0 and are passed over, so a second call starts no second fade.
void Player::endTracerFadeIns() {
  for (auto& t : tracers) {
    if (!t.fadeIn || !t.line) continue;
    // Cancelled first so that two tweens do not pull the same alpha in opposite directions.
    engine::tweens::cancel(t.fadeIn);
    t.fadeIn = 0;
    PlayerWeak weak = me();
    engine::display::LineShapePtr line = t.line;
    engine::NodeWeak lineWeak = line;
    // The entry is erased from this callback, 200 ms later, and not in the loop, where erasing
    // would invalidate the iteration. The line leaves the screen even if the hero is gone; only
    // the list needs the hero.
    engine::tweens::to(line, {{Prop::alpha, 0.01f}}, {.time = 200, .onComplete = [weak, lineWeak] {
                                                         auto l = lineWeak.lock();
                                                         if (!l) return;
                                                         l->removeSelf();
                                                         if (auto p = weak.lock())
                                                           std::erase_if(p->tracers,
                                                                         [&](const Tracer& x) { return x.line == l; });
                                                       }});
  }
}

// Draws the stretch from the last stored point to the hero, then updates totalSpeed and perhaps
// the stored point. With no point stored yet it draws nothing. The speed is refreshed even when a
// held object or a warp stops the drawing.
void Player::trailLines() {
  const Point here{x(), y()};
  if (trailPoint_ && !grabbedObject.lock() && canMakeTracer && trailLayer) {
    struct Spec {
      double offset;
      float width, alpha;
    };
    const bool super = jumpNumber.value_or(1) >= 4;
    // Each trail pairs a thin, full line with a wider, faint one. A super jump has one such pair
    // in the middle; other jumps have two, turned 8 degrees to either side.
    const std::vector<Spec> specs = super ? std::vector<Spec>{{0, 2, 1}, {0, 6, 0.3f}}
                                          : std::vector<Spec>{{8, 1, 1}, {8, 2, 0.3f}, {-8, 1, 1}, {-8, 2, 0.3f}};
    const auto c = colour(super ? "tracer" : "lightDust");
    for (const Spec& s : specs) {
      // Both ends get the same shift, so the line stays parallel to the path. At a radius of 15, 8
      // degrees is about 2.1 sideways, which sets the two pairs about 4 apart.
      Point shift = getPower(rotation() + 90 + s.offset, 15);
      Point a = addVectors(*trailPoint_, shift), b = addVectors(here, shift);
      auto line = engine::display::newLine(trailLayer, float(a.x), float(a.y), float(b.x), float(b.y));
      line->setStrokeWidth(s.width);
      line->setStrokeColor(c);
      line->toBack();
      line->setAlpha(0.01f);
      Tracer t{line, 0};
      PlayerWeak weak = me();
      engine::NodeWeak lineWeak = line;
      auto fadeOut = [weak, lineWeak] {
        auto p = weak.lock();
        auto l = lineWeak.lock();
        // Without the hero no fade is started; its teardown removes trailLayer and the lines in
        // it.
        if (!p || !l) return;
        // Marks the brightening as over before the fade starts, so endTracerFadeIns() leaves this
        // line alone.
        for (auto& x : p->tracers)
          if (x.line == l) x.fadeIn = 0;
        engine::tweens::to(l, {{Prop::alpha, 0.01f}}, {.time = 200, .onComplete = [weak, lineWeak] {
                                                          auto l2 = lineWeak.lock();
                                                          if (!l2) return;
                                                          l2->removeSelf();
                                                          if (auto p2 = weak.lock())
                                                            std::erase_if(p2->tracers, [&](const Tracer& x) {
                                                              return x.line == l2;
                                                            });
                                                        }});
      };
      // The id is kept in the entry because endTracerFadeIns() needs it to stop the brightening
      // early.
      t.fadeIn = engine::tweens::to(line, {{Prop::alpha, s.alpha}}, {.time = 50, .onComplete = fadeOut});
      tracers.push_back(t);
    }
  }
  Point v = getLinearVelocity();
  totalSpeed = std::hypot(v.x, v.y);
  // At low speed the old point stays, and the next stretch still begins there.
  if (*totalSpeed > kTrailSpeed) trailPoint_ = here;
}

void Player::awesomeText() {
  if (praiseWords_.empty()) return;
  // The draw runs from 1 to the number of words and is shifted down to an index. The empty list
  // was turned away above because it would give the range 1 to 0.
  const std::string& word = praiseWords_[size_t(rnd(1, int(praiseWords_.size())) - 1)];
  auto text = engine::display::newText(backgroundLayer(), word, x(), y() - 30, languages::font.bold, 30);
  text->setFillColor(colour("tracer"));
  text->setAlpha(0.5f);
  text->toBack();
  engine::tweens::to(text, {{Prop::y, text->y() - 20}}, {.time = 500, .easing = Ease::outQuad});
  engine::NodeWeak weak = text;
  engine::timers::performWithDelay(
      40,
      [weak](const engine::timers::TimerEvent& e) {
        auto t = weak.lock();
        if (!t) return;
        if (e.count >= 21) {
          t->removeSelf();
          return;
        }
        // Blinking starts at tick 13, 520 ms in, once the 500 ms rise is over, and goes on until
        // tick 21 removes the text at about 840 ms.
        if (e.count * 40 > 500) t->setVisible(!t->isVisible());
      },
      {.iterations = 21, .owner = weak});
}

void Player::landingKick() {
  auto layer = groups::get().cameraShake;
  if (!layer) return;
  // The multiplier makes the kick longer in reach and shorter in time: at 1 it goes out 25 in 250
  // ms and back in 750, at 2 it goes out 50 in 125 ms and back in 375. It divides both times, so
  // it must be above zero.
  const double m = gameVars.jumpMultiplier;
  const Point rest{-globals::C.x, -globals::C.y};
  Point to = addVectors(rest, getPower(rotation() + 90, 25 * m));
  // Stops a kick still under way and puts the layer at rest first; otherwise the new one would
  // start from a displaced layer. Other tweens on this layer end as well.
  engine::tweens::cancelAllOf(layer);
  layer->setPosition(float(rest.x), float(rest.y));
  engine::tweens::to(layer, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}},
                     {.time = 250 / m, .easing = Ease::outQuad});
  // The delay equals the length of the outward move, so the return starts as that one ends.
  engine::tweens::to(layer, {{Prop::x, float(rest.x)}, {Prop::y, float(rest.y)}},
                     {.time = 750 / m, .delay = 250 / m, .easing = Ease::inQuad});
}

}  // namespace player
