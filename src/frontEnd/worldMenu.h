// worldMenu: the stage screen, scene "worldView". One stage's twelve runs
// behind their gates (ten run tiles in five columns, the bonus tile and the
// hardcore tile), the header with the stage's percentages and the run strip
// of the selected run, the buttons (back, settings, game network, the
// next-stage arrow), the celebration after a run, and the start of a run.
//
// Who calls it: the scene manager (the title's tap, a level's backToMenu, a
// retried run without credits); the scene rebuilds the screen in place for
// a stage change. Tests build a screen with create() and read its parts.
//
// Build order (create): saved progress and gates (runProgress), background,
// top buttons, next-stage group, percentages row, header band and stats
// strip, column veils, bonus, hardcore and run tiles, the test-run switch,
// the run strip and its first refresh, the post-run sequence, the enter
// wipe, the tutorial view, the back key.
//
// The post-run sequence is a list of timed steps (`schedule`), built in one
// pass from what the run brought and run by the screen on timers it owns:
// a test reads the list, the player sees it play. Every step checks that its
// objects still exist; once the screen is torn down none does anything.
//
// Starting: a start request wipes after 150 ms and begins the run when the
// wipe covers the screen. While it is on its way a second request, the
// tiles, the replay button and the settings button do nothing, so a quick
// double tap cannot start two runs and nothing opens over the run. The
// hardcore flags are set by beginRun from the run it begins.
//
// Teardown (destroy) may run three times for one screen (the back key, then
// both hide phases of the scene); the second and third find nothing to do.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/menuButtons.h"
#include "frontEnd/hardcoreChunk.h"
#include "frontEnd/runButton.h"
#include "frontEnd/runProgress.h"
#include "frontEnd/runStrip.h"
#include "frontEnd/tutorialButton.h"
#include "frontEnd/uiParts.h"
#include "playCore/gamepad.h"

namespace worldMenu {

inline constexpr const char* kSceneName = "worldView";

inline constexpr float kBandTop = 60, kBandHeight = 100, kStatsHeight = 35;
inline constexpr float kAreaMargin = 10, kPitchDivisor = 5.8f, kColumnGap = 10;
inline constexpr float kTileLess = 14, kTileHalfLess = 18.2f, kTileHalfLessNotched = 14, kTileInset = 7;
inline constexpr float kStageLabelInset = 20, kPercentY = 30, kPercentGap = 15;
inline constexpr double kStartDelayMs = 150;
inline constexpr double kFirstCueMs = 600, kBannerMs = 2000, kFlashStepMs = 600;
inline constexpr double kSecondBannerMs = 1950, kNavigationAfterMs = 400;
inline constexpr float kLockRise = 8, kLockFall = 60;
inline constexpr const char* kDefaultColor = "blueOrange01";
inline constexpr int kTutorialLevels[] = {468, 469, 470, 471, 472};

struct Params {
  int world = 1;
  std::function<void()> nextWorld{}, prevWorld{};
};

// One step of the post-run sequence: what it is and when (ms after the
// build; 0 runs during the build).
struct Step {
  double at = 0;
  std::string what;
  std::function<void()> run{};
};

// A column veil (column c covers runs 2c - 1 and 2c).
class Veil : public engine::Group {
 public:
  void setColor();
  // The column looks closed again, lock shown (the start of an unlock).
  void close();
  // The animated opening; "unlock01".
  void open();
  int column = 1;
  bool isOpen = false;
  float top = 0;  // the column's top edge, in the veil's parent
  engine::display::RectShapePtr rect;
  engine::display::SpritePtr lock;
};
using VeilPtr = std::shared_ptr<Veil>;

// The bonus tile (run 11): two looks, its word, lock, pickup icon and the
// small complete and par icons.
class BonusTile : public engine::Group, public NavigationTarget {
 public:
  void setColor();
  void select(bool on);
  void navigationSelect() override { select(true); }
  void navigationDeselect() override { select(false); }
  void flash();
  void unlock();
  int timesClicked = 0;
  bool isSelected = false;
  bool isOpen = false;
  int stage = 1;
  bool hasTime = false;
  engine::display::RectShapePtr normal, selected;
  engine::display::TextPtr word;
  engine::display::SpritePtr lock, pickup;
  uiParts::FlashIcon complete, par;
};
using BonusTilePtr = std::shared_ptr<BonusTile>;

// A replay opened inside the screen (see openReplay below).
struct HostedReplay {
  engine::NodePtr group;
  std::function<void()> destroy;
};

class WorldMenu : public engine::Group {
 public:
  // ---- run selection and start ----
  bool hasCredits();
  void selectRun(int run, bool bonus = false);
  void refreshRunStrip(bool bonus = false);
  void startSelectedRun();
  // The replay button's release: the saved run under a wipe.
  void startReplay();
  void beginRun(int run);

