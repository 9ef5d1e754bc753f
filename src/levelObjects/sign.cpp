/*
 * Builds a sign as a sensor object from a fixed plate and the picture that `frame` names.
 */
#include "levelObjects/sign.h"

#include "foundation/colorSchemes.h"
#include "levelObjects/markerParts.h"

namespace sign {

inline constexpr double kDensity = 9;

LevelObjectPtr create(const std::string& frame) {
  auto o = LevelObject::create();
  o->name = "sign";
  auto plate = markerParts::sprite(o, markerParts::UiSheet::signs, {"sign01Bg"});
  // Scheme colours are read once, at creation; nothing here tints the sign again if the scheme
  // changes.
  plate->setFillColor(colorSchemes::color("bgLayer02"));
  auto picture = markerParts::sprite(o, markerParts::UiSheet::signs, {frame});
  picture->setFillColor(colorSchemes::color("bgLayer01"));
  markerParts::addSensor(*o, kDensity);
  return o;
}

}  // namespace sign
