/*
 * Lays out the strip from left to right and registers it in gameVars, where other parts find it.
 * The icons start in the state the run's flags call for, and the show and hide methods flip them
 * by blinking. Since a blink only toggles, each method first checks which state the icon is in.
 */
#include "playServices/hardcoreMap.h"

#include <algorithm>
#include <string>

#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/languages.h"
#include "foundation/spriteManager.h"
#include "playServices/hudParts.h"

namespace hardcoreMap {
namespace display = engine::display;

namespace {
constexpr float kTextSize = 20;
constexpr double kParGap = 24;     // from the end of "50" to the par icon's centre
constexpr double kPickupGap = 8;   // plus the par icon's width, centre to centre

display::TextPtr label(const engine::GroupPtr& g, const std::string& text, float x, float anchorX) {
  auto t = display::newText(g, text, x, 0, display::Font(languages::font.boldNumber), kTextSize);
  t->setAnchor(anchorX, 0.5f);
  t->setFillColor(colorSchemes::color("transitionTumbit"));
  return t;
}

// A run without a pickup count is treated as having none, so the icon stays dark until the first
// pickup.
bool pickupLit() { return gameVars.hardcoreIsGameboyed && gameVars.gotGameboy.value_or(0) > 0; }
}  // namespace

HardcoreStripPtr create(int count, bool fromRelay) {
  auto s = std::make_shared<HardcoreStrip>();
  s->name = "hardcoreStrip";
  s->count = count;
  s->fromRelay = fromRelay;
  // The level being played is not done yet, so count 1 shows 0. The text is anchored at its right
  // edge, so more digits grow away from the bar.
  s->done = label(s, std::to_string(std::max(0, count - 1)), 0, 1);
  s->bar = label(s, "|", 10, 0.5f);
  s->total = label(s, std::to_string(kTotal), 20, 0);
  const float totalEnd = 20 + s->total->width();
  s->parIcon = gui::newFrameSprite(s, spriteManager.gameUiSpritesheet, "overviewParPercentage");
  s->parIcon->setPosition(float(totalEnd + kParGap), 0);
  s->pickupIcon = gui::newFrameSprite(s, spriteManager.gameUiSpritesheet, "overviewRunPickup");
  // Measured from centre to centre: with the total ending at 50 and a par icon 20 wide, the par
  // icon sits at 74 and the pickup icon at 102.
  s->pickupIcon->setPosition(float(s->parIcon->x() + kPickupGap + s->parIcon->width()), 0);
  s->pickupIcon->setVisible(pickupLit());
  bool firstLevel = count == 1 && !fromRelay;
  // On the first level no level has been finished under par yet, so the icon starts dark and
  // showPar may light it.
  s->parIcon->setVisible(!firstLevel && gameVars.hardcoreIsParred);
  // Anchored at the top-left corner of its children.
  s->setAnchorChildren(true);
  s->setAnchor(0, 0);
  s->setPosition(18, 9);
  gameVars.hardcoreMap = s;
  return s;
}

void HardcoreStrip::showGameboy() {
  // An icon already showing must not blink, as five toggles would leave it hidden.
  if (!pickupLit() || !pickupIcon || pickupIcon->isVisible()) return;
  gui::blink(pickupIcon, kBlinkMs, kBlinks);
}

void HardcoreStrip::hideGameboy() {
  if (pickupIcon && pickupIcon->isVisible()) gui::blink(pickupIcon, kBlinkMs, kBlinks);
}

void HardcoreStrip::showPar() {
  // On later levels a lit icon is already shown and a lost par cannot come back.
  if (count != 1 || !parIcon || parIcon->isVisible()) return;
  gui::blink(parIcon, kBlinkMs, kBlinks);
}

void HardcoreStrip::hidePar() {
  if (parIcon && parIcon->isVisible()) gui::blink(parIcon, kBlinkMs, kBlinks);
}

void HardcoreStrip::destroy() {
  // A newer strip may have registered itself since, and its entry must stay.
  if (gameVars.hardcoreMap.lock().get() == this) gameVars.hardcoreMap.reset();
  removeSelf();
}

}  // namespace hardcoreMap
