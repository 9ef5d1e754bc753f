/*
 * Builds one run tile and handles its taps, its selected look, the flashing of its icons and the
 * unlock animation. create makes the shared object first and build fills it, because build calls
 * shared_from_this, which needs an owner. All artwork hangs under inner_, so a press can sink the
 * content without touching the position the screen gave the tile. onTouch turns presses and
 * releases into the option callbacks through timesClicked. setColor, flash and unlock all work on
 * the same three icons, and delayed steps hold weak pointers so they end quietly once the tile is
 * gone.
 */
#include "frontEnd/runButton.h"

#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/runProgress.h"

namespace runButton {

namespace display = engine::display;
using uiParts::tintUI;

namespace {
constexpr float kLockRest = -1, kLockHop = -8, kLockDrop = 60;
constexpr double kLockUpMs = 150, kLockDownMs = 400;
constexpr double kLockBlinkMs = 30;
// Thirteen toggles at 30 ms take about 390 ms, less than the 550 ms of hop and drop, so the lock
// vanishes while it is still falling.
constexpr int kLockBlinks = 13;  // odd: the lock ends hidden
constexpr float kLockedAlpha = 0.25f;
}  // namespace

void RunButton::build() {
  name = "runButton" + std::to_string(options_.num);
  const std::string key = runProgress::runKey(options_.worldNumber, options_.num);
  // Read once, here: a par stored later shows only on a newly built tile.
  par_ = runProgress::mergeFlag(playerData.pars, key, "p" + key);

  auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
  inner_ = display::newGroup(self);
  const float w = options_.w, h = options_.h;
  tile_ = display::newRect(inner_, 0, 0, w, h);
  tile_->setStrokeWidth(1);
  tile_->setHitTestable(true);  // hidden while selected, still the tile's touch area
  frame_ = display::newRect(inner_, 0, 0, w + kFrameGrow, h + kFrameGrow);
  frame_->setStrokeWidth(4);
  frame_->setVisible(false);

  const auto& p = globals::Platform;
  // Picks the corner of the number. With h = 50 it hangs from y = -23 when topLeft is set, and
  // otherwise stands on y = 23 with its bottom anchored there.
  bool topLeft = p.iPad || p.lessThaniP5;
  number_ = uiParts::text(inner_, std::to_string(options_.num) + ".", "boldNumber", 16, -w / 2 + 5,
                          topLeft ? -h / 2 + 2 : h / 2 - 2, 0, topLeft ? 0.f : 1.f);

  // Icons right to left from the bottom-right corner (bottom centre on tablets).
  row_ = display::newGroup(inner_);
  row_->setPosition(p.iPad ? 0 : w / 2 - kIconInset, h / 2 - kIconInset);
  if (p.lessThaniP5) row_->setScale(0.75f, 0.75f);
  // x is the right edge of the next icon and moves left by width plus gap. With three icons 10
  // wide it runs 0, -15, -30 and ends at -45.
  float x = 0;
  std::vector<display::SpritePtr> icons;
  for (const char* frame : {"iconGameboySmall", "iconLevelParredSmall", "iconLevelCompleteSmall"}) {
    auto icon = uiParts::uiSprite(row_, frame);
    icon->setAnchor(1, 1);
    icon->setPosition(x, 0);
    x -= icon->width() + kIconGap;
    icons.push_back(icon);
  }
  // Takes off the gap after the last icon: 45 - 5 = 40 in the example. Half of that then centres
  // the row on tablets, from -20 to 20.
  float rowWidth = -x - kIconGap;
  if (p.iPad)
    for (auto& icon : icons) icon->translate(rowWidth / 2, 0);
  // The indexes follow the order of the frame names in the loop above, so both must change
  // together.
  pickup_.icon = icons[0];
  parIcon_.icon = icons[1];
  complete_.icon = icons[2];
  complete_.isOn = completed();
  parIcon_.isOn = par_;
  pickup_.isOn = pickup();

  lock_ = uiParts::uiSprite(row_, std::vector<std::string>{"lock", "lockOpen"});
  lock_->setAnchor(0.5f, 1);
  lock_->setPosition(p.iPad ? 0 : -rowWidth / 2, kLockRest);
  lock_->setVisible(false);

  // setColor tints the icons too, so the hiding tint has to come after it.
  setColor();
  // Until the screen's first setColor or select the icons stay invisible.
  for (auto* icon : {&complete_, &parIcon_, &pickup_}) tintUI(icon->icon, "bg01");

  // Decided once from the options: unlock adds no listener, so a tile that should take taps after
  // its unlock animation must be built with locked false.
  if (!options_.locked) {
    std::weak_ptr<RunButton> weak = std::static_pointer_cast<RunButton>(shared_from_this());
    addTouchListener([weak](engine::TouchEvent& e) {
      auto tile = weak.lock();  // keeps the tile alive while its hooks run
      return tile ? tile->onTouch(e) : false;
    });
  }
}

bool RunButton::onTouch(engine::TouchEvent& e) {
  auto self = shared_from_this();
  switch (e.phase) {
    case engine::TouchPhase::began: {
      engine::input::setFocus(self, e.id);
      pressed_ = true;
      inner_->setY(kSink);
      // fnc runs before timesClicked is tested, so a value it sets there decides whether this same
      // press also jumps and calls onPress.
      if (auto fn = options_.fnc) fn();
      menuSounds::play("clickDown");
      if (timesClicked > 0) {
        menuSounds::playJump();
        if (auto fn = options_.onPress) fn();
      }
      break;
    }
    case engine::TouchPhase::ended: {
      engine::input::setFocus(nullptr, e.id);
      // A release after a cancelled press still gives up the focus but counts as no tap.
      if (!pressed_) break;
      pressed_ = false;
      menuSounds::play("clickUp");
      inner_->setY(0);
      ++timesClicked;
      if (timesClicked > 1 && !doubleClicked) {
        doubleClicked = true;
        if (auto fn = options_.onDoubleClick) fn();
      }
      break;
    }
    case engine::TouchPhase::cancelled:
      engine::input::setFocus(nullptr, e.id);
      pressed_ = false;
      inner_->setY(0);
      break;
    // Sliding the finger does not cancel the press; only ended or cancelled finishes it.
    case engine::TouchPhase::moved:
      break;
  }
  return true;
}

void RunButton::select(bool selected) {
  selected_ = selected;
  frame_->setVisible(selected);
  tile_->setVisible(!selected);
  setColor();
}

void RunButton::setColor() {
  tintUI(tile_, "bg01");
  tile_->setStrokeColor(uiParts::ui("button"));
  tintUI(frame_, "bg02", 0.01f);
  frame_->setStrokeColor(uiParts::ui("button"));
  tintUI(lock_, "buttonText");
  tintUI(number_, "buttonText");
  for (auto* icon : {&complete_, &parIcon_, &pickup_}) uiParts::tintFlag(*icon);
}

// Picks the icons from the result of the last run in gameVars, not from the tile's own flags.
void RunButton::flash() {
  const EndRunData& d = gameVars.endRunData;
  std::vector<uiParts::FlashIcon*> icons;
  if (d.completed) icons.push_back(&complete_);
  if (d.parred) icons.push_back(&parIcon_);
  if (d.gameBoy) icons.push_back(&pickup_);
  uiParts::flashIcons(shared_from_this(), icons);
}

void RunButton::stopFlashing() {
  for (auto* icon : {&complete_, &parIcon_, &pickup_}) uiParts::stopFlash(*icon);
  setVisible(true);
}

// Shows the tile dimmed under a closed lock, then opens it after the delay. With the default 1500
// ms the lock opens at 1500, reaches the top of its hop near 1650 and would end its drop near
// 2050.
void RunButton::unlock(double delay) {
  for (auto* icon : {&complete_, &parIcon_, &pickup_}) icon->icon->setVisible(false);
  number_->setAlpha(kLockedAlpha);
  tile_->setAlpha(kLockedAlpha);
  lock_->setFrame(1);
  // An earlier unlock leaves the lock at kLockDrop, so its height is reset before it is shown
  // again.
  lock_->setY(kLockRest);
  lock_->setVisible(true);
  pellwick_analytics::logEvent("UnlockedRun", {{"run", options_.num}});

  std::weak_ptr<RunButton> weak = std::static_pointer_cast<RunButton>(shared_from_this());
  engine::timers::performWithDelay(shared_from_this(), delay, [weak] {
    auto t = weak.lock();
    if (!t) return;
    menuSounds::play("unlock01");
    t->lock_->setFrame(2);
    for (auto* icon : {&t->complete_, &t->parIcon_, &t->pickup_}) icon->icon->setVisible(true);
    t->number_->setAlpha(1);
    t->tile_->setAlpha(1);
    std::weak_ptr<display::Sprite> lock = t->lock_;
    engine::tweens::to(t->lock_, {{engine::Prop::y, kLockHop}},
                       {.time = kLockUpMs, .easing = engine::tweens::Ease::outQuad, .onComplete = [lock] {
                          if (auto l = lock.lock())
                            engine::tweens::to(l, {{engine::Prop::y, kLockDrop}},
                                               {.time = kLockDownMs, .easing = engine::tweens::Ease::inQuad});
                        }});
    engine::timers::performWithDelay(t->lock_, kLockBlinkMs, [lock] {
      if (auto l = lock.lock()) l->setVisible(!l->isVisible());
    }, kLockBlinks);
  });
}

RunButtonPtr create(const Options& options) {
  auto b = std::make_shared<RunButton>(options);
  b->build();
  return b;
}

}  // namespace runButton
