// The Morvik bonus game's own state, hooks, colours and eased values. Morvik
// is a small zero-gravity prototype beside the main game: a square clings to
// drifting girders and is flung along the player's drag to the next one,
// until it holds the end point of its own colour. Everything of it lives in
// namespace morvik, so none of its units can stand in for the main game's
// (morvik::gameVars is not ::gameVars).
//
//   gameVars   the one state table: level number, squares, squares at home,
//              the relay's restart flag. init() writes the defaults.
//   gameLogic  the hooks by which the units reach each other. nextLevel and
//              destroyLevel are installed by every gameplay scene (holding
//              their scene weakly, so a late call after the teardown does
//              nothing); restart by the level builder, cleared by the
//              teardown. Hooks are called through a local copy, since a hook
//              may clear or replace itself.
//   colors     the prototype's colour set by name (red, green, blue 0..1).
//   ease       an eased value that moves its `eased` towards `actual`.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

class Player;

struct GameVars {
  int levelNumber = 1;
  // The level's squares in the order they were built (held weakly: the
  // level owns them).
  std::vector<std::weak_ptr<Player>> players;
  int activePlayer = 1;  // 1-based index into players; never changed
  int playersHome = 0;
  bool restart = false;
  // Written by init and read by nothing in Morvik.
  bool active = true;
  std::string colorScheme = "default", playerModel = "default";

  void init() { *this = GameVars{}; }
  // The square the touch control and the camera follow, or nullptr.
  std::shared_ptr<Player> active_player() const;
};
inline GameVars gameVars;

struct GameLogic {
  std::function<void()> nextLevel;     // installed by the gameplay scene
  std::function<void()> destroyLevel;  // installed by the gameplay scene
  std::function<void()> restart;       // installed by the level builder, cleared by the teardown

  // Installs checkForCompletion and endPointsComplete (they are members
  // here) and forgets nothing else: the scene's hooks stay until replaced.
  void init() {}
  // When every square is home: "LEVEL COMPLETE", then nextLevel if installed.
  void checkForCompletion();
  // +1 when a square grabs its own end point, -1 when it jumps off it.
  void endPointsComplete(int count);
  // Calls the restart hook if installed (through a copy).
  void callRestart();
};
inline GameLogic gameLogic;

namespace colors {
using Rgb = std::array<float, 3>;
void init();
// The colour named `name`; nothing for a name the set does not hold.
std::optional<Rgb> get(std::string_view name);
}  // namespace colors

namespace ease {
struct EasedValue {
  double actual = 1;
  double eased = 1;
  // eased += (actual - eased) * rate * step; step defaults to the frame
  // factor globals::dt, so easing keeps its pace at 30 and at 60 fps.
  double getEased(double rate, std::optional<double> step = std::nullopt);
};
// Starts at `start`, or at 1 without one (0 stays 0).
inline EasedValue create(std::optional<double> start = std::nullopt) {
  return EasedValue{start.value_or(1), start.value_or(1)};
}
}  // namespace ease

}  // namespace morvik
