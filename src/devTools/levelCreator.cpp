/*
 * Builds a touch-driven level editor scene around one invisible target node, whose position is the
 * point being viewed and whose horizontal scale is the zoom. Fingers on a screen-wide rectangle
 * write to that node; once a frame the camera eases the layers towards it and the dot grid jumps
 * after it, so input and drawing meet only there. The button sets and the palette sit apart in gui
 * and slide by tweens. The scene must set up the shared layer groups and the flags before it makes
 * these pieces, and it stops the per-frame steps before it takes the groups down.
 */
#include "devTools/levelCreator.h"

#include <algorithm>
#include <cmath>

#include "devTools/devUi.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/time/tweens.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/spriteManager.h"
#include "playCore/levelBackground.h"
#include "sprites/editorSprites.h"

namespace display = engine::display;
namespace tweens = engine::tweens;
namespace scenes = engine::scenes;

namespace levelCreatorVars {

// Has to run before the snap and erase sets are made, since they copy the values of these flags at
// that moment.
void init() { canMoveCamera = snapRotate = snapPos = showGhosts = eraseMode = true; }

}  // namespace levelCreatorVars

// ---- following the view target ----------------------------------------------------------

namespace levelCreatorFollow {

// Static, with the shared pointer passed in, so that the frame callback can hold a weak one: the
// registration's callback does not keep the follower alive. A non-zero id_ marks it as running.
void Follower::follow(const std::shared_ptr<Follower>& self, const engine::NodePtr& target) {
  self->target_ = target;
  std::weak_ptr<Follower> weak = self;
  self->id_ = engine::enterFrame::add(self, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock()) s->step();
  });
}

// Zeroing the id matters as well as the removal: both step() methods test it, so a step that still
// arrives after this does nothing.
void Follower::destroy() {
  engine::enterFrame::remove(id_);
  id_ = 0;
}

}  // namespace levelCreatorFollow

// ---- camera -------------------------------------------------------------------------------

namespace levelCreatorCamera {

CameraPtr create(const engine::NodePtr& target) {
  auto c = std::make_shared<Camera>();
  // The camera's eased scale also begins at kStartScale, so the scene opens at 0.5 with no zoom to
  // catch up on.
  if (target) target->setScale(float(kStartScale), float(kStartScale));
  Camera::follow(c, target);
  return c;
}

void Camera::step() {
  auto t = target_.lock();
  if (!t || id_ == 0) return;
  // Negated because the layers move opposite to the view: a target further right pushes the world
  // left.
  x.actual = -t->x();
  y.actual = -t->y();
  scale.actual = t->xScale();
  const double ex = x.getEased(kPointRate), ey = y.getEased(kPointRate), es = scale.getEased(kScaleRate);
  // Offsets are multiplied by the eased scale, not the requested one, so position and zoom agree
  // within a frame. With the target at x 100 and scale 0.5, the settled px is -50: parallax1 then
  // stands at cx - 37.5, parallax2 at cx - 42.5 and the foreground at cx - 60, which gives the
  // depth.
  const double px = ex * es, py = ey * es;
  const auto& L = groups::get();
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  if (L.stageCamera) L.stageCamera->setPosition(float(px), float(py));
  if (L.parallax1) L.parallax1->setPosition(cx + float(kParallax1 * px), cy + float(kParallax1 * py));
  if (L.parallax2) L.parallax2->setPosition(cx + float(kParallax2 * px), cy + float(kParallax2 * py));
  if (L.foreground) L.foreground->setPosition(cx + float(kForeground * px), cy + float(kForeground * py));
  if (L.camera) L.camera->setScale(float(es), float(es));
}

}  // namespace levelCreatorCamera

// ---- grid ---------------------------------------------------------------------------------

