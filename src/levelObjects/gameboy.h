// gameboy: the pickup, a small handheld console floating in some levels.
// The hero's touch collects it (`functionOnHit`): it vanishes with a burst
// and the text "- 2 seconds", gameVars.gotGameboy grows by one (the run
// clock takes gameBoyTimeBonus off every reading for each), and at the run's
// end the run is stored in "gameboys" as one whose pickup was found. A
// pickup the player already owns for this run (the store answers for the
// run key at `init`) is drawn pale and its notes fly left.
//
// It hops for ever (150 ms up, 150 ms down, tilting left and right) and
// sheds a note at each hop while visible; notes and burst pieces come from
// pools of 6 and 4 sprites (fewer at lower graphics levels). Collected
// is final for the life of the object: a reset in place moves it back but
// it stays hidden and counted.
//
// Ownership: `destroy` stops the hop cycle and destroys both pools.
#pragma once
#include <memory>
#include <string>

#include "engine/display/sprite.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace gameboy {

inline constexpr double kRadius = 20;
inline constexpr double kHopMs = 150, kHopHeight = 10;
inline constexpr int kNotes = 6, kBurstPieces = 4;
inline constexpr const char* kTimeText = "- 2 seconds";

class Gameboy : public LevelObject {
 public:
  bool got = false;
  bool ownedLook = false;
  engine::GroupPtr hop;  // what hops: the two console layers and the glow
  engine::display::SpritePtr layer1, layer2, glow;
  double tilt = 1;
  bool hopping = false;
  pool::PoolPtr notes, burst;

  // Shows the time text at the pickup (the collection calls it).
  void awesomeText();
};
using GameboyPtr = std::shared_ptr<Gameboy>;

// The argument is the catalogue's size and is not used.
GameboyPtr create(const std::string& size = "Short");

// "world" + stage + "run" + run, or empty before a stage was chosen.
std::string runKey();

}  // namespace gameboy
