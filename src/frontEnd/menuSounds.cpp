/*
 * Sends menu sounds by name to a replaceable player held in one file-wide variable or, while that
 * is empty, to the sound unit.
 */
#include "frontEnd/menuSounds.h"

#include <string>

#include "engine/core/random.h"
#include "foundation/sounds.h"

namespace menuSounds {
namespace {
Player g_player;
}

void setPlayer(Player player) { g_player = std::move(player); }

void play(std::string_view name) {
  auto player = g_player;  // a player may replace itself
  if (player)
    player(name);
  else
    sounds::play(name);
}

void playPlain(std::string_view name) {
  auto player = g_player;
  if (player)
    player(name);
  else {
    // A set player gets only the name, so it cannot tell this call from play.
    sounds::PlayOptions flat;
    flat.noPitch = true;
    sounds::play(name, flat);
  }
}

void playJump() { play("jump010" + std::to_string(engine::random::intRange(1, 3))); }

}  // namespace menuSounds
