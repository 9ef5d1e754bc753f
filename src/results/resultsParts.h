// resultsParts: what the game-over and the end-of-run overlays share.
//
//   Backdrop        the full-screen piece that takes the overlay's main touch
//                   (retry, continue); it sits on a controller map like a
//                   button, so its select and deselect are the owner's to say
//   topButtons      menu, share and replay in the top band, and navigate,
//                   the controller map over them and the backdrop
//   leaveToMenu     the way out: the level's backToMenu while a level stands,
//                   else the run flow's own (the staged scenes)
//   BackKey         the back-key function an overlay installs, so the overlay
//                   can take out its own and nobody else's
//   play            the overlays' sounds, through a seam tests record
//   standing        whether a node is still on the stage: every delayed step
//                   asks it first
//   later           an overlay's delayed step, run only while it stands
//   Shown           the tags of one kind of overlay and the one shown now
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/menuButtons.h"
#include "playCore/gamepad.h"

namespace results {

// ---- sounds --------------------------------------------------------------------------

using SoundPlayer = std::function<void(std::string_view name)>;
// Empty: the sound unit plays.
void setSoundPlayer(SoundPlayer player);
void play(std::string_view name);

// ---- nodes -----------------------------------------------------------------------------

// True while the node hangs on the stage (not removed, nor any group above it).
bool standing(const engine::NodePtr& node);

// Runs fn(overlay) after ms under the overlay's timer tag, but only while the
// overlay stands: alive, not destroyed, and its group still on the stage.
template <class Overlay>
void later(std::weak_ptr<Overlay> overlay, const std::string& tag, double ms, std::function<void(Overlay&)> fn) {
  engine::timers::Options o;
  o.tag = tag;
  engine::timers::performWithDelay(
      ms,
      [overlay = std::move(overlay), fn = std::move(fn)] {
        auto self = overlay.lock();
        if (self && !self->isDestroyed() && standing(self->group)) fn(*self);
      },
      o);
}

// One kind of overlay's bookkeeping: each new overlay's timer tag
// ("<kind>#<n>", n counting from 1) and the overlay shown last, answered
// while it is not destroyed.
template <class Overlay>
class Shown {
 public:
  explicit Shown(const char* kind) : kind_(kind) {}
  std::string nextTag() { return std::string(kind_) + "#" + std::to_string(++count_); }
  void set(const std::shared_ptr<Overlay>& overlay) { current_ = overlay; }
  std::shared_ptr<Overlay> current() const {
    auto o = current_.lock();
    return o && !o->isDestroyed() ? o : nullptr;
  }

 private:
  const char* kind_;
  long count_ = 0;
  std::weak_ptr<Overlay> current_;
};

class Backdrop : public engine::Group, public NavigationTarget {
 public:
  std::function<void()> onSelect, onDeselect;
  engine::display::RectShapePtr rect;
  void navigationSelect() override {
    if (auto f = onSelect) f();
  }
  void navigationDeselect() override {
    if (auto f = onDeselect) f();
  }
};
using BackdropPtr = std::shared_ptr<Backdrop>;

// A screen-filling backdrop (1.2 times the screen on Android) in the
// interface colour `colorKey`, centred on the screen.
BackdropPtr newBackdrop(const engine::GroupPtr& parent, std::string_view colorKey, float alpha = 1);

// ---- the top band ------------------------------------------------------------------------

struct TopButtons {
  menuButtons::MenuButtonPtr menu, share, replay;
};
// "buttonMenu" at the safe area's top left, buttonMargin in; "buttonReplay"
// at the top right and "buttonShare" left of it, buttonMargin between.
// The replay button calls onReplay and the share button onShare; a button
// without its action is shown disabled. In the tutorial both are hidden.
TopButtons topButtons(const engine::GroupPtr& parent, std::function<void()> onMenu, bool tutorial,
                      std::function<void()> onReplay = {}, std::function<void()> onShare = {});
inline constexpr float kDisabledAlpha = 0.35f;
// The alpha a top button rests at.
float restingAlpha(const menuButtons::MenuButtonPtr& button);
// The controller map of an overlay: the backdrop first, up from it to the
// menu button, and across the band menu, share, replay with wrap-around,
// down from any of them back to the backdrop.
void navigate(gamepad::Gamepad& pad, const engine::NodePtr& backdrop, const TopButtons& buttons);

// ---- leaving -------------------------------------------------------------------------------

// backToMenu with no delay and beforeLeave: gameLogic's while a level
// stands, else the run flow's.
void leaveToMenu(std::function<void()> beforeLeave);

// The back key as an overlay installs it: runs `fn` once (clearing itself
// first) while its owner lives.
struct BackKey {
  std::weak_ptr<void> owner;
  std::function<void()> fn;
  void operator()() const;
};
void installBackKey(const std::shared_ptr<void>& owner, std::function<void()> fn);
// Clears the back key when it is still the one `owner` installed.
void clearBackKey(const void* owner);

}  // namespace results
