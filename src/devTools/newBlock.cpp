/*
 * Lets the level editor choose a new object and edit the routes of existing ones. The picker puts
 * a real object of the current kind into the level as a preview, replaces it at each change of
 * kind, and either leaves it there on OK or takes it out on cancel. The waypoint part draws each
 * route as a line with numbered labels, and copyBack() carries the labels' places back into the
 * routes. The side buttons change the active object's speed and waypoints, then ask their owner to
 * redraw through callbacks. Both parts share gameVars, where the kind, active object and active
 * waypoint are numbered from 1.
 */
#include "devTools/newBlock.h"

#include <algorithm>

#include "devTools/devUi.h"
#include "devTools/levelEditorModel.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "playCore/objectData.h"
#include "playCore/objectKinds.h"

namespace display = engine::display;
namespace tweens = engine::tweens;
namespace timers = engine::timers;

// ---- the picker -------------------------------------------------------------------------

namespace newBlock {

namespace {

// Distances from the screen centre, except kCategoryStep, which counts from the left edge: the
// first category stands at x = 100, the second at 200.
constexpr float kCategoryRowAbove = 75, kCategoryStep = 100, kCategorySize = 12;
constexpr float kDescriptionAbove = 35, kDescriptionSize = 20;
constexpr float kArrowsApart = 75, kCommandsApart = 45, kCommandsBelow = 75;
constexpr float kButtonFont = 20;

std::weak_ptr<Picker> g_current;

// The categories in the order their lists follow one another in dataTypes.
std::vector<std::string> offeredCategories() {
  // Categories without an entry or with an empty list get no button, as there would be no kind to
  // jump to.
  std::vector<std::string> out;
  for (auto c : objectKinds::categories()) {
    auto it = objectData::categories.find(std::string(c));
    if (it != objectData::categories.end() && !it->second.empty()) out.emplace_back(c);
  }
  return out;
}

}  // namespace

// build() is a separate step because it calls shared_from_this(), which works only once a
// shared_ptr owns the picker.
PickerPtr create(std::function<void()> onOk) {
  auto p = std::make_shared<Picker>();
  p->onOk_ = std::move(onOk);
  g_current = p;
  p->build();
  return p;
}

// A closed picker can still be held by someone, so being alive is not enough: it must also be
// open.
PickerPtr current() {
  auto p = g_current.lock();
  return p && p->isOpen() ? p : nullptr;
}

void Picker::build() {
  auto self = shared_from_this();
  group = display::newGroup(groups::get().gui);
  group->name = "newBlock";
  // The controls keep the picker alive while it is open.
  auto holder = devUi::blocker(group, kBlockerAlpha);
  holder->setVisible(true);
  // Needs the group made above, since the description is placed in it.
  showKind();

  const float cx = float(globals::C.x), cy = float(globals::C.y);
  int i = 0;
  for (const auto& cat : offeredCategories()) {
    ++i;
    auto t = editorUi::text(group, cat, kCategoryStep * float(i), cy - kCategoryRowAbove, kCategorySize);
    t->setFillColor(0, 0, 0);
    t->name = "category:" + cat;
    devUi::pressable(t, nullptr, [self, cat] {
      // The handler owns the picker and so can outlast its closing; a press that comes then is
      // ignored.
      if (self->isOpen()) self->category(cat);
    });
  }
  auto add = [&](const char* label, float x, float y, void (Picker::*fn)()) {
    auto b = editorUi::button(group, label, x, y, kButtonFont, [self, fn] {
      if (self->isOpen()) ((*self).*fn)();
    });
    b->rect->setAlpha(kButtonAlpha);
  };
  add("<", cx - kArrowsApart, cy, &Picker::previous);
  add(">", cx + kArrowsApart, cy, &Picker::next);
  add("X", cx - kCommandsApart, cy + kCommandsBelow, &Picker::cancel);
  add("OK", cx + kCommandsApart, cy + kCommandsBelow, &Picker::ok);
}

// Takes the preview out of the level again. The member is cleared first, and the local pointer
// keeps the object alive through its own clean-up calls. The list entry is dropped only if the
// preview is still last, so no other object is removed by mistake. The last remaining object
// becomes active, or 0 when the list is empty.
void Picker::removePreview() {
  if (!preview) return;
  auto p = preview;
  preview.reset();
  levelObject::call(p->removeVisualWaypoints, *p);
  levelObject::call(p->destroy, *p);
  p->removeSelf();
  auto& list = gameVars.levelObjects;
  if (!list.empty() && list.back() == p) list.pop_back();
  gameVars.activeObject = int(list.size());
}

void Picker::showKind() {
  removePreview();
  const auto& types = objectData::dataTypes;
  if (types.empty()) return;
  // The number outlives the picker in gameVars, so it is brought into 1..size before it is used as
  // an index.
  gameVars.newBlockNumber = std::clamp(gameVars.newBlockNumber, 1, int(types.size()));
  const std::string& kind = types[size_t(gameVars.newBlockNumber - 1)];
  const auto* entry = objectData::find(kind);

  // The description, 500 ms, then a 500 ms fade; an earlier one goes first.
  timers::cancel(fadeTimer_);
  // Both stages are cancelled, since the change may come while the text is waiting or already
  // fading.
  tweens::cancel(fadeTween_);
  if (description) description->removeSelf();
  description = editorUi::text(group, entry ? entry->description : kind, float(globals::C.x),
                               float(globals::C.y) - kDescriptionAbove, kDescriptionSize);
  description->name = "description";
  std::weak_ptr<display::Text> wd = description;
  std::weak_ptr<Picker> weak = weak_from_this();
  // The timer and the tween hold the text and picker weakly, so neither keeps a closed picker
  // alive.
  fadeTimer_ = timers::performWithDelay(kDescriptionMs, [wd, weak] {
    auto d = wd.lock();
    auto s = weak.lock();
    if (!d || !s) return;
    s->fadeTween_ = tweens::to(d, {{engine::Prop::alpha, kDescriptionFadeAlpha}},
                               {.time = kDescriptionFadeMs, .onComplete = [wd] {
                                  if (auto d = wd.lock()) d->removeSelf();
                                }});
  });

  // A kind that cannot be built still shows its text; there is simply no preview, and
  // removePreview() then has nothing to undo.
  if (!entry || !entry->build) return;
  LevelObjectPtr o = entry->build(nullptr);
  if (!o) return;
  o->kind = kind;
  // Without speed and as a sensor, the preview stays in place and does not push other bodies.
  o->linear = {0, 0};
  o->angular = 0;
  o->setSensor(true);
  o->setPosition(float(gameVars.newBlockPos.x), float(gameVars.newBlockPos.y));
  o->setRotation(float(gameVars.newBlockRot));
  if (auto layer = groups::get().background) layer->insert(o);
  // The preview is an ordinary member of the level from here on, last in the list and active. That
  // is why ok() only has to let go of it.
  gameVars.levelObjects.push_back(o);
  gameVars.activeObject = int(gameVars.levelObjects.size());
  preview = o;
}

void Picker::next() {
  const int n = int(objectData::dataTypes.size());
  if (n == 0) return;
  gameVars.newBlockNumber = gameVars.newBlockNumber >= n ? 1 : gameVars.newBlockNumber + 1;
  showKind();
}

void Picker::previous() {
  const int n = int(objectData::dataTypes.size());
  if (n == 0) return;
  gameVars.newBlockNumber = gameVars.newBlockNumber <= 1 ? n : gameVars.newBlockNumber - 1;
  showKind();
}

// Jumps to the first kind of the category in dataTypes order. An unknown name leaves the choice
// and the preview as they are.
void Picker::category(const std::string& name) {
  const auto& types = objectData::dataTypes;
  for (size_t i = 0; i < types.size(); ++i) {
    const auto* e = objectData::find(types[i]);
    if (e && e->category == name) {
      gameVars.newBlockNumber = int(i) + 1;
      showKind();
      return;
    }
  }
}

// Takes down the controls and the pending fade but does not touch the preview, so ok() and
// cancel() must settle that first.
void Picker::close() {
  timers::cancel(fadeTimer_);
  tweens::cancel(fadeTween_);
  if (group) group->removeSelf();
  group.reset();
  description.reset();
}

void Picker::ok() {
  preview.reset();  // it stays in the level, and active
  close();
  // Called after the controls are gone, and through a copy, so the function stays valid even if
  // the call lets go of the picker. cancel() does not call it.
  if (auto fn = onOk_) fn();
}

void Picker::cancel() {
  removePreview();
  close();
}

}  // namespace newBlock

