// screenshots: the level screenshot tool. It shows levels one after another
// in the layer tree, each framed on its hero's start point at a fixed small
// scale, with the level's id in the top left corner.
//
//   batch mode  (scene "levelScreenShots", the developer menu's LEVEL
//               SCREENSHOTS): ids 2 to 1000 while the level index holds
//               them (levelData::highestId), each saved as "<id>.jpg" in the documents directory
//               (globalGroup as it shows on screen: backdrop, parallax,
//               level and label). Level 1 is never shown.
//   list mode   (the run editor's PREVIEW): the ids of a list, the first at
//               once and one more per tap; the tap that reaches the list's
//               end closes the tool. Nothing is saved. An empty list closes
//               at once without building anything.
//
// Building: the layer tree, a physics world without gravity,
// gameVars.screenShots on (left on: the gameplay scene clears it), the
// level backdrop in mainBackground, the background manager in parallax1,
// globalGroup into the tool, the label ("1", bold 30, white, top left at
// (20, 20)) inside globalGroup so every picture has it, the first level, the
// batch step or the touch catcher, the hooks gameLogic.loadNextreplayLevel
// and loadNextMenuLevel (both show the next level), and a collision
// dispatcher. Levels are built in play mode (gameVars.gamemode "play"; the
// mode the tool found is given back when it closes). Physics runs, so
// things that move by themselves keep moving; there is no camera object and
// no controller, so nothing follows and nobody aims.
//
// Framing: the `background` layer moves to minus the first hero's position
// and `camera` scales to 0.3; a level without a hero keeps the framing of
// the level before.
//
// Batch order: each level's id is taken when it loads, and its picture is
// saved 10 ms later under that id, and only while that level is still the
// one built; the next level loads 10 ms after the save. So load, save and
// the next load never share a frame in the wrong order, whatever the frame
// rate (a free-running 20 ms step beside a 10 ms save could fall into the
// same frame as the save and picture the next level, or name it wrongly).
// Without GL (headless) nothing can be pictured: each save logs and the
// steps go on.
//
// destroy (safe to call again): the step, the catcher, the background
// manager, the level, the dispatcher, the backdrop, the layer tree, the
// physics world, the two hooks and a pending nextreplayLevelTimer; then the
// tool leaves its parent.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "playCore/levelBackground.h"
#include "playCore/levelStage.h"

namespace screenshots {

inline constexpr const char* kSceneName = "levelScreenShots";
inline constexpr int kFirstId = 2, kLastId = 1000;
inline constexpr double kStepMs = 20, kSaveDelayMs = 10;
inline constexpr float kCameraScale = 0.3f;
inline constexpr float kLabelSize = 30, kLabelX = 20, kLabelY = 20;

// "7" -> "7.jpg".
std::string imageName(int id);

// Called right before each picture is written, with its id and path (tests
// record what is built at that moment).
inline std::function<void(int id, const std::string& path)> beforeSave;

// The layer tree, level, tiles, dispatcher, addToGUI, getGroup and
// isDestroyed are the LevelStage's (playCore/levelStage.h).
class ScreenshotTool : public levelStage::LevelStage {
 public:
  // Shows the next level (batch: the current id; list: the next entry).
  void loadNewLevel() override;
  void destroy();

  bool listMode() const { return listMode_; }
  // The id of the level on screen (0 before the first).
  int shownId() const { return shownId_; }
  // Levels built so far, and taps counted (list mode).
  int loaded() const { return loaded_; }
  int taps() const { return taps_; }

  levelBackground::BackdropPtr backdrop;
  std::shared_ptr<engine::display::Text> label;
  engine::display::RectShapePtr catcher;

 private:
  friend std::shared_ptr<ScreenshotTool> create(bool, std::vector<int>);
  void build();
  void scheduleSave();
  void batchStep();
  void tapped();

  bool listMode_ = false;
  std::vector<int> list_;
  int currentId_ = kFirstId;
  int shownId_ = 0;
  int loaded_ = 0;
  int taps_ = 0;
  std::string previousMode_;
  engine::timers::TimerId stepTimer_ = 0, saveTimer_ = 0;
};
using ScreenshotPtr = std::shared_ptr<ScreenshotTool>;

// Batch mode unless listMode; in list mode levelList holds the ids to show,
// in order. The tool is not in any group yet (the list mode of an empty
// list comes back already closed).
ScreenshotPtr create(bool listMode = false, std::vector<int> levelList = {});

// The tool on screen, while there is one (tests).
ScreenshotPtr current();

// Defines "levelScreenShots" and gives the run editor's PREVIEW its target.
void define();

}  // namespace screenshots
