// bossParticles and bossSmoke: the boss's two pooled emitters.
//
// The particles are warp-coloured squares in three sublayers (so each layer
// can turn and burst by itself) and debris sprites above them: they gather
// in the intro story, burst out and snap back at a punch, and fly apart at
// the explosion. The smoke is dark squares that puff out of a damaged boss,
// more often the higher its level, and every puff makes the eye and the body
// cough.
//
// Everything is made at creation from pools that follow the graphics level
// (pool.h: 20, 60 and 100 %); an empty pool skips the piece. No listener runs
// per frame: tweens do the motion. Every delayed step holds its emitter
// weakly and asks `alive`.
#pragma once
#include <array>
#include <memory>

#include "engine/time/timers.h"
#include "foundation/pool.h"

namespace bossBody {
class Body;
}
namespace bossEye {
class Eye;
}

namespace bossParticles {

inline constexpr int kBigSquares = 14, kSmallSquares = 14, kDebris = 10;
inline constexpr int kBurstSquares = 14;  // leaveBehind and explode ask this many, whatever the pool holds

class Particles : public engine::Group {
 public:
  bool alive = true;
  std::array<engine::GroupPtr, 3> sublayers{};
  pool::PoolPtr bigSquares, smallSquares, debrisPieces;

  void debris(int count, bool far = false);
  void intro();
  void rotate();
  void leaveBehind(double ignored = 0);
  void explode(double ignored = 0);
  void boom();
  void destroy();

 private:
  void burst(bool swirlBack);
  std::weak_ptr<Particles> weak();
};
using ParticlesPtr = std::shared_ptr<Particles>;

ParticlesPtr create();

}  // namespace bossParticles

namespace bossSmoke {

inline constexpr int kSquares = 20;

struct Rhythm {
  double periodMs = 0;  // 0: no puffs
  int chance = 0;       // 1 in chance at each firing
};
// The puffs of a level: none at 1 and above 5.
Rhythm rhythmFor(int level);

class Smoke : public engine::Group {
 public:
  int level = 1;
  bool alive = true, running = true;
  std::array<engine::GroupPtr, 3> sublayers{};
  pool::PoolPtr squares;
  std::weak_ptr<bossEye::Eye> eye;
  std::weak_ptr<bossBody::Body> body;
  engine::timers::TimerId timer = 0;

  void stop();
  void init(const std::shared_ptr<bossEye::Eye>& eye, const std::shared_ptr<bossBody::Body>& body);
  void puff();
  void destroy();
};
using SmokePtr = std::shared_ptr<Smoke>;

SmokePtr create(int level);

}  // namespace bossSmoke