// ---- waypoints --------------------------------------------------------------------------

namespace waypoints {

// Finds the label of waypoint n, counted from 1. Null when n is out of range or the label is gone
// or removed from display, so callers must check.
LabelPtr labelOf(const LevelObject& object, int n) {
  if (n < 1 || n > int(object.visualWaypoints.size())) return nullptr;
  auto node = object.visualWaypoints[size_t(n - 1)].lock();
  auto label = std::dynamic_pointer_cast<Label>(node);
  return label && !label->isRemoved() ? label : nullptr;
}

// Rebuilds the whole layer from the stored routes. Label positions not yet taken over by
// copyBack() are lost here, so that has to run first. Label i belongs to waypoint i, an order
// copyBack() relies on.
void redraw(const engine::GroupPtr& layer) {
  if (!layer) return;
  layer->removeAll();
  for (const auto& o : gameVars.levelObjects) {
    if (!o) continue;
    o->visualWaypoints.clear();
    if (!o->waypoints || o->waypoints->empty()) continue;
    // The line starts at the object itself, so two waypoints give three points but only two
    // labels, numbered 1 and 2.
    std::vector<engine::Vec2> points{{o->x(), o->y()}};
    for (const auto& w : *o->waypoints) points.push_back({float(w.x), float(w.y)});
    auto path = display::newLine(layer, points);
    path->setStrokeColor(0, 0, 0, 1);
    path->setAlpha(kPathAlpha);
    path->name = "waypointPath";
    int n = 0;
    for (const auto& w : *o->waypoints) {
      auto label = std::make_shared<Label>();
      label->name = "waypointLabel";
      layer->insert(label);
      label->setPosition(float(w.x), float(w.y));
      if (w.rotation) {
        label->setRotation(float(*w.rotation));
        // Marks that this waypoint has a rotation of its own. copyBack() reads the flag, so a
        // waypoint without one is not given a rotation of 0.
        label->turned = true;
      }
      label->text = editorUi::text(label, std::to_string(++n), 0, 0, kLabelSize);
      label->text->setFillColor(0, 0, 0);
      label->setAlpha(kLabelAlpha);
      o->visualWaypoints.push_back(label);
    }
  }
}

// A waypoint whose label cannot be found keeps its stored values, so running this without drawn
// labels changes nothing.
void copyBack() {
  for (const auto& o : gameVars.levelObjects) {
    if (!o || !o->waypoints) continue;
    auto& route = *o->waypoints;
    for (size_t i = 0; i < route.size(); ++i) {
      auto label = labelOf(*o, int(i) + 1);
      if (!label) continue;
      route[i].x = label->x();
      route[i].y = label->y();
      if (label->turned) route[i].rotation = label->rotation();
    }
  }
}

ButtonsPtr create(const engine::GroupPtr& parent) {
  auto b = std::make_shared<Buttons>();
  std::weak_ptr<Buttons> weak = b;
  const float x = float(globals::TR.x) - editorUi::kButton / 2, cy = float(globals::C.y);
  auto make = [&](const char* label, float y, void (Buttons::*fn)()) {
    // The handlers hold the set weakly, so the caller must keep the returned pointer or the
    // buttons do nothing.
    return editorUi::button(parent, label, x, y, 20, [weak, fn] {
      if (auto s = weak.lock()) ((*s).*fn)();
    });
  };
  b->speed = make("1", cy - 75, &Buttons::pressSpeed);
  b->remove = make("-W", cy - 25, &Buttons::pressRemove);
  b->step = make("W", cy + 25, &Buttons::pressStep);
  b->add = make("+W", cy + 75, &Buttons::pressAdd);
  return b;
}

void Buttons::refreshSpeed() {
  auto o = levelEditor::activeObject();
  const int s = o ? int(o->wayPointSpeed) : 1;
  if (speed && speed->label) speed->label->setText(std::to_string(s));
}

void Buttons::pressSpeed() {
  auto o = levelEditor::activeObject();
  if (!o) return;
  const int s = int(o->wayPointSpeed);
  // Steps through 1 to kMaxSpeed and back to 1. The fraction is cut off first, so 2.5 counts as 2
  // and becomes 3 if the maximum allows; anything below 1 becomes 1.
  o->wayPointSpeed = s >= kMaxSpeed || s < 1 ? 1 : s + 1;
  if (onSpeedChange) onSpeedChange(*o);
  refreshSpeed();
}

void Buttons::pressStep() {
  auto o = levelEditor::activeObject();
  if (!o || !o->waypoints || o->waypoints->empty()) return;
  const int n = int(o->waypoints->size());
  // Runs through 0 as well, which stands for no waypoint chosen: with 3 waypoints the order is 0,
  // 1, 2, 3, 0.
  gameVars.activeWaypoint = gameVars.activeWaypoint >= n ? 0 : gameVars.activeWaypoint + 1;
}

// The first waypoint takes the object's place and rotation, later ones copy the last waypoint and
// so start on top of it. The new one becomes active.
void Buttons::pressAdd() {
  auto o = levelEditor::activeObject();
  if (!o) return;
  if (!o->waypoints) o->waypoints.emplace();
  Waypoint w{o->x(), o->y(), double(o->rotation())};
  if (!o->waypoints->empty()) w = o->waypoints->back();
  o->waypoints->push_back(w);
  gameVars.activeWaypoint = int(o->waypoints->size());
  // This is the callback member, not the namespace's redraw() function; unset, it is skipped.
  if (auto fn = redraw) fn();
}

// Removes the active waypoint and selects the one before it: with 2 of 3 active, index 1 is erased
// and 1 becomes active. Removing the first leaves 0, so another press does nothing until a
// waypoint is chosen.
void Buttons::pressRemove() {
  auto o = levelEditor::activeObject();
  const int a = gameVars.activeWaypoint;
  if (!o || a <= 0 || !o->waypoints || a > int(o->waypoints->size())) return;
  o->waypoints->erase(o->waypoints->begin() + (a - 1));
  gameVars.activeWaypoint = a - 1;
  // An emptied route is dropped altogether, so the object is again like one that never had
  // waypoints.
  if (o->waypoints->empty()) o->waypoints.reset();
  if (auto fn = redraw) fn();
}

void Buttons::destroy() {
  for (auto* b : {&speed, &remove, &step, &add})
    if (*b) (*b)->removeSelf();
  // Clearing the callbacks also releases whatever they captured, even if the set itself is still
  // held.
  redraw = nullptr;
  onSpeedChange = nullptr;
}

}  // namespace waypoints

namespace waypointMaker {

void init() {}

}  // namespace waypointMaker
