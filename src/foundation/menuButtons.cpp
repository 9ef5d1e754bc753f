/*
 * Builds icon buttons and turns touches into presses, click sounds and a call to the owner's
 * function. create makes the object and then builds its parts and listener; from there touches
 * arrive in onTouch, which moves the button between rest and pressed. Touches made by padTouch go
 * through the same dispatch. All buttons share one replaceable sound player, and destroy ends the
 * listener, the waiting click and the display objects together.
 */
#include "foundation/menuButtons.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/spriteManager.h"

#if __has_include("foundation/sounds.h")
#include "foundation/sounds.h"
// Lets the buttons build without the sound unit; the default player is then silent.
#define MENUBUTTONS_WITH_SOUNDS 1
#else
#define MENUBUTTONS_WITH_SOUNDS 0
#endif

namespace menuButtons {
namespace {

namespace display = engine::display;

void playFromSoundUnit(std::string_view name) {
#if MENUBUTTONS_WITH_SOUNDS
  sounds::PlayOptions o;
  o.noPitch = true;  // a click always sounds the same
  sounds::play(name, o);
#else
  (void)name;
#endif
}

SoundPlayer g_player = playFromSoundUnit;

void click(std::string_view name) {
  auto player = g_player;  // a player may replace itself
  if (player) player(name);
}

}  // namespace

void setSoundPlayer(SoundPlayer player) { g_player = std::move(player); }
void resetSoundPlayer() { g_player = playFromSoundUnit; }

MenuButton::MenuButton(Options options) : options_(std::move(options)) {}

// Kept apart from the constructor because shared_from_this works only once a shared_ptr owns the
// button.
void MenuButton::build() {
  name = "menuButton:" + options_.sprite;
  // Callers place the button by its anchor, as one block.
  setAnchorChildren(true);
  // The visible parts and the touch area sit in an inner group, so a press can sink them without
  // changing the position the caller gave the button.
  inner_ = display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));

  square_ = display::newRect(inner_, 0, 0, kSize, kSize);
  square_->setVisible(false);

  const auto& sm = spriteManager;
  std::optional<int> frame;
  if (sm.gameUiSprites) frame = sm.gameUiSprites->getFrameIndex(options_.sprite);
  if (sm.gameUiSpritesheet && frame) {
    icon_ = display::newSprite(inner_, sm.gameUiSpritesheet, *frame);
  } else {
    // Shown as the sheet's placeholder, so a wrong name is seen, not hidden.
    engine::log::printf("menuButtons: no icon \"%s\"", options_.sprite.c_str());
    // A sheet with a single 16 by 16 frame, so frame 1 exists even when the UI sheet was not
    // loaded.
    display::SheetOptions none;
    none.frames.push_back({0, 0, 16, 16});
    icon_ = display::newSprite(inner_, display::ImageSheet::tableOnly(std::move(none), "missing"), 1);
  }

  hitArea_ = display::newRect(inner_, 0, 0, kHitSize, kHitSize);
  hitArea_->setVisible(false);
  // The rectangle is never drawn, so it has to be told to take touches while invisible.
  hitArea_->setHitTestable(true);

  setColor();

  // A shared pointer held by the button's own listener would keep the button alive for good; a
  // weak one lets it go with its owners.
  std::weak_ptr<MenuButton> weak = std::static_pointer_cast<MenuButton>(shared_from_this());
  listener_ = addTouchListener([weak](engine::TouchEvent& e) {
    auto self = weak.lock();  // keeps the button alive while fnc runs
    return self ? self->onTouch(e) : false;
  });
}

void MenuButton::tintIcon(std::string_view key) {
  if (!icon_) return;
  colors::Rgb c = options_.gameColor ? colorSchemes::get(key) : colorSchemes::getUI(key);
  icon_->setFillColor(colors::toColor(c));
}

void MenuButton::setColor() {
  if (destroyed_) return;
  colors::Rgb fill = options_.gameColor ? colorSchemes::get("gameUiButtonClickFill")
                                        : colorSchemes::getUI("gameUiButtonClickFill");
  square_->setFillColor(colors::toColor(fill));
  tintIcon(options_.color ? *options_.color : "button");
}

