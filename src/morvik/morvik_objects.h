// Morvik levels: the catalogue of kinds (objectData), the random layout of
// every level (randomLevel), the builder (generateLevel) and the hand-made
// level that is not played (levelData).
//
// Every random level has 23 records, each number a whole number drawn evenly
// from the engine's one seeded generator: the blue square and a girder at the
// origin (the girder turned 1..360), 20 pieces drawn from girder, girder,
// girder, deathGirder at x, y in -200..200, rotation 1..360, velocity
// -50..50 on each axis and spin -10..10, and the blue end point placed the
// same way within -100..100. The level number is taken and not used.
//
// A built level owns its group and pieces. A device shake puts every piece
// back at its start 10 ms later (the square first lets go and may grab
// again) and sets playersHome to 0; the life bar and jump timer run on. The
// level builder installs gameLogic.restart: tear the level down, set
// gameVars.restart and enter the relay scene.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/time/timers.h"
#include "morvik/morvik_player.h"

namespace morvik {

namespace objectData {
using Builder = std::function<PiecePtr(const ObjectRecord&)>;
inline std::map<std::string, Builder> data;
void init();
// The piece for `record`, or nullptr (logged) for a kind the catalogue lacks.
PiecePtr build(const ObjectRecord& record);
}  // namespace objectData

namespace randomLevel {
inline constexpr int kPieces = 20;
inline constexpr int kRange = 200, kEndPointRange = 100;
std::vector<ObjectRecord> generate();
}  // namespace randomLevel

namespace levelData {
inline std::map<int, std::vector<ObjectRecord>> data;
void init();
}  // namespace levelData

class Level : public std::enable_shared_from_this<Level> {
 public:
  ~Level();
  void reset();
  void setGroup(const engine::GroupPtr& group);
  void destroy();
  const engine::GroupPtr& group() const { return group_; }
  const std::vector<PiecePtr>& pieces() const { return pieces_; }
  bool isDestroyed() const { return destroyed_; }

 private:
  friend std::shared_ptr<Level> buildLevel(const std::vector<ObjectRecord>&);
  engine::GroupPtr group_ = engine::Group::create();
  std::vector<PiecePtr> pieces_;
  std::vector<engine::timers::TimerId> resets_;
  long shakeListener_ = 0;
  bool destroyed_ = false;
};
using LevelPtr = std::shared_ptr<Level>;

// Builds `records` as a level (resets players and playersHome first).
LevelPtr buildLevel(const std::vector<ObjectRecord>& records);

namespace generateLevel {
inline constexpr const char* kRelayScene = "morvik.morvik_nextLevel";
inline constexpr double kShakeResetMs = 10;
// A new random level; installs gameLogic.restart.
LevelPtr generate(int levelNumber);
}  // namespace generateLevel

}  // namespace morvik
