// creditsRoll: the scene "creditsScene", the black-and-white credits roll
// that scrolls up slowly: the maker's logo, the version, five hopping
// figures, the credit rows and link buttons, then "THANK YOU" and bursts of
// confetti. No scene leads to it; a developer opens it by name
// (`tumbit --scene creditsScene`). When its music ends by itself the roll
// leaves for the bonus game's menu "morvik.morvik_menu"; the menu button and
// the back key lead to the title "menu" and give the player's scheme back.
//
// Timeline from create: the music starts at 500 ms (music on only); the
// scroll group moves up by its height h over D = h / 15 × 1000 ms from
// 6000 ms, fades out over the second before the move ends (from D + 5000),
// and the finale starts when the move ends: "THANK YOU" fades in and for
// 30 s a timer every 250 ms sets off, one time in three, a burst of white
// confetti squares under (0, 10) gravity.
//
// Leaving clears the active flag before anything else, so a later stop of
// channel 3 never leads on to the bonus game, and every way out (the music's
// end included) takes the roll's back action out of globals, so the back key
// elsewhere can never run it on a torn-down scene.
//
// Links open only through engine::platform::openURL, and only our own
// addresses (linkAddress): a row names a link, it never carries one.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/menuButtons.h"

namespace creditsRoll {

inline constexpr const char* kSceneName = "creditsScene";
inline constexpr const char* kNextScene = "morvik.morvik_menu";
inline constexpr const char* kRollScheme = "blackWhite01";

// ---- tunables (ms and px) --------------------------------------------------
inline constexpr double kMusicDelayMs = 500;
inline constexpr double kScrollDelayMs = 6000, kPxPerSecond = 15;
inline constexpr double kFadeAfterMs = 5000, kFadeMs = 1000;  // the fade starts at D + 5000
inline constexpr float kFaded = 0.01f;
inline constexpr double kConfettiEveryMs = 250;
inline constexpr int kConfettiTimes = 120, kConfettiChance = 3;
inline constexpr int kConfettiMin = 10, kConfettiMax = 30;
inline constexpr float kTextSize = 18, kHeadingSize = 24, kThankYouSize = 50;
inline constexpr float kRowStep = 30, kRowGap = 10, kAuthorGap = 5;
inline constexpr float kFigureStep = 200, kFigureSide = 220;
inline constexpr float kButtonsUp = 50, kButtonsApart = 50;
inline constexpr float kLinkAreaHeight = 75, kLinkAreaWidthFactor = 1.5f;
inline constexpr float kGrey = 0.325f;

inline constexpr const char* kScrollName = "creditsScroll";
inline constexpr const char* kThankYouName = "creditsThankYou";
inline constexpr const char* kConfettiName = "confetti";
inline constexpr const char* kLinkAreaName = "creditLinkArea";

// The scroll's times for a group h px high, from create.
struct ScrollTimes {
  double D = 0, moveStart = 0, moveEnd = 0, fadeStart = 0, finale = 0;
};
ScrollTimes scrollTimes(double h);

// The address behind a link name ("website", "twitter", "reddit", "music",
// "facebook"); empty for any other name. Each is a setting of globals::game
// (webAddress and the studio's pages beside it).
std::string linkAddress(std::string_view name);

// The authors' line of the roll.
inline constexpr const char* kAuthorLeft = "PELLWICK GAMES";
inline constexpr const char* kAuthorRight = "TUMBIT TEAM";

class Roll : public engine::Group {
 public:
  ~Roll() override;
  // The menu button's and the back key's way out: to "menu", scheme given back.
  void leave();
  // The hide: clears the active flag, stops the confetti; once.
  void teardown();
  // One burst of confetti at a random point (the finale's timer calls it).
  void confettiBurst();
  void startFinale();

  // ---- state, for tests -----------------------------------------------------
  bool active = false;
  std::string rememberedScheme;
  engine::GroupPtr scroll, confetti;
  double scrollHeight = 0;
  ScrollTimes times;
  engine::display::TextPtr thankYou;
  menuButtons::MenuButtonPtr menuButton, musicButton, twitterButton, facebookButton;
  engine::timers::TimerId finaleTimer = 0;
  int bursts = 0;
  std::vector<int> burstSizes;
  bool finaleStarted = false;
  bool tornDown = false;
  const std::string& tag() const { return tag_; }

 private:
  friend std::shared_ptr<Roll> create(const engine::GroupPtr& view);
  void build(const engine::GroupPtr& view);
  void buildScroll();
  void startMusic();
  void musicEnded();
  void removeBackAction();

  std::string tag_;
  std::function<void()> backAction_;
};
using RollPtr = std::shared_ptr<Roll>;

RollPtr create(const engine::GroupPtr& view);
// The roll on show, nullptr when none.
RollPtr current();

void defineScene();

}  // namespace creditsRoll
