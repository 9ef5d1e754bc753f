// The level editor in the program as a developer build: entering it, the
// touch law through real touches, its buttons and links, the side panel and
// the corner buttons, the picker and the waypoints, and saving against the
// reference level server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "devProgram.h"
#include "devTools/levelEditor.h"
#include "devTools/levelEditorModel.h"
#include "devTools/newBlock.h"
#include "devTools/dataTools.h"
#include "devTools/uploads.h"
#include "engine/core/stage.h"
#include "engine/net/http.h"
#include "engine/platform/activity.h"
#include "playCore/dataLoading.h"
#include "engine/app/enter_frame.h"
#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/platform/alert.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/groups.h"
#include "playServices/gameLogic.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"

namespace {

using devtoolstest::DevProgramTest;
using devtoolstest::find;
using engine::TouchPhase;
namespace scenes = engine::scenes;

// Searches depth first for a text node with exactly this text. A null root fails both casts and
// gives false, so a node that find() did not find counts as not showing the text.
bool showsText(const engine::NodePtr& root, const std::string& text) {
  if (auto t = std::dynamic_pointer_cast<engine::display::Text>(root); t && t->text() == text) return true;
  if (auto g = std::dynamic_pointer_cast<engine::Group>(root))
    for (const auto& c : g->children())
      if (showsText(c, text)) return true;
  return false;
}

// Sets only kind, place and rotation. Links and waypoints stay unset until a test adds them to the
// record.
ObjectRecord rec(const std::string& kind, double x, double y, double rotation = 0) {
  ObjectRecord r;
  r.kind = kind;
  r.pos = {x, y};
  r.rotation = rotation;
  return r;
}

// Counts from 1, like activeObject and the links. at() throws for a number outside the list. After
// the editor is rebuilt the list holds new objects, so a reference taken earlier no longer speaks
// for the level.
LevelObject& object(int n) { return *gameVars.levelObjects.at(size_t(n - 1)); }

// Drives the level editor inside the running program. open() starts the program and hands over to
// edit(), which plants the records and enters the scene; the tests then act through touches and
// button presses and read the results from gameVars, the built objects and the editor's nodes.
class LevelEditor : public DevProgramTest {
 protected:
  // The alert responder is global and may hold references to a test's local variables, so it is
  // dropped before anything else is taken down.
  void TearDown() override {
    engine::platform::setAlertResponder({});
    DevProgramTest::TearDown();
  }
  // The editor on level `level` holding `records`, on the levels of the
  // server when fromServer_ is set (a save is sent only then).
  void open(ObjectList records, int level = 1) {
    startOnMenu(fromServer_);
    server.clearRequests();  // the start-up's reads
    edit(std::move(records), level);
  }
  // Can be called again while the program runs, which the tests with several writers use. An
  // ASSERT that fails in here leaves only this helper, not the calling test.
  void edit(ObjectList records, int level = 1) {
    gameVars.gamemode = "editor";
    gameVars.levelNumber = level;
    ASSERT_NE(levelData::entry(level), nullptr);
    // The working list has to be replaced before the scene is entered, because entering it builds
    // the objects from that list.
    levelData::entry(level)->data = std::move(records);
    runFlow::enterScene("levelEditor");
    step(3);
    ASSERT_TRUE(in("levelEditor"));
    editor = levelEditor::current();
    ASSERT_NE(editor, nullptr);
  }
  // Runs one frame after the event, so the state while the finger is still down can be checked
  // between calls.
  void touch(TouchPhase phase, Point at) {
    engine::input::injectTouch(phase, float(at.x), float(at.y));
    step(1);
  }
  // A drag from a free spot of the screen by `by`, released when asked.
  void drag(Point by, bool release = true) {
    step(16);  // no double tap with the touch before
    // The way is covered in two moves, half and then whole. With release false the finger stays
    // down, and the test has to send the ended touch itself.
    const Point from = spot();
    touch(TouchPhase::began, from);
    touch(TouchPhase::moved, {from.x + by.x / 2, from.y + by.y / 2});
    touch(TouchPhase::moved, {from.x + by.x, from.y + by.y});
    if (release) touch(TouchPhase::ended, {from.x + by.x, from.y + by.y});
  }
  // Right of the side panel, left of the waypoint buttons, clear of the rows.
  static Point spot() { return {globals::C.x + 20, globals::C.y + 40}; }
  // Looks the node up at the time of the press and taps its own origin, so buttons that have slid
  // to another place are still hit.
  void press(const engine::NodePtr& root, const std::string& name) {
    auto n = find(root, name);
    ASSERT_NE(n, nullptr) << name;
    auto p = n->localToContent(0, 0);
    tap(p.x, p.y);
  }
  // The label here is the button's fixed name. The text it shows can change, as "select" does to
  // "><", while the name for pressing stays.
  void pressButton(const std::string& label) { press(editor->view, "button:" + label); }
  void pressPanel(const std::string& name) { press(editor->panel->group, name); }
  // On a narrow screen the side panel covers "lock" and "CLR": slide it in.
  void clearOfPanel() {
    editor->panel->hidePanel();
    // Twelve frames let the slide end, so that the buttons under the panel are free before the
    // next tap.
    step(12);
  }
  // The editor's fields as a fresh start leaves them.
  static void zoomAndSensitivity(double zoom, double sensitivity) {
    // Together the two set how far a drag counts: sensitivity / (0.1 + zoom). With 0.5 and 0.3
    // that is 0.3 / 0.6, so a finger movement of 62 moves an object by 31.
    gameVars.levelEditorZoom = zoom;
    gameVars.editorSensitivity = sensitivity;
  }

