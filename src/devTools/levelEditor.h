// levelEditor: the scene "levelEditor", the on-device editor of one level.
//
// Entered from the level list in editor mode and from test play's way back;
// every entry builds the level anew from its working object list
// (levelData), in editor mode: still, non-colliding sensors over a 20 px
// grid. The developer edits the active object (gameVars.activeObject) or,
// while gameVars.activeWaypoint is above 0, that waypoint's label, by
// dragging anywhere on the screen: its position, rotation, stored linear
// velocity or stored spin, per gameVars.editMode, with the snapping of
// levelEditorModel.h on release.
//
// Around it: the side panel, the corner buttons and the camera
// (editorPanels.h), the picker and the waypoint buttons (newBlock.h), the
// scene's own buttons ("lock"/"free", "z+", "z-", "select"/"><", "CLR",
// "LINK"), and save (levelEditorSave.cpp), which SAVE, TEST and the
// confirmed CLEAR call.
//
// The touch surface is a full-screen rectangle on top of the scene's view,
// under the panels in gui. It never consumes a touch, so a touch on one of
// the scene's buttons or on an object reaches it first and then them.
//
// Leaving: QUIT and the confirmed CLEAR tear down and enter "levelSelect";
// TEST enters "openTestLevel"; gameLogic.endOfLevel tears down after 1500 ms
// and enters "nextLevel". Whatever way the scene goes, its hide removes
// what is left (hooks, per-frame routines, panels, the layer tree), and a
// server reply or timer that arrives afterwards starts nothing.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "devTools/editorPanels.h"
#include "devTools/newBlock.h"
#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "playCore/generateLevel.h"
#include "playCore/levelBackground.h"

namespace levelEditor {

inline constexpr const char* kSceneName = "levelEditor";
inline constexpr const char* kLevelScheme = "blue01";
inline constexpr int kGridLines = 400;
inline constexpr double kGridExtent = 2272;
inline constexpr float kGridOffset = 12;
inline constexpr float kGridStrongAlpha = 0.8f, kGridAlpha = 0.2f;
inline constexpr float kGhostRadius = 2, kGhostAlpha = 0.1f;
inline constexpr float kLineAlpha = 0.5f;
inline constexpr float kViewTargetRadius = 10;
inline constexpr int kLinkBlinkTimes = 12;
inline constexpr double kLinkBlinkMs = 50;
inline constexpr double kEndOfLevelMs = 1500;
inline constexpr double kTestStartMs = 100;
inline constexpr float kButtonFont = 20;

class Editor : public std::enable_shared_from_this<Editor> {
 public:
  engine::GroupPtr view;
  LevelBuilderPtr builder;
  levelBackground::BackdropPtr backdrop;
  engine::GroupPtr grid, linkLayer, previewLayer, waypointLayer;
  std::shared_ptr<engine::display::CircleShape> viewTarget;
  std::shared_ptr<engine::display::RectShape> surface;
  globalOptions::PanelPtr panel;
  blockOptions::CornerPtr corner;
  levelEditorCamera::CameraPtr camera;
  waypoints::ButtonsPtr waypointButtons;
  editorUi::ButtonPtr lockButton, selectButton;
  int linkCursor = 0;
  // Objects whose waypoint speed is written when saved.
  std::set<const LevelObject*> speedGiven;

  bool isOpen() const { return open_; }

  // The scene's own buttons and the corner buttons' operations.
  void toggleLock();
  void zoomIn();
  void zoomOut();
  void toggleSelect();
  void clearLinks();
  void link();
  void deleteObject();
  void newObject();
  // Redraws the waypoints' paths and labels.
  void redrawWaypoints();
  // SAVE (none), TEST (test), the confirmed CLEAR (erase and then).
  void save(bool test, bool erase, std::function<void()> then);
  void quit();

 private:
  friend class EditorScene;
  void build(const engine::GroupPtr& sceneView);
  void touch(engine::TouchEvent& e);
  void everyFrame();
  void drawLinks();
  void drawPreview();
  void endOfLevel();
  void teardown();
  void leave();

  bool open_ = false;
  bool tornDown_ = false;
  engine::enterFrame::Id frameId_ = 0;
  std::vector<LevelObjectWeak> built_;
  // The touch in progress.
  bool ownTouch_ = false;
  long touchId_ = 0;
  Point touchStart_, viewStart_;
  double startRotation_ = 0;
  double lastTouch_ = -1e18;
  std::optional<Point> pendingLinear_;
  std::optional<double> pendingAngular_;
};
using EditorPtr = std::shared_ptr<Editor>;

// The editor on screen, if any (tests).
EditorPtr current();

void define();

}  // namespace levelEditor
