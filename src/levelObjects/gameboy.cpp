/*
 * Shows a collectable that hops on the spot and throws off notes until something sets off
 * functionOnHit. create builds the sprites, the two sprite pools and the sensor body; init picks
 * the look and starts the hop, whose two halves call each other through tween callbacks. The first
 * hit plays the burst and text, hides the object and raises the count in gameVars. The hop chain
 * keeps running while hidden, and destroy breaks it and frees the pools.
 */
#include "levelObjects/gameboy.h"

#include <nlohmann/json.hpp>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/groups.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"
#include "playServices/hardcoreMap.h"

namespace gameboy {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::oneIn;
using objectLook::randomInt;
using objectLook::Sheet;

constexpr float kGlowScale = 0.25f;
constexpr double kShrinkLeadMs = 100, kShrinkMs = 16;
constexpr double kBurstGrowMs = 100, kBurstInnerDelayMs = 50;
constexpr double kBurstBlinkMs = 30;
constexpr int kBurstBlinks = 20;
constexpr double kTextBlinkMs = 40, kTextSteadyMs = 500;
constexpr int kTextTicks = 21;
constexpr double kMsPerPx = 20;  // burst pieces fly 20 ms per pixel

Gameboy& as(LevelObject& o) { return static_cast<Gameboy&>(o); }

// Picks the pale colour for a gameboy that init found already recorded for this run.
const char* paleOr(const Gameboy& g, const char* key) { return g.ownedLook ? "lightDust" : key; }

// A pooled sprite flies out and comes back to its pool; it shrinks to half
// in the last 100 ms.
void fly(const pool::PooledPtr& item, Point to, double ms) {
  auto node = item->node();
  std::weak_ptr<pool::PooledObject> weak = item;
  tweens::to(node, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}},
             {.time = ms, .easing = Ease::outQuad, .onComplete = [weak] {
                // Runs at the end of the flight and hands the sprite back to its pool, so get can
                // give it out again.
                if (auto i = weak.lock()) i->init();
              }});
  // For a 500 ms flight the shrink starts at 400 ms and is done by 416 ms, so the sprite flies its
  // last 84 ms at half size. The max keeps the delay from going negative on flights under 100 ms.
  tweens::to(node, {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
             {.time = kShrinkMs, .delay = std::max(0.0, ms - kShrinkLeadMs)});
}

void emitNote(Gameboy& g) {
  // A collected gameboy is hidden but still hopping, so this check is what ends the notes.
  if (!g.isVisible() || !g.notes) return;
  auto note = g.notes->get();
  if (!note) return;
  const double start = randomInt(10, 20);
  // The note travels 20 to 40 px, ending 30 to 60 px from the centre.
  const double end = start + randomInt(20, 40);
  double angle = randomInt(-45, 45);
  // Notes leave within 45 degrees of one side or the other. With the owned look they all take the
  // turned side and its pale tint.
  const bool left = g.ownedLook || oneIn(2);
  if (left) angle += 180;
  auto sprite = std::dynamic_pointer_cast<engine::display::DisplayObject>(note->node());
  objectLook::tint(sprite, left ? "lightDust" : "gameBoy02");
  const Point a = helperFunctions::getPower(angle, start), b = helperFunctions::getPower(angle, end);
  note->node()->setPosition(float(g.x() + a.x), float(g.y() + a.y));
  fly(note, {g.x() + b.x, g.y() + b.y}, randomInt(500, 1000));
}

void hopStep(const std::weak_ptr<Gameboy>& weak);

void hopDown(const std::weak_ptr<Gameboy>& weak) {
  auto g = weak.lock();
  // destroy clears hopping, so a callback that still arrives does not start another half.
  if (!g || !g->hopping) return;
  tweens::to(g->hop, {{Prop::rotation, 0}, {Prop::xScale, 1}, {Prop::yScale, 1}, {Prop::y, 0}},
             {.time = kHopMs, .easing = Ease::inQuad, .onComplete = [weak] {
                auto g = weak.lock();
                if (!g) return;
                // The lean changes sides after each landing, so the hops rock to alternate sides.
                g->tilt = -g->tilt;
                hopStep(weak);
              }});
}