  // Set by edit(). A test that enters the scene again in another way gets a new editor and has to
  // fetch it itself.
  levelEditor::EditorPtr editor;
  // Read by open(), so it must be set before that call.
  bool fromServer_ = false;
};

TEST_F(LevelEditor, EnteringBuildsTheGridTheLevelAndTheAidsAndKeepsTheEditorFields) {
  open({rec("longPlatform", 0, 0), rec("longPlatform", 0, 150)});
  // Leave and come back with fields set meanwhile.
  runFlow::enterScene("devMenu");
  step(3);
  // Set while the editor is closed. On return the ghosts, the zoom and the edit mode must survive,
  // while the active waypoint goes back to 0 and the active object to 1.
  gameVars.levelEditorGhosts = {{40, 60}, {80, 100}};
  gameVars.levelEditorZoom = 0.8;
  gameVars.activeWaypoint = 3;
  gameVars.activeObject = 2;
  gameVars.editMode = "rotation";
  gameVars.gamemode = "editor";
  runFlow::enterScene("levelEditor");
  step(3);
  editor = levelEditor::current();
  ASSERT_NE(editor, nullptr);

  EXPECT_EQ(gameVars.gamemode, "editor");
  EXPECT_EQ(gameVars.gotGameboy, 0);
  EXPECT_EQ(gameVars.activeWaypoint, 0);
  EXPECT_EQ(gameVars.activeObject, 1);
  EXPECT_EQ(colorSchemes::getScheme(), "blue01");
  EXPECT_EQ(gameVars.levelEditorZoom, 0.8) << "the editor fields carry over";
  EXPECT_EQ(gameVars.editMode, "rotation");
  EXPECT_EQ(gameVars.levelObjects.size(), 2u);
  EXPECT_TRUE(object(1).isSensor());

  ASSERT_NE(editor->grid, nullptr);
  EXPECT_EQ(editor->grid->x(), 12);
  EXPECT_EQ(editor->grid->y(), 12);
  ASSERT_EQ(editor->grid->numChildren(), 800);
  // Lines go in pairs (horizontal, vertical) for k = 1..400: every fourth k is strong.
  auto first = editor->grid->child(1), fourth = editor->grid->child(7);
  // With two lines for each k, child(1) belongs to the k = 1 pair and child(7) to the k = 4 pair,
  // the first strong one.
  EXPECT_FLOAT_EQ(first->alpha(), 0.2f);
  EXPECT_FLOAT_EQ(fourth->alpha(), 0.8f);

  // The ghosts have no name of their own, so they are recognised among the background's children
  // by their radius and alpha. The two places set above should give two dots.
  int ghosts = 0;
  for (const auto& c : groups::get().background->children())
    if (auto circle = std::dynamic_pointer_cast<engine::display::CircleShape>(c);
        circle && circle->radius() == 2 && circle->alpha() == 0.1f)
      ++ghosts;
  EXPECT_EQ(ghosts, 2);
  EXPECT_TRUE(showsText(groups::get().gui, "Edit level 1"));
  EXPECT_TRUE(showsText(editor->panel->group, "EDIT LEVEL 1"));
  EXPECT_EQ(gameVars.levelEditorView.lock(), editor->viewTarget);

  // Link lines are redrawn every frame from the links.
  object(1).linkedTo = std::vector<int>{2};
  step(1);
  EXPECT_EQ(editor->linkLayer->numChildren(), 1);
  object(1).linkedTo.reset();
  step(1);
  EXPECT_EQ(editor->linkLayer->numChildren(), 0);

  // The surface lets touches through: select mode picks an object under it.
  clearOfPanel();
  pressButton("select");
  EXPECT_TRUE(gameVars.levelEditorSelectObject);
  EXPECT_TRUE(showsText(find(editor->view, "button:select"), "><"));
  auto at = object(2).localToContent(0, 0);
  // Twenty to the right of the object's origin is still on the platform, so the pick is not tied
  // to its exact centre.
  tap(at.x + 20, at.y);
  EXPECT_EQ(gameVars.activeObject, 2);
  EXPECT_FALSE(gameVars.levelEditorSelectObject) << "a pick ends select mode";
  EXPECT_TRUE(showsText(find(editor->view, "button:select"), "select"));
}

TEST_F(LevelEditor, DragsFollowTheTouchLawAndSnapOnRelease) {
  open({rec("longPlatform", 0, 0), rec("shortPlatform", 300, 300)});
  zoomAndSensitivity(0.5, 0.3);  // drags count half

  gameVars.editMode = "position";
  // 62 and -58 count half, giving 31 and -29. Until the release the object and the place for new
  // objects follow unsnapped; the release then snaps to 40 and -20.
  drag({62, -58}, false);
  EXPECT_FLOAT_EQ(object(1).x(), 31);
  EXPECT_FLOAT_EQ(object(1).y(), -29);
  EXPECT_EQ(gameVars.newBlockPos, (Point{31, -29}));
  // Ends at the point of the last move, so the release adds no movement and the change seen is the
  // snapping alone.
  touch(TouchPhase::ended, {spot().x + 62, spot().y - 58});
  EXPECT_FLOAT_EQ(object(1).x(), 40);
  EXPECT_FLOAT_EQ(object(1).y(), -20);

  gameVars.editMode = "rotation";
  // 100 across turns the object by 50 degrees while dragging, and the release brings that to 45.
  drag({100, 0}, false);
  EXPECT_FLOAT_EQ(object(1).rotation(), 50);
  touch(TouchPhase::ended, {spot().x + 100, spot().y});
  EXPECT_FLOAT_EQ(object(1).rotation(), 45);
  EXPECT_EQ(gameVars.newBlockRot, 45);

  gameVars.editMode = "angular";
  // The finger goes twice the wanted spin because drags count half. The pairs sit on and beside
  // the halves of a step of 20: -10 gives 0, 10 gives 20, 31 gives 40.
  for (auto [spin, stored] : {std::pair{-10.0, 0.0}, {31.0, 40.0}, {10.0, 20.0}, {-30.0, -20.0}}) {
    object(1).angular = 0;
    drag({spin * 2, 0}, false);
    EXPECT_EQ(object(1).angular, 0) << "pending until the release";
    EXPECT_EQ(editor->previewLayer->numChildren(), 1);
    // Released back at the starting point, yet the value stored is that of the last move: where
    // the finger lifts does not count here.
    touch(TouchPhase::ended, spot());
    EXPECT_EQ(object(1).angular, stored) << spin;
  }

  gameVars.editMode = "linear";
  object(1).linear = {0, 0};
  // The drag counts as (30, 5), about 30.4 long at 9.5 degrees, and is stored as length 25 at
  // 11.25 degrees.
  drag({60, 10});
  EXPECT_NEAR(std::hypot(object(1).linear.x, object(1).linear.y), 25, 1e-9);
  EXPECT_NEAR(std::atan2(object(1).linear.y, object(1).linear.x) * 180 / M_PI, 11.25, 1e-9);

  // With a waypoint active, velocity and spin stay as they are.
  object(1).waypoints = std::vector<Waypoint>{{100, 100, std::nullopt}};
  // The waypoint was written straight into the object, so its picture has to be brought in line by
  // hand before it is made active.
  editor->redrawWaypoints();
  gameVars.activeWaypoint = 1;
  const Point before = object(1).linear;
  drag({200, 200});
  EXPECT_EQ(object(1).linear, before);
  gameVars.activeWaypoint = 0;

  // "z+" then "z-": 15/16 of the zoom.
  const double zoom = gameVars.levelEditorZoom;
  // The two buttons do not undo each other: one press of each leaves the zoom a sixteenth smaller.
  pressButton("z+");
  pressButton("z-");
  EXPECT_DOUBLE_EQ(gameVars.levelEditorZoom, zoom * 15 / 16);

  // Lock off: position drags pan the view by the raw finger movement, at any zoom.
  gameVars.editMode = "position";
  clearOfPanel();
  pressButton("lock");
  EXPECT_FALSE(gameVars.levelEditorLockOnObject);
  EXPECT_TRUE(showsText(find(editor->view, "button:lock"), "free"));
  for (double z : {0.5, 2.0}) {
    gameVars.levelEditorZoom = z;
    // Off the grid on purpose: the object must not move by the drag, yet the release still snaps
    // it, 31 to 40 and 9 to 0.
    object(1).setPosition(31, 9);
    const float vx = editor->viewTarget->x();
    drag({50, 0});
    // The view moves against the finger by the full 50, with no share taken for zoom or
    // sensitivity. Both zooms must give the same result.
    EXPECT_FLOAT_EQ(editor->viewTarget->x(), vx - 50) << "zoom " << z;
    EXPECT_FLOAT_EQ(object(1).x(), 40) << "still snapped";
    EXPECT_FLOAT_EQ(object(1).y(), 0);
  }
}

TEST_F(LevelEditor, TheHeroCannotGrabWhileItIsDragged) {
  // A platform stands 60 below the hero, so there is something near that a grab could take hold of
  // during the drag.
  open({rec("player1", 0, 0), rec("longPlatform", 0, 60)});
  ASSERT_TRUE(object(1).isPlayer);
  zoomAndSensitivity(0.5, 0.3);
  drag({40, 0}, false);
  // Grabbing is switched off while the finger is down and must come back with the release, or the
  // hero could not grab afterwards.
  EXPECT_FALSE(object(1).canGrab);
  EXPECT_FLOAT_EQ(object(1).x(), 20);
  touch(TouchPhase::ended, {spot().x + 40, spot().y});
  EXPECT_TRUE(object(1).canGrab);
  EXPECT_FALSE(object(1).grabbedObject.lock()) << "no grab joint";
}

TEST_F(LevelEditor, ADoubleTapStepsTheRotationAndZeroesVelocityAndSpin) {
  open({rec("longPlatform", 0, 0, 350)});
  // Position mode: the second tap turns 350 into 360, which stays.
  gameVars.editMode = "position";
  // The two taps come close enough together to count as one double tap. The release in position
  // mode leaves the rotation alone, so 360 is not turned into 0.
  tap(float(spot().x), float(spot().y));
  tap(float(spot().x), float(spot().y));
  EXPECT_FLOAT_EQ(object(1).rotation(), 360);
  EXPECT_EQ(gameVars.newBlockRot, 360);

  // Rotation mode: a tap on a scene button counts as the first tap; the
  // release of the second turns 360 into 0.
  object(1).setRotation(350);
  gameVars.editMode = "rotation";
  // Thirty frames separate this from the taps before, so the button press below is the first tap
  // of a new pair.
  step(30);
  pressButton("z+");
  touch(TouchPhase::began, spot());
  // The step happens as soon as the second touch begins; the release then snaps the rotation as in
  // a drag, and snapping takes 360 to 0.
  EXPECT_FLOAT_EQ(object(1).rotation(), 360);
  touch(TouchPhase::ended, spot());
  EXPECT_FLOAT_EQ(object(1).rotation(), 0);

  step(30);
  gameVars.editMode = "linear";
  // Already a length and direction that quantising keeps, so the single tap below must leave the
  // velocity exactly as it is.
  object(1).linear = {50, 0};
  tap(float(spot().x), float(spot().y));
  EXPECT_EQ(object(1).linear, (Point{50, 0})) << "one tap is no double tap";
  tap(float(spot().x), float(spot().y));
  EXPECT_EQ(object(1).linear, (Point{0, 0}));
  step(30);
  gameVars.editMode = "angular";
  object(1).angular = 40;
  tap(float(spot().x), float(spot().y));
  tap(float(spot().x), float(spot().y));
  EXPECT_EQ(object(1).angular, 0);
}

TEST_F(LevelEditor, LinkReplacesTheActiveObjectsLinksAndRemovesThemOnItself) {
  // The two "cameraWeight" records are the linkers, numbers 2 and 4; the platforms between them
  // have to be stepped over.
  open({rec("longPlatform", 0, 0), rec("cameraWeight", 100, 0), rec("longPlatform", 200, 0),
        rec("cameraWeight", 300, 0)});
  ASSERT_TRUE(object(2).isLinker);
  clearOfPanel();
  std::vector<std::optional<std::vector<int>>> links;
  for (int press = 0; press < 3; ++press) {
    pressButton("LINK");
    links.push_back(object(1).linkedTo);
  }
  using L = std::vector<int>;
  // Each press replaces the link found before instead of adding to it, and the third wraps round
  // from 4 to 2.
  EXPECT_EQ(links, (std::vector<std::optional<L>>{L{2}, L{4}, L{2}}));
  // From the active linker itself: the next press lands on 4, the one after on 2 = itself.
  gameVars.activeObject = 2;
  object(2).linkedTo = L{1};
  pressButton("LINK");
  // The old link to 1 is gone. The link cursor did not start over when the active object changed:
  // it stood on 2, so this press finds 4.
  EXPECT_EQ(object(2).linkedTo, L{4});
  pressButton("LINK");
  // Landing on the active object itself removes the list, which makes LINK a way to unlink too.
  EXPECT_FALSE(object(2).linkedTo.has_value());
  // A flagged object can still be linked to.
  press(editor->corner->cross, "button:X");
  EXPECT_TRUE(object(2).markForDelete);
  gameVars.activeObject = 3;
  // The cursor stands on 2, so the first press finds 4 and the second comes back to 2, which is
  // flagged by now.
  pressButton("LINK");
  pressButton("LINK");
  EXPECT_EQ(object(3).linkedTo, L{2});
  pressButton("CLR");
  // The active object is 3, but CLR takes the links of the other objects as well.
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(object(n).linkedTo.has_value()) << n;
}

// A record of an unknown kind builds nothing, so from there on record and
// list positions differ: a tap picks the object tapped, by its list place.
TEST_F(LevelEditor, TapSelectAfterARecordThatBuiltNothingPicksTheTappedObject) {
  // Four records build three objects: list place 2 holds record 3 and list place 3 holds record 4.
  // A pick that answered with the record's number would be one too high.
  open({rec("longPlatform", 0, 0), rec("noSuchKind", 100, 0), rec("shortPlatform", 250, 0),
        rec("longPlatform", 500, 0)});
  ASSERT_EQ(gameVars.levelObjects.size(), 3u);
  clearOfPanel();
  for (int listed : {2, 3}) {
    SCOPED_TRACE(listed);
    step(16);  // no double tap with the tap before
    pressButton("select");
    ASSERT_TRUE(gameVars.levelEditorSelectObject);
    auto at = object(listed).localToContent(0, 0);
    tap(at.x + 10, at.y);
    EXPECT_EQ(gameVars.activeObject, listed);
    // Checks the object behind the number too, so the number and the editor's own lookup agree.
    EXPECT_EQ(levelEditor::activeObject().get(), &object(listed));
  }
}

TEST_F(LevelEditor, TheCornerButtonsFlagForDeletionAndOpenThePicker) {
  open({rec("longPlatform", 0, 0), rec("shortPlatform", 100, 0)});
  // Set without a waypoint on the object, only to show that flagging it puts the active waypoint
  // back to 0.
  gameVars.activeWaypoint = 1;
  press(editor->corner->cross, "button:X");
  EXPECT_TRUE(object(1).markForDelete);
  EXPECT_FALSE(object(1).isVisible());
  EXPECT_EQ(gameVars.activeWaypoint, 0);
  // The same button takes the flag off again. Until a save the object is only hidden, so nothing
  // is lost by a press too many.
  press(editor->corner->cross, "button:X");
  EXPECT_FALSE(object(1).markForDelete);
  EXPECT_TRUE(object(1).isVisible());

  press(editor->corner->plus, "button:+");
  // Time for the panel to slide out of the picker's way; -150 is its resting place when hidden.
  step(12);
  EXPECT_FALSE(editor->panel->out);
  EXPECT_FLOAT_EQ(editor->panel->group->x(), -150);
  auto picker = newBlock::current();
  ASSERT_NE(picker, nullptr);
  // The picker has already put its preview into the level as a third object. OK therefore adds
  // nothing: it keeps that object and makes it the active one.
  EXPECT_EQ(gameVars.levelObjects.size(), 3u);
  press(picker->group, "button:OK");
  step(12);
  EXPECT_EQ(newBlock::current(), nullptr);
  EXPECT_TRUE(editor->panel->out) << "OK slides the panel out again";
  EXPECT_EQ(gameVars.levelObjects.size(), 3u);
  EXPECT_EQ(gameVars.activeObject, 3);
}

TEST_F(LevelEditor, ThePanelsArrowsModesStripAndCamera) {
  open({rec("longPlatform", 0, 0), rec("shortPlatform", 100, 40), rec("longPlatform", 200, 80)});
  EXPECT_EQ(gameVars.editorSensitivity, 0.3) << "opening in position mode";

  // The arrows wrap round and set the new-object place.
  press(editor->panel->group, "arrow:<");
  EXPECT_EQ(gameVars.activeObject, 3);
  EXPECT_EQ(gameVars.newBlockPos, (Point{200, 80}));
  press(editor->panel->group, "arrow:>");
  EXPECT_EQ(gameVars.activeObject, 1);

  // The mode switches.
  pressPanel("mode:linear");
  // The sensitivity changes with the mode: 0.7 for linear and rotation, 0.3 for position.
  EXPECT_EQ(gameVars.editMode, "linear");
  EXPECT_EQ(gameVars.editorSensitivity, 0.7);
  EXPECT_EQ(editor->panel->modeSwitch[1]->text(), "L VELOCITY MODE ON");
  EXPECT_FLOAT_EQ(editor->panel->modeSwitch[3]->alpha(), 0.5f);
  pressPanel("mode:rotation");
  EXPECT_EQ(gameVars.editorSensitivity, 0.7);
  EXPECT_EQ(editor->panel->modeSwitch[0]->text(), "ROTATION MODE ON");
  EXPECT_EQ(editor->panel->modeSwitch[1]->text(), "L VELOCITY MODE OFF");
  pressPanel("mode:position");
  EXPECT_EQ(gameVars.editorSensitivity, 0.3);

  // A drag on the strip never reaches the surface.
  const Point strip{globals::TL.x + 75, globals::C.y + 60};
  // The touch begins on the panel and moves right. Position mode is on, so object 1 would follow
  // if the surface behind the panel took the touch.
  touch(TouchPhase::began, strip);
  touch(TouchPhase::moved, {strip.x + 60, strip.y + 60});
  touch(TouchPhase::ended, {strip.x + 60, strip.y + 60});
  EXPECT_FLOAT_EQ(object(1).x(), 0);
  EXPECT_FLOAT_EQ(object(1).y(), 0);

  // hidePanel and showPanel are idempotent; the tab flips.
  editor->panel->hidePanel();
  // A second call while hidden must not push the panel further, so it still rests at -150.
  // showPanel() below is checked in the same way at 0.
  editor->panel->hidePanel();
  step(12);
  EXPECT_FALSE(editor->panel->out);
  EXPECT_FLOAT_EQ(editor->panel->group->x(), -150);
  EXPECT_EQ(editor->panel->tabLabel->text(), ">");
  auto tab = editor->panel->tab->localToContent(0, 0);
  tap(tab.x, tab.y);
  step(12);
  EXPECT_TRUE(editor->panel->out);
  EXPECT_FLOAT_EQ(editor->panel->group->x(), 0);
  editor->panel->showPanel();
  step(12);
  EXPECT_FLOAT_EQ(editor->panel->group->x(), 0);

  // The camera follows the active waypoint, but not with the lock off.
  object(1).waypoints = std::vector<Waypoint>{{400, 400, std::nullopt}};
  gameVars.activeWaypoint = 1;
  step(2);
  // Compares the value the camera is heading for, taken from the waypoint and not from the object
  // at 0.
  EXPECT_EQ(editor->camera->x.actual, 400);
  gameVars.levelEditorLockOnObject = false;
  // With the lock off the view target decides, even though the waypoint is still active.
  editor->viewTarget->setPosition(-60, 30);
  step(2);
  EXPECT_EQ(editor->camera->x.actual, -60);
  EXPECT_EQ(editor->camera->y.actual, 30);

  // CLEAR asks; Cancel does nothing.
  std::vector<engine::platform::AlertRequest> asked;
  // The answer is the number of the button counted from 1: here 1 is Cancel, and 2 would be OK.
  engine::platform::setAlertResponder([&](const engine::platform::AlertRequest& r) {
    asked.push_back(r);
    return 1;
  });
  pressPanel("CLEAR");
  step(3);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Erase level?");
  EXPECT_EQ(asked[0].message, "Are you sure you want to erase the level?.");
  EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"Cancel", "OK"}));
  step(10);
  EXPECT_TRUE(in("levelEditor"));
  EXPECT_TRUE(server.requests().empty());
  // After Cancel the working list still has its three records, and the editor stays open.
  EXPECT_EQ(levelData::entry(1)->data->size(), 3u);
}

