/*
 * Builds a block whose body stays put while a body-less platform look inside it grows or shrinks.
 * create picks the hooks from Options once, and from then on contacts drive the block: a hit hides
 * the outline, a pass or a linked landing may call materialise, and a leave may call
 * dematerialise. Both go through grow, which changes the look first and leaves grabbing and
 * solidity to a callback at the end of the tween. The tween's id in growth lets a newer change
 * replace an older one.
 */
#include "levelObjects/onOff.h"

#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"

namespace onOff {
namespace {

using engine::Prop;
namespace tweens = engine::tweens;
namespace timers = engine::timers;

OnOff& as(LevelObject& o) { return static_cast<OnOff&>(o); }
// Delayed callbacks hold this rather than a shared_ptr, so a pending timer or tween does not keep
// a removed block alive; they lock it and do nothing once the block is gone.
std::weak_ptr<OnOff> weakOf(OnOff& b) { return std::static_pointer_cast<OnOff>(b.self()); }

void showOutline(OnOff& b, bool on) {
  for (auto& line : b.outline) line->setVisible(on);
}

// Top and bottom at once, the sides a moment later.
void hideOutline(OnOff& b) {
  b.outline[0]->setVisible(false);
  b.outline[1]->setVisible(false);
  auto weak = weakOf(b);
  timers::performWithDelay(b.self(), kSidesLaterMs, [weak] {
    if (auto b = weak.lock()) {
      b->outline[2]->setVisible(false);
      b->outline[3]->setVisible(false);
    }
  });
}

// Tweens solid to the given scale and alpha, then runs done. An earlier growth is cancelled first,
// so a block left halfway through materialising turns round from its present size instead of
// having two tweens pull on it.
void grow(OnOff& b, float scale, float alpha, std::function<void(OnOff&)> done) {
  tweens::cancel(b.growth);
  auto weak = weakOf(b);
  b.growth = tweens::to(b.solid, {{Prop::xScale, scale}, {Prop::yScale, scale}, {Prop::alpha, alpha}},
                        {.time = kMaterialiseMs, .onComplete = [weak, done] {
                           if (auto b = weak.lock()) {
                             // Cleared before done runs, so a later grow or destroy does not act
                             // on the id of a finished tween.
                             b->growth = 0;
                             done(*b);
                           }
                         }});
}

}  // namespace

void materialise(OnOff& b) {
  if (b.kind.triggered) showOutline(b, true);
  b.materialised = true;
  grow(b, 1, 1, [](OnOff& b) {
    if (b.kind.flyThrough) return;  // stays a sensor that is never grabbed
    b.canBeGrabbed = true;
    if (gameVars.gamemode != "editor") b.setSensor(false);
  });
}

void dematerialise(OnOff& b) {
  // The flag flips at once, but the block keeps whatever grabbing and solidity it had until the
  // shrink is over.
  b.materialised = false;
  grow(b, kAbsentScale, kAbsentAlpha, [](OnOff& b) {
    b.canBeGrabbed = false;
    b.setSensor(true);
  });
}

OnOffPtr create(const std::string&, const Options& options) {
  auto b = std::make_shared<OnOff>();
  b->name = "onOff";
  b->kind = options;
  const Size frame = objectLook::frameSize(objectLook::Sheet::objects, "platformLongLayer01");
  b->W = frame.width / 2;
  b->H = frame.height / 2;
  const float W = float(b->W), H = float(b->H);
  b->shape = Size{2 * b->W, 2 * b->H};

  b->look = engine::Group::create();
  b->insert(b->look);
  b->fill = engine::display::newRect(b->look, 0, 0, 2 * W, 2 * H);
  b->fill->setFillColor(objectLook::scheme("platformLayer01"));
  b->shade = engine::display::newRect(b->look, 0, 0, 2 * W - kShadeInset, 2 * H - kShadeInset);
  b->shade->setFillColor({0, 0, 0, kShadeAlpha});
  const bool noFill = options.flyThrough || options.hidden;
  b->fill->setVisible(!noFill);
  b->shade->setVisible(!noFill);

  const float ox = W + kOutlineGap, oy = H + kOutlineGap;
  // The row order must match the indices in hideOutline: 0 and 1 go first, 2 and 3 later. With W =
  // 50, H = 10 and a gap of 4, the top line runs from (-54, -14) to (54, -14).
  const float ends[4][4] = {{-ox, -oy, ox, -oy}, {-ox, oy, ox, oy}, {-ox, -oy, -ox, oy}, {ox, -oy, ox, oy}};
  for (int i = 0; i < 4; ++i) {
    auto line = engine::display::newLine(b->look, ends[i][0], ends[i][1], ends[i][2], ends[i][3]);
    line->setStrokeColor(objectLook::scheme("platformLayer02"));
    line->setStrokeWidth(kOutlineWidth);
    line->setVisible(!(options.triggered && !options.enabled) && !options.hidden);
    b->outline[size_t(i)] = line;
  }

  b->solid = platform::create("Long", true);
  b->look->insert(b->solid);
  if (options.enabled) {
    b->materialised = true;
  } else {
    b->solid->setScale(kAbsentScale, kAbsentScale);
    b->solid->setAlpha(kAbsentAlpha);
  }
  if (options.flyThrough) b->solid->setVisible(false);

  objectLook::addBody(*b, engine::physics::FixtureDef::box(2 * W, 2 * H), kDensity, true);
  b->setAngularDamping(kAngularDamping);
  b->blocksLazer = true;
  b->triggersExplosion = true;
  b->isLinker = options.triggered;
  b->jumpThrough = options.flyThrough;
  b->canBeGrabbed = options.enabled && !options.flyThrough;

  b->functionOnHit = [](LevelObject& self, LevelObject&, const engine::physics::ContactEvent*) {
    OnOff& b = as(self);
    hideOutline(b);
    if (!b.kind.triggered) sounds::play("onOff");
  };
  if (!options.triggered) {
    b->functionOnPassThrough = [](LevelObject& self) { materialise(as(self)); };
  } else {
    b->triggerLandingEvent = [](LevelObject& self) { materialise(as(self)); };
    b->functionOnLand = [](LevelObject& self, LevelObject&) { hideOutline(as(self)); };
    b->functionOnLeave = [](LevelObject& self, LevelObject&) { dematerialise(as(self)); };
  }
  // Must come after the branch above: for an untriggered fly-through block it replaces the hook
  // that would have materialised it.
  if (options.flyThrough) {
    // Passing through it is a landing as far as its links are concerned.
    b->functionOnPassThrough = [](LevelObject& self) { levelObject::call(self.onLandLinked, self, self); };
  }
  b->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  b->init = [](LevelObject& self) {
    OnOff& b = as(self);
    b.toBack();
    if (!b.kind.flyThrough) return;
    auto weak = weakOf(b);
    timers::performWithDelay(b.self(), kFlyThroughResetMs, [weak] {
      if (auto b = weak.lock()) {
        b->solid->setVisible(false);
        b->canBeGrabbed = false;
        b->setSensor(true);
      }
    });
  };
  b->destroy = [](LevelObject& self) {
    OnOff& b = as(self);
    // The tween works on solid, so it stops before solid is torn down. solid is a Platform with
    // light timers of its own, which is why its destroy hook is called and not just its parent
    // group removed.
    tweens::cancel(b.growth);
    timers::cancelAllOf(b.self());
    levelObject::call(b.solid->destroy, *b.solid);
    if (b.look) b.look->removeSelf();
  };
  return b;
}

}  // namespace onOff
