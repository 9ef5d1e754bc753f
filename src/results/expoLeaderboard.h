// expoLeaderboard: the trade-show edition's online leaderboard.
//
//   expoScores       one GET of "/zelfa/getScores.php" on the score server;
//                    per board the ten fastest times with the names, one
//                    column per board that has entries.
//   "expoLeaderboard" the lists over the title's backdrop, with the logo, the
//                    build label and a menu button back to "expoMenu".
//   submitScore      an overlay with a name field: SUBMIT sends every stored
//                    best ("expo" + board) to "/zelfa/submitScore.php?", one
//                    board after the other, boards 1 to 3.
//
// In the standard flow nothing enters the scene or opens the overlay; both
// stay reachable (the scene by name, the overlay through show).
//
// The server's address is serverAddress ("http://host:port", empty as
// delivered: every request then fails as a network error). The requests
// carry no credentials, as the server's protocol has it; nothing but the
// name, the time and the board is sent.
//
// The list reply is outside input: a reply with a status outside 200-299,
// not JSON, not an object or without a "scores" array is a failure (logged
// "Network error!", nothing drawn). Bytes that are not UTF-8 are replaced
// by U+FFFD before it is read, so one such name spoils nothing else. Of the
// entries, at most kMaxEntries are read; one is skipped unless it is an
// object with a text "name" and a "score" and a "board" that are finite
// numbers or texts holding one, the time from kMinTimeMs to kMaxTimeMs and
// the board 1, 2 or 3; the skipped ones are counted in one log line. Names
// are drawn as one line (oneLine) cut to kMaxNameLength characters. A
// submission answered outside 200-299 is a failure as well.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/net/http.h"
#include "engine/platform/text_field.h"
#include "foundation/menuButtons.h"
#include "frontEnd/menuLevels.h"
#include "playServices/shapeGenerator.h"
#include "hero/tumbitClone.h"
#include "playCore/gamepad.h"

namespace expoScores {

inline constexpr const char* kListPath = "/zelfa/getScores.php";
inline constexpr size_t kMaxEntries = 1000;
inline constexpr size_t kMaxNameLength = 20;
// A run of the trade-show boards takes seconds at the very least, and the
// board shows minutes in two digits: times outside are no real runs.
inline constexpr double kMinTimeMs = 1000, kMaxTimeMs = 99 * 60 * 1000 + 59999;
inline constexpr int kRowsShown = 10;
inline constexpr float kColumnGap = 175, kTitleSize = 30, kRowSize = 14;
inline constexpr float kFirstRow = 20, kRowStep = 15, kRowLeft = 60;
inline constexpr float kAboveCentre = 60;
inline constexpr float kShadowAlpha = 0.5f, kEvenRowAlpha = 0.65f;
inline constexpr const char* kBoardTitles[] = {"EASY", "MEDIUM", "HARD"};

// The score server, "http://host:port" (a setting; empty as delivered).
inline std::string serverAddress;

struct Entry {
  std::string name;
  double time = 0;
};
// Boards 1 to 3 at [0] to [2], each fastest first.
using ScoreLists = std::array<std::vector<Entry>, 3>;

// The lists of a list reply, or nothing when the reply is a failure.
std::optional<ScoreLists> parse(const engine::net::Event& reply);
// A name as one line: control characters and line breaks become blanks, a
// run of blanks one, none at either end.
std::string oneLine(std::string_view name);
// The number a "score" or "board" holds: a finite number, or a text holding
// one; nothing otherwise.
std::optional<double> numberIn(const nlohmann::json& value);

class ScoreTable : public engine::Group {
 public:
  // Draws the lists (what an answer does).
  void draw(const ScoreLists& lists);
  void destroy() {}
  // The columns drawn, by board (nullptr where none).
  std::array<engine::GroupPtr, 3> columns{};
  engine::net::RequestId request = 0;
};
using ScoreTablePtr = std::shared_ptr<ScoreTable>;

// Sends the list request; the table fills itself when it arrives.
ScoreTablePtr create();

}  // namespace expoScores

namespace submitScore {

inline constexpr const char* kSubmitPath = "/zelfa/submitScore.php?";
inline constexpr const char* kTitle = "ENTER YOUR TWITTER NAME";
inline constexpr float kTitleSize = 40, kTitleAbove = 40;
inline constexpr float kFieldBelow = 20, kFieldHeight = 30;
inline constexpr float kButtonBelow = 100, kButtonWidth = 150, kButtonHeight = 30, kButtonTextSize = 22;
inline constexpr float kSink = 5;

// The body of one submission: name=…&score=…&board=n, the time as the
// nearest whole millisecond, halves up.
std::string body(const std::string& name, double timeMs, int board);
// The four headers every submission carries.
engine::net::Headers headers();

class SubmitOverlay : public engine::Group {
 public:
  // Sends every stored best from board 1 (what SUBMIT does).
  void submit();
  void destroy();
  bool isDestroyed() const { return destroyed_; }
  bool sending() const { return sending_; }

  engine::display::RectShapePtr blocker, background;
  menuButtons::MenuButtonPtr closeButton;
  engine::display::TextPtr title;
  engine::platform::TextFieldPtr field;
  engine::GroupPtr button, buttonBox;

 private:
  struct Pending {
    double time;
    std::string name;
    int board;
  };
  void sendNext();
  std::vector<Pending> queue_;
  size_t next_ = 0;
  bool sending_ = false;
  bool destroyed_ = false;
};
using SubmitOverlayPtr = std::shared_ptr<SubmitOverlay>;

// The overlay, on top of the stage.
SubmitOverlayPtr show();
// The overlay shown now, or nullptr.
SubmitOverlayPtr current();

}  // namespace submitScore

namespace expoLeaderboard {

inline constexpr const char* kSceneName = "expoLeaderboard";
inline constexpr const char* kBuildLabel = "ZELFA BUILD 1.0.2";
inline constexpr float kLogoLeft = 15, kLogoTop = 50, kLogoScale = 0.7f;
inline constexpr float kFigureRight = 34, kFigureUp = 24;  // of the logo's centre
inline constexpr float kLabelSize = 12, kLabelInset = 10;

class Leaderboard : public engine::Group {
 public:
  void destroy();
  bool isDestroyed() const { return destroyed_; }

  engine::display::RectShapePtr background;
  menuLevels::MenuBackdropPtr backdrop;
  menuButtons::MenuButtonPtr menuButton;
  engine::GroupPtr logoGroup;
  shapeGenerator::ShapeDrawingPtr logo;
  tumbitClone::TumbitClonePtr figure;
  expoScores::ScoreTablePtr scores;
  engine::display::TextPtr buildLabel;
  gamepad::GamepadPtr pad;

 private:
  friend std::shared_ptr<Leaderboard> create();
  void build();
  bool destroyed_ = false;
};
using LeaderboardPtr = std::shared_ptr<Leaderboard>;

LeaderboardPtr create();
LeaderboardPtr current();

}  // namespace expoLeaderboard