TEST_F(LevelEditor, ThePickerBrowsesByCategoryAndXLeavesNothingBehind) {
  open({rec("longPlatform", 0, 0), rec("shortPlatform", 100, 0)});
  // Every preview is a real object; its destroy is watched.
  int destroyed = 0;
  for (auto& [kind, entry] : objectData::data) {
    if (!entry.build) continue;
    // The original builder is copied out first, because the wrapper that calls it takes its place
    // in the same field.
    auto real = entry.build;
    entry.build = [real, &destroyed](const ObjectRecord* r) {
      auto o = real(r);
      // A builder may return nothing; that result is passed on as it is.
      if (o) {
        auto own = o->destroy;
        // The object's own destroy still runs after the counting, so wrapping it leaves the
        // clean-up as it was.
        o->destroy = [own, &destroyed](LevelObject& self) {
          ++destroyed;
          if (own) own(self);
        };
      }
      return o;
    };
  }
  step(120);  // the caption's timer is gone
  // Taken as the state to come back to: once the picker is closed, no timer or frame routine of it
  // or its previews may remain.
  const int timersBefore = engine::timers::pendingCount();
  const int framesBefore = engine::enterFrame::count();

  // The preview must appear at this place and with this rotation, the ones the editor last noted
  // for new objects.
  gameVars.newBlockPos = {60, 80};
  gameVars.newBlockRot = 45;
  press(editor->corner->plus, "button:+");
  auto picker = newBlock::current();
  ASSERT_NE(picker, nullptr);
  ASSERT_NE(picker->preview, nullptr);
  EXPECT_EQ(gameVars.levelObjects.back(), picker->preview);
  EXPECT_FLOAT_EQ(picker->preview->x(), 60);
  EXPECT_FLOAT_EQ(picker->preview->rotation(), 45);

  // A category label shows its first kind: the one whose name sorts last.
  press(picker->group, "category:blocks");
  const auto& blocks = objectData::categories.at("blocks");
  EXPECT_EQ(picker->preview->kind, blocks.front());
  EXPECT_EQ(*std::max_element(blocks.begin(), blocks.end()), blocks.front());
  EXPECT_TRUE(picker->description && showsText(picker->group, objectData::find(blocks.front())->description));

  // Each press builds a new preview, and the one before must be destroyed and taken out of the
  // list, so the level stays at two objects and one preview.
  for (int i = 0; i < 5; ++i) press(picker->group, "button:>");
  EXPECT_EQ(gameVars.levelObjects.size(), 3u) << "one preview at a time";
  press(picker->group, "button:X");
  EXPECT_EQ(newBlock::current(), nullptr);
  EXPECT_EQ(gameVars.levelObjects.size(), 2u);
  // With the preview gone the list ends at 2, and the active number falls on the last object left.
  EXPECT_EQ(gameVars.activeObject, 2);
  // One preview on opening, one for the category and five from browsing make seven; the last of
  // them is destroyed by X.
  EXPECT_EQ(destroyed, 7) << "the first, the category's and five browsed, each with its own destroy";
  EXPECT_FALSE(editor->panel->out) << "X leaves the panel slid in";
  // Gives the timers started by the picker's closing time to run out before the counts are
  // compared.
  step(70);
  EXPECT_EQ(engine::timers::pendingCount(), timersBefore);
  EXPECT_EQ(engine::enterFrame::count(), framesBefore);

  // ">" on the last kind shows the first, "<" on the first the last.
  gameVars.newBlockNumber = int(objectData::dataTypes.size());
  press(editor->corner->plus, "button:+");
  picker = newBlock::current();
  ASSERT_NE(picker, nullptr);
  press(picker->group, "button:>");
  EXPECT_EQ(gameVars.newBlockNumber, 1);
  press(picker->group, "button:<");
  EXPECT_EQ(gameVars.newBlockNumber, int(objectData::dataTypes.size()));
  press(picker->group, "button:X");
}

