/*
 * Looks up the active square, turns the count of squares at home into the level-complete hook, and
 * serves named colours and eased values.
 */
#include "morvik/morvik_state.h"

#include <map>

#include "foundation/globals.h"
#include "morvik/morvik_layers.h"
#include "morvik/morvik_player.h"

namespace morvik {

// With activePlayer 1 this reads players[0]; a square that no longer exists also gives nullptr.
std::shared_ptr<Player> GameVars::active_player() const {
  if (activePlayer < 1 || activePlayer > static_cast<int>(players.size())) return nullptr;
  return players[static_cast<size_t>(activePlayer - 1)].lock();
}

// Compares for equality, so a level without squares, 0 of 0, counts as complete.
void GameLogic::checkForCompletion() {
  if (gameVars.playersHome != static_cast<int>(gameVars.players.size())) return;
  gui::showLevelNumber("LEVEL COMPLETE");
  if (auto next = nextLevel) next();
}

void GameLogic::endPointsComplete(int count) {
  gameVars.playersHome += count;
  checkForCompletion();
}

void GameLogic::callRestart() {
  if (auto r = restart) r();
}

namespace colors {
namespace {
// std::less<> lets find() take a string_view without building a std::string.
std::map<std::string, Rgb, std::less<>> g_colors;
}

void init() {
  g_colors = {
      {"yellow", {1.0f, 0.871f, 0.259f}},   {"darkGrey", {0.224f, 0.231f, 0.263f}},
      {"lightGrey", {0.318f, 0.325f, 0.369f}}, {"purple", {0.545f, 0.427f, 0.82f}},
      {"red", {0.831f, 0.329f, 0.318f}},    {"blue", {0.157f, 0.702f, 0.859f}},
      {"green", {0.271f, 0.776f, 0.306f}},  {"death", {1.0f, 0.0f, 0.0f}},
  };
}

std::optional<Rgb> get(std::string_view name) {
  if (g_colors.empty()) init();
  auto it = g_colors.find(name);
  if (it == g_colors.end()) return std::nullopt;
  return it->second;
}
}  // namespace colors

// With actual 10, eased 0, rate 0.1 and step 1, the first call gives 1 and the second 1.9.
double ease::EasedValue::getEased(double rate, std::optional<double> step) {
  eased = eased + (actual - eased) * rate * step.value_or(globals::dt);
  return eased;
}

}  // namespace morvik
