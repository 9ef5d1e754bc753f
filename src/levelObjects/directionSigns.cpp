/*
 * Builds a looping arrow sign and lets the hero's launch requests, counted by its counter, show or
 * hide it.
 */
#include "levelObjects/directionSigns.h"

#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"

namespace directionSigns {

DirectionSignPtr create(int design, std::optional<int> showAt, std::optional<int> hideAt) {
  auto o = std::make_shared<DirectionSign>();
  o->name = "directionSign";
  o->counter = {showAt, hideAt};
  const std::string base = "signDirection0" + std::to_string(design) + "Layer01Frame0";
  std::vector<std::string> frames(5, base + "1");
  for (const char* f : {"2", "3", "4"}) frames.push_back(base + f);
  o->sprite = markerParts::sequence(o, markerParts::UiSheet::uiGame, frames, kLoopMs);
  o->sprite->setFillColor(colorSchemes::color("platformLayer02"));
  o->sprite->play();
  markerParts::addSensor(*o, kDensity);
  o->bottomLayer = true;
  // The counter steps in every mode, but only play hides the sign at the start; elsewhere its show
  // step finds it already visible.
  if (gameVars.gamemode == "play" && o->counter.hiddenAtStart()) o->setVisible(false);
  o->onPlayerJump = [](LevelObject& self, bool) {
    auto& o = static_cast<DirectionSign&>(self);
    // Hiding is applied last, so a step that reports both leaves the sign hidden.
    const auto s = o.counter.step();
    if (s.show) o.setVisible(true);
    if (s.hide) o.setVisible(false);
  };
  o->pause = [](LevelObject& self) { static_cast<DirectionSign&>(self).sprite->pause(); };
  return o;
}

}  // namespace directionSigns
