// stats: the lifetime statistics overlay, opened by the title's stats button.
//
//   auto overlay = stats::open([] { rebuildMyNavigation(); });
//   if (!overlay) return;              // one is open already
//   ...own wipe, then overlay->show();
//
// "STATS" over nine labelled lines (time played, deaths, levels played, runs
// completed and aced of 55, bonus pickups of 50, bonus runs completed and
// aced of 5, tracks of 13), counted through statsBar::counts. The labels
// stand at once; the values are typed from 500 ms on, one character every
// 40 ms, with "typing" for every character but a line break. Three
// celebrating figures, the close button (once: its two wipes, then the
// teardown), the back key (the teardown at once), and the share button
// (shareStats). onClose runs 10 ms after the teardown.
//
// The erase: taps on the background (not on the buttons) are left or right
// by screen half; eight in the order of kEraseSequence open the prompt
// "Erase player data?". A tap that breaks the order clears the attempt and
// does not start a new one; neither taps nor the order are ever shown or
// logged. OK deletes the nine store files of the saved data from "boxes/"
// of the documents directory (kErasedStores, in that order; recordings, the
// "recordings" store and the cloud store stay) and ends the program.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/menuButtons.h"
#include "frontEnd/settings.h"
#include "hero/endTumbit.h"
#include "playCore/gamepad.h"

namespace stats {

inline constexpr float kTitleSize = 80, kTitleTop = 30;
inline constexpr float kColumnsTop = 110, kColumnWidth = 300, kColumnGap = 10, kLineSize = 16;
inline constexpr float kLabelAlpha = 0.8f;
inline constexpr float kColumnBottomMargin = 10, kColumnSideMargin = 4;
inline constexpr float kFigureLift = 22;  // the figures stand this far above the bottom
inline constexpr double kTypingDelayMs = 500, kTypingStepMs = 40;
// The cover and the close wipes are the settings overlay's (settings::addCover, settings::wipeClosed).
inline constexpr double kEnterWipeLingerMs = settings::kEnterWipeLingerMs, kOnCloseDelayMs = 10;
inline constexpr float kShareDisabledAlpha = 0.3f;
inline constexpr float kAndroidCover = settings::kAndroidCover;
inline constexpr int kTracks = 13;

// Fixed in the program; never shown to the player nor logged.
inline constexpr std::array<bool, 8> kEraseSequence = {true, true, false, true, false, false, true, false};  // true: right

// The store files the erase deletes, in its order.
inline constexpr std::array<const char*, 9> kErasedStores = {"achievements", "deaths",          "gameboys",
                                                             "pars",         "runTimes",        "savedRecordings",
                                                             "scores",       "settings",        "videos"};

// The nine lines (label, value) as the overlay shows them now.
std::vector<std::pair<std::string, std::string>> lines();

// Deletes the nine store files, logging each ("File removed", or "File does
// not exist" with the reason), and asks the program to end.
void eraseSavedData();

class StatsOverlay : public engine::Group, public settings::Overlay {
 public:
  ~StatsOverlay() override;
  // Visible, and the back key runs the teardown at once.
  void show() override;
  // The close button's action: works once.
  void pressClose();
  bool isClosed() const { return closed_; }

  const menuButtons::MenuButtonPtr& closeButton() const { return closeButton_; }
  const menuButtons::MenuButtonPtr& shareButton() const { return shareButton_; }
  const engine::display::TextPtr& title() const { return title_; }
  const engine::display::TextPtr& labels() const { return labels_; }
  const engine::display::TextPtr& values() const { return values_; }
  // The whole values text the typing works towards.
  const std::string& valuesText() const { return valuesText_; }
  const std::shared_ptr<engine::display::RectShape>& background() const { return background_; }
  const std::vector<endTumbit::CelebratingFigurePtr>& figures() const { return figures_; }
  const gamepad::GamepadPtr& pad() const { return pad_; }
  int enteredTaps() const { return int(taps_.size()); }

 private:
  friend std::shared_ptr<StatsOverlay> open(std::function<void()> onClose);
  void build();
  void typeNext();
  void teardown();
  void onBackgroundTap(float x);

  std::function<void()> onClose_;
  menuButtons::MenuButtonPtr closeButton_, shareButton_;
  engine::display::TextPtr title_, labels_, values_;
  std::shared_ptr<engine::display::RectShape> blocker_, background_;
  std::vector<endTumbit::CelebratingFigurePtr> figures_;
  gamepad::GamepadPtr pad_;
  std::string valuesText_;
  size_t typed_ = 0;
  std::vector<bool> taps_;
  bool closeUsed_ = false, closed_ = false;
};

using StatsOverlayPtr = std::shared_ptr<StatsOverlay>;

// Builds the overlay hidden at the front of the stage and answers it, or
// nullptr while one is open. Clears the back key until show().
StatsOverlayPtr open(std::function<void()> onClose = {});

// Shares a picture of the overlay with "My #tumbit stats": installed by the
// results screens (results::install), which own sharing. While it is empty
// the share button is shown disabled.
inline std::function<void(const engine::NodePtr& overlay)> shareStats;
// Overlays open now (0 or 1).
int instances();

}  // namespace stats
