/*
 * Gives the level editor its camera, its side panel and its two corner buttons, which meet in
 * gameVars instead of calling each other. The panel's arrows and the corner buttons change the
 * active object or waypoint there, and the camera reads the result on the next frame and eases
 * towards it. Saving, quitting, adding and deleting are left to functions the editor stores in the
 * panel and the corner. Those are copied before being called, because they may tear down the very
 * object that holds them. Callbacks hold their owners weakly and do nothing once these are gone.
 */
#include "devTools/editorPanels.h"

#include <algorithm>

#include "devTools/devUi.h"
#include "engine/platform/alert.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "levelObjects/levelObject.h"
#include "playCore/gui.h"

namespace display = engine::display;
namespace tweens = engine::tweens;

// ---- the editor's buttons --------------------------------------------------------

namespace editorUi {

std::shared_ptr<display::Text> text(const engine::GroupPtr& parent, const std::string& s, float x, float y,
                                    float size) {
  return devUi::label(parent, s, x, y, size, true);
}

ButtonPtr button(const engine::GroupPtr& parent, const std::string& label, float x, float y, float fontSize,
                 std::function<void()> onRelease) {
  auto b = std::make_shared<Button>();
  b->name = "button:" + label;
  if (parent) parent->insert(b);
  b->setPosition(x, y);
  b->rect = display::newRect(b, 0, 0, kButton, kButton);
  b->rect->setFillColor(colors::toColor(colors::panelBackground()));
  b->label = text(b, label, 0, 0, fontSize);
  b->onRelease = std::move(onRelease);
  std::weak_ptr<Button> weak = b;
  devUi::pressable(
      b->rect,
      [weak] {
        if (auto s = weak.lock()) s->setY(s->y() + kPressDepth);
      },
      [weak] {
        auto s = weak.lock();
        if (!s) return;
        // Raised before the action runs, as the action may remove the button.
        s->setY(s->y() - kPressDepth);
        if (s->onRelease) {
          auto fn = s->onRelease;  // may remove the button
          fn();
        }
      });
  return b;
}

// gui::blink takes the period before the count, the reverse of this function; a null node is
// ignored.
void blink(const engine::NodePtr& node, int times, double periodMs) {
  if (node) gui::blink(node, periodMs, times);
}

}  // namespace editorUi

// ---- camera ---------------------------------------------------------------------------

namespace levelEditorCamera {

CameraPtr create() {
  auto c = std::make_shared<Camera>();
  std::weak_ptr<Camera> weak = c;
  // The frame callback holds the camera weakly, so it does not keep the camera alive by itself;
  // the id is kept for destroy.
  c->id_ = engine::enterFrame::add(c, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock()) s->step();
  });
  return c;
}

void Camera::destroy() {
  engine::enterFrame::remove(id_);
  id_ = 0;
}