// The rising half of a hop; it throws one note and leads into hopDown, which calls back here on
// landing.
void hopStep(const std::weak_ptr<Gameboy>& weak) {
  auto g = weak.lock();
  if (!g || !g->hopping || !g->hop) return;
  emitNote(*g);
  tweens::to(g->hop, {{Prop::rotation, float(g->tilt)}, {Prop::xScale, 1}, {Prop::yScale, 1}, {Prop::y, -float(kHopHeight)}},
             {.time = kHopMs, .easing = Ease::outQuad, .onComplete = [weak] { hopDown(weak); }});
}

// Two squares grow out of the centre while blinking in turn, and the pooled pieces fly outward.
// All of it lives in background layers rather than in the gameboy, so hiding the gameboy does not
// hide the burst.
void runBurst(Gameboy& g) {
  auto layer = objectLook::background(g.self());
  const float x = g.x(), y = g.y();
  auto big = engine::display::newRect(layer, x, y, 99, 99);
  big->setAlpha(0.4f);
  big->setScale(0.01f, 0.01f);
  auto small = engine::display::newRect(layer, x, y, 50, 50);
  small->setAlpha(0.6f);
  small->setScale(0.01f, 0.01f);
  // Starts hidden while the big square starts visible, so toggling both at each tick shows them
  // alternately.
  small->setVisible(false);
  std::weak_ptr<engine::Node> wb = big, ws = small;
  tweens::to(big, {{Prop::xScale, 1}, {Prop::yScale, 1}},
             {.time = kBurstGrowMs, .easing = Ease::outQuad, .onComplete = [wb] {
                if (auto n = wb.lock()) n->removeSelf();
              }});
  tweens::to(small, {{Prop::xScale, 1}, {Prop::yScale, 1}},
             {.time = kBurstGrowMs, .delay = kBurstInnerDelayMs, .easing = Ease::outQuad, .onComplete = [ws] {
                if (auto n = ws.lock()) n->removeSelf();
              }});
  // Twenty ticks of 30 ms span 600 ms, but the squares are removed after 100 and 150 ms. Later
  // ticks find nothing to toggle, hence the weak pointers and the isRemoved test.
  timers::performWithDelay(
      kBurstBlinkMs,
      [wb, ws] {
        for (auto& w : {wb, ws})
          if (auto n = w.lock(); n && !n->isRemoved()) n->setVisible(!n->isVisible());
      },
      {.iterations = kBurstBlinks});

  for (int i = 0; i < kBurstPieces; ++i) {
    auto piece = g.burst ? g.burst->get() : nullptr;
    // An exhausted pool costs the burst a piece, nothing more.
    if (!piece) continue;
    auto sprite = std::dynamic_pointer_cast<engine::display::Sprite>(piece->node());
    if (sprite) {
      if (g.ownedLook) objectLook::tint(sprite, "lightDust");
      // Frames 1 to 5 match the five pictures listed for this pool in create.
      sprite->setFrame(randomInt(1, 5));
    }
    const double angle = randomInt(1, 360);
    const double start = randomInt(5, 10);
    const double end = start + randomInt(50, 100);
    const Point a = helperFunctions::getPower(angle, start), b = helperFunctions::getPower(angle, end);
    piece->node()->setPosition(float(x + a.x), float(y + a.y));
    // The time follows the end distance, not the path flown: a piece going from 8 to 68 px takes
    // 20 x 68 = 1360 ms.
    fly(piece, {x + b.x, y + b.y}, kMsPerPx * end);
  }
}

void functionOnHit(LevelObject& self, LevelObject&, const engine::physics::ContactEvent*) {
  Gameboy& g = as(self);
  // Further contacts return here, so one gameboy counts once.
  if (g.got) return;
  g.got = true;
  // Must be tested before the hiding below. A gameboy that was already invisible still counts, but
  // without burst, text or sound.
  if (g.isVisible()) {
    runBurst(g);
    g.awesomeText();
    sounds::play("gameBoySwitchOn");
  }
  g.setVisible(false);
  // The count is empty until the first pickup, which makes it 1. In a hardcore run that first one
  // also appears on the map strip; later ones just raise the count.
  gameVars.gotGameboy = gameVars.gotGameboy.value_or(0) + 1;
  if (gameVars.hardcoreMode && *gameVars.gotGameboy == 1)
    if (auto strip = gameVars.hardcoreMap.lock()) strip->showGameboy();
}