TEST_F(LevelEditor, WaypointButtonsAddStepRemoveAndSetTheSpeed) {
  open({rec("longPlatform", 40, 60, 90), rec("shortPlatform", 100, 0)});
  auto& o = object(1);
  pressButton("+W");
  pressButton("+W");
  ASSERT_TRUE(o.waypoints.has_value());
  // Both waypoints take the object's own place and rotation, and the newest becomes the active
  // one.
  EXPECT_EQ(*o.waypoints, (std::vector<Waypoint>{{40, 60, 90.0}, {40, 60, 90.0}}));
  EXPECT_EQ(gameVars.activeWaypoint, 2);
  EXPECT_EQ(o.visualWaypoints.size(), 2u);
  pressButton("W");
  // The button goes through the numbers 0, 1, 2 and round again, where 0 stands for the object
  // itself.
  EXPECT_EQ(gameVars.activeWaypoint, 0) << "after the last: the object itself";
  pressButton("W");
  EXPECT_EQ(gameVars.activeWaypoint, 1);

  // Drags act on the active waypoint's label, snapped.
  zoomAndSensitivity(0.5, 0.3);
  gameVars.editMode = "position";
  // The drag adds 31 and 21 to the waypoint at (40, 60), which makes (71, 81); the release snaps
  // both to 80.
  drag({62, 42});
  EXPECT_EQ((*o.waypoints)[0].x, 80);
  EXPECT_EQ((*o.waypoints)[0].y, 80);
  EXPECT_FLOAT_EQ(o.x(), 40) << "the object stays";

  // "-W" removes the active waypoint and steps back; on the object itself it removes nothing.
  pressButton("-W");
  EXPECT_EQ(gameVars.activeWaypoint, 0);
  ASSERT_EQ(o.waypoints->size(), 1u);
  EXPECT_EQ(o.visualWaypoints.size(), 1u);
  pressButton("-W");
  // With the object itself active there is no waypoint to take, so the one that is left stays.
  EXPECT_EQ(o.waypoints->size(), 1u);
  pressButton("W");
  pressButton("-W");
  // Removing the last waypoint resets the whole list, so the object counts again as one without a
  // route.
  EXPECT_FALSE(o.waypoints.has_value()) << "the only waypoint";
  EXPECT_EQ(gameVars.activeWaypoint, 0);
  EXPECT_TRUE(o.visualWaypoints.empty());

  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    // The button keeps the name "1" while its label moves on, so the same press works throughout.
    // The speed runs from 1 to 4 and starts again.
    pressButton("1");
    shown.push_back(editor->waypointButtons->speed->label->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "3", "4", "1"}));
  // The arrows show the new active object's speed.
  o.wayPointSpeed = 3;
  press(editor->panel->group, "arrow:>");
  // Object 2 has been given no speed and shows 1; going back to object 1 shows its 3 again.
  EXPECT_EQ(editor->waypointButtons->speed->label->text(), "1");
  press(editor->panel->group, "arrow:<");
  EXPECT_EQ(editor->waypointButtons->speed->label->text(), "3");
}

