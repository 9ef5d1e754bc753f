// playerClone: the hero's body without any game state, for scenes that show
// the creature outside play (the intro story's escaping creature). The same
// seven tinted layers and glows as playerBody, driven only by explicit
// calls: it never picks a sequence itself, has no limbs, no stand offset and
// no layer-7 flicker. Layer 4 blinks whether or not the game is playing,
// and a per-frame listener moves the glows (in "tracer") to the shown
// sequence's frame.
//
// The clone is its own layer group: the owner moves, turns and hides it
// directly and removes it when done. destroy() stops the listener and takes
// out the layers, which ends the blink; the glows stay in the group until
// the owner removes it.
//
// Sequences: stand, bubbleFloat, squat, jump01..03, specialJump01,
// specialJump02, specialJump01Slow, specialJump01Fast, each with the frames
// and time it has in the hero body. A new clone shows the first frame of
// "stand", not playing, with the glows in place.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "hero/bodyParts.h"
#include "hero/glowPositionsModule.h"

namespace playerClone {

class PlayerClone : public engine::Group {
 public:
  ~PlayerClone() override;

  // Every layer in one colour, playing.
  void setColor(std::string_view key);
  // Every layer back to its own key ("playerLayer01" to "playerLayer07"), playing.
  void setDefaultColor();
  // All seven layers take the sequence and play it.
  void setSequence(const std::string& name);
  void playSequence();
  void pauseSequence();
  void setVisible(bool on) { Group::setVisible(on); }
  void setGroup(const engine::GroupPtr& parent);
  void destroy();

  const std::string& sequence() const { return shown_; }
  const bodyParts::Layers& layers() const { return layers_; }
  const bodyParts::Glows& glows() const { return glows_; }

  // The per-frame step (the listener calls it): places the glows.
  void placeGlows();

 private:
  friend std::shared_ptr<PlayerClone> create();
  bodyParts::Layers layers_{};
  bodyParts::Glows glows_{};
  glowPositionsModule::GlowTable glowTable_;
  std::shared_ptr<bodyParts::Blink> blink_;
  std::string shown_ = "stand";
  engine::enterFrame::Id listener_ = 0;
};

using PlayerClonePtr = std::shared_ptr<PlayerClone>;

// Not in any group yet.
PlayerClonePtr create();

}  // namespace playerClone
