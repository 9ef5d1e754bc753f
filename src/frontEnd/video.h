// video: the two clip scenes. "video" plays the next intermission clip
// before a run the stage screen started and then enters "gameplay";
// "instructionVideos" loops a how-to-play clip (parameters tapInstructions,
// aimInstructions) until the player holds the screen.
//
// Who enters them: the stage screen's run start, after initRun(list, true,
// true) has prepared the run and left the menu music playing. Leaving
// starts the run's music with a fresh load and enters "gameplay".
//
// Layout: a black layer that swallows touches; the skip label at the top
// left ("SKIP" or "CONTINUE", nearly invisible at alpha 0.01) with its
// 100 by 2 track and fill; the clip, the full width and as high as the
// screen less three label heights, standing on the bottom edge; on top an
// invisible layer that takes the touches and is the controller map's one
// entry, so button A holds and releases like a finger.
//
// Hold to skip counts frames, not time: each frame of holding adds 4.5 to
// the progress, so it is full on the 23rd; a release before that puts it
// back to 0 and fades the label away over a second. 30 ms after it is full
// the scene leaves, unless the clip has ended on its own meanwhile (then
// that end has left already): a scene leaves once. "video" also leaves at
// the clip's end; "instructionVideos" plays its clip again from the start
// 100 ms after each end. A clip that cannot be read ends at once (the
// engine logs it), so neither scene waits for a clip that never comes.
//
// Teardown on hide: the frame listener, the controller navigation and the
// clip go, and gameVars.gameoverReplayMode is cleared.
#pragma once
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/platform/video.h"
#include "foundation/menuButtons.h"
#include "playCore/gamepad.h"

namespace video {

inline constexpr const char* kSceneName = "video";
inline constexpr const char* kInstructionScene = "instructionVideos";

inline constexpr double kHoldStep = 4.5, kHoldFull = 100;
inline constexpr double kSkipDelayMs = 30, kLoopDelayMs = 100, kFadeMs = 1000;
inline constexpr float kLabelAlpha = 0.01f, kTrackAlpha = 0.2f, kFillStart = 0.01f;
inline constexpr float kBarWidth = 100, kBarHeight = 2, kLabelInset = 10, kLabelSize = 20;
inline constexpr float kAndroidScale = 1.2f;

// "videos/vid0" + n + ".mp4" (n 1 to 5).
std::string clipPath(int number);
// "videos/instructions01.mp4" (tap) or "videos/instructions02.mp4" (aim).
std::string instructionPath(bool tapInstructions);
// The clip's box on a screen of the given content height: the screen less
// three heights of the label text.
float clipHeight(float screenHeight);
// The pixel size the clips are made at: twice the content size of a view
// shaped like the clip's box on the base screen (320 by 480), so a phone
// shows them unstretched. 960 high; the width even.
struct PixelSize {
  int width = 0, height = 0;
};
PixelSize clipPixelSize();

// The touch layer: a finger's touches and the controller's A arrive here.
class TouchLayer : public engine::display::RectShape, public NavigationTarget {
 public:
  using RectShape::RectShape;
  void navigationSelect() override {}
  void navigationDeselect() override {}
};

class ClipScreen : public engine::Group {
 public:
  bool instructions = false;
  bool tapInstructions = false;
  int clipNumber = 0;  // "video" only
  std::string path;

  engine::display::RectShapePtr blocker;
  engine::GroupPtr label;
  engine::display::TextPtr labelText;
  engine::display::RectShapePtr track, fill;
  engine::platform::VideoPtr clip;
  std::shared_ptr<TouchLayer> touchLayer;
  gamepad::GamepadPtr pad;

  double progress = 0;
  bool holding = false;
  bool full = false;      // the progress reached 100 (the skip is on its way)
  bool hasLeft = false;   // gameplay was entered
  int timesLeft = 0;      // how often leave() went on to gameplay (tests: 1)
  int timesLooped = 0;    // instruction clip restarts

  void startHold();
  void endHold();
  void onFrame();
  void onClipEnded();
  void leave();
  // Removes the frame listener, the controller map and the clip; again is safe.
  void takeDown();

 private:
  friend std::shared_ptr<ClipScreen> build(const engine::GroupPtr& view, bool instructions, bool tap);
  long frameHook_ = 0;
  long fadeTween_ = 0;
  bool takenDown_ = false;
};
using ClipScreenPtr = std::shared_ptr<ClipScreen>;

// Builds the screen into view (the scenes do this in create).
ClipScreenPtr build(const engine::GroupPtr& view, bool instructions, bool tapInstructions);

// Defines "video" and "instructionVideos".
void define();
// The screen of the clip scene shown now, or nullptr.
ClipScreenPtr current();

}  // namespace video

// The scene's own name, for its callers.
namespace instructionVideos {
inline constexpr const char* kSceneName = video::kInstructionScene;
}
