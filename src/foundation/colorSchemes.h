// Colour schemes: nearly everything on screen is white or grey art tinted at
// draw time with a colour looked up by key in a named scheme. Two schemes are
// active at once: the level scheme (chosen by the run being played) and the
// interface scheme (the menus and the stage screen, "stage0" + stage).
//
// Who calls it: start-up (`init`, then `applySaved`), the stage screen, the
// play scene, overlays and every object that tints itself. Callers pass the
// answer of `get` straight on as a fill, so it is always three numbers.
//
// What it owns: `schemes()`, every scheme by name, each key a colour or, for
// the alphas ("glowAlpha", "lightShaftsAlpha", "dustAlpha"), a number. The
// definitions are colour texts in colorSchemeData.cpp; `init` converts them.
//
// Schemes:
//   interface  stage01 .. stage05
//   level      redBlack01 (start-up default), blueOrange01 (a run that names
//              no colour), blue01 (editor and test scenes), blackWhite01 (the
//              credits roll), the credit-flight schemes redWhite02,
//              flatYellowBlack, tronBlue03, flatPinkBlack, blueYellow02, and
//              the run colours the world data may name:
//                stage 1  redBlack01 redBlack02 redWhite01 redWhite02
//                stage 2  yellowBlack01 blueYellow01 blueYellow02 flatYellowBlack
//                stage 3  tronBlue01 tronBlue02 tronBlue03 blueOrange02
//                stage 4  greenBlack01 greenBlack02 greenWhite01
//                stage 5  pinkPurple01 purpleBlack01 flatPinkBlack
// A level scheme holds every interface key as well: start-up shows the menus
// in the saved level scheme until the stage screen picks a stage scheme, and
// icon buttons of the play screens take the level scheme's colours.
//
// Failures never stop the game: a key or scheme that is missing logs
// "Missing scheme: \t<scheme>\t<key>" and answers pure green; an alpha that
// is missing logs "Missing alpha: \t<key>" and answers 1. Naming a scheme
// that does not exist is refused with a log line and the active one stays
// (an unknown name would otherwise turn the whole screen green).
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/colors.h"

namespace colorSchemes {

// One key of a scheme after `init`: a colour, or a plain number (an alpha).
struct Entry {
  std::string text;              // the definition ("#F41D02"), empty for a number
  std::optional<colors::Rgb> color;
  std::optional<double> number;
};
using Scheme = std::map<std::string, Entry, std::less<>>;
using Schemes = std::map<std::string, Scheme, std::less<>>;

// A definition as written in the data: a colour text or an alpha.
using Definition = std::variant<std::string, double>;
using SchemeDefinitions = std::map<std::string, std::map<std::string, Definition>>;

// The keys the game asks of every scheme, for tests and the colour checker.
const std::vector<std::string>& interfaceKeys();   // every scheme holds these
const std::vector<std::string>& levelKeys();       // level schemes hold these too
const std::vector<std::string>& alphaKeys();       // numbers, in level schemes
const std::vector<std::string>& interfaceSchemeNames();
const std::vector<std::string>& levelSchemeNames();
// The definitions as written (colorSchemeData.cpp).
const SchemeDefinitions& definitions();

// Builds `schemes()` from the definitions. Safe to call again.
void init();
const Schemes& schemes();
bool hasScheme(std::string_view name);

// Unless noSave, stores the name under settings "scheme" ("schemeUI") and
// saves first; then makes it the active level (interface) scheme. A name
// with no scheme is refused: logged, nothing stored, the active one stays.
// True when the name was taken.
bool setScheme(std::string_view name, bool noSave = false);
bool setSchemeUI(std::string_view name, bool noSave = false);
const std::string& getScheme();
const std::string& getSchemeUI();

// Start-up: the settings key "scheme" becomes both active schemes (saved),
// "redBlack01" when it is empty or names no scheme.
void applySaved();

// The colour of `key` in `scheme`, or in the active level scheme (interface
// scheme when ui) when no scheme is given. An alpha entry answers the grey
// of its value (only the colour checker asks so).
colors::Rgb get(std::string_view key, std::string_view scheme = {}, bool ui = false);
colors::Rgb getUI(std::string_view key, std::string_view scheme = {});
// The three components as a new list (gradients, particle settings).
std::array<double, 3> getTable(std::string_view key);
std::array<double, 3> getTableUI(std::string_view key);
// The number under `key` in `scheme` (or the active level scheme).
double getAlpha(std::string_view key, std::string_view scheme = {});

#ifdef TUMBIT_COLORS_WITH_DISPLAY
inline engine::display::Color color(std::string_view key, float alpha = 1) { return colors::toColor(get(key), alpha); }
inline engine::display::Color colorUI(std::string_view key, float alpha = 1) {
  return colors::toColor(getUI(key), alpha);
}
#endif

// Forgets the active names (tests).
void reset();

}  // namespace colorSchemes