TEST_F(LevelEditor, LeavingRemovesWhatTheEditorInstalled) {
  open({rec("longPlatform", 0, 0)});
  step(1);
  // Counted while the editor runs. After leaving it must be two lower, so "levelSelect" may not
  // leave routines of its own running either.
  const int routines = engine::enterFrame::count();
  ASSERT_TRUE(gameLogic.endOfLevel);
  auto surface = editor->surface;
  pressPanel("QUIT");
  step(3);
  EXPECT_TRUE(in("levelSelect"));
  EXPECT_EQ(levelEditor::current(), nullptr);
  // Both hooks are shared with other scenes through gameLogic; one left set would call into an
  // editor that is gone.
  EXPECT_FALSE(gameLogic.endOfLevel || gameLogic.restart);
  EXPECT_EQ(groups::get().globalGroup, nullptr) << "the layer tree is gone";
  EXPECT_TRUE(gameVars.levelObjects.empty());
  // The fixture still holds the editor at this point, so the view can only be gone if leaving lets
  // go of the editor's own hold on it.
  EXPECT_TRUE(gameVars.levelEditorView.expired());
  step(1);
  EXPECT_EQ(engine::enterFrame::count(), routines - 2) << "link lines and previews, and the camera";

  // The end-of-level hook leaves for "nextLevel" 1500 ms later.
  gameVars.gamemode = "editor";
  runFlow::enterScene("levelEditor");
  step(3);
  ASSERT_NE(levelEditor::current(), nullptr);
  // A copy of the hook, so the call does not depend on gameLogic keeping it while it runs.
  auto end = gameLogic.endOfLevel;
  ASSERT_TRUE(end);
  end();
  // The 1500 ms end between 88 and 92 frames: the editor is still there after the first wait and
  // gone after the four frames that follow.
  step(88);
  EXPECT_TRUE(in("levelEditor"));
  step(4);
  EXPECT_FALSE(in("levelEditor"));
  EXPECT_EQ(levelEditor::current(), nullptr);
}

