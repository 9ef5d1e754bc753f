// menu: the title, scene "menu". Behind it a recorded level replays by
// itself (menuLevels.h); over that stand the logo with a Tumbit standing on
// it, four icon buttons (settings, game network, the maker's credits,
// statistics) and the blinking "TAP TO PLAY". A tap anywhere else (or A on a
// controller while the background is selected) wipes to the stage screen.
//
// Who enters it: the loading (while no splash is built), the stage screen's
// back button and back key, the end credits and the bonus game's menu. It
// leaves for "worldView", for "creditsGameplayScene" (the maker button,
// through runFlow::enterScene, so it lands on the stage screen until the
// end credits exist), or out of the program (the back key).
//
// Build order (create): hidden scenes removed and a new controller
// instance; "selectedRun" and "activeWorld" into gameVars; the launch
// counter; analytics; menu music on track 1; the stored scheme; the
// background (the tap target); gameLogic.endOfLevel removed, so a replayed
// win never runs the level end of play; the backdrop; then, in the
// backdrop's GUI layer, the logo, the figure, the buttons, the prompt and
// its blink, the credits strip (freemium edition only); the touch, the
// controller map and the back key.
//
// Deliberate, though they look odd:
//   - the launch counter stores the old "timesPlayed" plus one with a
//     missing value counting as 1, so the first visit stores 2;
//   - "LaunchedGame" (and "TimesPlayed") are logged at every visit of the
//     title, not once per launch; the count goes up at every visit too.
//
// The start runs once per visit: a later tap plays only "clickDown". The
// hide phase runs the teardown once (credits strip, controller instance,
// backdrop with the GUI layer and everything in it, buttons, prompt).
#pragma once
#include <memory>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/menuButtons.h"
#include "frontEnd/menuLevels.h"
#include "playServices/shapeGenerator.h"
#include "hero/tumbitClone.h"
#include "playCore/gamepad.h"

namespace menu {

inline constexpr const char* kSceneName = "menu";
inline constexpr const char* kLogoFile = "bigLogoShape.json";
inline constexpr float kLogoLeft = 15;                  // of the screen centre
inline constexpr float kFigureRight = 34, kFigureUp = 24;  // of the logo's centre
inline constexpr float kPromptBelow = 60, kPromptSize = 15;
inline constexpr double kBlinkMs = 100;
inline constexpr float kPromptFaded = 0.01f;
inline constexpr const char* kTapText = "TAP TO PLAY";
inline constexpr const char* kControllerText = "PRESS A TO START";
inline constexpr const char* kCreditsScene = "creditsGameplayScene";

// The full-screen tap target, and the controller's "background" entry: its
// highlight is the prompt at full strength.
class Background : public engine::Group, public NavigationTarget {
 public:
  void navigationSelect() override;
  void navigationDeselect() override;
  engine::display::RectShapePtr rect;
  std::weak_ptr<engine::display::Text> prompt;
};
using BackgroundPtr = std::shared_ptr<Background>;

class Title : public engine::Group {
 public:
  // The controller map, background first.
  std::vector<gamepad::NavigationEntry> navigationMap() const;
  // A new controller instance with the title's map, and the back key.
  void restoreNavigation();
  // The tap's start: wipe to the stage screen; once per visit.
  void start();
  void destroy();

  bool started() const { return started_; }
  bool isDestroyed() const { return destroyed_; }

  BackgroundPtr background;
  menuLevels::MenuBackdropPtr backdrop;
  shapeGenerator::ShapeDrawingPtr logo;
  tumbitClone::TumbitClonePtr figure;
  menuButtons::MenuButtonPtr settingsButton, networkButton, creditsButton, statsButton;
  engine::display::TextPtr prompt;
  engine::GroupPtr creditsStrip;
  gamepad::GamepadPtr pad;

 private:
  friend std::shared_ptr<Title> create();
  void build();
  void buildButtons();
  void openOverlay(bool stats);
  bool onTouch(engine::TouchEvent& e);

  bool started_ = false;
  bool destroyed_ = false;
};
using TitlePtr = std::shared_ptr<Title>;

// A title, in no group yet (the scene inserts it).
TitlePtr create();
// Defines the scene "menu".
void defineScene();
// The title the scene shows now, or nullptr.
TitlePtr current();

}  // namespace menu
