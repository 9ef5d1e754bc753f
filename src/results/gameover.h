// gameover: the game-over overlay, over the frozen level one second after a
// death (the live form) or in the scene "stagingGameover" after the level is
// gone (the staged form: no animation, the same phrase).
//
// Who calls it: the gameplay scene's death hook through
// runFlow::openGameover (show() with no arguments; the level keeps the
// overlay and destroys it in its teardown); the scene "stagingGameover",
// entered by the level 2000 ms after the live overlay from the fourth level
// of a run on, and after a replay of the attempt.
//
// What it shows: three panels in "transition" (0.5, 0.5, 1), the big X with
// one of twelve phrases ("YOU DIED" half of the time; kept in lastDeathNum,
// which the staged form repeats), in a hardcore run the levels done out of
// 50 with the hardcore progress bar and "NEW HIGHSCORE" when the death beat
// the stage's best, the blinking prompt, and menu, share and replay in the
// top band (replay enters the scene "replay"; share opens the death-moment
// preview over the staged form, and the live form enters the staged scene
// with share, which opens it; both hidden in the tutorial), the scan lines
// on top. When the preview goes (close, back key or share) the overlay takes
// its back key and its controller navigation back.
//
// Live timeline (ms from show): panels drop in at 100, 150, 200; the X and
// the phrase from 200; the buttons fade in from 300; "NEW HIGHSCORE" blinks
// 13 times at 50 ms from 250; the prompt blinks every 500 ms from 1000.
//
// Retry: a touch that ends on the back panel (anywhere no button covers),
// or A on it with a controller. Live: gameLogic.restart (the level restarts
// the run). Staged: a fresh start of the attempt's own levels (levelOrder,
// so a tutorial attempt plays the tutorial again) in the run's colours, or
// "error - no active run" in the log when no stage or run is set. The menu
// button and the back key destroy the overlay and go back to the menus.
//
// Every delayed step carries the overlay's tag and checks that it still
// stands; destroy() cancels them all.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "frontEnd/hardcoreProgress.h"
#include "playCore/gamepad.h"
#include "playCore/runFlow.h"
#include "results/resultsParts.h"

namespace shareGameplay {
class DeathPreview;
}

namespace gameover {

inline constexpr const char* kStagedScene = "stagingGameover";
inline constexpr const char* kDefaultScheme = "blueOrange01";
inline constexpr int kPhrases = 12;
// Index 1..12 -> the phrase (before translation).
const char* deathPhrase(int index);

// ---- tunables (ms; offsets from the screen centre in px) ---------------------------------
inline constexpr double kPanelDelays[3] = {100, 150, 200};
inline constexpr double kPanelDropMs = 100;
inline constexpr float kPanelAlphas[3] = {0.5f, 0.5f, 1};
inline constexpr float kPanelWidth = 1.1f;
inline constexpr double kXAtMs = 200, kXFadeMs = 50, kXGrowMs = 200, kButtonsAtMs = 300, kButtonsFadeMs = 200;
inline constexpr double kHighscoreAtMs = 250, kHighscoreBlinkMs = 50;
inline constexpr int kHighscoreBlinks = 13;
inline constexpr double kPromptAtMs = 1000, kPromptBlinkMs = 500;
inline constexpr double kCreditsBarMs = 500, kGamepadDelayMs = 10;
inline constexpr float kPhraseDrop = 30;
inline constexpr float kXY = -40, kXYHardcore = -75, kCountY = -20, kHighscoreY = 80, kBarY = 30;
inline constexpr float kPromptY = 100, kPromptYHardcore = 120, kCreditNoteGap = 10;
inline constexpr float kHardcoreXScale = 0.15f, kHardcorePhraseGap = 50;
inline constexpr float kPromptDeselected = 0.01f;
inline constexpr int kHardcoreLevels = 50;

class Overlay : public runFlow::GameoverOverlay, public std::enable_shared_from_this<Overlay> {
 public:
  ~Overlay() override;
  // Builds the controller navigation 10 ms later, if the overlay still stands.
  void setGamepad();
  void destroy() override;
  // The death-moment preview over the overlay (once at a time); it goes
  // with the overlay.
  void openPreview();

  // ---- what it shows, for tests ---------------------------------------------------------
  engine::GroupPtr group;
  results::BackdropPtr backPanel;  // panels[0]
  std::array<engine::display::RectShapePtr, 3> panels;
  engine::GroupPtr xGroup;
  engine::display::SpritePtr bigX;
  engine::display::TextPtr phrase, count, newHighscore, prompt, creditNote;
  hardcoreProgress::HardcoreProgressPtr bar;
  results::TopButtons buttons;
  engine::GroupPtr scanLines, creditsBar;
  gamepad::GamepadPtr pad;
  std::shared_ptr<shareGameplay::DeathPreview> preview;
  int phraseIndex = 0;
  bool staged = false, hardcore = false;

  bool isDestroyed() const { return destroyed_; }

 private:
  friend std::shared_ptr<Overlay> show(bool, bool);
  void build();
  void animate();
  void blinkPrompt();
  void buildNavigation();
  void retry();
  void toMenu();
  void replay();
  void share();
  void afterPreview();
  void later(double ms, std::function<void(Overlay&)> fn);
  std::string tag_;
  bool destroyed_ = false, acted_ = false;
};
using OverlayPtr = std::shared_ptr<Overlay>;

// staged: the staged form; shareDeferred: the navigation waits for setGamepad.
OverlayPtr show(bool staged = false, bool shareDeferred = false);
// The overlay the last show() made, while it is not destroyed.
OverlayPtr current();

// The staged retry: the attempt's levels again from the first, in the run's
// colours. False (logged "error - no active run") without a stage or run.
bool restartRun();

// "stagingGameover" (params {share}).
void defineScene();

}  // namespace gameover
