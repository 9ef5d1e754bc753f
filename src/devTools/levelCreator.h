// levelCreator: "levelCreatorScene", an unfinished second level editor
// meant for touch, and its small units. What works: the eased camera with
// parallax, one-finger panning and two-finger zoom (0.25 to 2), the dot grid
// that follows the view in steps of 40 and hides below scale 0.35, the
// palette sliding open and shut, and the toggles' own on and off pictures.
// Nothing else exists: there are no objects, the palette is empty, close,
// save and play do nothing, nothing reads the toggles' flags. No scene
// leads here; the start option --scene levelCreatorScene opens it. Its
// icons come from the editorSprites sheet, made here with
// SpriteManager::makeImageSheet (the start-up set of sheets leaves it out).
//
// The view target is an invisible circle at (0, 0) in the background layer:
// its position is the point the camera centres, its horizontal scale the
// zoom.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "foundation/ease.h"
#include "foundation/helperFunctions.h"

namespace levelCreatorVars {

inline bool canMoveCamera = false, snapRotate = false, snapPos = false, showGhosts = false, eraseMode = false;
// Sets the five flags.
void init();

}  // namespace levelCreatorVars

namespace levelCreatorFollow {

// What the camera and the grid share: they follow the view target, one step
// a frame, from follow() until destroy().
class Follower {
 public:
  virtual ~Follower() = default;
  // Nothing once the target is gone or the follower destroyed.
  virtual void step() = 0;
  void destroy();

 protected:
  // Takes the target and steps every frame while the follower lives.
  static void follow(const std::shared_ptr<Follower>& self, const engine::NodePtr& target);
  engine::NodeWeak target_;
  engine::enterFrame::Id id_ = 0;
};

}  // namespace levelCreatorFollow

namespace levelCreatorCamera {

inline constexpr double kPointRate = 0.1, kScaleRate = 0.2, kStartScale = 0.5;
inline constexpr double kParallax1 = 0.75, kParallax2 = 0.85, kForeground = 1.2;

class Camera : public levelCreatorFollow::Follower {
 public:
  ease::EasedValue x{0}, y{0}, scale{kStartScale};
  void step() override;

 private:
  friend std::shared_ptr<Camera> create(const engine::NodePtr&);
};
using CameraPtr = std::shared_ptr<Camera>;
CameraPtr create(const engine::NodePtr& target);

}  // namespace levelCreatorCamera

namespace levelCreatorGrid {

inline constexpr double kPitch = 20, kFollowStep = 40, kXOffset = 10, kHideBelow = 0.35;
inline constexpr float kDotRadius = 1, kStrongAlpha = 0.5f, kAlpha = 0.1f;

class Grid : public levelCreatorFollow::Follower {
 public:
  engine::GroupPtr layer;
  void step() override;

 private:
  friend std::shared_ptr<Grid> create(const engine::NodePtr&);
};
using GridPtr = std::shared_ptr<Grid>;
GridPtr create(const engine::NodePtr& target);

}  // namespace levelCreatorGrid

namespace levelCreatorMovement {

inline constexpr double kMinScale = 0.25, kMaxScale = 2;

class Movement {
 public:
  std::shared_ptr<engine::display::RectShape> rect;  // in gui
  void destroy();
  // One touch event, as the rectangle receives it.
  void touch(const engine::TouchEvent& e);
  int fingers() const { return int(touches_.size()); }

 private:
  friend std::shared_ptr<Movement> create(const engine::NodePtr&);
  Point local(float x, float y) const;
  engine::NodeWeak target_;
  std::map<long, Point> touches_, starts_;  // current and start points, content coordinates
  double scaleAtStart_ = 1;
  std::optional<double> startDistance_;
  Point targetAtBegan_, touchAtBegan_;
};
using MovementPtr = std::shared_ptr<Movement>;
MovementPtr create(const engine::NodePtr& target);

}  // namespace levelCreatorMovement

namespace levelCreatorToggles {

struct Options {
  std::string on, off;  // frame names of the editor sheet
  bool var = true;      // takes the toggle's state
  std::function<void()> fnc{};
};

class Toggle : public engine::Group {
 public:
  Options options;
  bool state = true;
  engine::display::SpritePtr sprite;
  void destroy() {}
};
using TogglePtr = std::shared_ptr<Toggle>;

// Anchored at its left middle, at the origin of the group it returns.
TogglePtr create(Options options);

}  // namespace levelCreatorToggles

namespace levelCreatorButtons {

inline constexpr double kSlideMs = 100;
inline constexpr float kSideSlide = 100;

// A set of buttons that slides in (show) and out (hide).
struct Set {
  engine::GroupPtr group;
  std::function<void()> show, hide;
  void destroy() {}
};
using SetPtr = std::shared_ptr<Set>;

}  // namespace levelCreatorButtons

namespace levelCreatorGlobalButtons {
levelCreatorButtons::SetPtr create();
}
namespace levelCreatorSnapButtons {
levelCreatorButtons::SetPtr create();
}
namespace levelCreatorEraseButtons {
levelCreatorButtons::SetPtr create();
}
namespace levelCreatorPlayButton {
levelCreatorButtons::SetPtr create();
}

namespace levelCreatorPallet {

inline constexpr float kShowing = 40;  // closed: only the bottom 40 show

class Pallet : public engine::Group {
 public:
  bool isOpen = false;
  std::shared_ptr<engine::display::RectShape> panel;
  engine::display::SpritePtr icon;
  void show();  // to the closed place
  void hide();  // up off the screen
  void toggle();
  float closedY() const;
  float hiddenY() const;

 private:
  long slide_ = 0;
  void slideTo(float y);
};
using PalletPtr = std::shared_ptr<Pallet>;
PalletPtr create();

}  // namespace levelCreatorPallet

namespace levelCreator {

inline constexpr const char* kSceneName = "levelCreatorScene";

// What the scene made, while it is on screen (tests).
struct Creator {
  engine::NodePtr target;
  levelCreatorCamera::CameraPtr camera;
  levelCreatorGrid::GridPtr grid;
  levelCreatorMovement::MovementPtr movement;
  levelCreatorButtons::SetPtr global, snap, erase, play;
  levelCreatorPallet::PalletPtr pallet;
  std::function<void(bool show)> showButtons;  // prepared; nothing calls it
};
std::shared_ptr<Creator> current();

// The editor sheet's image sheet, made once.
std::shared_ptr<engine::display::ImageSheet> sheet();

void define();

}  // namespace levelCreator