  // ---- navigation and the back key ----
  // The controller map (entries 1 PLAY, 2 replay, 3 music, 4 back,
  // 5 settings, 6 game network, 7 next stage, 8 to 18 tiles 1 to 11; the
  // hardcore tile has none); installNavigation hands it to the gamepad with
  // PLAY selected, only with a controller attached.
  std::vector<gamepad::NavigationEntry> navigationMap() const;
  void installNavigation();
  void setBackKey();

  // ---- the post-run celebrations ----
  void flashComplete(double delay, const char* sound);
  void flashPar(double delay, const char* sound);
  void flashPickup(double delay, const char* sound);
  void blinkSelection();
  void unlockNextStage();  // the delayed half; lockNextStage is the immediate one
  void lockNextStage();

  // The teardown; safe to call again.
  void destroy();

  // Tile i (1..12): its node, its tap count, select.
  engine::NodePtr tile(int i) const;
  int& timesClicked(int i);
  void selectTile(int i, bool on);

  int stage() const { return progress.stage; }
  int selectedRun() const { return progress.selectedRun; }
  bool isDestroyed() const { return destroyed_; }
  bool startPending() const { return starting_; }
  const std::vector<Step>& schedule() const { return schedule_; }

  runProgress::Progress progress;
  Params params;
  std::array<runButton::RunButtonPtr, 11> runTiles{};  // 1..10
  BonusTilePtr bonusTile;
  hardcoreChunk::HardcoreChunkPtr hardcoreTile;
  std::array<VeilPtr, runProgress::kColumns + 1> veils{};  // 1..5
  engine::GroupPtr tileGroup, nextStage;
  menuButtons::MenuButtonPtr backButton, settingsButton, networkButton, nextArrow, nextPlaceholder;
  engine::display::SpritePtr nextLock;
  engine::display::TextPtr stageLabel, stageNumber;
  std::array<engine::display::TextPtr, 3> percentTexts{};
  runStrip::RunStripPtr strip;
  tutorialButton::TutorialButtonPtr tutorialPanel;
  gamepad::GamepadPtr pad;
  bool autoAdvanceAllowed = true;
  int iconsOn = 0;
  bool navigationInstalled = false;

 private:
  friend std::shared_ptr<WorldMenu> create(const Params&);
  void build();
  void buildButtons();
  void buildNextStage();
  void buildPercentages();
  void buildGrid();
  void buildBonusTile(float x, float y, float w, float h);
  void wireTouches();
  void sequence();
  void at(double ms, std::string what, std::function<void()> fn);
  bool onPlayTouch(engine::TouchEvent& e);
  bool pressTouch(engine::TouchEvent& e, const engine::NodePtr& node, const engine::NodePtr& moving, float sink,
                  bool& pressed);

  std::vector<Step> schedule_;
  HostedReplay replay_;
  engine::GroupPtr tvListenerOwner_;  // holds the TV's screen-wide touch listener
  bool destroyed_ = false;
  bool starting_ = false;
  bool firstRefresh_ = true;
  bool bonusPressed_ = false, hardcorePressed_ = false, playPressed_ = false, tutorialPressed_ = false;
  float areaTop_ = 0, areaHeight_ = 0;
};

using WorldMenuPtr = std::shared_ptr<WorldMenu>;

// A stage screen, in no group yet (the scene inserts it).
WorldMenuPtr create(const Params& params);

// The replay of a saved run inside the stage screen: installed by the
// results screens (results::install), which own the replays. It plays the
// listed levels from their saved recordings, with no ghosts, and calls
// onDone 10 ms after it has torn itself down; the returned group goes into
// the screen, and the screen's teardown calls `destroy` (the replay's own
// teardown, which ends the playback) when the replay is still there. While
// the hook is empty the replay button is never offered.
inline std::function<HostedReplay(const std::vector<int>& levels, std::function<void()> onDone)> openReplay;

// Defines the scene "worldView".
void defineScene();
// The screen the scene shows now, or nullptr.
WorldMenuPtr current();

}  // namespace worldMenu
