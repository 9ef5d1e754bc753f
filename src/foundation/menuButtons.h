// menuButtons: the small square icon button of every screen (title, stage
// screen, settings, statistics, game over, end of run, replays, sharing,
// credits, the trade-show edition, the bonus game). One look, one press feel
// and one pair of click sounds, and the highlight the gamepad layer moves
// along a screen's navigation map.
//
//   auto b = menuButtons::create({.sprite = "buttonClose", .backButton = true,
//                                 .fnc = [] { closeOverlay(); }});
//   group->insert(b);
//   b->setPosition(globals::TR.x - 20, globals::TR.y + 20);
//
// Press and release (touch events on the button; every touch is handled, so
// nothing below sees it): a press takes the touch focus, sinks the icon 3 px,
// shows the pressed square, tints the icon "gameUiButtonClickStroke" and
// plays "clickDown" ("clickUp" for a back button). The release (anywhere on
// the screen, since the button holds the focus) undoes that, plays the other
// click (at once after a press of 100 ms or more, else 100 ms later if the
// button still exists) and calls fnc. A disabled button swallows touches and
// does nothing.
//
// The gamepad layer presses a highlighted button by sending it a began touch
// and, 1 ms after the pad button comes up, an ended touch: padTouch() does
// exactly that, so the button cannot tell a pad from a finger.
//
// Ownership: the screen's group owns the button. Its delayed click is tied to
// the button and skipped once it is destroyed; fnc may destroy the button (or
// the whole screen) safely.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/events.h"
#include "engine/core/node.h"

namespace engine::display {
class RectShape;
class Sprite;
}  // namespace engine::display

// What the gamepad layer asks of anything on a navigation map: a highlight
// to show and hide, optional extra reactions to the A button, and whether it
// can be selected at all.
class NavigationTarget {
 public:
  virtual ~NavigationTarget() = default;
  virtual void navigationSelect() = 0;
  virtual void navigationDeselect() = 0;
  virtual void keyDown() {}
  virtual void keyUp() {}
  virtual bool isDisabled() const { return false; }
};

namespace menuButtons {

struct Options {
  std::string sprite;               // frame of the game-UI sheet ("buttonMenu")
  std::optional<std::string> color{};  // colour key of the icon instead of "button"
  bool gameColor = false;           // colours from the level scheme, not the interface one
  bool backButton = false;          // swaps the two clicks (close, back)
  std::function<void()> fnc{};      // on release, without arguments
  bool bg = false;                  // accepted for old callers; no effect
};

inline constexpr float kSize = 30;      // the button's w and h
inline constexpr float kHitSize = 38;   // the touch area is a little larger
inline constexpr float kSink = 3;       // px the icon sinks while pressed
inline constexpr double kShortPressMs = 100;

class MenuButton : public engine::Group, public NavigationTarget {
 public:
  // Use menuButtons::create.
  explicit MenuButton(Options options);

  // Set by callers; while true, touches are swallowed and do nothing.
  bool disabled = false;
  float w = kSize, h = kSize;
  // Engine ms of the last press.
  double timeClicked = 0;

  // The gamepad highlight: the pressed square without sinking or sound.
  void navigationSelect() override;
  void navigationDeselect() override;
  bool isDisabled() const override { return disabled; }
  // Asks the scheme again (after a scheme change), the `color` key included.
  void setColor();
  // Removes the listener and the display objects; safe to call twice.
  void destroy();

  bool isPressed() const { return pressed_; }
  bool isDestroyed() const { return destroyed_; }
  const Options& options() const { return options_; }
  // The parts, for screens that adjust them and for tests.
  const engine::GroupPtr& inner() const { return inner_; }
  const std::shared_ptr<engine::display::RectShape>& pressedSquare() const { return square_; }
  const std::shared_ptr<engine::display::Sprite>& icon() const { return icon_; }
  const std::shared_ptr<engine::display::RectShape>& hitArea() const { return hitArea_; }

 private:
  friend std::shared_ptr<MenuButton> create(const Options&);
  void build();
  bool onTouch(engine::TouchEvent& e);
  void tintIcon(std::string_view key);

  Options options_;
  engine::GroupPtr inner_;
  std::shared_ptr<engine::display::RectShape> square_;
  std::shared_ptr<engine::display::Sprite> icon_;
  std::shared_ptr<engine::display::RectShape> hitArea_;
  engine::ListenerId listener_ = 0;
  bool pressed_ = false;
  bool destroyed_ = false;
};

using MenuButtonPtr = std::shared_ptr<MenuButton>;

// A new button, not yet in any group: the caller inserts and places it.
MenuButtonPtr create(const Options& options);

// What the gamepad layer sends the button it confirms: a touch of the given
// phase aimed at the button itself, wherever it is. True when handled. Its
// touch id is the pad's own: the mouse is touch 0 and fingers count up from
// 1, so a pad press can neither take nor clear their focus.
inline constexpr long kPadTouchId = -2;
bool padTouch(const engine::NodePtr& button, engine::TouchPhase phase);

// How the buttons make their clicks. Start-up leaves it on the sound unit
// (no pitch variation); tests record through it. Empty: silent.
using SoundPlayer = std::function<void(std::string_view name)>;
void setSoundPlayer(SoundPlayer player);
// Back to the sound unit.
void resetSoundPlayer();

}  // namespace menuButtons