void init(LevelObject& self) {
  Gameboy& g = as(self);
  const std::string key = runKey();
  // runKey is empty when no world or run is active, and the lookup is then skipped.
  if (!key.empty() && playerData.gameboys.get(key)) {
    g.ownedLook = true;
    if (g.layer1) g.layer1->setVisible(false);
    objectLook::tint(g.layer1, "lightDust");
    objectLook::tint(g.layer2, "lightDust");
  }
  // A repeated init may refresh the look but must not start a second hop chain on the same group.
  if (g.hopping) return;
  g.hopping = true;
  hopStep(std::static_pointer_cast<Gameboy>(g.self()));
}

void destroy(LevelObject& self) {
  Gameboy& g = as(self);
  // Cleared before the tweens are cancelled, so neither half of the hop can start again.
  g.hopping = false;
  if (g.hop) tweens::cancelAllOf(g.hop);
  if (g.notes) g.notes->destroy();
  if (g.burst) g.burst->destroy();
}

}  // namespace

// World 2, run 3 gives "world2run3". init looks this key up in playerData.gameboys, so changing
// the format would lose the match with stored entries.
std::string runKey() {
  if (!gameVars.activeWorld || !gameVars.activeRun) return {};
  return "world" + std::to_string(*gameVars.activeWorld) + "run" + std::to_string(*gameVars.activeRun);
}

void Gameboy::awesomeText() {
  auto layer = objectLook::background(self());
  auto text = engine::display::newText(layer, languages::get(kTimeText), x(), y(), languages::font.bold, 30);
  text->toBack();
  text->setAlpha(0.9f);
  text->setFillColor(objectLook::scheme(paleOr(*this, "tracer")));
  std::weak_ptr<engine::display::Text> weak = text;
  timers::performWithDelay(
      kTextBlinkMs,
      [weak](const timers::TimerEvent& e) {
        auto t = weak.lock();
        if (!t) return;
        // The ticks come every 40 ms. Up to tick 12 (480 ms) the text stands still, from tick 13
        // (520 ms) each tick toggles it, and tick 21 (840 ms) removes it.
        if (e.count >= kTextTicks) return t->removeSelf();
        if (e.count * kTextBlinkMs >= kTextSteadyMs) t->setVisible(!t->isVisible());
      },
      {.iterations = kTextTicks, .owner = text});
}

GameboyPtr create(const std::string&) {
  auto g = std::make_shared<Gameboy>();
  g->name = "gameboy";
  // The sprites hang in this inner group, so the hop tweens move and tilt the picture while the
  // body's own object stays put.
  g->hop = engine::Group::create();
  g->insert(g->hop);
  g->layer1 = objectLook::sprite(g->hop, Sheet::objects, "gameboyLayer01", "bgLayer01");
  g->layer2 = objectLook::sprite(g->hop, Sheet::objects, "gameboyLayer02", "gameBoy02");
  g->glow = objectLook::sprite(g->hop, Sheet::signs, "lightingGradient01", "gameBoy02");
  g->glow->setScale(kGlowScale, kGlowScale);

  // The gameboy owns its pools, so their create functions take a weak pointer; a strong one would
  // form a cycle that keeps it alive.
  std::weak_ptr<Gameboy> weak = g;
  g->notes = pool::createPool({.amountToPool = kNotes, .create = [weak]() -> engine::NodePtr {
                                 auto layer = objectLook::background(weak.lock());
                                 // The shape is drawn when the pooled sprite is made, so a reused
                                 // sprite keeps its note while emitNote tints it afresh.
                                 return objectLook::sprite(layer, Sheet::objects, oneIn(2) ? "note01" : "note02",
                                                           "gameBoy02");
                               }});
  g->burst = pool::createPool({.amountToPool = kBurstPieces, .create = [weak]() -> engine::NodePtr {
                                 auto layer = objectLook::backgroundDetails(weak.lock());
                                 auto s = objectLook::sequence(
                                     layer, Sheet::objects,
                                     {"particleCross01", "particleCross02", "particleSquare", "note01", "note02"},
                                     900, 1, "gameBoy02");
                                 return s;
                               }});

  if (engine::physics::isStarted()) {
    auto f = engine::physics::FixtureDef::circle(float(kRadius));
    f.density = 0.01f;
    f.friction = 0.1f;
    f.bounce = 0.1f;
    f.isSensor = true;
    if (auto body = engine::physics::addBody(g, engine::physics::BodyType::dynamicBody, {f}))
      body->setAngularDamping(10);
  }
  g->isGameboy = true;
  g->init = init;
  g->functionOnHit = functionOnHit;
  g->destroy = destroy;
  return g;
}

}  // namespace gameboy
