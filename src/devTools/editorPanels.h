// editorPanels: what stands around the level editor's view (levelEditor.h).
//
//   button             the editor's 40 x 40 squares in the panel colour with
//                      a bold label: they sink 2 while pressed, swallow
//                      their touches and act when a touch that began on
//                      them ends (they hold the focus meanwhile).
//   levelEditorCamera  keeps the active object, its active waypoint or, with
//                      the lock off, the free view target in the middle at
//                      the requested zoom (eased afresh on every visit).
//   globalOptions      the side panel in gui: level title, QUIT, CLEAR, the
//                      object arrows, the four edit-mode switches, SAVE and
//                      TEST; its tab slides it in and out.
//   blockOptions       the corner buttons "+" (add) and "X" (flag for
//                      deletion), in gui.
//
// The panels only call what the editor installs on them (save, quit,
// newObject, deleteObject); a command whose operation is missing does
// nothing. They are touch-only: no controller map, no back key.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/ease.h"

namespace editorUi {

inline constexpr float kButton = 40;
inline constexpr float kPressDepth = 2;

struct Button : engine::Group {
  std::shared_ptr<engine::display::RectShape> rect;
  std::shared_ptr<engine::display::Text> label;
  std::function<void()> onRelease;
};
using ButtonPtr = std::shared_ptr<Button>;

// Centred at (x, y); named "button:" + label.
ButtonPtr button(const engine::GroupPtr& parent, const std::string& label, float x, float y, float fontSize,
                 std::function<void()> onRelease);

// A bold text in the game's font.
std::shared_ptr<engine::display::Text> text(const engine::GroupPtr& parent, const std::string& s, float x, float y,
                                            float size);

// Blinks a node: visibility toggled `times` times every `periodMs`.
void blink(const engine::NodePtr& node, int times, double periodMs);

}  // namespace editorUi

namespace levelEditorCamera {

inline constexpr double kPointRate = 0.3, kZoomRate = 0.02, kStageRate = 0.05, kRotationRate = 0.01;

class Camera {
 public:
  ease::EasedValue x{0}, y{0}, zoom{1}, stageX{0}, stageY{0}, rotation{0};
  // One frame of the camera (the per-frame routine calls it).
  void step();
  void destroy();
  bool isDestroyed() const { return id_ == 0; }

 private:
  friend std::shared_ptr<Camera> create();
  engine::enterFrame::Id id_ = 0;
};
using CameraPtr = std::shared_ptr<Camera>;

// Starts its per-frame routine at once.
CameraPtr create();

}  // namespace levelEditorCamera

namespace globalOptions {

inline constexpr float kWidth = 150;
inline constexpr float kTab = 40;
inline constexpr double kSlideMs = 150;
inline constexpr int kBlinkTimes = 8;
inline constexpr double kBlinkMs = 40;
inline constexpr double kLinearSensitivity = 0.7, kPositionSensitivity = 0.3;

// The four edit modes as the switches list them, upwards from the bottom.
inline constexpr const char* kModes[] = {"rotation", "linear", "angular", "position"};
// "ROTATION MODE ON" / "... OFF" and so on.
std::string modeText(const std::string& mode, bool selected);

class Panel : public std::enable_shared_from_this<Panel> {
 public:
  engine::GroupPtr group;  // in gui; x 0 while out, -150 while in
  bool out = true;
  // Installed by the editor: save(test, erase, then), quit().
  std::function<void(bool test, bool erase, std::function<void()> then)> save;
  std::function<void()> quit;

  void hidePanel();
  void showPanel();
  void destroy();

  // The pieces, for the editor's tests.
  std::shared_ptr<engine::display::RectShape> strip, tab;
  std::shared_ptr<engine::display::Text> tabLabel, title;
  std::shared_ptr<engine::display::Text> modeSwitch[4];
  // The commands and arrows as the touches reach them.
  void pressArrow(int direction);  // -1 "<", +1 ">"
  void selectMode(const std::string& mode);
  void clear();  // CLEAR: the erase alert

 private:
  friend std::shared_ptr<Panel> create(std::function<void()>);
  void build();
  void slideTo(bool shown);
  void refreshModes();
  std::function<void()> onActiveChange_;
  long slide_ = 0;
};
using PanelPtr = std::shared_ptr<Panel>;

// onActiveChange runs after the arrows changed the active object.
PanelPtr create(std::function<void()> onActiveChange);

}  // namespace globalOptions

namespace blockOptions {

class Corner {
 public:
  std::function<void()> newObject, deleteObject;  // installed by the editor
  editorUi::ButtonPtr plus, cross;
  void destroy();
};
using CornerPtr = std::shared_ptr<Corner>;

CornerPtr create();

}  // namespace blockOptions
