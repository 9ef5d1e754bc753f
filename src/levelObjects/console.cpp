/*
 * Builds a small terminal whose screen seems to print text, and later throws it off its platform.
 * Two clocks share the text group: a timer now and then slides the whole group down, and a
 * per-frame listener runs wrap, which lifts the dashes that have left the bottom. The colour
 * setters work on those same dashes. breakOff moves the console into the background layer and
 * starts its blink and tumble, while the scrolling goes on until destroy stops it.
 */
#include "levelObjects/console.h"

#include <cmath>
#include <string>

#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"
#include "foundation/sounds.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/objectLook.h"

namespace console {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::oneIn;
using objectLook::randomInt;

constexpr float kGlowScale = 0.12f;
constexpr int kBlinkToggles = 11;
constexpr double kBlinkMs = 40;
constexpr double kHop = 30, kFall = 150;

// The alpha is drawn anew on each call, so recolouring also reshuffles which dashes look dim.
void colourDash(engine::display::RectShape& dash, std::string_view key) {
  dash.setFillColor(objectLook::scheme(key));
  dash.setAlpha(oneIn(2) ? 0.7f : 1.0f);
}

}  // namespace

// A kind outside 1 to 5 falls back to the first window: kind 7 reads index 0, kind 5 index 4. The
// table is static, so the returned reference stays valid.
const Window& windowOf(int kind) {
  static const Window windows[] = {
      {0, -13, 74, 47}, {0, -3, 19, 11}, {0, 4, 8, 4}, {6, -3, 19, 11}, {2, 3, 16, 12},
  };
  return windows[(kind >= 1 && kind <= 5 ? kind : 1) - 1];
}

ConsolePtr create(int kind, const std::shared_ptr<LevelObject>& platform) {
  if (kind < 1 || kind > 5) kind = 1;
  auto c = std::make_shared<Console>();
  c->name = "console";
  c->kind = kind;
  c->window = windowOf(kind);
  const std::string frame = "terminal0" + std::to_string(kind);
  using objectLook::Sheet;
  auto base = objectLook::sprite(c, Sheet::signs, frame + "Layer01", "consoleBase");
  objectLook::sprite(c, Sheet::signs, frame + "Layer02", "consoleScreen");
  c->h = base->height();
  const Window& w = c->window;
  auto glow = objectLook::sprite(c, Sheet::signs, "lightingGradient01", "consoleText");
  glow->setPosition(float(w.x), float(w.y));
  glow->setScale(kGlowScale, kGlowScale);
  glow->setAlpha(float(colorSchemes::getAlpha("glowAlpha")));

  c->screen = engine::display::newContainer(c, float(w.width), float(w.height));
  c->screen->setPosition(float(w.x), float(w.y));
  c->text = engine::Group::create();
  c->screen->insert(c->text);
  // Positions in the container run from its centre, so the first window, 74 by 47, spans -37 to 37
  // and -23.5 to 23.5. It gets ceil(47 / 5) = 10 rows, the last at 21.5.
  const double left = -w.width / 2, right = w.width / 2, top = -w.height / 2;
  const int rows = int(std::ceil(w.height / kRowGap));
  for (int row = 0; row < rows; ++row) {
    const double y = top + row * kRowGap;
    // A row fills 20 to 90 percent of the width. With a draw of 3 in the first window, 74 - 22.2 =
    // 51.8 and ceil(51.8 / 9) = 6 dashes; 9 is the widest dash, 5, plus its gap of 4.
    const double length = w.width - randomInt(1, 8) / 10.0 * w.width;
    const int count = std::max(1, int(std::ceil(length / 9)));
    double x = left + 5;
    for (int i = 0; i < count && x < right; ++i) {
      const int width = randomInt(2, 5);
      auto dash = engine::display::newRect(c->text, float(x), float(y), float(width), 2);
      colourDash(*dash, oneIn(3) ? "playerLayer05" : "consoleText");
      c->dashes.push_back(dash);
      x += width + 4;
    }
  }

  // Crumbs live in the layer the console falls into.
  std::weak_ptr<LevelObject> weakPlatform = platform;
  // The factory holds the platform weakly, so the console's pool does not keep its carrier alive.
  c->crumbs = pool::createPool({.amountToPool = kCrumbs, .create = [weakPlatform]() -> engine::NodePtr {
                                  auto layer = objectLook::background(weakPlatform.lock());
                                  const int side = randomInt(6, 14);
                                  auto crumb = engine::display::newRect(layer, 0, 0, float(side), float(side));
                                  crumb->setFillColor(objectLook::scheme("consoleBase"));
                                  return crumb;
                                }});

  std::weak_ptr<Console> weak = c;
  c->scrollTimer = timers::performWithDelay(
      kScrollCheckMs,
      [weak] {
        auto c = weak.lock();
        // A step lasts 500 ms, longer than the 300 ms between checks, so the flag keeps a second
        // relative move from piling onto a running one.
        if (!c || c->scrolling || !oneIn(2)) return;
        c->scrolling = true;
        tweens::to(c->text, {{Prop::y, float(kScrollStep)}}, {.time = kScrollMs, .delta = true, .onComplete = [weak] {
                                                                 if (auto c = weak.lock()) c->scrolling = false;
                                                               }});
      },
      {.iterations = 0, .owner = c});
  c->wrapListener = engine::enterFrame::add(c, [weak](const engine::frame::FrameInfo&) {
    if (auto c = weak.lock()) c->wrap();
  });
  return c;
}

