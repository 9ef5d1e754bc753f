// endRun: the end-of-run overlay, and the place where a finished run's
// first-time results are stored.
//
// Who calls it: gui::endRun (playCore/gui.h) 300 ms into the wipe after a
// run's last level, through gui::openEndRunOverlay; the scene
// "stagingEndRun", which shows it again at once after a replay of the run;
// and the run flow's results link for the game's last run, which goes to
// the end credits and gets the stores without the screen (storeResults).
//
// show() first stores and unlocks (each store saved right after it is set):
//   1. freemium, not the tutorial: + endRunBonusCredits play credits
//   2. a run 1 to 10, not the tutorial, completed for the first time: the
//      track flag when the stage's count of completed runs 1 to 10 is one of
//      its track thresholds (the bonus and hardcore runs take no part: their
//      completion never reaches a new threshold)
//   3. aced: the pars key "world" w "run" r (endRunData.parred when it is
//      new; not in the tutorial), "parRun". A hardcore run writes no
//      per-level results, so for it aced is hardcoreIsParred.
//   4. hardcore: the par and pickup keys and achievements, settings
//      "hardcore" w = 50, "hardcoreComplete" w, 50 to the board
//   5. a trade-show run with a new best: settings "expo" + board
//   6. a pickup taken (not in the bonus run): "findFirstPortable"
//   7. stage 1 run 1: "completeFirstRun"; the bonus run: "completeBonus" w
//   8. logTime::saveTime
//   9. the tutorial: it is done ("completedTutorial", showTutorialComplete)
// then builds the screen over everything: three cheering figures, the
// headline, the sub-headline, the summary strip (bigMap), the clock line,
// the summary badge, the prompt and the top buttons, on the timeline below
// (ms from show):
//      0  celebration; the prompt at 0.01 and continuing not allowed
//    500  the sub-headline
//   2000  headline out; the clock line and the strip in; the prompt blinks
//   2000 + R (R = 250 x (entries + 3))  the badge with its sound (and six
//         bursts when aced); the strip out; then (1000 ms later when the run
//         was aced for the first time) the pickup icon and the new-best "!"
//   4000  the prompt at 1; continuing allowed
// A re-show (instant) shows clock and badge at once, no strip, no sound, and
// allows continuing at once.
//
// Leaving: a touch that ends on the backdrop more than 60 px below the top
// of the screen (or the controller's A) once continuing is allowed, the menu
// button or the back key at any time: backToMenu, whose callback destroys
// the overlay. The replay button destroys the overlay, sets
// replayAtEndOfRun and enters the scene "replay", which comes back to
// "stagingEndRun"; that shows the time and the pickups kept by the live
// show. The share button shares the result (share::showDialog).
//
// Every delayed step belongs to the overlay (its tag) and checks that the
// overlay still stands; destroy() cancels them all.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "foundation/menuButtons.h"
#include "hero/endTumbit.h"
#include "playCore/gamepad.h"
#include "playCore/gui.h"
#include "results/bigMap.h"
#include "results/resultsParts.h"

namespace endRun {

inline constexpr const char* kStagedScene = "stagingEndRun";

// ---- tunables (ms; offsets from the screen centre in px) ---------------------------------
inline constexpr double kSubHeadlineMs = 500, kSummaryMs = 2000, kReadyMs = 4000;
inline constexpr double kRevealPerEntryMs = 250;
inline constexpr int kRevealExtraEntries = 3;
inline constexpr double kFirstParWaitMs = 1000;
inline constexpr double kPromptBlinkMs = 500;
inline constexpr double kBurstGapMs = 100, kBurstMs = 300;
inline constexpr float kBurstScale = 8;
inline constexpr int kBursts = 6;
inline constexpr double kRevealBlinkMs = 30;
inline constexpr int kRevealBlinks = 20;
inline constexpr double kCheerRiseMs = 10000, kCheerBlinkMs = 40, kCreditsBlinkMs = 50;
inline constexpr int kCheerBlinks = 31, kCreditsBlinks = 13;
inline constexpr float kCheerRise = 100, kCheerAbove = 100;
inline constexpr float kHeadlineY = -20, kSubHeadlineY = 70, kCreditsY = 30, kClockY = 75, kBadgeY = -35,
                       kPromptY = 115;
inline constexpr float kPickupLeft = 50;
inline constexpr float kButtonBand = 60;  // a touch this near the top never continues
inline constexpr int kHardcoreScore = 50;

struct Params {
  double time = 0;            // ms, the run clock's getMiliseconds
  std::vector<int> data{};    // gameVars.runScores
  bool highScore = false;
  bool instant = false;       // a re-show
  // The pickups taken, for the pickup icon; absent: gameVars.gotGameboy.
  std::optional<int> pickups{};
};

// What a live show was opened with, for the re-show after a replay: a
// replay sets gotGameboy to 0 and the run clock subtracts the pickups, so
// neither can be read again afterwards.
struct Kept {
  double time = 0;
  std::optional<int> pickups;
};
std::optional<Kept> kept();

// aced as the overlay reckons it: every entry a 2; a hardcore run (which
// passes none) by hardcoreIsParred.
bool isAced(const std::vector<int>& data);
// R: the badge comes at kSummaryMs + R.
double revealMs(size_t entries);

// The stores and unlocks of show, without the screen. Answers aced.
bool storeResults(const Params& params);

class Overlay : public gui::EndRunOverlay, public std::enable_shared_from_this<Overlay> {
 public:
  ~Overlay() override;
  void destroy() override;

  // ---- what it shows, for tests ---------------------------------------------------------
  engine::GroupPtr group;
  results::BackdropPtr backdrop;
  results::TopButtons buttons;
  std::array<endTumbit::CelebratingFigurePtr, 3> figures;
  std::array<engine::display::TextPtr, 3> cheers;
  int side = 1;
  engine::display::TextPtr headline, subHeadline, creditsNotice, prompt, time, newBest;
  engine::GroupPtr clockLine, badge;
  engine::display::SpritePtr clockIcon, pickupIcon, badgeBg, badgeIcon;
  std::vector<engine::display::SpritePtr> bursts;
  bigMap::BigMapPtr strip;
  engine::GroupPtr scanLines;
  gamepad::GamepadPtr pad;

  bool aced = false, instant = false, tutorial = false, bonusRun = false;
  bool canContinue = false;
  bool isDestroyed() const { return destroyed_; }
  const std::string& tag() const { return tag_; }

 private:
  friend std::shared_ptr<Overlay> show(const Params&);
  void build(const Params& p);
  void schedule(const Params& p);
  void buildNavigation();
  void leave();
  void replay();
  void later(double ms, std::function<void(Overlay&)> fn);
  std::string tag_;
  bool destroyed_ = false, leaving_ = false;
  double timeMs_ = 0;
};
using OverlayPtr = std::shared_ptr<Overlay>;

OverlayPtr show(const Params& params);
// The overlay the last show() made, while it is not destroyed.
OverlayPtr current();

// "stagingEndRun": shows the overlay again at once (instant) with the kept
// run clock and runScores.
void defineScene();

}  // namespace endRun
