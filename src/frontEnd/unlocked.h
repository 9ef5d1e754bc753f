// unlocked: the full-screen, blinking two-line banner that announces an
// unlock after a run (a new music track, a new stage, the completed
// tutorial, the bonus run, hardcore mode), then wipes itself away.
//
// Who calls it: the stage screen's post-run sequence, which decides which
// banners play and when; several may overlap, the newer on top.
//
// Timeline from show(): the notes (track kind only) drift up 100 and 120 px
// over 7500 ms; from 60 ms the texts and notes blink (80 toggles of 60 ms);
// at 2000 ms a leave wipe starts; when it covers the screen (2300 ms) the
// banner and that wipe go and an enter wipe uncovers the screen below, its
// group removed 150 ms after it reports. With `enter` the banner itself
// arrives under an enter wipe.
//
// The banner swallows every touch. Its steps are tied to the banner or check
// that what they touch still exists: the blink outlives the banner and does
// nothing once it is gone.
#pragma once
#include <memory>

#include "engine/core/node.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"

namespace unlocked {

enum class Kind { track, world, tutorial, bonus, hardcore };

struct Options {
  Kind kind = Kind::track;
  bool enter = false;
};

inline constexpr double kBlinkStartMs = 60, kBlinkMs = 60;
inline constexpr int kBlinks = 80;
inline constexpr double kLeaveMs = 2000;
inline constexpr double kWipeGroupMs = 150;  // after a wipe reports, its group goes
inline constexpr double kNotesMs = 7500;
inline constexpr float kNoteLeftRise = 100, kNoteRightRise = 120;
inline constexpr float kTextSize = 70, kLineGap = 75;

class Banner : public engine::Group {
 public:
  // Does nothing: the banner removes itself.
  void destroy() {}

  const engine::GroupPtr& texts() const { return texts_; }
  const engine::display::TextPtr& line1() const { return line1_; }
  const engine::display::TextPtr& line2() const { return line2_; }
  // Nothing for every kind but the track kind.
  const engine::display::SpritePtr& noteLeft() const { return noteLeft_; }
  const engine::display::SpritePtr& noteRight() const { return noteRight_; }

 private:
  friend std::shared_ptr<Banner> show(const Options&);
  engine::GroupPtr texts_;
  engine::display::TextPtr line1_, line2_;
  engine::display::SpritePtr noteLeft_, noteRight_;
};

using BannerPtr = std::shared_ptr<Banner>;

// The two lines of a kind.
std::pair<const char*, const char*> lines(Kind kind);

// Shows a banner at once above everything on screen.
BannerPtr show(const Options& options);

}  // namespace unlocked
