/*
 * Builds, restarts and tears down a level. buildLevel clears the per-level state in gameVars,
 * picks the mirror factors and then runs build(), which creates the layers, turns each usable
 * record into an object, hooks the object back to its record and binds the restart inputs. After
 * that everything passes through reset(), which only schedules work: timers run each object's init
 * and then its resetPosition hook, and that hook leads to place(). Hooks, timers and input
 * handlers hold the builder weakly and test destroyed_, so destroy() can come at any moment
 * between them.
 */
#include "playCore/generateLevel.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/mathlib.h"
#include "playServices/gameLogic.h"
#include "playCore/dataParsing.h"
#include "playCore/gamepad.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"
#include "playCore/objectWaypoints.h"

namespace {

// An even count, so the picked object ends as visible as it began: 8 toggles of 40 ms take 320 ms.
constexpr int kBlinkToggles = 8;
constexpr double kBlinkMs = 40;

engine::GroupPtr namedGroup(const char* name, const engine::GroupPtr& parent) {
  auto g = engine::Group::create();
  g->name = name;
  parent->insert(g);
  return g;
}

// A rotation (or angular velocity sign) through the mirror factors: a
// vertical flip turns r into 180 - r, then a horizontal one into -r.
double mirrored(double r, double fx, double fy) {
  // The order matters when both factors are -1: 30 becomes 150 and then -150. The result is not
  // brought back into a fixed range, so -90 under a vertical flip gives 270.
  if (fy == -1) r = 180 - r;
  if (fx == -1) r = -r;
  return r;
}

}  // namespace

LevelBuilder::LevelBuilder(int level, Options options) : level_(level), options_(options) {}

const ObjectList* LevelBuilder::records() const { return levelData::objectsOf(level_); }

