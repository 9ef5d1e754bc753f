// runButton: one run tile of the stage screen (runs 1 to 10, five columns of
// two): a framed box with the run's number and three small icons for
// complete, par and pickup. The first tap asks the screen to select the run,
// a tap on the selected tile starts it (a double click across two taps); it
// flashes the icons of first-time results after a run and carries an unlock
// animation.
//
// Who calls it: the stage screen builds the ten tiles, positions them by
// their centre, resets `timesClicked` (0 on unselected tiles, 1 on the
// selected one) and lists them on its controller map. Which runs are locked
// and what selecting and starting do are the screen's.
//
// Touch (only when not locked; every touch it gets is consumed): the press
// takes the focus, sinks the content 3 px, calls fnc, plays "clickDown" and,
// on a tile tapped before, a jump sound and onPress. The release, when the
// press began here, plays "clickUp", lifts the content, counts the tap, and
// on the tap that takes timesClicked above 1 calls onDoubleClick once.
//
// Par is read from the "pars" store under the run key; where the platform
// has a cloud store the cloud key "p" + run key is merged into it (the
// device's par is pushed, the cloud's is taken without saving).
//
// Everything delayed (icon flashes, the unlock) is owned by the tile and is
// dropped with it; the tile has no destroy.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "foundation/menuButtons.h"
#include "frontEnd/uiParts.h"

namespace runButton {

struct Options {
  int num = 1;
  float w = 50, h = 50;
  bool par = false;  // accepted and unused: par comes from the saved store
  std::optional<std::string> time{};
  bool gameboy = false;
  bool locked = false;
  int worldNumber = 1;
  std::function<void()> onPress{}, fnc{}, onDoubleClick{};
};

inline constexpr float kSink = 3;
inline constexpr float kFrameGrow = 7;
inline constexpr float kIconGap = 5, kIconInset = 4;
inline constexpr double kUnlockDelayMs = 1500;

class RunButton : public engine::Group, public NavigationTarget {
 public:
  explicit RunButton(Options o) : options_(std::move(o)) {}

  void select(bool selected);
  void navigationSelect() override { select(true); }
  void navigationDeselect() override { select(false); }
  void setColor();
  void flash();
  void stopFlashing();
  void unlock(double delay = kUnlockDelayMs);

  int timesClicked = 0;
  bool doubleClicked = false;

  bool completed() const { return options_.time.has_value(); }
  bool parred() const { return par_; }
  bool pickup() const { return options_.gameboy; }
  bool isSelected() const { return selected_; }
  const Options& options() const { return options_; }
  const engine::GroupPtr& content() const { return inner_; }
  const engine::display::RectShapePtr& tile() const { return tile_; }
  const engine::display::RectShapePtr& selectionFrame() const { return frame_; }
  const engine::display::TextPtr& number() const { return number_; }
  const engine::display::SpritePtr& lock() const { return lock_; }
  uiParts::FlashIcon& completeIcon() { return complete_; }
  uiParts::FlashIcon& parIcon() { return parIcon_; }
  uiParts::FlashIcon& pickupIcon() { return pickup_; }

 private:
  friend std::shared_ptr<RunButton> create(const Options&);
  void build();
  bool onTouch(engine::TouchEvent& e);

  Options options_;
  bool par_ = false;
  bool selected_ = false;
  bool pressed_ = false;
  engine::GroupPtr inner_, row_;
  engine::display::RectShapePtr tile_, frame_;
  engine::display::TextPtr number_;
  engine::display::SpritePtr lock_;
  uiParts::FlashIcon complete_, parIcon_, pickup_;
};

using RunButtonPtr = std::shared_ptr<RunButton>;

RunButtonPtr create(const Options& options);

}  // namespace runButton