// ---- saving ------------------------------------------------------------------------------

class EditorSaving : public LevelEditor {
 protected:
  // Set in the constructor, so it holds before a test can call open().
  EditorSaving() { fromServer_ = true; }
  // What the server has stored for the level, not what was sent. at() throws for a level the
  // server does not hold.
  nlohmann::json sent(int level) { return server.levels().at(level).objects; }
  // Having no request open is also true before the save goes out, so one must have arrived as
  // well. This works because open() has already cleared the reads of the start-up.
  bool saved() { return pump([&] { return settled() && !server.requests().empty(); }); }
};

TEST_F(EditorSaving, SaveDropsFlaggedObjectsRenumbersLinksAndKeepsTheEditorsValues) {
  // Object 2 will be flagged, so c goes from number 3 to 2 and d from 4 to 3. The link of a
  // follows c, c keeps its link to 1 and loses the one to 2, and d is left with none.
  auto a = rec("longPlatform", 0, 0, 22.5), b = rec("cameraWeight", 100, 0), c = rec("cameraWeight", 200, 0);
  a.linkedTo = std::vector<int>{3};
  c.linkedTo = std::vector<int>{1, 2};
  auto d = rec("shortPlatform", 300, 0);
  d.linkedTo = std::vector<int>{2};
  open({a, b, c, d}, 2);
  gameVars.activeObject = 2;
  press(editor->corner->cross, "button:X");
  pressPanel("SAVE");
  ASSERT_TRUE(saved());
  const auto wire = sent(2);
  ASSERT_EQ(wire.size(), 3u);
  // On the wire the rotation is rounded to a whole number, 22.5 to 23. The two nulls hold the
  // places of the route and the speed, so that the links keep theirs; d has none of the three and
  // its row ends after the spin.
  EXPECT_EQ(wire[0].dump(), R"(["longPlatform",23,0,0,0,0,0,null,null,[2]])");
  EXPECT_EQ(wire[1].dump(), R"(["cameraWeight",0,200,0,0,0,0,null,null,[1]])");
  EXPECT_EQ(wire[2].dump(), R"(["shortPlatform",0,300,0,0,0,0])");
  const auto& working = *levelData::entry(2)->data;
  ASSERT_EQ(working.size(), 3u);
  // The rounding is done for the wire only: the working list still has 22.5, so saving again and
  // again does not shift the object.
  EXPECT_EQ(working[0].rotation, 22.5) << "the working list keeps the editor's value";
  EXPECT_TRUE(in("levelEditor")) << "SAVE stays";
}

