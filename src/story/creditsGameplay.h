// creditsGameplay: the end credits, a camera flight through six levels of the
// game, each in its own colour scheme, with a page of credits standing along
// the way and the credits music playing throughout; after the sixth level
// "THANKS" fills the black screen until the menu button is pressed.
//
// Who enters it: the gameplay scene after the game's last level (stage 5,
// run 10, level 5) and the title's maker button, both by the scene name
// "creditsGameplayScene"; the scene ignores its parameters. Its only way out
// is the menu button (or the back key, or a controller's A, which press it),
// which tears everything down and enters the title "menu".
//
// One flight: the level is built in play mode, its heroes are destroyed and
// taken out of the level's lists (the last hero's place is the start S, the
// last end point the end E, unless the flight names its own), and an
// invisible camera point moves from S (zoom 1.5, or startScale) to E and
// zoom 0.75 at 40 ms per px after `delay`, over T + `time` ms with T = 40 ×
// |SE|. A per-frame listener copies the point's position and horizontal scale
// into gameVars.fixedCamera and fixedCameraScale, which the camera follows.
// The black cover fades in 1000 ms after the load and goes black again from
// F - 1000 ms (at once when that is not positive), F = T + `alphaTime`; once
// it is black the next level loads.
//
// Mends over the old flow: a level with no hero or no end point and no
// override for it is skipped with a log line rather than flown to nowhere;
// every fade of the cover cancels the one before it and each level's fade
// out loads the next level once, so a short flight cannot run two fades at
// once or load twice.
//
// Ownership: the scene's view holds the credits object (a group holding the
// layer tree). Timers and tweens carry the object's tag and hold it weakly;
// destroy() cancels them all, so nothing pending acts after it.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/tweens.h"
#include "foundation/helperFunctions.h"
#include "foundation/menuButtons.h"
#include "playCore/backgroundManager.h"
#include "playCore/camera.h"
#include "playCore/generateLevel.h"
#include "playCore/levelBackground.h"
#include "playCore/lightShafts.h"
#include "story/creditsText.h"

namespace creditsGameplay {

inline constexpr const char* kSceneName = "creditsGameplayScene";
inline constexpr const char* kMusicFile = "13_credits";  // "credits" with high-quality music

// ---- tunables (ms unless named otherwise) -----------------------------------
inline constexpr double kMsPerPx = 40;
inline constexpr double kStartScale = 1.5, kEndScale = 0.75;
inline constexpr double kMusicDelayMs = 100;
inline constexpr double kCoverInDelayMs = 1000, kCoverFadeMs = 1000;
inline constexpr float kCoverClear = 0.01f;
inline constexpr double kThanksFadeMs = 2000, kMenuButtonFadeMs = 2000;
inline constexpr float kThanksSize = 100, kLabelSize = 20, kCreditSize = 45, kItemGap = 15;
inline constexpr float kLogoRaise = 30;
inline constexpr float kPointRadius = 2;
inline constexpr Point kFigureInLogo{23, -25};

inline constexpr const char* kCoverName = "creditsCover";
inline constexpr const char* kBlockerName = "creditsTouchBlocker";
inline constexpr const char* kThanksName = "creditsThanks";
inline constexpr const char* kPointName = "creditsCameraPoint";
inline constexpr const char* kLogoName = "creditsLogo";
inline constexpr const char* kItemName = "creditItem";

// ---- the flights ------------------------------------------------------------
struct CreditsFlight {
  std::optional<double> startScale{}, delay{}, time{}, alphaTime{};
  std::optional<Point> startPoint{}, endPoint{};
};
struct CreditsLevel {
  int id = 0;
  const char* scheme = "";
  CreditsFlight flight{};
};
inline constexpr int kLevels = 6;
const std::array<CreditsLevel, kLevels>& levels();

// The numbers of one flight from S to E.
struct FlightPlan {
  Point start, end;
  double length = 0;     // |SE|
  double T = 0;          // kMsPerPx × length
  double delay = 0;      // before the point moves
  double moveTime = 0;   // T + time
  double F = 0;          // T + alphaTime: the cover is black again
  double fadeStart = 0;  // F - 1000, never below 0
  double startScale = kStartScale;
  // Where the point is, and its scale, `ms` after the load.
  Point pointAt(double ms) const;
  double scaleAt(double ms) const;
};
FlightPlan plan(const CreditsFlight& flight, const Point& start, const Point& end);

// ---- the credits object -----------------------------------------------------
class Credits : public engine::Group {
 public:
  ~Credits() override;

  // Goes on to the next credits level, or to "THANKS" after the sixth.
  void loadNewLevel();
  // Puts a display object into the top interface layer.
  void addToGUI(const engine::NodePtr& object);
  engine::GroupPtr getGroup() const;
  // Stops the music, starts the menu music, frees everything; once.
  void destroy();
  // The menu button's action: destroy, then the title.
  void leaveToMenu();

  // ---- state, for the scene and for tests -----------------------------------
  bool isDestroyed() const { return destroyed_; }
  int levelIndex() const { return index_; }  // 1..6, 7 once "THANKS" shows
  int loadCount() const { return loads_; }
  const FlightPlan& currentPlan() const { return plan_; }
  const std::string& tag() const { return tag_; }
  // Test seam: flights used instead of the table's (same order, same ids).
  std::optional<std::array<CreditsLevel, kLevels>> levelsOverride;

  engine::display::RectShapePtr cover, blocker;
  engine::display::TextPtr thanks;
  engine::display::CircleShapePtr point;
  engine::GroupPtr logo;
  std::vector<engine::GroupPtr> pageItems;
  menuButtons::MenuButtonPtr menuButton;
  engine::GroupPtr border;
  levelBackground::BackdropPtr backdrop;
  backgroundManager::TileGridPtr tiles;
  std::array<lightShafts::ShaftLayerPtr, 3> shafts;
  LevelBuilderPtr level;
  camera::CameraPtr cam;

 private:
  friend std::shared_ptr<Credits> create();
  void build();
  bool startFlight();
  void showPage(const Point& start);
  void showThanks();
  void coverTo(float alpha, double ms, std::function<void(Credits&)> done = {});
  void makeLogo(const Point& start);
  void installControls();
  void removeControls();
  void later(double ms, std::function<void(Credits&)> fn);

  std::string tag_;
  std::vector<creditsText2::CreditPage> pages_;
  FlightPlan plan_;
  int index_ = 0;
  int loads_ = 0;
  int flightSerial_ = 0;
  bool fadingOut_ = false;
  bool destroyed_ = false;
  engine::tweens::TweenId coverTween_ = 0;
  engine::enterFrame::Id frameHook_ = 0;
  std::optional<Point> firstStart_;
};
using CreditsPtr = std::shared_ptr<Credits>;

// Builds the credits and loads the first level; the caller inserts it.
CreditsPtr create();
// One credit item (both fields present), centred on its place; nullptr
// otherwise.
engine::GroupPtr makeItem(const creditsText2::CreditItem& item);

// Where the credits music is: "13_credits" of the music folder, or
// "credits" in the documents directory with high-quality music.
std::string creditsMusicPath();

// The credits on show, nullptr when none.
CreditsPtr current();

// Defines "creditsGameplayScene".
void defineScene();

}  // namespace creditsGameplay