namespace levelCreatorGrid {

namespace {
// Rounds to the nearest multiple, halves upwards for negative values too: with step 40, 19 gives
// 0, 20 gives 40, -20 gives 0 and -21 gives -40.
double roundTo(double v, double step) { return std::floor(v / step + 0.5) * step; }
}  // namespace

GridPtr create(const engine::NodePtr& target) {
  auto g = std::make_shared<Grid>();
  g->layer = display::newGroup(groups::get().background);
  g->layer->name = "creatorGrid";
  // Three screens each way, because at scale 0.35, the smallest at which the grid shows, the view
  // spans 1 / 0.35, about 2.86 screens. Lowering kHideBelow calls for a larger field.
  const int ni = int(std::ceil(3 * globals::W / kPitch)), nj = int(std::ceil(3 * globals::H / kPitch));
  // The layer's origin is the middle of the dot field.
  const double mx = kPitch * (1 + ni) / 2, my = kPitch * (1 + nj) / 2;
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      // Counting from 1 and subtracting the middle centres the field: four columns would stand at
      // -30, -10, 10 and 30.
      auto dot = display::newCircle(g->layer, float(kPitch * i - mx), float(kPitch * j - my), kDotRadius);
      // Strong dots are two pitches apart, 40, the same as kFollowStep. A jump of the layer
      // therefore puts strong dots where strong dots were, and the grid seems to stand still;
      // change one value and the other must follow.
      dot->setAlpha(i % 2 == 0 && j % 2 == 0 ? kStrongAlpha : kAlpha);
    }
  Grid::follow(g, target);
  return g;
}

void Grid::step() {
  auto t = target_.lock();
  if (!t || !layer || id_ == 0) return;
  layer->setPosition(float(roundTo(t->x(), kFollowStep) + kXOffset), float(roundTo(t->y(), kFollowStep)));
  // Tests the requested scale rather than the camera's eased one, so the grid goes as soon as the
  // pinch passes the limit, while the picture is still zooming.
  layer->setVisible(t->xScale() >= float(kHideBelow));
}

}  // namespace levelCreatorGrid

// ---- movement -----------------------------------------------------------------------------