TEST_F(EditorSaving, AWaypointWithoutARotationKeepsHavingNoneAfterADragElsewhere) {
  auto a = rec("longPlatform", 0, 0);
  a.waypoints = std::vector<Waypoint>{{100, 0, std::nullopt}, {100, 100, 45.0}};
  open({a, rec("shortPlatform", 200, 0)}, 2);
  // The drag goes to the other object, so whatever changes in the first object's waypoints comes
  // from the editor and not from the finger.
  gameVars.activeObject = 2;
  zoomAndSensitivity(0.5, 0.3);
  drag({40, 40});
  pressPanel("SAVE");
  ASSERT_TRUE(saved());
  // Index 7 is the place of the route. A waypoint without a rotation has two numbers and one with
  // it has three, so a rotation of 0 put in by mistake would be visible.
  EXPECT_EQ(sent(2)[0][7].dump(), "[[100,0],[100,100,45]]");
  EXPECT_EQ((*levelData::entry(2)->data)[0].waypoints,
            (std::vector<Waypoint>{{100, 0, std::nullopt}, {100, 100, 45.0}}));
}

TEST_F(EditorSaving, AConfirmedClearSendsAnEmptyLevelThenShowsTheList) {
  open({rec("longPlatform", 0, 0)}, 3);
  // 2 is the OK button, counted from 1.
  engine::platform::setAlertResponder([](const engine::platform::AlertRequest&) { return 2; });
  pressPanel("CLEAR");
  // The list is shown only after the server has answered, so the wait covers the upload and the
  // scene change together.
  ASSERT_TRUE(pump([&] { return settled() && in("levelSelect"); }));
  ASSERT_EQ(server.requests().size(), 1u);
  // Clearing a level sends an empty list of objects and empties the working list to match.
  EXPECT_EQ(server.requests()[0].form().at("data"), "[]");
  EXPECT_TRUE(levelData::entry(3)->data->empty());
  EXPECT_FALSE(scenes::exists("levelEditor") && levelEditor::current()) << "the editor is gone";
}

TEST_F(EditorSaving, TestSavesThenPlaysTheLevelAndComesBackToTheRebuiltEditor) {
  open({rec("player1", 0, 0), rec("longPlatform", 0, 60), rec("endPoint1", 300, 0)}, 4);
  // Moved after the level was built, so the new place can reach the played level and the rebuilt
  // editor only through the save that TEST makes first.
  object(2).setPosition(40, 60);
  pressPanel("TEST");
  ASSERT_TRUE(pump([&] { return in("testing"); }));
  // Testing borrows the play mode. Entering the editor again has to bring the mode back to
  // "editor".
  EXPECT_TRUE(gameVars.isTestingLevel);
  EXPECT_EQ(gameVars.gamemode, "play");
  EXPECT_EQ((*levelData::entry(4)->data)[1].pos, (Point{40, 60}));
  runFlow::enterScene("levelEditor");
  step(5);
  ASSERT_NE(levelEditor::current(), nullptr);
  EXPECT_EQ(gameVars.gamemode, "editor");
  EXPECT_FLOAT_EQ(object(2).x(), 40) << "built from the saved list";
}

TEST_F(EditorSaving, NothingIsSentInTheStoreEditionAndAFailedUploadGoesNoFurther) {
  open({rec("longPlatform", 0, 0)}, 5);
  // A change that exists only in the editor until TEST is pressed. It must reach the working list
  // even though nothing is uploaded.
  object(1).setPosition(20, 40);
  globals::game.storeVersion = true;
  pressPanel("TEST");
  step(20);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(in("levelEditor"));
  EXPECT_EQ((*levelData::entry(5)->data)[0].pos, (Point{20, 40})) << "the working list is replaced";
  // Switched off again for the second half, which needs uploads that really go out.
  globals::game.storeVersion = false;

  // The server now answers with errors. TEST may not start the level and CLEAR may not go to the
  // list, since both go on only after a successful upload.
  server.setFault(support::ServerFault::error500);
  pressPanel("TEST");
  ASSERT_TRUE(pump([&] { return settled(); }));
  step(20);
  EXPECT_TRUE(in("levelEditor")) << "no test after a failed upload";
  engine::platform::setAlertResponder([](const engine::platform::AlertRequest&) { return 2; });
  pressPanel("CLEAR");
  step(3);
  ASSERT_TRUE(pump([&] { return settled(); }));
  step(20);
  EXPECT_TRUE(in("levelEditor")) << "CLEAR stays after a failed upload";
  EXPECT_NE(levelEditor::current(), nullptr);

  // A reply that comes after the editor was left starts nothing.
  server.setFault(support::ServerFault::lateReply);
  pressPanel("TEST");
  // Leaves while the upload is still open. Its reply then finds no editor and must not open the
  // test scene over the list.
  runFlow::enterScene("levelSelect");
  ASSERT_TRUE(pump([&] { return settled(); }));
  // Further frames after the reply, in which a wrong change of scene would show.
  step(20);
  EXPECT_TRUE(in("levelSelect"));
}


