// musicPlayer: the small music widget of the stage screen. A title box shows
// the current track's title as a marquee and moves to the next unlocked
// track when pressed; a square shuffle box beside it turns shuffled play on
// and off. After a run that unlocked a track the screen makes it flash
// "NEW TRACK UNLOCKED".
//
// It holds no music state: tracks, the current track and the menu channels
// are the sound unit's; shuffle is gameVars.shuffleMusic, saved as settings
// "shuffleMusic".
//
// Marquee (counted in frames, not time): at rest 13 characters show; a
// longer title gets three blanks appended, stands for 110 frames after
// init, then moves one character every 10 frames, 14 characters shown, the
// text read as a ring.
//
// Press of the title box: the track changes on the touch's start (next
// track, init, menu music stopped and started again 30 ms later). The
// shuffle box acts on the touch's end, also when it ends outside the box.
// A controller's confirm reaches the widget itself, which passes it to the
// title box; the shuffle box is not on the controller's map.
//
// The marquee listener, the flash and the delayed music restart are owned by
// the widget; destroy() stops the marquee.
#pragma once
#include <memory>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/menuButtons.h"

namespace musicPlayer {

struct Size {
  float w = 132, h = 22;
};
struct Options {
  Size musicPlayerSize{};
};

inline constexpr size_t kRestChars = 13, kScrollChars = 14;
inline constexpr int kStartCounter = -100, kStepFrames = 10;
inline constexpr const char* kRingGap = "   ";
inline constexpr double kFlashTickMs = 60;
inline constexpr int kFlashTicks = 30;
inline constexpr double kRestartMusicMs = 30;
inline constexpr float kSink = 2;
inline constexpr float kOutline = 1.5f, kSelectedOutline = 3;

class MusicPlayer : public engine::Group, public NavigationTarget {
 public:
  void init();
  void flash();
  void setColor();
  void navigationSelect() override;
  void navigationDeselect() override;
  void destroy();

  const std::string& shownText() const;
  const std::string& marqueeText() const { return marquee_; }
  const engine::GroupPtr& titleGroup() const { return titleGroup_; }
  const engine::display::RectShapePtr& titleBox() const { return titleBox_; }
  const engine::display::TextPtr& title() const { return title_; }
  const engine::display::TextPtr& flashText() const { return flashText_; }
  const engine::display::SpritePtr& nextIcon() const { return nextIcon_; }
  const engine::GroupPtr& shuffleGroup() const { return shuffleGroup_; }
  const engine::display::RectShapePtr& shuffleBox() const { return shuffleBox_; }
  const engine::display::SpritePtr& shuffleIcon() const { return shuffleIcon_; }
  bool isDestroyed() const { return destroyed_; }

 private:
  friend std::shared_ptr<MusicPlayer> create(const Options&);
  void build(const Size& size);
  void tick();
  bool onTitleTouch(engine::TouchEvent& e);
  bool onShuffleTouch(engine::TouchEvent& e);

  engine::GroupPtr titleGroup_, shuffleGroup_;
  engine::display::RectShapePtr titleBox_, shuffleBox_;
  engine::display::TextPtr title_, flashText_;
  engine::display::ContainerPtr titleClip_, iconWindow_;
  engine::display::SpritePtr nextIcon_, shuffleIcon_;
  std::string marquee_;
  size_t start_ = 1;
  int counter_ = kStartCounter;
  bool titlePressed_ = false, shufflePressed_ = false;
  bool destroyed_ = false;
  engine::enterFrame::Id marqueeListener_ = 0;
  engine::timers::TimerId flashTimer_ = 0;
};

using MusicPlayerPtr = std::shared_ptr<MusicPlayer>;

MusicPlayerPtr create(const Options& options);

}  // namespace musicPlayer