// Gives nullptr both for a record that built nothing and for an object that has since been freed,
// since the map holds weak pointers.
LevelObjectPtr LevelBuilder::objectAtRecord(int p) const {
  auto it = byRecord_.find(p);
  return it == byRecord_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<LevelBuilder> buildLevel(std::optional<int> level, LevelBuilderOptions options) {
  gameVars.players.clear();
  gameVars.activePlayer = 1;
  gameVars.playersHome = 0;
  gameVars.fixedCamera.reset();
  gameVars.fixedCameraScale.reset();

  const int id = level ? *level : gameVars.testingLevel.value_or(0);
  // The builder must be owned by a shared_ptr before build() runs, because build() hands
  // weak_from_this() to its hooks. Called from the constructor, that would give empty pointers and
  // dead hooks.
  auto b = std::make_shared<LevelBuilder>(id, options);
  // The flip belongs to the current run count and is skipped in test play. It has to be set before
  // build(), whose placing already multiplies by it. Only the sign counts, and 0 is taken as 1.
  if (!gameVars.isTestingLevel) {
    auto flip = gameVars.flippage.find(gameVars.runCount);
    if (flip != gameVars.flippage.end()) {
      b->fx_ = flip->second.x < 0 ? -1 : 1;
      b->fy_ = flip->second.y < 0 ? -1 : 1;
    }
  }
  b->build();
  return b;
}

void LevelBuilder::build() {
  group_ = engine::Group::create();
  group_->name = "level";
  bottom_ = namedGroup("bottomLayer", group_);
  middle_ = namedGroup("middleLayer", group_);
  top_ = namedGroup("topLayer", group_);
  override_ = std::make_shared<CameraOverride>();
  override_->name = "cameraOverride";
  override_->setVisible(false);
  group_->insert(override_);
  gameVars.cameraOverride = override_;
  gameVars.generatedLevel = level_;

  const ObjectList* recs = records();
  if (!recs) engine::log::printf("generateLevel: there is no level %d; the level is empty", level_);
  if (auto tooLarge = recs ? dataParsing::levelSizeProblem(*recs) : std::nullopt) {
    engine::log::printf("generateLevel: level %d is too large (%s); the level is empty", level_, tooLarge->c_str());
    // Dropping the list makes count 0, but the rest of build() still runs, so the caller gets a
    // working, empty builder with its inputs bound.
    recs = nullptr;
  }
  gameVars.levelHasGameboy.reset();
  std::weak_ptr<LevelBuilder> wb = weak_from_this();
  const int count = recs ? int(recs->size()) : 0;
  // i is the 1-based record position that links, resetPosition and objectAtRecord() use. Skipped
  // records still use up their number: if record 2 builds nothing, the next object is still 3.
  for (int i = 1; i <= count; ++i) {
    // Copied: a build may run game code that edits the level's lists.
    const ObjectRecord rec = (*recs)[i - 1];
    if (rec.kind.empty()) continue;
    const auto* entry = objectData::find(rec.kind);
    if (!entry || !entry->build) continue;
    LevelObjectPtr o = entry->build(&rec);
    if (!o) continue;
    o->kind = rec.kind;
    // Stays empty in a level without such a record, so presence and the gotGameboy value can be
    // told apart.
    if (rec.kind == "gameboy") gameVars.levelHasGameboy = gameVars.gotGameboy;
    // The hook keeps the record position, not the record, so edits to the level's list show at the
    // next placing.
    o->resetPosition = [wb, i](LevelObject& self) {
      auto b = wb.lock();
      if (b && !b->destroyed_) b->place(self, i);
    };
    o->onLandLinked = [wb](LevelObject& self, LevelObject&) {
      auto b = wb.lock();
      if (b && !b->destroyed_) b->linkLanding(self);
    };
    // A first placing straight away, so the object has its position before the timers of the reset
    // below come round.
    if (!options_.noReset) levelObject::call(o->resetPosition, *o);
    if (o->topLayer)
      top_->insert(o);
    else if (o->bottomLayer)
      bottom_->insert(o);
    else
      middle_->insert(o);
    o->group = group_;
    // built_ owns the objects; byRecord_ only refers to them.
    built_.push_back(o);
    byRecord_[i] = o;
  }
  gameVars.levelObjects = built_;
  gameVars.canRestart = true;
  if (!options_.noReset) reset(true);
  installInputs();
  // Unlike the key and controller restart, this hook also works in test play.
  gameLogic.restart = [wb] {
    if (auto b = wb.lock()) b->reset(false);
  };
}

void LevelBuilder::place(LevelObject& o, int i) {
  const ObjectList* recs = records();
  if (!recs || i < 1 || i > int(recs->size())) {
    engine::log::printf("generateLevel: level %d has no object %d to place", level_, i);
    return;
  }
  const ObjectRecord rec = (*recs)[i - 1];
  const bool editor = options_.isEditor;
  // Mirroring is about the origin: with fx_ = -1 and fy_ = 1, a record at (50, -80) lands at (-50,
  // -80).
  const double x = rec.pos.x * fx_, y = rec.pos.y * fy_;
  const double r = mirrored(rec.rotation, fx_, fy_);
  double a = rec.angularVelocity;
  // Each flip reverses the spin, so two flips cancel: 30 stays 30.
  if (fy_ == -1) a = -a;
  if (fx_ == -1) a = -a;

  o.index = i;
  Point at{x, y};
  // Forced points are used as they stand, without the mirror factors.
  if (o.forcePos) at = *o.forcePos;
  if (o.forcedStartPoint) at = *o.forcedStartPoint;
  o.setPosition(float(at.x), float(at.y));

  if (o.isEndPoint) {
    gameVars.endPoint = o.self();
    o.facing = r;
    if (editor) o.setRotation(float(r));
  } else {
    o.setRotation(float(r));
  }
  // Without a speed in the record the object moves along its route at speed 1.
  o.wayPointSpeed = rec.wayPointSpeed.value_or(1);
  o.linkedTo = rec.linkedTo;
  if (o.gotToFront) o.toFront();

  const Point v{rec.velocity.x * fx_, rec.velocity.y * fy_};
  // This replaces the rotation set above. The velocity is already mirrored, so the hero's heading
  // follows the flip.
  if (o.isPlayer) {
    o.toFront();
    o.setRotation(float(math::angleOf(v) + 90));
  }
  // In the editor objects become sensors and get no velocity, so they stay where the record puts
  // them. The values are still kept in linear and angular below.
  if (editor) {
    o.setSensor(true);
  } else if (o.isPlayer) {
    o.startVelocity = v;
  } else {
    o.setLinearVelocity(v.x, v.y);
    o.setAngularVelocity(a);
  }
  o.linear = v;
  o.angular = a;
  // place() runs again at every reset; the set keeps an object from collecting a second touch
  // listener.
  if (editor && !selectable_.count(i)) {
    selectable_.insert(i);
    addSelectionHandler(o);
  }
  if (rec.waypoints) {
    std::vector<Waypoint> route;
    // In play the route starts at the record's own mirrored position, even if a forced point moved
    // the object. The editor's list holds the record's points alone.
    if (!editor) route.push_back({x, y, r});
    // Counts the record's points, not the route: a single waypoint gives a two-point route in play
    // but leaves the damping as it was.
    if (rec.waypoints->size() > 1) o.setAngularDamping(0);
    for (const auto& w : *rec.waypoints) {
      Waypoint p{w.x * fx_, w.y * fy_, std::nullopt};
      if (w.rotation) p.rotation = mirrored(*w.rotation, fx_, fy_);
      route.push_back(p);
    }
    // The route is replaced whole, so repeated placing does not lengthen it.
    o.waypoints = std::move(route);
    if (!editor) objectWaypoints::addToObject(o.self());
  }
}

void LevelBuilder::linkLanding(LevelObject& o) {
  if (!o.linkedTo) return;
  // Positions without a live object are passed over: with links 3 and 7 and nothing built from 7,
  // only 3 is triggered.
  for (int p : *o.linkedTo)
    if (auto target = objectAtRecord(p)) levelObject::call(target->triggerLandingEvent, *target);
}

void LevelBuilder::addSelectionHandler(LevelObject& object) {
  LevelObjectWeak wo = object.self();
  object.addTouchListener([wo](engine::TouchEvent& e) {
    auto o = wo.lock();
    if (!o || e.phase != engine::TouchPhase::began || !gameVars.levelEditorSelectObject) return false;
    engine::GroupPtr layer = groups::get().background;
    if (!layer) layer = o->parent();
    // The touch is converted into the layer's coordinates so that it can be compared with the
    // object's own x and y.
    engine::Vec2 p = layer ? layer->contentToLocal(e.x, e.y) : engine::Vec2{e.x, e.y};
    // The limit itself is outside: an offset of (60, 80) is exactly 100 and is refused.
    if (std::hypot(p.x - o->x(), p.y - o->y()) >= generateLevel::kSelectRadius) return false;
    gameVars.activeObject = o->index;
    gameVars.activeWaypoint = 0;
    engine::timers::performWithDelay(
        o, kBlinkMs,
        [wo] {
          if (auto o = wo.lock()) o->setVisible(!o->isVisible());
        },
        kBlinkToggles);
    if (gameVars.afterSelect) {
      // Called through a copy, so a callback that replaces afterSelect does not destroy the
      // function while it runs.
      auto after = gameVars.afterSelect;
      after();
    }
    return true;
  });
}

void LevelBuilder::installInputs() {
  std::weak_ptr<LevelBuilder> wb = weak_from_this();
  auto restart = [wb] {
    auto b = wb.lock();
    if (b && !b->destroyed_ && !gameVars.isTestingLevel) b->reset(false);
  };
  // The release of the controller's restart slot (the guide button)...
  gamepad::buttonFunctions()[gamepad::kSlotRestart].up = restart;
  // ...and, in the simulator, "s" going down.
  if (!globals::Platform.simulator) return;
  keyListener_ = engine::input::addKeyListener(
      [restart](engine::KeyEvent& e) {
        if (e.keyName == "s" && e.phase == engine::KeyPhase::down) restart();
        return false;  // passed on to the other listeners
      },
      group_);
}

// Cancels a pending level end, settles the retry count and then schedules the objects. A forced
// reset costs no retry and skips the death and onRetry calls.
void LevelBuilder::reset(bool force) {
  if (destroyed_) return;
  if (!gameVars.canRestart && !force) return;
  // Closes the gate, so a second request in the meantime cannot spend another retry.
  if (!force) gameVars.canRestart = false;
  engine::timers::cancel(gameLogic.levelEndTimer);
  gameLogic.levelEndTimer = 0;
  gameVars.dead = false;
  if (!force && !gameVars.unlimitedReties) gameVars.retries -= 1;
  // With 1 retry left a death gives 0 and restarts in place; with 0 it gives -1 and goes to
  // retryRun, with no object scheduled. Forced resets pass this test too.
  if (gameVars.retries < 0) {
    levelObject::call(gameLogic.retryRun);
    return;
  }
  std::weak_ptr<LevelBuilder> wb = weak_from_this();
  for (const auto& obj : built_) {
    LevelObjectWeak wo = obj;
    engine::timers::performWithDelay(obj, generateLevel::kInitDelayMs, [wb, wo] {
      auto b = wb.lock();
      auto o = wo.lock();
      if (!b || b->destroyed_ || !o) return;
      levelObject::call(o->init, *o);
      // Started from inside the first timer, so an object is never placed before its init has run.
      engine::timers::performWithDelay(o, generateLevel::kPlaceDelayMs, [wb, wo] {
        auto b = wb.lock();
        auto o = wo.lock();
        if (!b || b->destroyed_ || !o) return;
        levelObject::call(o->resetPosition, *o);
      });
    });
  }
  gameVars.playersHome = 0;
  gameVars.activePlayer = 1;
  gameVars.activeObject = 1;
  if (!force) {
    // These run at once, while the objects are still as the death left them; their init comes only
    // with the timers above.
    levelObject::call(gameLogic.death);
    levelObject::call(onRetry);
    if (gameVars.isTestingLevel && gameLogic.stopwatch) {
      gameLogic.stopwatch->init();
      gameLogic.stopwatch->start();
    }
  }
}

void LevelBuilder::setGroup(const engine::GroupPtr& parent) {
  if (parent && group_) parent->insert(group_);
}

void LevelBuilder::destroy() {
  if (destroyed_) return;
  // Set before any teardown, so hooks called from the steps below find the builder already closed.
  destroyed_ = true;
  if (override_) {
    override_->removeSelf();
    // Another level built meanwhile keeps its own override.
    if (gameVars.cameraOverride.lock() == override_) gameVars.cameraOverride.reset();
  }
  engine::input::removeListener(keyListener_);
  keyListener_ = 0;

  // A fresh details layer drops the waypoint paths drawn in the old one.
  auto& layers = groups::get();
  if (layers.backgroundDetailsOuter) {
    if (layers.backgroundDetails) layers.backgroundDetails->removeSelf();
    layers.backgroundDetails = engine::Group::create();
    layers.backgroundDetails->name = "backgroundDetails";
    layers.backgroundDetailsOuter->insert(layers.backgroundDetails);
  }
  // Compared before the objects' hooks run. If another level has put its own list there, that list
  // is left alone.
  const bool listIsOurs = gameVars.levelObjects == built_;
  // Walking a copy keeps the loop valid and the objects alive whatever the hooks do.
  for (const auto& o : std::vector<LevelObjectPtr>(built_)) {
    levelObject::call(o->removeVisualWaypoints, *o);
    levelObject::call(o->destroy, *o);
    o->removeSelf();
  }
  if (listIsOurs) gameVars.levelObjects.clear();
  built_.clear();
  byRecord_.clear();
  if (group_) group_->removeSelf();
}

namespace generateLevel {

LevelBuilderPtr generate(std::optional<int> level, bool isEditor, bool, bool noReset) {
  return buildLevel(level, {.isEditor = isEditor, .noReset = noReset});
}

}  // namespace generateLevel