// ---- after the start-up gave the server up -------------------------------------------------

// The program started against a server that answers only errors plays the
// built-in levels; its writers then send nothing to the server, which has
// come back meanwhile: each shows its failure, and the server's data stays.
class AfterAFallBack : public LevelEditor {
 protected:
  // The fault is set before the launch and lifted after the fall-back. From then on the server
  // would accept a save, so its silence in the test is the writers' doing. The failed reads are
  // cleared, and the start is written out here because startOnMenu() insists on the server being
  // in use.
  void startFallenBack() {
    server.setFault(support::ServerFault::error500);
    ASSERT_TRUE(launch({"--scene", "devMenu", "--level-server"}, {"--headless"}));
    ASSERT_TRUE(pump([] { return in("devMenu"); }, 30));
    ASSERT_FALSE(dataLoading::usingServer());
    ASSERT_TRUE(engine::log::contains("Level server unreachable: using the built-in levels"));
    server.setFault(support::ServerFault::none);
    server.clearRequests();
    step(2);
  }
  // The server's levels and runs as one text, ordered by id, so that a single comparison before
  // and after finds a change in either.
  std::string serverData() const {
    nlohmann::json all;
    for (const auto& [id, l] : server.levels()) all["levels"][std::to_string(id)] = {l.time, l.rank, l.objects};
    for (const auto& [id, r] : server.runs()) all["runs"][std::to_string(id)] = {r.name, r.data};
    return all.dump();
  }
  // Taps the overlay's piece at (dx, dy) from its middle.
  void tapOn(const engine::GroupPtr& g, float dx, float dy) { tap(g->x() + dx, g->y() + dy); }
};

TEST_F(AfterAFallBack, NoWriterSendsAndEachShowsItsFailure) {
  startFallenBack();
  const std::string before = serverData();
  engine::platform::setAlertResponder([](const engine::platform::AlertRequest&) { return 2; });
  // One way of writing to the server: write() sets it off, and failureShown() is asked some frames
  // later whether the program stayed where a failed write leaves it.
  struct Writer {
    const char* name;
    std::function<void()> write;
    std::function<bool()> failureShown;
  };
  // Set by the callbacks that mean "go on". For the par time, the rank and the run it must stay
  // false, while the converter's callback is expected to run once, as its loop continues after a
  // failure.
  bool continued = false;
  // Kept outside the writers' functions so that the loop can destroy the overlay after its check.
  saveLevelTime::LevelTimeEditorPtr timeEditor;
  saveLevelRank::LevelRankEditorPtr rankEditor;
  int converted = 0;
  const Writer writers[] = {
      {"editor SAVE", [&] { edit({rec("longPlatform", 0, 0)}, 1); pressPanel("SAVE"); },
       [] { return in("levelEditor"); }},
      {"editor TEST", [&] { edit({rec("player1", 0, 0), rec("longPlatform", 0, 60), rec("endPoint1", 300, 0)}, 4);
                            pressPanel("TEST"); },
       [] { return in("levelEditor") && !gameVars.isTestingLevel; }},
      {"editor CLEAR", [&] { edit({rec("longPlatform", 0, 0)}, 3); pressPanel("CLEAR"); },
       [] { return in("levelEditor"); }},
      {"par time", [&] {
         timeEditor = saveLevelTime::edit(7, 3.24, [&] { continued = true; });
         // The overlay is put on the stage by hand, so changing the scene does not take it away;
         // the loop has to.
         engine::stage()->insert(timeEditor->group);
         tapOn(timeEditor->group, 0, 30);  // SAVE
       }, [&] { return !continued; }},
      {"rank", [&] {
         rankEditor = saveLevelRank::edit(7, [&] { continued = true; });
         engine::stage()->insert(rankEditor->group);
         tapOn(rankEditor->group, 0, 50);  // SAVE
       }, [&] { return !continued; }},
      {"run upload", [&] { saveRunData::saveData(1, {"renamed", {1}}, [&] { continued = true; }); },
       [&] { return !continued; }},
      {"new level", [&] { runFlow::enterScene(newLevel::kSceneName); },
       [] { return find(scenes::viewOf(newLevel::kSceneName), "newLevelFailed") != nullptr; }},
      {"level converter", [&] {
         // One object is planted because an empty level needs no converting and would never get as
         // far as a save.
         levelData::entry(7)->data = ObjectList{rec("longPlatform", 0, 0)};
         dataChanger::change(7, [&] { ++converted; });
       },
       [&] { return converted == 1 && engine::log::contains("Level 7 was not saved to the database"); }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    // Going back to the menu first takes down the scene of the writer before, so each one starts
    // from the same place.
    runFlow::enterScene("devMenu");
    step(5);
    // Cleared for each writer, so the messages found below are its own and not left over from the
    // one before.
    engine::log::clear();
    continued = false;
    w.write();
    step(20);
    // The refusal comes before the network: no request is open, and the log gives the built-in
    // levels as the reason.
    EXPECT_EQ(engine::net::pendingCount(), 0) << "nothing sent";
    EXPECT_TRUE(engine::log::contains("not sent: the levels in play are the built-in ones, not the server's"));
    EXPECT_TRUE(engine::log::contains("Network error!"));
    EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
    EXPECT_TRUE(w.failureShown());
    // Only the two overlay writers set these. They are reset too, so the next round does not
    // destroy them a second time.
    if (timeEditor) timeEditor->destroy();
    if (rankEditor) rankEditor->destroy();
    timeEditor.reset();
    rankEditor.reset();
  }
  // Checked after the whole list has run, since the requests were last cleared before the first
  // writer.
  EXPECT_TRUE(server.requests().empty()) << "the server heard nothing";
  EXPECT_EQ(serverData(), before);
}

}  // namespace
