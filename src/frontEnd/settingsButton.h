// settingsButton: one control of the settings overlay, drawn from one row of
// playerData.buttonOptions and from the value stored under its key.
//
// Measured from the control's centre: an invisible 50 x 50 touch area; a
// 30 x 30 box in the game scheme's "bg01" (transparent with noBack), outlined
// 1.5 px white; inside it a 25 x 25 white mark for toggles (shown at 1), three
// 6.9 x 25 bars for levels (alpha 1 up to the value, 0.2 above), or a faint
// mark for the "triple" kind; the two label phrases 45 and 63 px below the
// centre in bold 13 (only the first in the special languages, none with
// noText).
//
// A completed tap steps the value (see nextValue), stores and saves it,
// applies it at once where the game can (music and effect volume, screen
// flashes, graphics level and the restart flag globals::fpsChange), redraws
// and plays "clickUp". A row with hqMusic asks for the music download when
// its toggle has just been switched on, and switches back when that is
// refused, closed or fails.
//
// Who makes them: the settings overlay (frontEnd/settings.h), one per row.
// Sounds go through menuSounds, so tests can hear them.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"

namespace settingsButton {

inline constexpr float kTouchSize = 50;
inline constexpr float kBoxSize = 30;
inline constexpr float kMarkSize = 25;
inline constexpr float kBarWidth = kBoxSize * 0.23f;  // 6.9
inline constexpr float kBarHeight = 25;
inline constexpr float kBarGap = 2;
inline constexpr float kOutline = 1.5f, kSelectedOutline = 3;
inline constexpr float kLabel1Y = 45, kLabel2Y = 63;
inline constexpr float kLabelSize = 13;
inline constexpr float kSink = 2;
inline constexpr float kDimBarAlpha = 0.2f, kTripleAlpha = 0.25f;
inline constexpr float kDeselectedLabelAlpha = 0.5f;
// The labels' blink once the music download has finished.
inline constexpr int kBlinks = 14;
inline constexpr double kBlinkMs = 60;

// The value a tap makes of `value` on this row: toggles 1 -> 0, anything
// else -> 1; levels up by one (down with invertedLevels), past 3 to 0, an
// inverted 0 to 3, and a graphics level of 0 to 1; "triple" unchanged.
int nextValue(const SettingsOption& option, int value);

class SettingsButton : public engine::Group, public NavigationTarget {
 public:
  const SettingsOption& option() const { return option_; }
  // The stored value as a number (0 when absent).
  int value() const;
  // One tap's worth: step, store, save, apply, redraw, "clickUp".
  void step();
  // Redraws the mark or the bars from the stored value.
  void redraw();

  void navigationSelect() override;
  void navigationDeselect() override;
  // A touch begin and end on the touch area: button A presses the control.
  void keyDown() override;
  void keyUp() override;

  // The parts, for the overlay and tests.
  const std::shared_ptr<engine::display::RectShape>& touchArea() const { return touchArea_; }
  const std::shared_ptr<engine::display::RectShape>& box() const { return box_; }
  const std::shared_ptr<engine::display::RectShape>& mark() const { return mark_; }
  const std::vector<std::shared_ptr<engine::display::RectShape>>& bars() const { return bars_; }
  const std::vector<engine::display::TextPtr>& labels() const { return labels_; }
  const engine::GroupPtr& face() const { return face_; }

 private:
  friend std::shared_ptr<SettingsButton> create(const SettingsOption&);
  void build();
  bool onTouch(engine::TouchEvent& e);
  void applyValue(int v);
  void askForDownload();
  void blinkLabels();

  SettingsOption option_;
  engine::GroupPtr face_;  // box and marks: what sinks while pressed
  std::shared_ptr<engine::display::RectShape> touchArea_, box_, mark_;
  std::vector<std::shared_ptr<engine::display::RectShape>> bars_;
  std::vector<engine::display::TextPtr> labels_;
  bool pressed_ = false;
};

using SettingsButtonPtr = std::shared_ptr<SettingsButton>;

// A control for the row, showing the stored value; not yet in any group.
SettingsButtonPtr create(const SettingsOption& option);

}  // namespace settingsButton
