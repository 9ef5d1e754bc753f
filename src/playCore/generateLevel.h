// The level builder: generate() turns one level's object records into live
// LevelObjects through the catalogue, layers and places them, and returns a
// LevelBuilder through which the caller shows, restarts and tears the level
// down. Every scene that shows a level uses it (play, the title's
// background levels, replays, the death picture, the story, the credits and
// the editor).
//
// The level group holds, in drawing order, the bottom, middle and top
// layers and the camera override (a hidden circle the camera follows while
// its isActive is set; the warp steers it). Objects with `topLayer` go on
// top, else with `bottomLayer` to the bottom, else into the middle.
//
// Placing (each object's resetPosition hook) reads the object's record
// afresh each time: position (forcePos, then forcedStartPoint, win over
// it), rotation (end points keep their built rotation in play), waypoint
// speed, links, start velocities (a hero keeps its velocity in
// startVelocity and faces along it), the waypoint route. A record that
// builds nothing (unknown kind, or a kind whose build has not arrived yet)
// leaves no object and no place in gameVars.levelObjects.
//
// Links: `linkedTo` holds positions in the level's record list. The builder
// maps each to the object built from that record, so a record that built
// nothing can never shift a link onto the next object.
//
// The reset schedule: reset(force) restarts the level in place while the run
// has retries left: 10 ms later every object's `init`, and 10 ms after that
// its `resetPosition`, each step first checking that builder and object are
// still there. A non-forced reset spends a retry; below zero it hands over
// to gameLogic.retryRun instead (runs start with no retries, so normally a
// death restarts the run). generate() ends with a forced reset.
//
// Ownership: the caller holds the builder; timers, the restart hook and the
// input bindings hold it weakly, and after destroy() they do nothing.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "levelObjects/levelObject.h"
#include "foundation/levelRecords.h"
#include "playServices/cameraOverride.h"

class LevelBuilder;
struct LevelBuilderOptions {
  bool isEditor = false;
  bool noReset = false;  // build and layer only (the death picture places objects itself)
};
std::shared_ptr<LevelBuilder> buildLevel(std::optional<int> level, LevelBuilderOptions options);

class LevelBuilder : public std::enable_shared_from_this<LevelBuilder> {
 public:
  using Options = LevelBuilderOptions;

  // Restarts the level (see above). Does nothing unless the level may be
  // restarted (gameVars.canRestart) or force is given, and nothing after
  // destroy().
  void reset(bool force = false);
  // Inserts the level group into a display group (play uses groups' background layer).
  void setGroup(const engine::GroupPtr& parent);
  // Tears the level down: waypoint paths, objects (removeVisualWaypoints, then
  // destroy, then off the display), the camera override, the simulator key.
  // The restart slot of the gamepad layer stays bound until the next screen
  // resets the button maps, and does nothing meanwhile.
  void destroy();
  // Called after every non-forced in-place reset, when set.
  std::function<void()> onRetry;

  int level() const { return level_; }
  bool isEditor() const { return options_.isEditor; }
  bool isDestroyed() const { return destroyed_; }
  const engine::GroupPtr& group() const { return group_; }
  const engine::GroupPtr& bottomLayer() const { return bottom_; }
  const engine::GroupPtr& middleLayer() const { return middle_; }
  const engine::GroupPtr& topLayer() const { return top_; }
  const std::shared_ptr<CameraOverride>& cameraOverride() const { return override_; }
  // The built objects in record order.
  const std::vector<LevelObjectPtr>& objects() const { return built_; }
  // The object built from record position p (1-based), or nullptr when that
  // record built nothing.
  LevelObjectPtr objectAtRecord(int p) const;
  // Mirror factors in use (each 1 or -1).
  Point mirror() const { return {fx_, fy_}; }

  // Use generateLevel::generate.
  LevelBuilder(int level, Options options);

 private:
  friend std::shared_ptr<LevelBuilder> buildLevel(std::optional<int>, LevelBuilderOptions);
  void build();
  void place(LevelObject& object, int recordIndex);
  void linkLanding(LevelObject& object);
  void addSelectionHandler(LevelObject& object);
  void installInputs();
  const ObjectList* records() const;

  int level_;
  Options options_;
  double fx_ = 1, fy_ = 1;
  bool destroyed_ = false;
  engine::GroupPtr group_, bottom_, middle_, top_;
  std::shared_ptr<CameraOverride> override_;
  std::vector<LevelObjectPtr> built_;
  std::map<int, LevelObjectWeak> byRecord_;
  std::set<int> selectable_;  // records whose object has its editor handler
  long keyListener_ = 0;
};

using LevelBuilderPtr = std::shared_ptr<LevelBuilder>;

namespace generateLevel {

// Builds level `level` (gameVars.testingLevel when absent). The third
// argument has no effect (callers that show a level without playing it pass
// true). A level id with no entry in the level index builds an empty level
// and logs it.
LevelBuilderPtr generate(std::optional<int> level = std::nullopt, bool isEditor = false, bool unused = false,
                         bool noReset = false);

// The reset step delays (ms): init after a reset, resetPosition after init.
inline constexpr double kInitDelayMs = 10;
inline constexpr double kPlaceDelayMs = 10;
// The editor picks an object by a touch closer than this.
inline constexpr double kSelectRadius = 100;

}  // namespace generateLevel