// Picks a point, then eases zoom, stage offset and rotation towards it. With the lock off and an
// editor view present the point is the view's position; otherwise it is the active object or its
// active waypoint. With neither, the frame is skipped and the camera stays as it is.
void Camera::step() {
  // A zero id marks a destroyed camera, so a late frame call changes nothing.
  if (id_ == 0) return;
  const auto& layers = groups::get();
  std::optional<Point> point;
  LevelObjectPtr active;
  const int n = int(gameVars.levelObjects.size());
  // activeObject counts from 1; 0 or a number past the end means that no object is active.
  if (gameVars.activeObject >= 1 && gameVars.activeObject <= n)
    active = gameVars.levelObjects[size_t(gameVars.activeObject - 1)];
  auto view = gameVars.levelEditorView.lock();
  if (!gameVars.levelEditorLockOnObject && view) {
    point = Point{view->x(), view->y()};
  } else if (active) {
    point = Point{active->x(), active->y()};
    const int w = gameVars.activeWaypoint;
    // activeWaypoint also counts from 1, and 0 means the object itself. The size test covers a
    // number left over from a longer route.
    if (w > 0 && active->waypoints && w <= int(active->waypoints->size())) {
      const auto& p = (*active->waypoints)[size_t(w - 1)];
      point = Point{p.x, p.y};
    }
  }
  if (!point) return;
  x.actual = point->x;
  y.actual = point->y;
  // The pattern for all the eased values here: the target goes into actual, and getEased returns
  // the value to use in this frame.
  const double ex = x.getEased(kPointRate), ey = y.getEased(kPointRate);
  zoom.actual = gameVars.levelEditorZoom;
  const double ez = zoom.getEased(kZoomRate);
  if (layers.camera) layers.camera->setScale(float(ez), float(ez));
  // The negated point, times the zoom, brings the point to the stage's origin: (300, 100) at zoom
  // 0.5 gives (-150, -50). The eased zoom is used, not its target, so the offset fits the scale
  // set just above.
  stageX.actual = -ex * ez;
  stageY.actual = -ey * ez;
  const double sx = stageX.getEased(kStageRate), sy = stageY.getEased(kStageRate);
  if (layers.stageCamera) layers.stageCamera->setPosition(float(sx), float(sy));
  // The target is always 0, so a turned master group eases back upright.
  rotation.actual = 0;
  const double r = rotation.getEased(kRotationRate);
  if (layers.masterGroup) layers.masterGroup->setRotation(float(r));
}

}  // namespace levelEditorCamera

// ---- side panel -------------------------------------------------------------------------