// The group's y only grows, so a dash is judged by its own y plus the group's. Lifting it by the
// window height plus one gap lands it above the top edge, still clipped: in the first window a
// dash at 23.6 goes up 52 to -28.4, and the top is -23.5.
void Console::wrap() {
  const double bottom = window.height / 2;
  for (auto& dash : dashes) {
    if (text->y() + dash->y() <= bottom) continue;
    dash->setY(float(dash->y() - (window.height + kRowGap)));
    if (badColor) dash->setFillColor(objectLook::scheme("playerLayer05"));
  }
}

void Console::setGoodColor() {
  for (auto& dash : dashes) colourDash(*dash, "consoleTextIntro");
}

// Dashes change one at a time as wrap lifts them, so the new colour comes in from the top.
void Console::setBadColor() { badColor = true; }

// Works once. Without a carrier it returns before brokenOff is set, so a later call can still
// succeed.
void Console::breakOff(const std::shared_ptr<LevelObject>& carrier) {
  if (brokenOff || !carrier) return;
  const LevelObject& platform = *carrier;
  brokenOff = true;
  auto self = std::static_pointer_cast<Console>(shared_from_this());
  const Point offset = math::rotateTo({x(), y()}, platform.rotation());
  objectLook::background(carrier)->insert(self);
  setPosition(float(platform.x() + offset.x), float(platform.y() + offset.y));
  setRotation(platform.rotation());
  toBack();
  sounds::play("console0" + std::to_string(randomInt(1, 3)));

  for (int i = 0; i < kCrumbs; ++i) {
    auto crumb = crumbs ? crumbs->get() : nullptr;
    if (!crumb) break;
    auto node = crumb->node();
    const Point jitter = helperFunctions::getRandomPos(10);
    node->setPosition(float(x() + jitter.x), float(y() + jitter.y));
    node->setAlpha(float(objectLook::randomTenths(0.4, 0.9)));
    // The console went to the back first, so each crumb sent there now lies behind it.
    node->toBack();
    const Point move = helperFunctions::getPower(randomInt(-180, 0), randomInt(15, 30));
    std::weak_ptr<pool::PooledObject> weakCrumb = crumb;
    tweens::to(node, {{Prop::x, float(node->x() + move.x)}, {Prop::y, float(node->y() + move.y)}, {Prop::alpha, 0.01f}},
               {.time = double(randomInt(750, 1250)), .onComplete = [weakCrumb] {
                  if (auto c = weakCrumb.lock()) c->init();
                }});
  }

  std::weak_ptr<Console> weak = self;
  // An odd number of toggles leaves a visible console hidden, after 11 * 40 = 440 ms. The tumble
  // below takes at least 1 + 100 + 350 = 451 ms, so the console vanishes before it ends.
  timers::performWithDelay(
      self, kBlinkMs,
      [weak] {
        if (auto c = weak.lock()) c->setVisible(!c->isVisible());
      },
      kBlinkToggles);
  // The start height is kept because both moves aim at absolute values: from y 200 it hops to 170,
  // then falls to 350.
  const double startY = y();
  const double A = platform.rotation() + randomInt(-45, 45);
  timers::performWithDelay(self, randomInt(1, 100), [weak, startY, A] {
    auto c = weak.lock();
    if (!c) return;
    tweens::to(c, {{Prop::y, float(startY - kHop)}, {Prop::rotation, float(A / 2)}},
               {.time = double(randomInt(100, 150)), .easing = Ease::outQuad, .onComplete = [weak, startY, A] {
                  if (auto c = weak.lock())
                    tweens::to(c, {{Prop::y, float(startY + kFall)}, {Prop::alpha, 0.01f}, {Prop::rotation, float(A)}},
                               {.time = double(randomInt(350, 450)), .easing = Ease::inQuad});
                }});
  });
}

// Both ids are zeroed, so a repeated call does not remove the listener twice.
void Console::destroy() {
  timers::cancel(scrollTimer);
  scrollTimer = 0;
  if (wrapListener) engine::enterFrame::remove(wrapListener);
  wrapListener = 0;
  if (crumbs) crumbs->destroy();
}

}  // namespace console