namespace levelCreatorMovement {

MovementPtr create(const engine::NodePtr& target) {
  auto m = std::make_shared<Movement>();
  m->target_ = target;
  m->rect = display::newRect(groups::get().gui, float(globals::C.x), float(globals::C.y), float(globals::W),
                             float(globals::H));
  m->rect->name = "creatorTouch";
  m->rect->setVisible(false);
  // An invisible rectangle has to be made hit-testable explicitly, or it would receive no touches.
  m->rect->setHitTestable(true);
  std::weak_ptr<Movement> weak = m;
  m->rect->addTouchListener([weak](engine::TouchEvent& e) {
    if (auto s = weak.lock()) s->touch(e);
    return true;
  });
  return m;
}

// Turns content coordinates into those of the background layer, where the target lives. The result
// depends on where the camera has put the layer at the time of the call. Without a layer the point
// comes back unchanged.
Point Movement::local(float x, float y) const {
  auto layer = groups::get().background;
  if (!layer) return {x, y};
  const auto p = layer->contentToLocal(x, y);
  return {p.x, p.y};
}

namespace {
double between(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

// Runs one finger's begin, move or end. One finger down pans and two pinch; with three or more, a
// move only updates the stored point.
void Movement::touch(const engine::TouchEvent& e) {
  auto t = target_.lock();
  if (!t) return;
  const Point at{e.x, e.y};
  if (e.phase == engine::TouchPhase::began) {
    // The focus keeps this finger's later events coming here even when it slides over a button.
    engine::input::setFocus(rect, e.id);
    touches_[e.id] = at;
    starts_[e.id] = at;
    if (touches_.size() == 1) scaleAtStart_ = t->xScale();
    if (touches_.size() == 2) {
      auto a = starts_.begin(), b = std::next(a);
      startDistance_ = between(a->second, b->second);
    }
    // A pan is measured from this pair, so each move sets the target's place outright instead of
    // adding to the previous move.
    targetAtBegan_ = {t->x(), t->y()};
    touchAtBegan_ = local(e.x, e.y);
    return;
  }
  auto it = touches_.find(e.id);
  if (it == touches_.end()) return;  // not begun here
  if (e.phase == engine::TouchPhase::moved) {
    it->second = at;
    if (touches_.size() == 2) {
      auto a = touches_.begin(), b = std::next(a);
      const double d = between(a->second, b->second);
      // Two fingers that began at one point have no distance to scale by:
      // the pinch starts once they are apart, from the scale of that moment.
      if (!startDistance_ || *startDistance_ <= 0) {
        if (d > 0) {
          startDistance_ = d;
          scaleAtStart_ = t->xScale();
        }
        return;
      }
      // With a starting scale of 0.5 and fingers 100 apart, spreading to 250 gives 1.25; 500 would
      // give 2.5 and is held at 2, while 40 would give 0.2 and is held at 0.25.
      const double s = std::clamp(scaleAtStart_ * d / *startDistance_, kMinScale, kMaxScale);
      // The horizontal scale alone carries the zoom; the camera and the grid read nothing else for
      // it.
      t->setXScale(float(s));
    } else if (touches_.size() == 1) {
      const Point now = local(e.x, e.y);
      // A scale of zero would divide by zero, so it counts as 1.
      const double k = t->xScale() != 0 ? t->xScale() : 1;
      // Start minus present: a finger going right lowers the target's x, which draws the world
      // along with the finger.
      t->setPosition(float(targetAtBegan_.x + (touchAtBegan_.x - now.x) / k),
                     float(targetAtBegan_.y + (touchAtBegan_.y - now.y) / k));
    }
    return;
  }
  // Ended or cancelled.
  touches_.erase(it);
  // Erased by the event's id, since the iterator above is already invalid.
  starts_.erase(e.id);
  if (touches_.size() < 2) startDistance_.reset();
}

// May be called twice: the second time the rectangle is null and the maps are empty.
void Movement::destroy() {
  if (rect) rect->removeSelf();
  rect.reset();
  touches_.clear();
  starts_.clear();
}

}  // namespace levelCreatorMovement

// ---- toggles ------------------------------------------------------------------------------

namespace levelCreatorToggles {

TogglePtr create(Options options) {
  auto t = std::make_shared<Toggle>();
  // The name must be built before the next line moves the options away.
  t->name = "toggle:" + options.on;
  t->options = std::move(options);
  t->state = true;
  auto sheet = levelCreator::sheet();
  display::SpriteSequence seq;
  seq.name = "toggle";
  // The order fixes the frame numbers used below: 1 is on, 2 is off.
  seq.frameNames = {t->options.on, t->options.off};
  t->sprite = display::newSprite(t, sheet, {seq});
  t->sprite->setAnchor(0, 0.5f);
  t->sprite->setFrame(1);
  // The toggle owns the sprite that carries these handlers, so a strong pointer in them would make
  // a cycle.
  std::weak_ptr<Toggle> weak = t;
  devUi::pressable(
      t->sprite, [weak] { if (auto s = weak.lock()) s->sprite->setY(2); },
      [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->sprite->setY(0);
        s->state = !s->state;
        s->sprite->setFrame(s->state ? 1 : 2);
        s->options.var = s->state;
        // State, picture and options.var are already changed here, so the callback sees the new
        // state. It is called through a copy, which stays valid even if the callback replaces
        // options.fnc.
        if (auto fn = s->options.fnc) fn();
      });
  return t;
}

}  // namespace levelCreatorToggles

// ---- button sets --------------------------------------------------------------------------

namespace {

using levelCreatorButtons::Set;
using levelCreatorButtons::SetPtr;

display::SpritePtr icon(const engine::GroupPtr& parent, const char* frame, float x, float y) {
  display::SpriteSequence seq;
  seq.name = frame;
  seq.frameNames = {frame};
  auto s = display::newSprite(parent, levelCreator::sheet(), {seq});
  s->name = frame;
  s->setPosition(x, y);
  return s;
}

// show and hide slide the set's group between x 0 and x `away`.
SetPtr slidingSet(const char* name, float away) {
  auto set = std::make_shared<Set>();
  set->group = display::newGroup(groups::get().gui);
  set->group->name = name;
  // A copy of show or hide that outlives the group then finds nothing to move.
  std::weak_ptr<engine::Group> g = set->group;
  auto slide = [g](float x) {
    if (auto group = g.lock())
      tweens::to(group, {{engine::Prop::x, x}},
                 {.time = levelCreatorButtons::kSlideMs, .easing = tweens::Ease::inOutQuad});
  };
  set->show = [slide] { slide(0); };
  // The sign of away picks the side: negative leaves to the left, positive to the right.
  set->hide = [slide, away] { slide(away); };
  return set;
}

}  // namespace

namespace levelCreatorGlobalButtons {

// Unlike the sliding sets, the group stays put and the two icons move separately towards the top
// left. Both functions capture the weak sprites and the home coordinates but not the set, which
// would otherwise own itself.
SetPtr create() {
  auto set = std::make_shared<Set>();
  set->group = display::newGroup(groups::get().gui);
  set->group->name = "globalButtons";
  const float x0 = float(globals::TL.x) + 20, y0 = float(globals::TL.y) + 20;
  auto close = icon(set->group, "editorButtonClose", x0, y0);
  auto save = icon(set->group, "editorButtonSave", x0 + 40, y0);
  std::weak_ptr<display::Sprite> wc = close, ws = save;
  auto move = [](const std::weak_ptr<display::Sprite>& w, float x, float y) {
    if (auto s = w.lock())
      tweens::to(s, {{engine::Prop::x, x}, {engine::Prop::y, y}},
                 {.time = levelCreatorButtons::kSlideMs, .easing = tweens::Ease::inQuad});
  };
  set->show = [=] {
    move(wc, x0, y0);
    move(ws, x0 + 40, y0);
  };
  set->hide = [=] {
    for (const auto& w : {wc, ws})
      if (auto s = w.lock()) move(w, -s->width(), -s->height());
  };
  return set;
}

}  // namespace levelCreatorGlobalButtons

namespace levelCreatorSnapButtons {

SetPtr create() {
  auto set = slidingSet("snapButtons", -levelCreatorButtons::kSideSlide);
  const float x = float(globals::TL.x), cy = float(globals::C.y);
  struct Row {
    const char *on, *off;
    bool flag;
    float y;
  };
  // Each row takes a copy of its flag, so the toggle changes its own options.var and not the
  // variable in levelCreatorVars.
  for (const Row& r : {Row{"editorButtonRotationSnapOn", "editorButtonRotationSnapOff", levelCreatorVars::snapRotate, cy - 50},
                       Row{"editorButtonPositionSnapOn", "editorButtonPositionSnapOff", levelCreatorVars::snapPos, cy},
                       Row{"editorButtonGhostsOn", "editorButtonGhostsOff", levelCreatorVars::showGhosts, cy + 50}}) {
    auto t = levelCreatorToggles::create({.on = r.on, .off = r.off, .var = r.flag});
    set->group->insert(t);
    t->setPosition(x, r.y);
  }
  return set;
}

}  // namespace levelCreatorSnapButtons

namespace levelCreatorEraseButtons {

SetPtr create() {
  auto set = slidingSet("eraseButtons", levelCreatorButtons::kSideSlide);
  auto t = levelCreatorToggles::create(
      {.on = "editorButtonEraserOn", .off = "editorButtonEraserOff", .var = levelCreatorVars::eraseMode});
  set->group->insert(t);
  // Toggles are anchored at their left edge, so this one begins 40 in from the right of the
  // screen.
  t->setPosition(float(globals::TR.x) - 40, float(globals::C.y) - 50);
  return set;
}

}  // namespace levelCreatorEraseButtons

namespace levelCreatorPlayButton {

SetPtr create() {
  auto set = slidingSet("playButton", -levelCreatorButtons::kSideSlide);
  // Centred at half its size from the corner, so it fills the bottom left 80 x 40; the slide of
  // 100 carries it fully past the edge.
  auto r = display::newRect(set->group, float(globals::BL.x) + 40, float(globals::BL.y) - 20, 80, 40);
  r->name = "play";
  return set;
}

}  // namespace levelCreatorPlayButton

// ---- palette ------------------------------------------------------------------------------

namespace levelCreatorPallet {

PalletPtr create() {
  auto p = std::make_shared<Pallet>();
  p->name = "pallet";
  groups::get().gui->insert(p);
  const float w = float(globals::W) - 100, h = float(globals::H) - 50;
  const float right = float(globals::TR.x), top = float(globals::TR.y);
  // Hangs from the top right corner when the group's y is 0; opening and closing move the whole
  // group, never the panel within it.
  p->panel = display::newRect(p, right - w / 2, top + h / 2, w, h);
  p->panel->setFillColor(0, 0, 0);
  // Sits in the bottom 40 of the panel, the part that stays visible when closed, so it can be
  // pressed in both places.
  p->icon = icon(p, "editorButtonCamera", right - 20, top + h - 20);
  std::weak_ptr<Pallet> weak = p;
  devUi::pressable(p->icon, nullptr, [weak] {
    if (auto s = weak.lock()) s->toggle();
  });
  // Placed directly, without a tween, so the palette starts out closed.
  p->setY(p->closedY());
  return p;
}

// With H 320 the panel is 270 high: closed is -230, which leaves 40 showing, and hidden is -270.
float Pallet::closedY() const { return -(float(globals::H) - 50 - kShowing); }
float Pallet::hiddenY() const { return -(float(globals::H) - 50); }

void Pallet::slideTo(float y) {
  // The earlier slide is stopped first, or two tweens would pull y to different places when the
  // icon is pressed again midway.
  tweens::cancel(slide_);
  slide_ = tweens::to(shared_from_this(), {{engine::Prop::y, y}},
                      {.time = levelCreatorButtons::kSlideMs, .easing = tweens::Ease::inOutQuad});
}

void Pallet::toggle() {
  isOpen = !isOpen;
  slideTo(isOpen ? 0 : closedY());
}

// Returns to the closed place even if the palette was open when it was hidden.
void Pallet::show() {
  isOpen = false;
  slideTo(closedY());
}

void Pallet::hide() {
  isOpen = false;
  slideTo(hiddenY());
}

}  // namespace levelCreatorPallet

// ---- the scene ----------------------------------------------------------------------------

namespace levelCreator {

namespace {

// Weak, so current() gives null once the scene has let its Creator go.
std::weak_ptr<Creator> g_current;

class CreatorScene : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override {
    // 1. Every finger has its own touch id already: nothing to switch on.
    // 2.
    auto& layers = groups::init();
    levelCreatorVars::init();
    // 3.
    backdrop_ = levelBackground::create();
    backdrop_->setGroup(layers.mainBackground);
    backdrop_->setColor();
    e.view->insert(layers.globalGroup);
    // 4.
    auto c = std::make_shared<Creator>();
    // Lives in the background layer, so its position is in the same coordinates that
    // Movement::local() returns. The Creator holds it strongly; camera, grid and movement hold it
    // weakly.
    auto target = display::newCircle(layers.background, 0, 0, 10);
    target->name = "creatorTarget";
    target->setVisible(false);
    c->target = target;
    // 5.
    c->camera = levelCreatorCamera::create(target);
    c->grid = levelCreatorGrid::create(target);
    c->movement = levelCreatorMovement::create(target);
    c->global = levelCreatorGlobalButtons::create();
    c->snap = levelCreatorSnapButtons::create();
    c->erase = levelCreatorEraseButtons::create();
    c->play = levelCreatorPlayButton::create();
    c->pallet = levelCreatorPallet::create();
    // 6.
    std::weak_ptr<Creator> weak = c;
    // Stored inside the Creator itself, hence the weak pointer: a strong one would keep it alive
    // for good.
    c->showButtons = [weak](bool show) {
      auto s = weak.lock();
      if (!s) return;
      for (const auto& set : {s->global, s->snap, s->erase, s->play}) {
        auto fn = show ? set->show : set->hide;
        if (fn) fn();
      }
      if (show)
        s->pallet->show();
      else
        s->pallet->hide();
    };
    view_ = e.view;
    creator_ = c;
    g_current = c;
  }
  void hide(scenes::SceneEvent& e) override {
    // Tears down in the first phase of hiding; the later phase has nothing left to do.
    if (e.phase == scenes::Phase::will) leave();
  }
  void destroy(scenes::SceneEvent&) override { leave(); }