void MenuButton::navigationSelect() {
  if (destroyed_) return;
  square_->setVisible(true);
  tintIcon("gameUiButtonClickStroke");
}

void MenuButton::navigationDeselect() {
  if (destroyed_) return;
  square_->setVisible(false);
  tintIcon("button");
}

bool MenuButton::onTouch(engine::TouchEvent& e) {
  // Answers true even when nothing is done, so the touch does not pass to what lies below.
  if (destroyed_ || disabled) return true;
  auto self = std::static_pointer_cast<MenuButton>(shared_from_this());
  switch (e.phase) {
    case engine::TouchPhase::began:
      engine::input::setFocus(self, e.id);
      pressed_ = true;
      inner_->setY(kSink);
      square_->setVisible(true);
      tintIcon("gameUiButtonClickStroke");
      click(options_.backButton ? "clickUp" : "clickDown");
      timeClicked = engine::clock::now();
      break;
    case engine::TouchPhase::ended: {
      engine::input::setFocus(nullptr, e.id);
      // A release counts only after a press this button saw; one that follows a cancelled touch
      // does not call fnc.
      if (!pressed_) break;
      pressed_ = false;
      square_->setVisible(false);
      const char* release = options_.backButton ? "clickDown" : "clickUp";
      // A press of 40 ms plays its second click 100 ms after the release, 140 ms after the first.
      if (engine::clock::now() - timeClicked >= kShortPressMs) {
        click(release);
      } else {
        // A quick tap would play both clicks at once; the second waits, and
        // is dropped if the button went in the meantime.
        std::weak_ptr<MenuButton> weak = self;
        // Tied to the button, so cancelAllOf in destroy drops the waiting click.
        engine::timers::performWithDelay(self, kShortPressMs, [weak, release] {
          auto b = weak.lock();
          if (b && !b->destroyed_) click(release);
        });
      }
      // The button is back at rest before fnc runs, because fnc may destroy it. The function is
      // called through a copy and self holds the button, so both outlast such a call.
      inner_->setY(0);
      tintIcon("button");
      if (auto fn = options_.fnc) fn();
      break;
    }
    case engine::TouchPhase::cancelled:
      // The system took the touch (suspend): back to rest without a press.
      engine::input::setFocus(nullptr, e.id);
      // Neither the second click nor fnc follows here, only the pressed look is undone.
      if (pressed_) {
        pressed_ = false;
        square_->setVisible(false);
        inner_->setY(0);
        tintIcon("button");
      }
      break;
    case engine::TouchPhase::moved:
      break;
  }
  return true;
}

void MenuButton::destroy() {
  if (destroyed_) return;
  // Set before anything is taken apart, so a call that comes back in meanwhile returns at once.
  destroyed_ = true;
  pressed_ = false;
  if (listener_) removeListener(listener_);
  listener_ = 0;
  engine::timers::cancelAllOf(shared_from_this());
  removeAll();
  // Comes last because the parent group may hold the last reference to the button.
  removeSelf();
}

MenuButtonPtr create(const Options& options) {
  auto b = std::make_shared<MenuButton>(options);
  b->build();
  return b;
}

// One call sends one phase: a full press needs began and later ended, and began alone leaves the
// button pressed. A null button answers false.
bool padTouch(const engine::NodePtr& button, engine::TouchPhase phase) {
  if (!button) return false;
  engine::TouchEvent e;
  e.phase = phase;
  e.id = kPadTouchId;
  e.time = engine::clock::now();
  e.target = button;
  // Aimed at the button's own place, so a listener that reads the point
  // sees it on the button.
  engine::Vec2 at = button->localToContent(0, 0);
  // Start and current point are the same, so the touch shows no movement.
  e.x = e.xStart = at.x;
  e.y = e.yStart = at.y;
  return button->dispatchTouch(e);
}

}  // namespace menuButtons
