// Colours as the game passes them around: red, green and blue in 0..1, plus
// the small fixed palette `colors` that developer panels, the catalogue's
// camera-start point and the bonus game's backdrop use. Colour schemes
// (colorSchemes.h) hold everything that follows the level or the stage.
//
// Colour texts are "#" and six hexadecimal digits. A component v (0..255)
// becomes the nearest multiple of 0.001 at or above v / 255, so 128 gives
// 0.502 and "#D7CFD4" gives 0.844, 0.812, 0.832. The rounding is done on
// whole numbers: on doubles, 51 / 255 * 1000 comes out a hair above 200 and
// would round up to 0.201.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#if __has_include("engine/display/color.h")
#include "engine/display/color.h"
#define TUMBIT_COLORS_WITH_DISPLAY 1
#endif

namespace colors {

struct Rgb {
  double r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The answer when a colour cannot be found: pure green, so the gap shows.
inline constexpr Rgb kMissing{0, 1, 0};

// "#RRGGBB" (any case; every "#" is ignored). Nothing for a text that is not
// six hexadecimal digits once the "#" are gone.
std::optional<Rgb> fromHex(std::string_view text);
// One component as the game rounds it (0..255 -> 0..1).
double component(int v);

// A fixed colour, with the alpha that `lightBlue` and `glass` carry.
struct Fixed {
  Rgb rgb;
  std::optional<double> alpha;
  bool operator==(const Fixed&) const = default;
};

// Installs the thirteen colours (start-up); the functions below work before
// it too, since the values are constants.
void init();
Fixed yellow();
Fixed darkGrey();
Fixed lightGrey();
Fixed purple();
Fixed red();
Fixed blue();
Fixed lightBlue();
Fixed glass();
Fixed green();
Fixed beige();
Fixed orange();
Fixed death();
Fixed panelBackground();
// By name ("yellow", "panelBackground"); nothing for an unknown name.
std::optional<Fixed> byName(std::string_view name);
const std::map<std::string, Fixed, std::less<>>& all();

#ifdef TUMBIT_COLORS_WITH_DISPLAY
inline engine::display::Color toColor(const Rgb& c, float alpha = 1) {
  return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), alpha};
}
inline engine::display::Color toColor(const Fixed& c) {
  return toColor(c.rgb, static_cast<float>(c.alpha.value_or(1)));
}
#endif

}  // namespace colors
