// playerBody: what the player sees of the hero. It holds no physics and no
// rules of play: the hero shares its status table with it, tells it of
// launches, landings, the goal and death, and every frame the body picks the
// sequence to show from what it was told. The ghost player makes bodies in
// ghost mode for earlier attempts.
//
// Its layer group, from back to front:
//   the dead limbs (deadLimbs), shown exactly while "death" is shown;
//   seven sprite layers of the player sheet, each tinted with its own scheme
//     key ("playerLayer01" to "playerLayer07"), all showing one sequence;
//   two glow sprites in "playerLayer07", moved every frame to where the
//     frame's lit spots are (glowPositionsModule).
// While the game plays, layer 7 flickers (its alpha changes every third
// frame) and layer 4 shuts for 50 ms every one to two seconds.
//
// Sequences (a frame name is pose + "Layer0" + layer + "Frame0" + frame):
//   stand, bubbleFloat, squat, jump01..03, specialJump01, specialJump02,
//   specialJump02Slow, specialJump01Slow, specialJump01Fast, punch (once),
//   death, spin (once)
//
// The per-frame choice (frameStep) runs only for a body made while
// gameVars.gamemode is "play"; any other body shows what its operations set.
// The squat sound asks the aim control for its angle through
// heroLinks::aimAngle. Everything that acts later (the frame listener, the
// blink chain) holds the body weakly; destroy() ends both.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/sprite.h"
#include "hero/bodyParts.h"
#include "hero/deadLimbs.h"
#include "hero/glowPositionsModule.h"

namespace player {
class Player;
}

// What the hero is doing, written by the hero every frame and read by its
// body (and recorded for ghosts).
struct HeroStatus {
  bool grabbing = false;
  bool dancing = true;
  bool aiming = false;
  // The launch count of the attempt, as a ghost's recording gives it: a
  // ghost in flight shows a plain jump below 3 and a special one from 3 on.
  int jumpNumber = 0;
};

namespace playerBody {

inline constexpr int kLayers = bodyParts::kLayers;
// The standing poses sit lower in their box than the flight poses.
inline constexpr float kStandOffsetY = -6;
// Layer 7 changes alpha every this many playing frames, alternately to one
// of these tenths and back to 1.
inline constexpr int kFlickerFrames = 3;
inline constexpr int kFlickerMinTenths = 4, kFlickerMaxTenths = 7;
// A ghost in flight (its chosen name "jumper") shows a plain jump while its
// jump count is below this, a special jump from it on.
inline constexpr int kGhostSpecialJumpFrom = 3;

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
  // Takes out the frame listener, the glows and the layers and lets go of
  // everything it holds; the layer group (with the limbs) stays with its
  // owner, who removes it.
  void destroy();

  const engine::GroupPtr& group() const { return group_; }
  bool isPaused() const { return paused_; }
  bool isGhost() const { return ghost_; }
  const std::optional<std::string>& forcedSequence() const { return forced_; }
  const std::string& chosenSequence() const { return chosen_; }
  const bodyParts::Layers& layers() const { return layers_; }
  const bodyParts::Glows& glows() const { return glows_; }
  const deadLimbs::DeadLimbsPtr& limbs() const { return limbs_; }

  // One frame of the body (the per-frame listener calls it).
  void frameStep();

 private:
  friend std::shared_ptr<PlayerBody> create(bool isGhost);
  void show();
  void tint(const char* key);
  void flicker();
  void squatSound();

  engine::GroupPtr group_;
  deadLimbs::DeadLimbsPtr limbs_;
  bodyParts::Layers layers_{};
  bodyParts::Glows glows_{};
  glowPositionsModule::GlowTable glowTable_;
  std::shared_ptr<bodyParts::Blink> blink_;
  std::string shown_ = "stand";
  std::string chosen_;
  std::optional<std::string> forced_;
  bool paused_ = false;
  bool squatArmed_ = true;
  bool ghost_ = false;
  int flickerCount_ = 1;
  bool flickerDim_ = true;  // the next change of layer 7 is to a random alpha
  engine::enterFrame::Id listener_ = 0;
};

using PlayerBodyPtr = std::shared_ptr<PlayerBody>;

// isGhost: a body of the ghost player, which picks its flight pose from the
// recorded status. The per-frame choice runs only when gameVars.gamemode is
// "play" now.
PlayerBodyPtr create(bool isGhost = false);

}  // namespace playerBody
