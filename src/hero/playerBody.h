// playerBody: what the player sees of the hero. Seven stacked sprite layers
// of the player sheet, each tinted with its own scheme key ("playerLayer01"
// to "playerLayer07"), all showing the same named sequence. It holds no
// physics and no rules of play: the hero shares its status table with it,
// tells it of launches, landings, the goal and death, and every frame the
// body picks the sequence to show from what it was told.
//
// This is the plain body: the sequences and the choice between them. The
// glows, the blinking and flickering layers and the dead limbs come with
// the full body.
//
// Sequences (a frame name is pose + "Layer0" + layer + "Frame0" + frame):
//   stand, bubbleFloat, squat, jump01..03, specialJump01, specialJump02,
//   specialJump02Slow, specialJump01Slow, specialJump01Fast, punch (once),
//   death, spin (once)
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/sprite.h"

namespace player {
class Player;
}

// What the hero is doing, written by the hero every frame and read by its
// body (and recorded for ghosts).
struct HeroStatus {
  bool grabbing = false;
  bool dancing = true;
  bool aiming = false;
  int jumpNumber = 1;  // the hero's launch count in its chain (ghost bodies read it)
};

namespace playerBody {

inline constexpr int kLayers = 7;

class PlayerBody : public std::enable_shared_from_this<PlayerBody> {
 public:
  PlayerBody() = default;
  ~PlayerBody();
  PlayerBody(const PlayerBody&) = delete;
  PlayerBody& operator=(const PlayerBody&) = delete;

  // ---- set by the hero ---------------------------------------------------------
  std::shared_ptr<HeroStatus> status;
  std::weak_ptr<player::Player> body;  // the hero: its jumpAnimation and justGrabbed
  int num = 1;
  std::optional<std::string> forceAnimation;  // wins over the status rules
  bool headingForGoal = false;
  bool headingForLanding = false;  // the hero's landing-spin flag, kept here
  bool isDead = false, isDriftDeath = false;

  void setGroup(const engine::GroupPtr& parent);
  void setVisible(bool on);
  void setScale(float s);
  void pause();
  void resume();
  // Every layer in "playerDead", every layer in "tracer", or back to its own key.
  void setWhite();
  void setSpawn();
  void setColor();
  // Forced until resetSequence; shown at once.
  void setSequence(const std::string& name);
  void resetSequence();
  const std::string& getSequence() const { return shown_; }
  void playSequence();
  void squat();
  void destroy();

  const engine::GroupPtr& group() const { return group_; }
  bool isPaused() const { return paused_; }
  const std::optional<std::string>& forcedSequence() const { return forced_; }
  const std::array<engine::display::SpritePtr, kLayers>& layers() const { return layers_; }

  // One frame of the sequence choice (the per-frame listener calls it).
  void frameStep();

 private:
  friend std::shared_ptr<PlayerBody> create(bool isGhost);
  void show();
  void tint(const char* key);

  engine::GroupPtr group_;
  std::array<engine::display::SpritePtr, kLayers> layers_{};
  std::string shown_ = "stand";
  std::string chosen_;
  std::optional<std::string> forced_;
  bool paused_ = false;
  bool squatArmed_ = true;
  bool ghost_ = false;
  engine::enterFrame::Id listener_ = 0;
};

using PlayerBodyPtr = std::shared_ptr<PlayerBody>;

// The per-frame choice runs only when gameVars.gamemode is "play" now.
PlayerBodyPtr create(bool isGhost = false);

}  // namespace playerBody