namespace globalOptions {

namespace {

constexpr float kTitleSize = 20, kCommandSize = 20, kArrowSize = 18, kTabSize = 30, kBigSize = 30, kModeSize = 12;
constexpr float kArrow = 30, kArrowRadius = 5;
constexpr float kRuleAlpha = 0.3f, kRuleWidth = 0.9f;
constexpr float kOffAlpha = 0.5f;

// A text that acts when a touch that began on it ends.
std::shared_ptr<display::Text> command(const engine::GroupPtr& parent, const std::string& name, const std::string& s,
                                       float x, float y, float size, std::function<void()> act) {
  auto t = editorUi::text(parent, s, x, y, size);
  t->name = name;
  devUi::pressable(t, nullptr, std::move(act));
  return t;
}

const char* upper(const std::string& mode) {
  if (mode == "rotation") return "ROTATION";
  if (mode == "linear") return "L VELOCITY";
  if (mode == "angular") return "A VELOCITY";
  // The fallback covers "position" and any mode not named above.
  return "POSITION";
}

}  // namespace

// For example, "linear" and false give "L VELOCITY MODE OFF".
std::string modeText(const std::string& mode, bool selected) {
  return std::string(upper(mode)) + " MODE " + (selected ? "ON" : "OFF");
}

PanelPtr create(std::function<void()> onActiveChange) {
  auto p = std::make_shared<Panel>();
  p->onActiveChange_ = std::move(onActiveChange);
  // A separate step after make_shared, because build uses weak_from_this, which is still empty
  // inside a constructor.
  p->build();
  return p;
}

void Panel::build() {
  std::weak_ptr<Panel> weak = weak_from_this();
  // Wraps an action so that it runs only while the panel exists and still has its group; after
  // destroy the wrapped texts do nothing.
  auto with = [weak](auto fn) {
    return [weak, fn] {
      if (auto s = weak.lock(); s && s->group) fn(*s);
    };
  };
  group = display::newGroup(groups::get().gui);
  group->name = "globalOptions";
  const float left = float(globals::TL.x), top = float(globals::TL.y), bottom = float(globals::BL.y);
  const float h = float(globals::H);
  const float mid = left + kWidth / 2;

  strip = display::newRect(group, mid, top + h / 2, kWidth, h);
  strip->name = "strip";
  strip->setFillColor(colors::toColor(colors::panelBackground()));
  // Swallows touches on the panel, so they do not reach the level behind it.
  strip->addTouchListener([](engine::TouchEvent&) { return true; });

  // The tab slides the panel and lets the touch go on to the editor.
  tab = display::newRect(group, left + kWidth + kTab / 2, top + kTab / 2, kTab, kTab);
  tab->name = "tab";
  tab->setFillColor(colors::toColor(colors::panelBackground()));
  tabLabel = editorUi::text(group, "<", tab->x(), tab->y(), kTabSize);
  tab->addTouchListener([weak](engine::TouchEvent& e) {
    auto s = weak.lock();
    if (s && s->group && e.phase == engine::TouchPhase::began) s->slideTo(!s->out);
    return false;
  });

  // From the top.
  title = editorUi::text(group, "EDIT LEVEL " + std::to_string(gameVars.levelNumber), mid, top + 20, kTitleSize);
  title->name = "title";
  auto rule = display::newRect(group, mid, top + 38, kWidth * kRuleWidth, 1);
  rule->setFillColor(1, 1, 1);
  rule->setAlpha(kRuleAlpha);
  command(group, "QUIT", "QUIT", left + 40, top + 58, kCommandSize, with([](Panel& s) {
            if (auto q = s.quit) q();
          }));
  command(group, "CLEAR", "CLEAR", left + 105, top + 58, kCommandSize, with([](Panel& s) { s.clear(); }));
  // d is both the side the arrow stands on and the step it passes to pressArrow.
  for (int d : {-1, 1}) {
    auto arrow = display::newGroup(group);
    arrow->name = d < 0 ? "arrow:<" : "arrow:>";
    arrow->setPosition(d < 0 ? left + 40 : left + 110, top + 98);
    auto face = display::newRoundedRect(arrow, 0, 0, kArrow, kArrow, kArrowRadius);
    face->setFillColor(1, 1, 1);
    auto label = editorUi::text(arrow, d < 0 ? "<" : ">", 0, 0, kArrowSize);
    label->setFillColor(colors::toColor(colors::panelBackground()));
    std::weak_ptr<engine::Group> wa = arrow;
    // The resting height is captured once, so a release sets exactly that height again. Only the
    // face takes touches, but the whole arrow group moves with it.
    const float y0 = arrow->y();
    devUi::pressable(
        face, [wa, y0] { if (auto a = wa.lock()) a->setY(y0 + editorUi::kPressDepth); },
        [wa, y0, weak, d] {
          if (auto a = wa.lock()) a->setY(y0);
          if (auto s = weak.lock(); s && s->group) s->pressArrow(d);
        });
  }

  // From the bottom.
  command(group, "TEST", "TEST", mid, bottom - 22, kBigSize, with([](Panel& s) {
            // The two flags tell the save requests apart: TEST passes (true, false), SAVE (false,
            // false) and a confirmed CLEAR (false, true).
            if (auto save = s.save) save(true, false, {});
          }));
  command(group, "SAVE", "SAVE", mid, bottom - 67, kBigSize, with([](Panel& s) {
            if (auto save = s.save) save(false, false, {});
          }));
  // The rows stack upwards from the bottom, 20 apart: the first mode at bottom - 105, the fourth
  // at bottom - 165.
  for (int i = 0; i < 4; ++i) {
    const std::string mode = kModes[i];
    modeSwitch[i] = command(group, "mode:" + mode, modeText(mode, false), mid, bottom - 105 - 20 * float(i), kModeSize,
                            with([mode](Panel& s) { s.selectMode(mode); }));
  }
  // The rows were made as OFF; this marks the mode that is already current and applies its
  // sensitivity.
  refreshModes();
}

void Panel::refreshModes() {
  for (int i = 0; i < 4; ++i) {
    const std::string mode = kModes[i];
    const bool on = gameVars.editMode == mode;
    modeSwitch[i]->setText(modeText(mode, on));
    modeSwitch[i]->setAlpha(on ? 1 : kOffAlpha);
    // Only linear and position bring a sensitivity of their own; choosing rotation or angular
    // keeps the value set last.
    if (on && mode == "linear") gameVars.editorSensitivity = kLinearSensitivity;
    if (on && mode == "position") gameVars.editorSensitivity = kPositionSensitivity;
  }
}

void Panel::selectMode(const std::string& mode) {
  gameVars.editMode = mode;
  refreshModes();
}

// Steps through the objects in a ring. With 5 objects, going on from 5 gives 6 and so 1, and going
// back from 1 gives 0 and so 5. From 0, none active, "<" gives -1 and so 5 too. An empty level
// must return first, since no index would be valid.
void Panel::pressArrow(int direction) {
  const int n = int(gameVars.levelObjects.size());
  if (n == 0) return;
  int a = gameVars.activeObject + direction;
  if (a < 1) a = n;
  if (a > n) a = 1;
  gameVars.activeObject = a;
  const auto& o = gameVars.levelObjects[size_t(a - 1)];
  if (o) {
    editorUi::blink(o, kBlinkTimes, kBlinkMs);
    gameVars.newBlockPos = {o->x(), o->y()};
  }
  // The waypoint number belonged to the object just left. It is reset before the callback, which
  // therefore sees the new selection complete.
  gameVars.activeWaypoint = 0;
  if (auto fn = onActiveChange_) fn();
}

// Erasing takes two steps that answer later: the alert, then the save. Each callback looks the
// panel up again, as it may have been destroyed meanwhile, and quit runs from the callback handed
// to save.
void Panel::clear() {
  std::weak_ptr<Panel> weak = weak_from_this();
  engine::platform::showAlert("Erase level?", "Are you sure you want to erase the level?.", {"Cancel", "OK"},
                              [weak](const engine::platform::AlertAnswer& a) {
                                auto s = weak.lock();
                                // Answers count from 1 in the order of the labels, so 2 is "OK";
                                // any other answer leaves the level alone.
                                if (!s || !s->group || a.index != 2) return;
                                auto save = s->save;
                                if (!save) return;
                                save(false, true, [weak] {
                                  auto s = weak.lock();
                                  if (!s) return;
                                  if (auto q = s->quit) q();
                                });
                              });
}

// The running slide is cancelled first, or two tweens would pull at the same x. out changes at
// once, not at the end of the slide, so touching the tab midway turns the panel round.
void Panel::slideTo(bool shown) {
  if (!group) return;
  tweens::cancel(slide_);
  out = shown;
  tabLabel->setText(shown ? "<" : ">");
  // Hidden means one panel width to the left; the tab stands to the right of the strip and so
  // stays on screen to bring the panel back.
  slide_ = tweens::to(group, {{engine::Prop::x, shown ? 0.f : -kWidth}},
                      {.time = kSlideMs, .easing = tweens::Ease::inOutQuad});
}

void Panel::hidePanel() { slideTo(false); }
void Panel::showPanel() { slideTo(true); }

// Resetting group is what switches off the wrapped actions, and dropping save and quit frees
// whatever those functions hold.
void Panel::destroy() {
  tweens::cancel(slide_);
  if (group) group->removeSelf();
  group.reset();
  save = nullptr;
  quit = nullptr;
}

}  // namespace globalOptions

