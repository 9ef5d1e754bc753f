// runStrip: the part of the stage screen that shows the selected run: the
// title in the header band; the stats row (best time, friends and global
// ranks, deaths); the PLAY button with the music widget above it; the replay
// button; a standing creature that squats when a start is armed and jumps
// away when the run starts; the three large result icons (complete, par,
// pickup); the hardcore progress bar (shown while run 12 is selected); and a
// sweep banner that passes over the header after a run that completes the
// set.
//
// Who calls it: the stage screen builds it (build step 10), refreshes what
// it shows for the selected run, wires the buttons' releases, flashes the
// result icons after a run, and destroys it at its teardown. This unit only
// draws and owns the small animations: the creature's flicker and poses,
// the rank texts' loading dashes and the sweep.
//
// squatTumbit and jumpTumbit are the global poses of the standing creature:
// set when a strip is built, cleared by its destroy.
//
// Everything delayed is owned by the strip or the piece it moves; destroy()
// stops the flicker, the rank loaders and the music widget's marquee.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/menuButtons.h"
#include "frontEnd/hardcoreProgress.h"
#include "frontEnd/musicPlayer.h"

namespace runStrip {

// The stage screen's layout (content pixels, inside the safe area).
struct Layout {
  float bandTop = 60;     // top of the header band
  float bandHeight = 100;
  float left = 0, right = 320;  // safe-area edges
  float margin = 15;
  float statsHeight = 35;  // the strip below the band
  float statsCentre() const { return bandTop + bandHeight + statsHeight / 2; }
};
// The screen's layout for the current safe area.
Layout defaultLayout();

struct Options {
  Layout layout = defaultLayout();
  int stage = 1;  // for the hardcore bar's stored count
};

inline constexpr float kPlayWidth = 132, kPlayHeight = 30;  // 0.3 x bandHeight high
inline constexpr float kPlayStroke = 4, kPlaySelectedStroke = 10;
inline constexpr float kMusicAbove = 38;
inline constexpr float kCreatureLeft = 40, kCreatureBelow = 8;
inline constexpr double kRankDashMs = 30;
inline constexpr double kJumpMs = 500;
inline constexpr double kSweepPassMs = 200;
inline constexpr int kSweepPasses = 3;
inline constexpr int kFlickerFrames = 3;

// A rank text with its loading dashes.
class RankText : public engine::display::Text {
 public:
  using Text::Text;
  // Cycles "-", " -", "  -", "   -", "  ", "" every 30 ms until stopLoading.
  void loading();
  void stopLoading();
  bool isLoading() const { return timer_ != 0 && engine::timers::exists(timer_); }

 private:
  engine::timers::TimerId timer_ = 0;
};
using RankTextPtr = std::shared_ptr<RankText>;

class PlayButton : public engine::Group, public NavigationTarget {
 public:
  void navigationSelect() override;
  void navigationDeselect() override;
  engine::GroupPtr inner;
  engine::display::RectShapePtr rect;
  engine::display::TextPtr label;
};

// The replay button: a press sinks the icon 2 px with "clickDown"; its
// release (what it does) is the screen's onRelease. While the icon is
// hidden it takes no touches; while disabled the controller skips it.
class ReplayButton : public engine::Group, public NavigationTarget {
 public:
  void navigationSelect() override { setAlpha(0.5f); }
  void navigationDeselect() override { setAlpha(1); }
  bool isDisabled() const override { return disabled; }
  bool disabled = false;
  std::function<void()> onRelease;
  engine::display::SpritePtr icon;
  bool pressed = false;
};

// A large result icon: a base and, for par and complete, an overlay.
struct ResultIcon {
  engine::display::SpritePtr base, overlay;
  bool isOn = false;
  bool flashing = false;
  engine::timers::TimerId flashTimer1 = 0, flashTimer2 = 0;
};

class RunStrip : public engine::Group {
 public:
  void squatTumbit();
  void jumpTumbit();
  void sweep();
  // Re-centres the stats row after its texts changed.
  void layoutStats();
  // Shows a result icon on or off in its colours.
  void setIcon(ResultIcon& icon, bool on);
  void destroy();

  engine::display::TextPtr title;
  std::array<engine::display::SpritePtr, 4> statIcons;  // clock, friends, global, deaths
  engine::display::TextPtr bestTime, deathsText;
  RankTextPtr friendsRank, globalRank;
  std::shared_ptr<PlayButton> playButton;
  musicPlayer::MusicPlayerPtr musicPlayer;
  std::shared_ptr<ReplayButton> replayButton;
  engine::GroupPtr creature;
  std::array<engine::display::SpritePtr, 7> creatureLayers;
  ResultIcon pickupIcon, parIcon, completeIcon;
  hardcoreProgress::HardcoreProgressPtr hardcoreBar;
  engine::GroupPtr sweepBanner;

  const Layout& layout() const { return layout_; }
  bool isDestroyed() const { return destroyed_; }

 private:
  friend std::shared_ptr<RunStrip> create(const Options&);
  void build(const Options& o);
  void flicker();
  bool onReplayTouch(engine::TouchEvent& e);
  Layout layout_;
  long frames_ = 0;
  bool dimmed_ = false;
  bool destroyed_ = false;
  engine::enterFrame::Id flickerListener_ = 0;
};

using RunStripPtr = std::shared_ptr<RunStrip>;

RunStripPtr create(const Options& options);

// The standing creature's poses while a strip exists (empty otherwise).
inline std::function<void()> squatTumbit, jumpTumbit;

}  // namespace runStrip
