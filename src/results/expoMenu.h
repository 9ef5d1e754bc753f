// expoMenu: the trade-show edition's own menu, scene "expoMenu". Three
// difficulty boards (Easy, Medium, Hard), each a fixed run of stage 1 with
// its best time ("expo" + board in the settings, written by the end-of-run
// overlay), over the title's backdrop of replayed levels, with the logo, a
// standing Tumbit and the demonstration notice.
//
// Who enters it: the splash when globals::game.expoMode is on, and the run
// flow's backToMenu while sounds::activeExpo holds a board (the menu button,
// the back key and the end of a trade-show run). It leaves for
// "instructionVideos" (Easy, outside the simulator) or "gameplay".
//
// Every entry counts a launch ("timesPlayed" + 1, a missing value counting
// as 1; "LaunchedGame" when analytics is on), the return from a run too.
// No controller map is set: a controller selects nothing here. The back key
// closes the program. Hide destroys the controller instance and the
// backdrop (with everything in its GUI layer).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "frontEnd/menuLevels.h"
#include "playServices/shapeGenerator.h"
#include "hero/tumbitClone.h"
#include "playCore/gamepad.h"

namespace expoButton {

inline constexpr float kWidth = 140, kHeight = 50, kOutline = 2;
inline constexpr float kLabelSize = 26, kLabelUp = 7;
inline constexpr float kTimeSize = 16, kTimeDown = 13;
inline constexpr float kSink = 5;
inline constexpr const char* kNoTime = "--:--:--";

struct Options {
  std::string label;
  int world = 1, run = 1;
  std::optional<std::string> time{};  // the formatted best time
  int num = 1;                        // the board, 1 to 3
};

class ExpoButton : public engine::Group {
 public:
  // Starts the board's run (what a touch's end does).
  void startRun();
  void destroy() {}

  Options options;
  engine::GroupPtr box;  // what sinks while pressed
  engine::display::RectShapePtr rect;
  engine::display::TextPtr label, time;
};
using ExpoButtonPtr = std::shared_ptr<ExpoButton>;

ExpoButtonPtr create(const Options& options);

}  // namespace expoButton

namespace expoMenu {

inline constexpr const char* kSceneName = "expoMenu";
inline constexpr const char* kLogoFile = "bigLogoShape.json";
inline constexpr float kLogoLeft = 15, kLogoUp = 20;          // of the screen centre
inline constexpr float kFigureRight = 19, kFigureUp = 24;     // of the centre / of the logo's centre
inline constexpr float kBoardsBelow = 100, kBoardGap = 170;
inline constexpr float kNoticeBelow = 35, kNoticeSize = 12, kNoticeAlpha = 0.65f;
inline constexpr const char* kNotice =
    "This version of TuMbIt has been created specifically for demonstration purposes";

struct Board {
  const char* label;
  int world, run;
};
// The boards in order; board n is kBoards[n - 1].
inline constexpr Board kBoards[] = {{"Easy", 1, 1}, {"Medium", 1, 7}, {"Hard", 1, 9}};
// Easy plays the tutorial levels in place of its run's own.
inline constexpr int kEasyLevels[] = {468, 469, 470, 471, 472};

class ExpoMenu : public engine::Group {
 public:
  void destroy();
  bool isDestroyed() const { return destroyed_; }

  engine::display::RectShapePtr background;
  menuLevels::MenuBackdropPtr backdrop;
  shapeGenerator::ShapeDrawingPtr logo;
  tumbitClone::TumbitClonePtr figure;
  std::vector<expoButton::ExpoButtonPtr> boards;
  engine::display::TextPtr notice;
  gamepad::GamepadPtr pad;

 private:
  friend std::shared_ptr<ExpoMenu> create();
  void build();
  bool destroyed_ = false;
};
using ExpoMenuPtr = std::shared_ptr<ExpoMenu>;

ExpoMenuPtr create();
// Defines "expoMenu" and "expoLeaderboard".
void defineScenes();
// The menu the scene shows now, or nullptr.
ExpoMenuPtr current();

// The launch counter both trade-show screens keep: "timesPlayed" + 1
// (missing counts as 1), saved, and "LaunchedGame" when analytics is on.
void countLaunch();

}  // namespace expoMenu
