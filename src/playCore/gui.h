// gui: the small heads-up pieces a screen that shows a level puts over the
// play. The clock display (eight digit sprites showing a run clock), a short
// caption, "READY!", the retry-use signal and the "RETRY RUN" button of the
// dormant retry feature, and the hand-over from a run's last level to the
// end-of-run overlay.
//
// Callers: the gameplay scene (init, createStopwatch, endRun, removeEndRun);
// the level relay, the replay of the last run and test play (their own clock
// displays); the level editor (showLevelNumber "Edit level <n>"); the hero
// (showRetryUse at a death while gameVars.hasRetry is on, which nothing
// switches on). createRetryButton and ready are not called by any screen.
//
// The operations are plain functions, so init() only stands where the game
// calls it; it keeps nothing. Every delayed step holds its object weakly and
// does nothing once the object (or the layer holding it) is gone.
//
// This header also holds the few helpers every HUD unit shares: a one-frame
// sprite by frame name, visibility blinking, and the run clock as the HUD
// reads it.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/sheet.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "playCore/stopwatch.h"
#include "playServices/hudParts.h"

namespace gui {

// ---- shared by the HUD units ----------------------------------------------------

// newFrameSprite and blink: playServices/hudParts.h.

// The clock of the current run (gameLogic's), or nullptr when there is none.
stopwatch::StopwatchPtr runClock();

// ---- clock display ---------------------------------------------------------------------

inline constexpr int kGlyphs = 8;
inline constexpr int kDotsFrame = 11;  // frames 1..10 are the digits 0..9

class ClockDisplay {
 public:
  engine::GroupPtr group;
  std::array<engine::display::SpritePtr, kGlyphs> glyphs;
  std::weak_ptr<stopwatch::Stopwatch> watch;
  engine::enterFrame::Id listener = 0;

  void setVisible(bool visible);
  // Removes the glyphs and stops the listener.
  void destroy();
  // One update from the watch; false (and the listener stops) once the watch
  // is destroyed or freed.
  bool update();
};
using ClockDisplayPtr = std::shared_ptr<ClockDisplay>;

struct StopwatchOptions {
  std::weak_ptr<stopwatch::Stopwatch> watch{};
  engine::GroupPtr group{};  // default: the guiTop layer
};

// ---- end of the run ----------------------------------------------------------------------

// What the end-of-run overlay is opened with.
struct EndRunRequest {
  double time = 0;              // elapsed ms of the run clock
  std::vector<int> data{};      // gameVars.runScores
  bool highScore = false;
};

// The overlay's handle as this unit keeps it. The results screens derive
// their overlay from it.
class EndRunOverlay {
 public:
  virtual ~EndRunOverlay() = default;
  virtual void destroy() = 0;
};

// Opens the end-of-run overlay; the results screens install it. While it is
// empty endRun logs a line and opens nothing.
inline std::function<std::shared_ptr<EndRunOverlay>(const EndRunRequest&)> openEndRunOverlay;

// The overlay the last endRun opened (kept after removeEndRun).
inline std::shared_ptr<EndRunOverlay> endRunGroup;

// ---- operations ------------------------------------------------------------------------

void init();
// The text (bold 24) centred 100 px above the screen centre in `gui`, gone
// 1500 ms later.
void showLevelNumber(std::string_view text);
// The retry-use signal: a backed icon at the centre that blinks 25 times,
// 50 ms apart, and ends hidden. It stays (hidden) until its layer goes.
void showRetryUse();
ClockDisplayPtr createStopwatch(const StopwatchOptions& options);
// A wipe from the left; when it covers the screen (300 ms) the wipe goes and
// the end-of-run overlay opens with the run clock's time and runScores.
void endRun(bool highScore);
void removeEndRun();

class RetryButton {
 public:
  engine::display::TextPtr text;
  bool focussed = false;
  void destroy();
};
using RetryButtonPtr = std::shared_ptr<RetryButton>;
// "RETRY RUN" at the top left of `gui`; releasing a press on it calls the
// retryRun hook of gameLogic when present.
RetryButtonPtr createRetryButton();
// "READY!" (bold 44) 30 px below the centre in `gui`, gone 500 ms later.
void ready();

}  // namespace gui
