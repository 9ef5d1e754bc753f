/*
 * Builds a hidden clock icon with a target mark on one side and, in hardcore mode, lets it react
 * to the player's jumps. The jump callback counts in `jumps` and keeps the blink's timer ids in
 * the object, where `destroy` finds them.
 */
#include "levelObjects/clockTimer.h"

#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "levelObjects/markerParts.h"

namespace clockTimer {
namespace {

ClockTimer& as(LevelObject& o) { return static_cast<ClockTimer&>(o); }

}  // namespace

ClockTimerPtr create(int direction) {
  namespace timers = engine::timers;
  auto o = std::make_shared<ClockTimer>();
  o->name = "clockTimer";
  o->direction = direction;
  auto icon = markerParts::sprite(o, markerParts::UiSheet::gameUi, {"iconClock"});
  icon->setFillColor(colorSchemes::colorUI("button"));
  auto target = markerParts::sprite(o, markerParts::UiSheet::uiGame, {"uiTarget"});
  target->setFillColor(colorSchemes::color("button"));
  // Direction 1 puts the mark at y = 20 and turns it round; -1 puts it at -20 unturned.
  target->setPosition(0, float(20 * direction));
  if (direction == 1) target->setRotation(180);
  o->setVisible(false);
  markerParts::addSensor(*o, kDensity);
  o->bottomLayer = true;
  // Read once, at creation: changing the mode later neither adds nor removes the callback.
  if (gameVars.hardcoreMode) {
    o->onPlayerJump = [](LevelObject& self, bool) {
      ClockTimer& c = as(self);
      ++c.jumps;
      // The first jump starts the blink, the second makes the icon almost transparent, and later
      // ones are only counted.
      if (c.jumps == 1)
        markerParts::blink(c, kBlinkDelayMs, kBlinkStepMs, kBlinkToggles, c.blinkDelay, c.blink);
      else if (c.jumps == 2)
        c.setAlpha(0.01f);
    };
  }
  o->destroy = [](LevelObject& self) {
    ClockTimer& c = as(self);
    timers::cancel(c.blinkDelay);
    timers::cancel(c.blink);
    c.removeSelf();
  };
  return o;
}

}  // namespace clockTimer
