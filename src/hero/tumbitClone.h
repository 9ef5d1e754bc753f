// tumbitClone: the creature figure, a layered, animated Tumbit with no
// physics and no rules. Screens pose it by name: standing on the title logo,
// marking progress on the hardcore bar, working in the intro story, frozen
// in its death pose in the death-moment preview; the hero uses one for the
// in-between pose of a landing snap ("corner") and one for its death fall
// ("death").
//
// Layers: 6 sprites (7 with sevenLayers) from the player sheet, layer 1 at
// the bottom, layer n tinted with the game scheme's "playerLayer0" + n. Every
// layer carries the same eleven sequences (frames pose + "Layer0" + n +
// "Frame0" + f), each repeating without end once played:
//
//   squat   squat01   1-2   500 ms     jump01  jump01  1-2  100 ms
//   corner  corner01  1     500 ms     jump02  jump02  1-2  100 ms
//   stand   stand01   1-2   1000 ms    jump03  jump03  1-2  100 ms
//   working working01 1-2   1000 ms    looking stand02 1-2  1000 ms
//   death   death01   1     100 ms     specialJump01, specialJump02  1-8  200 ms
//
// A new figure shows "squat" frame 1 and does not move until play().
//
// Dead limbs: the hero body's nine limbs (deadLimbs) behind the layers,
// shown only while the sequence is "death".
//
// The figure has no destroy of its own: it goes with its parent, and sprites
// need no per-frame work, so nothing of it runs on.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/sprite.h"
#include "hero/deadLimbs.h"

namespace tumbitClone {

struct SequenceInfo {
  const char* name;
  const char* pose;
  int frames;
  double time;  // ms of one pass
};
inline constexpr SequenceInfo kSequences[] = {
    {"squat", "squat01", 2, 500},         {"corner", "corner01", 1, 500},
    {"stand", "stand01", 2, 1000},        {"working", "working01", 2, 1000},
    {"jump01", "jump01", 2, 100},         {"jump02", "jump02", 2, 100},
    {"jump03", "jump03", 2, 100},         {"looking", "stand02", 2, 1000},
    {"death", "death01", 1, 100},         {"specialJump01", "specialJump01", 8, 200},
    {"specialJump02", "specialJump02", 8, 200},
};

// pose + "Layer0" + layer + "Frame0" + frame ("stand01Layer03Frame02").
std::string frameName(std::string_view pose, int layer, int frame);

class TumbitClone : public engine::Group {
 public:
  // The figure keeps its colours; passed on to the dead limbs, which keep
  // theirs too.
  void setBlack();
  // Re-tints every layer from the interface scheme (for figures on interface
  // panels); the dead limbs keep their colours.
  void setUI();
  // Starts (or resumes) the current sequence on every layer.
  void play();
  // Switches every layer to the named sequence at its first frame, without
  // playing; shows the dead limbs for "death" only. An unknown name keeps
  // the current sequence.
  void setAnimation(std::string_view name);

  const std::string& animation() const { return animation_; }
  const std::vector<engine::display::SpritePtr>& layers() const { return layers_; }
  const deadLimbs::DeadLimbsPtr& deadLimbs() const { return deadLimbs_; }

 private:
  friend std::shared_ptr<TumbitClone> create(bool sevenLayers);
  std::vector<engine::display::SpritePtr> layers_;
  deadLimbs::DeadLimbsPtr deadLimbs_;
  std::string animation_;
};

using TumbitClonePtr = std::shared_ptr<TumbitClone>;

// Six layers, or seven with sevenLayers. Not in any group yet; without the
// player sheet loaded the figure has no layers (and draws nothing).
TumbitClonePtr create(bool sevenLayers = false);

}  // namespace tumbitClone
