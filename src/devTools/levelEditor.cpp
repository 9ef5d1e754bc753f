/*
 * Builds the level as live objects in a world without gravity and turns touches and button presses
 * into changes on the active object. A drag works out values from the state saved when the finger
 * came down; linear velocity and spin wait as pending values until release, while position and
 * rotation show on the object at once. The link lines and the preview are drawn anew each frame
 * from that state. Selection, mode, zoom and the object list live in gameVars, shared with the
 * panels and the picker. Leaving has two steps: teardown removes the level once, and leave closes
 * the editor so that late callbacks do nothing.
 */
#include "devTools/levelEditor.h"

#include <cmath>

#include "devTools/levelEditorModel.h"
#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "hero/player.h"
#include "playServices/gameLogic.h"
#include "playCore/gui.h"
#include "playCore/levelData.h"
#include "playCore/runFlow.h"

namespace levelEditor {

namespace display = engine::display;
namespace scenes = engine::scenes;

namespace {

// Weak, so that this pointer never keeps an editor alive after its scene drops it. Each build puts
// the newest editor here.
std::weak_ptr<Editor> g_current;

engine::GroupPtr layerIn(const engine::GroupPtr& parent, const char* name) {
  auto g = display::newGroup(parent);
  g->name = name;
  return g;
}

std::shared_ptr<display::LineShape> line(const engine::GroupPtr& layer, Point a, Point b) {
  auto l = display::newLine(layer, float(a.x), float(a.y), float(b.x), float(b.y));
  l->setStrokeColor(1, 1, 1, 1);
  l->setAlpha(kLineAlpha);
  return l;
}

}  // namespace

// An editor that has been left may still be held by its scene, so the open flag is tested as well
// as the pointer.
EditorPtr current() {
  auto e = g_current.lock();
  return e && e->isOpen() ? e : nullptr;
}

// ---- entering -----------------------------------------------------------------------------

void Editor::build(const engine::GroupPtr& sceneView) {
  view = sceneView;
  open_ = true;
  g_current = weak_from_this();
  std::weak_ptr<Editor> weak = weak_from_this();
  // Wraps an editor action for storage in a panel, button or hook. The editor owns many of those,
  // so a strong pointer here would make a cycle and it would never be freed. The open test turns a
  // call that comes after leave() into nothing.
  auto with = [weak](auto fn) {
    return [weak, fn] {
      if (auto s = weak.lock(); s && s->open_) fn(*s);
    };
  };

  // 1. and 2.
  scenes::removeHidden();
  // These values outlive the scene. Clearing them stops a waypoint or a half-finished select from
  // the previous visit from acting on the new level.
  gameVars.gamemode = "editor";
  gameVars.gotGameboy = 0;
  gameVars.activeWaypoint = 0;
  gameVars.levelEditorSelectObject = false;
  gameVars.afterSelect = nullptr;
  colorSchemes::setScheme(kLevelScheme);

  // 3. and 4.
  auto& layers = groups::init();
  gameLogic.init();
  gui::init();
  engine::physics::start();
  // With no gravity, the objects stay where the developer puts them.
  engine::physics::setGravity(0, 0);
  engine::physics::setDrawMode(globals::gameSettings.physicsDrawMode);
  gameVars.gettingNewLevel = false;
  layers.backgroundShadows->setVisible(false);

  // 5. and 6.
  backdrop = levelBackground::create();
  backdrop->setGroup(layers.mainBackground);
  backdrop->setColor();
  grid = layerIn(layers.background, "editorGrid");
  grid->setPosition(kGridOffset, kGridOffset);
  const auto colour = colorSchemes::color("bgLayer02");
  // Each step draws one horizontal and one vertical line, and every fourth is stronger, so strong
  // lines are 80 apart. The first lies at -2272 + 20 = -2252 inside the group; the group's offset
  // of 12 brings it to -2240, a multiple of 20. The lines therefore run where snapPosition() puts
  // objects.
  for (int k = 1; k <= kGridLines; ++k) {
    const float at = float(-kGridExtent + kGridPitch * k), e = float(kGridExtent);
    const float alpha = k % 4 == 0 ? kGridStrongAlpha : kGridAlpha;
    for (auto l : {display::newLine(grid, -e, at, e, at), display::newLine(grid, at, -e, at, e)}) {
      l->setStrokeColor(colour);
      l->setAlpha(alpha);
    }
  }

  // 7. The level, its links as list positions.
  builder = generateLevel::generate(gameVars.levelNumber, true);
  builder->setGroup(layers.background);
  gameVars.testingLevel = gameVars.levelNumber;
  // Runs once the whole list exists, because each link is resolved by searching that list.
  toListLinks(*builder, gameVars.levelObjects);
  for (const auto& o : gameVars.levelObjects) {
    // Remembers which objects the builder made, so that teardown() can tell them from objects
    // added to the list later.
    built_.push_back(o);
    // Every later placing refills the links from the records: convert again.
    auto place = o->resetPosition;
    LevelObjectWeak wo = o;
    // The original placing runs first, because it writes the record positions that the conversion
    // then reads. Once the editor is closed only the original part still runs.
    o->resetPosition = [weak, wo, place](LevelObject& self) {
      if (place) place(self);
      auto s = weak.lock();
      if (s && s->open_ && s->builder) toListLinks(*s->builder, gameVars.levelObjects, self);
    };
    // An object whose record gives a waypoint speed is noted here, since the speed alone cannot
    // tell a given 1 from the usual 1. The record index is 1-based and is checked against the list
    // before use.
    const ObjectList* recs = levelData::objectsOf(gameVars.levelNumber);
    if (recs && o->index >= 1 && o->index <= int(recs->size()) && (*recs)[size_t(o->index - 1)].wayPointSpeed)
      speedGiven.insert(o.get());
  }

  // 8. The ghosts of the last test.
  for (const auto& p : gameVars.levelEditorGhosts) {
    auto c = display::newCircle(layers.background, float(p.x), float(p.y), kGhostRadius);
    c->setAlpha(kGhostAlpha);
  }

  // 9. The view target.
  viewTarget = display::newCircle(layers.background, 0, 0, kViewTargetRadius);
  viewTarget->name = "levelEditorView";
  viewTarget->setVisible(false);
  gameVars.levelEditorView = viewTarget;

  // 10. and 11. Link lines, previews and waypoints above the level.
  linkLayer = layerIn(layers.background, "editorLinks");
  previewLayer = layerIn(layers.background, "editorPreview");
  waypointLayer = layerIn(layers.background, "editorWaypoints");
  redrawWaypoints();

  // 12.
  gui::showLevelNumber("Edit level " + std::to_string(gameVars.levelNumber));

  // 13. Panels, camera, the layer tree, the hooks.
  panel = globalOptions::create(with([](Editor& s) {
    if (s.waypointButtons) s.waypointButtons->refreshSpeed();
  }));
  corner = blockOptions::create();
  camera = levelEditorCamera::create();
  // Putting the layer tree under the scene's view makes it go with the scene. leave() looks at
  // this same parent to decide whether the tree is still this editor's.
  view->insert(layers.globalGroup);
  gameLogic.endOfLevel = with([](Editor& s) { s.endOfLevel(); });
  panel->quit = with([](Editor& s) { s.quit(); });
  corner->newObject = with([](Editor& s) { s.newObject(); });
  corner->deleteObject = with([](Editor& s) { s.deleteObject(); });

  // 14. The scene's buttons, the waypoint buttons, save.
  const float cx = float(globals::C.x), bottom = float(globals::BL.y) - editorUi::kButton / 2,
              top = float(globals::TL.y) + editorUi::kButton / 2;
  lockButton = editorUi::button(view, "lock", cx - 50, bottom, kButtonFont, with([](Editor& s) { s.toggleLock(); }));
  lockButton->label->setText(gameVars.levelEditorLockOnObject ? "lock" : "free");
  editorUi::button(view, "z+", cx, bottom, kButtonFont, with([](Editor& s) { s.zoomIn(); }));
  editorUi::button(view, "z-", cx + 50, bottom, kButtonFont, with([](Editor& s) { s.zoomOut(); }));
  selectButton = editorUi::button(view, "select", cx + 100, bottom, kButtonFont, with([](Editor& s) { s.toggleSelect(); }));
  editorUi::button(view, "CLR", cx - 10, top, kButtonFont, with([](Editor& s) { s.clearLinks(); }));
  editorUi::button(view, "LINK", cx + 50, top, kButtonFont, with([](Editor& s) { s.link(); }));
  waypointButtons = waypoints::create(view);
  waypointButtons->redraw = with([](Editor& s) { s.redrawWaypoints(); });
  // A speed changed by hand counts as given from then on, even if it is set to the usual value.
  waypointButtons->onSpeedChange = [weak](LevelObject& o) {
    if (auto s = weak.lock()) s->speedGiven.insert(&o);
  };
  panel->save = [weak](bool test, bool erase, std::function<void()> then) {
    if (auto s = weak.lock(); s && s->open_) s->save(test, erase, std::move(then));
  };

  // 15. The touch surface, and the per-frame drawing.
  surface = display::newRect(view, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  surface->name = "touchSurface";
  surface->setVisible(false);
  surface->setHitTestable(true);
  surface->addTouchListener([weak](engine::TouchEvent& e) {
    if (auto s = weak.lock(); s && s->open_) s->touch(e);
    return false;  // never stops a touch
  });
  // The id is kept so that both teardown() and leave() can stop the routine; they set it to 0
  // afterwards.
  frameId_ = engine::enterFrame::add(shared_from_this(), [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock(); s && s->open_) s->everyFrame();
  });
}

// ---- every frame ----------------------------------------------------------------------------

void Editor::everyFrame() {
  // Drawn afresh each frame because objects move and links change without telling the editor. Both
  // layers are emptied first, so nothing piles up.
  drawLinks();
  drawPreview();
}

// Links are 1-based list positions. One that is out of range or points to an empty slot is passed
// over and left in the object. Objects marked for deletion stay in the list, so their lines are
// still drawn.
void Editor::drawLinks() {
  if (!linkLayer) return;
  linkLayer->removeAll();
  const auto& list = gameVars.levelObjects;
  for (const auto& o : list) {
    if (!o || !o->linkedTo) continue;
    for (int p : *o->linkedTo) {
      if (p < 1 || p > int(list.size()) || !list[size_t(p - 1)]) continue;
      const auto& t = list[size_t(p - 1)];
      line(linkLayer, {o->x(), o->y()}, {t->x(), t->y()});
    }
  }
}

void Editor::drawPreview() {
  if (!previewLayer) return;
  previewLayer->removeAll();
  auto o = activeObject();
  if (!o) return;
  const Point at{o->x(), o->y()};
  if (gameVars.editMode == "linear") {
    const Point v = pendingLinear_.value_or(o->linear);
    line(previewLayer, at, {at.x + v.x * kPreviewScale, at.y + v.y * kPreviewScale});
  } else if (gameVars.editMode == "angular") {
    const double a = pendingAngular_.value_or(o->angular);
    line(previewLayer, at, {at.x + a * kPreviewScale, at.y});
  }
}

void Editor::redrawWaypoints() { waypoints::redraw(waypointLayer); }

// ---- the touch law --------------------------------------------------------------------------

void Editor::touch(engine::TouchEvent& e) {
  auto active = activeObject();
  // An active waypoint's label takes the object's place as the thing being dragged. Velocity, spin
  // and the player's grabbing belong to the object alone, which is why those branches ask that
  // there be no label.
  waypoints::LabelPtr label;
  if (active && gameVars.activeWaypoint > 0) label = waypoints::labelOf(*active, gameVars.activeWaypoint);
  engine::NodePtr element = label ? engine::NodePtr(label) : engine::NodePtr(active);
  const std::string& mode = gameVars.editMode;
  auto hero = active && !label && active->isPlayer ? std::dynamic_pointer_cast<player::Player>(active) : nullptr;
  const Point at{e.x, e.y};

  if (e.phase == engine::TouchPhase::began) {
    // Focus ties the later phases of this touch to the surface. The id is kept too: a second
    // finger coming down takes over, and moves of the first are then ignored.
    engine::input::setFocus(surface, e.id);
    ownTouch_ = true;
    touchId_ = e.id;
    pendingLinear_.reset();
    pendingAngular_.reset();
    if (element) {
      // The start values are those of the dragged element, which may be the label although
      // startPos is stored on the object. Each move adds the whole distance from here, so rounding
      // errors do not build up.
      active->startPos = Point{element->x(), element->y()};
      startRotation_ = element->rotation();
      touchStart_ = at;
      const double now = engine::clock::now();
      // Compares the starts of two touches: 1000 and 1200 ms make a double tap, 1000 and 1250 do
      // not. lastTouch_ starts far in the past, so the first touch never counts. Each touch renews
      // it, so three quick taps act twice.
      if (now - lastTouch_ < kDoubleTapMs) {
        if (mode == "position" || mode == "rotation") {
          const double r = nextDoubleTapRotation(element->rotation());
          element->setRotation(float(r));
          // Without this, a drag that follows the double tap would jump back to the angle from
          // before the turn.
          startRotation_ = r;
          gameVars.newBlockRot = r;
          if (label) label->turned = true;
        } else if (mode == "linear" && !label) {
          active->linear = {0, 0};
        } else if (mode == "angular" && !label) {
          active->angular = 0;
        }
      }
      lastTouch_ = now;
      // The player lets go and cannot grab while being dragged. The release in position mode turns
      // grabbing on again.
      if (mode == "position" && active->isPlayer && !label) {
        if (hero) hero->removeGrabPoint();
        active->canGrab = false;
      }
    }
    if (viewTarget) viewStart_ = {viewTarget->x(), viewTarget->y()};
    return;
  }

  if (e.phase == engine::TouchPhase::moved) {
    // While a select is waiting, moves are ignored, so the finger that picks an object does not
    // drag the one active before.
    if (!ownTouch_ || e.id != touchId_ || gameVars.levelEditorSelectObject || !element) return;
    // With a sensitivity of 1 and a zoom of 1.9 the divisor is 2, so a finger moving 40 shifts the
    // object by 20.
    const Point d = levelEditor::drag(at, touchStart_, gameVars.editorSensitivity, gameVars.levelEditorZoom);
    if (mode == "angular") {
      // The stored spin stays untouched until release. Writing it here would add the total
      // distance again on every move.
      if (!label) pendingAngular_ = active->angular + d.x;
    } else if (mode == "linear") {
      // Already stepped during the drag, so the preview line shows exactly what the release will
      // store.
      if (!label) pendingLinear_ = quantiseVelocity({active->linear.x + d.x, active->linear.y + d.y});
    } else if (mode == "rotation") {
      const double r = startRotation_ + d.x;
      element->setRotation(float(r));
      gameVars.newBlockRot = r;
      if (label) label->turned = true;
    } else if (gameVars.levelEditorLockOnObject) {
      // The locked case moves the element itself, freely; the grid snap waits for the release.
      const Point s = active->startPos.value_or(Point{element->x(), element->y()});
      element->setPosition(float(s.x + d.x), float(s.y + d.y));
      gameVars.newBlockPos = {s.x + d.x, s.y + d.y};
    } else if (viewTarget) {
      // In the free case the view target goes against the finger, as if the level were being
      // pulled: 30 to the right moves it 30 to the left. The distance is used as it is, without
      // sensitivity or zoom.
      viewTarget->setPosition(float(viewStart_.x - (at.x - touchStart_.x)), float(viewStart_.y - (at.y - touchStart_.y)));
    }
    return;
  }

  // Ended or cancelled.
  if (engine::input::focus(e.id) == surface) engine::input::setFocus(nullptr, e.id);
  if (!ownTouch_ || e.id != touchId_) return;
  if (element) {
    if (mode == "rotation") {
      const double r = snapRotation(element->rotation());
      element->setRotation(float(r));
      gameVars.newBlockRot = r;
    } else if (mode == "position") {
      if (active->isPlayer && !label) active->canGrab = true;
      // Happens on every release in position mode, even after a plain tap or a view drag: an
      // element at (33, 47) goes to (40, 40).
      const Point p = snapPosition({element->x(), element->y()});
      element->setPosition(float(p.x), float(p.y));
    }
    if (pendingLinear_ && !label) active->linear = *pendingLinear_;
    // Only here is the spin snapped: a stored 40 dragged by 33 is pending at 73 and becomes 80.
    if (pendingAngular_ && !label) active->angular = snapSpin(*pendingAngular_);
  }
  // With the pending values gone, the preview goes back to the stored ones.
  pendingLinear_.reset();
  pendingAngular_.reset();
  waypoints::copyBack();
  redrawWaypoints();
  ownTouch_ = false;
}

// ---- buttons --------------------------------------------------------------------------------

void Editor::toggleLock() {
  gameVars.levelEditorLockOnObject = !gameVars.levelEditorLockOnObject;
  lockButton->label->setText(gameVars.levelEditorLockOnObject ? "lock" : "free");
}

// One step in and one out do not cancel: 1 becomes 1.25 and then 0.9375. The zoom also enters the
// drag divisor, so a larger zoom makes the same finger movement shift objects less.
void Editor::zoomIn() { gameVars.levelEditorZoom *= kZoomIn; }
void Editor::zoomOut() { gameVars.levelEditorZoom *= kZoomOut; }

void Editor::toggleSelect() {
  // A second press while waiting cancels the select and leaves the active object as it was.
  if (gameVars.levelEditorSelectObject) {
    gameVars.levelEditorSelectObject = false;
    gameVars.afterSelect = nullptr;
    selectButton->label->setText("select");
    return;
  }
  gameVars.levelEditorSelectObject = true;
  selectButton->label->setText("><");
  std::weak_ptr<Editor> weak = weak_from_this();
  // The waiting flag is cleared before the editor is looked up, so it cannot stay set when the
  // editor has gone. If the record has no object in the list, the active number is left alone.
  gameVars.afterSelect = [weak] {
    gameVars.levelEditorSelectObject = false;
    auto s = weak.lock();
    if (!s || !s->open_) return;
    // The builder names the picked object by its record position; a record
    // that built nothing would make it name the next object of the list.
    if (s->builder)
      if (int p = listPositionOfRecord(*s->builder, gameVars.levelObjects, gameVars.activeObject))
        gameVars.activeObject = p;
    s->selectButton->label->setText("select");
  };
}

// Affects every object in the list, not just the active one.
void Editor::clearLinks() {
  for (const auto& o : gameVars.levelObjects)
    if (o) o->linkedTo.reset();
}

// Each press goes to the next linker and makes it the active object's only link. Reaching the
// active object itself clears its links instead. With linkers at 2 and 5 and object 5 active, the
// first press links to 2, the second clears and the third links to 2 again. The target blinks to
// show which one was reached.
void Editor::link() {
  auto active = activeObject();
  if (!active) return;
  const int found = nextLinker(gameVars.levelObjects, linkCursor);
  if (found == 0) return;
  linkCursor = found;
  const auto& target = gameVars.levelObjects[size_t(found - 1)];
  editorUi::blink(target, kLinkBlinkTimes, kLinkBlinkMs);
  if (target == active)
    active->linkedTo.reset();
  else
    active->linkedTo = std::vector<int>{found};
}

void Editor::deleteObject() {
  auto o = activeObject();
  if (!o) return;
  // A toggle: a second press brings the object back. It is hidden but stays in the list, so the
  // positions that links refer to do not shift. records() leaves it out.
  o->markForDelete = !o->markForDelete;
  o->setVisible(!o->markForDelete);
}

void Editor::newObject() {
  if (panel) panel->hidePanel();
  std::weak_ptr<Editor> weak = weak_from_this();
  // The picker reports back through this callback, and the panel returns only if the editor is
  // still open by then.
  newBlock::create([weak] {
    auto s = weak.lock();
    if (s && s->open_ && s->panel) s->panel->showPanel();
  });
}

// ---- leaving --------------------------------------------------------------------------------

void Editor::quit() {
  // The level is removed before the next scene is asked for. The later hide still calls leave(),
  // which closes what teardown() does not touch, such as the camera.
  teardown();
  runFlow::enterScene("levelSelect");
}

void Editor::endOfLevel() {
  std::weak_ptr<Editor> weak = weak_from_this();
  // If the editor is left during the delay, the timer finds it closed and does not switch scenes a
  // second time.
  engine::timers::performWithDelay(kEndOfLevelMs, [weak] {
    auto s = weak.lock();
    if (!s || !s->open_) return;
    s->teardown();
    runFlow::enterScene("nextLevel");
  });
}

void Editor::teardown() {
  // Reached from several ways out, so only the first call does the work. A second one could
  // destroy layers that belong to the next scene.
  if (tornDown_) return;
  tornDown_ = true;
  // The drawing routine stops before its layers go. Resetting linkLayer also makes a stray
  // drawLinks() return at once.
  engine::enterFrame::remove(frameId_);
  frameId_ = 0;
  if (linkLayer) linkLayer->removeSelf();
  linkLayer.reset();
  gameLogic.restart = nullptr;
  if (backdrop) backdrop->destroy();
  if (auto picker = newBlock::current()) picker->cancel();
  // Objects the picker added are not the builder's: they go the same way.
  for (const auto& o : std::vector<LevelObjectPtr>(gameVars.levelObjects)) {
    if (!o) continue;
    bool isBuilt = false;
    for (const auto& b : built_) isBuilt = isBuilt || b.lock() == o;
    if (isBuilt) continue;
    levelObject::call(o->destroy, *o);
    o->removeSelf();
  }
  gameVars.levelObjects.clear();
  if (builder) builder->destroy();
  // leave() destroys the panel and the corner buttons again, so their destroy() has to bear a
  // second call.
  if (panel) panel->destroy();
  if (corner) corner->destroy();
  groups::destroy();
}

void Editor::leave() {
  if (!open_) return;
  // Cleared first, so callbacks set off by the destroying below already find the editor closed. It
  // also makes a second leave(), from hide and then destroy, do nothing.
  open_ = false;
  pendingLinear_.reset();
  pendingAngular_.reset();
  if (camera) camera->destroy();
  if (panel) panel->destroy();
  if (corner) corner->destroy();
  if (waypointButtons) waypointButtons->destroy();
  engine::enterFrame::remove(frameId_);
  frameId_ = 0;
  gameLogic.endOfLevel = nullptr;
  gameVars.levelEditorSelectObject = false;
  gameVars.afterSelect = nullptr;
  gameVars.levelEditorView.reset();
  // TEST leaves with the layer tree still up: it goes with the scene.
  const bool treeIsOurs = view && groups::get().globalGroup && groups::get().globalGroup->parent() == view;
  if (treeIsOurs) teardown();
}

// ---- the scene ------------------------------------------------------------------------------

class EditorScene : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override {
    editor_ = std::make_shared<Editor>();
    // build() takes weak pointers to the editor, which work only once a shared_ptr owns it. That
    // is why this work is not done in a constructor.
    editor_->build(e.view);
  }
  void show(scenes::SceneEvent& e) override {
    // Shown again without being removed in between: built afresh all the same.
    if (e.phase == scenes::Phase::will && editor_ && !editor_->isOpen()) {
      // Takes away the buttons and surface of the previous editor, which would otherwise lie under
      // the new ones. A new Editor is needed because a torn-down one never becomes usable again.
      e.view->removeAll();
      editor_ = std::make_shared<Editor>();
      editor_->build(e.view);
    }
  }
  void hide(scenes::SceneEvent& e) override {
    if (e.phase == scenes::Phase::will && editor_) editor_->leave();
  }
  void destroy(scenes::SceneEvent&) override {
    // Covers a scene destroyed without being hidden first; after a normal hide this call does
    // nothing.
    if (editor_) editor_->leave();
    editor_.reset();
  }

 private:
  EditorPtr editor_;
};

// Registers only a factory, so no editor exists until the scene is created.
void define() { scenes::define(kSceneName, [] { return std::make_unique<EditorScene>(); }); }

}  // namespace levelEditor