 private:
  // Reached from both hide and destroy; the empty creator_ turns the second call into nothing. The
  // followers stop first, so no frame step moves layers that are being destroyed.
  void leave() {
    if (!creator_) return;
    creator_->camera->destroy();
    creator_->grid->destroy();
    creator_->movement->destroy();
    if (backdrop_) backdrop_->destroy();
    const auto& tree = groups::get().globalGroup;
    // The layer groups are shared by the program. If another scene has set up its own tree
    // meanwhile, that tree does not hang under this view and must be left alone.
    if (tree && tree->parent() == view_.lock()) groups::destroy();
    creator_.reset();
    backdrop_.reset();
  }
  std::shared_ptr<Creator> creator_;
  levelBackground::BackdropPtr backdrop_;
  std::weak_ptr<engine::Group> view_;
};

}  // namespace

std::shared_ptr<Creator> current() { return g_current.lock(); }

std::shared_ptr<display::ImageSheet> sheet() {
  // A weak pointer shares one sheet for as long as something uses it; after the last user is gone,
  // the next call makes it again.
  static std::weak_ptr<display::ImageSheet> made;
  auto s = made.lock();
  if (!s) {
    s = SpriteManager::makeImageSheet(sprites::editorSprites);
    made = s;
  }
  return s;
}

// Registers a factory, not a scene: no layers or groups are made until the scene's create runs.
void define() { scenes::define(kSceneName, [] { return std::make_unique<CreatorScene>(); }); }

}  // namespace levelCreator
