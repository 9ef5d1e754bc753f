// newBlock: the level editor's object picker, and its waypoint labels and
// controls (waypoints), and the unit waypointMaker (its init does nothing).
//
// The picker is a modal overlay in gui: a nearly clear full-screen layer
// that swallows every touch, the category labels, "<", ">", "X" and "OK".
// While it is open its preview is a real object of the level: the last
// entry of gameVars.levelObjects and the active object. Showing another
// kind first destroys the preview the way the level's teardown does (its
// own destroy, then off the display), so no timer or listener of a kind
// runs on after its preview is gone; "X" removes it the same way. "OK"
// keeps it and runs the routine given to create; "X" does not run it.
// gameVars.newBlockNumber keeps the last kind shown between pickers.
//
// Waypoints: in the editor an object's `waypoints` hold its route without
// its own start point (the builder leaves it out in editor mode). redraw()
// draws every object's path and numbered labels in a layer of its own in
// the background layer; copyBack() writes the labels' positions and
// rotations back into the waypoints after a drag. A waypoint keeps having
// no rotation until its own label is turned, so a drag elsewhere never
// gives a route a rotation the developer did not set.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devTools/editorPanels.h"
#include "engine/core/node.h"
#include "engine/display/text.h"
#include "levelObjects/levelObject.h"

namespace newBlock {

inline constexpr double kDescriptionMs = 500, kDescriptionFadeMs = 500;
inline constexpr float kDescriptionFadeAlpha = 0.01f;
inline constexpr float kBlockerAlpha = 0.01f;
inline constexpr float kButtonAlpha = 0.4f;

class Picker : public std::enable_shared_from_this<Picker> {
 public:
  engine::GroupPtr group;  // in gui; gone once closed
  LevelObjectPtr preview;
  std::shared_ptr<engine::display::Text> description;

  void next();                                // ">"
  void previous();                            // "<"
  void category(const std::string& name);     // a category label
  void ok();
  void cancel();                              // "X"
  bool isOpen() const { return group != nullptr; }

 private:
  friend std::shared_ptr<Picker> create(std::function<void()>);
  void build();
  void showKind();
  void removePreview();
  void close();
  std::function<void()> onOk_;
  long fadeTimer_ = 0, fadeTween_ = 0;
};
using PickerPtr = std::shared_ptr<Picker>;

// Opens the picker at once; it closes itself.
PickerPtr create(std::function<void()> onOk);
// The picker that is open, if any (tests).
PickerPtr current();

}  // namespace newBlock

namespace waypoints {

inline constexpr float kLabelSize = 20, kLabelAlpha = 0.5f, kPathAlpha = 0.5f;
inline constexpr int kMaxSpeed = 4;

// A waypoint's label: `turned` once it carries a rotation of its own
// (drawn with one, or turned by the developer).
struct Label : engine::Group {
  bool turned = false;
  std::shared_ptr<engine::display::Text> text;
};
using LabelPtr = std::shared_ptr<Label>;

// The label of waypoint n (1-based) of an object, or nullptr.
LabelPtr labelOf(const LevelObject& object, int n);

// Paths and labels of every object of gameVars.levelObjects, afresh, into
// `layer` (emptied first).
void redraw(const engine::GroupPtr& layer);
// Every object's waypoints from its labels.
void copyBack();

// The four buttons at the right edge: "1" (speed), "-W", "W", "+W".
class Buttons {
 public:
  editorUi::ButtonPtr speed, remove, step, add;
  std::function<void()> redraw;                       // installed by the editor
  std::function<void(LevelObject&)> onSpeedChange;    // the object now has a speed of its own
  // The speed label shows the active object's speed (1 when it has none).
  void refreshSpeed();
  void pressSpeed();
  void pressRemove();
  void pressStep();
  void pressAdd();
  void destroy();
};
using ButtonsPtr = std::shared_ptr<Buttons>;

ButtonsPtr create(const engine::GroupPtr& parent);

}  // namespace waypoints

namespace waypointMaker {

void init();

}  // namespace waypointMaker