// ---- corner buttons -------------------------------------------------------------------

namespace blockOptions {

CornerPtr create() {
  auto c = std::make_shared<Corner>();
  std::weak_ptr<Corner> weak = c;
  const auto& gui = groups::get().gui;
  // Half a button in from both edges puts each button flush in its corner.
  const float half = editorUi::kButton / 2;
  // The corner owns the button and the button owns this action, so a strong capture would keep
  // both alive for good.
  c->plus = editorUi::button(gui, "+", float(globals::TR.x) - half, float(globals::TR.y) + half, 30, [weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto fn = s->newObject) fn();
    // Comes after the action and touches only gameVars, so it holds even when the action destroyed
    // the corner.
    gameVars.activeWaypoint = 0;
  });
  c->cross = editorUi::button(gui, "X", float(globals::BR.x) - half, float(globals::BR.y) - half, 30, [weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto fn = s->deleteObject) fn();
    gameVars.activeWaypoint = 0;
  });
  return c;
}

// Takes the buttons off the screen but keeps the pointers to them; with the functions cleared, a
// late release only resets the waypoint.
void Corner::destroy() {
  if (plus) plus->removeSelf();
  if (cross) cross->removeSelf();
  newObject = nullptr;
  deleteObject = nullptr;
}

}  // namespace blockOptions
