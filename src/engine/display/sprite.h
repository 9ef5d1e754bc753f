// Sprites: an image sheet and named sequences of its frames.
//
// A sequence lists sheet frames (by number, by name, or as a run start..
// start+count-1; a frame may repeat to hold it longer), the time of one
// pass in ms (0: one frame per display frame), a loop count (0: for ever)
// and a direction (forward, or bounce: there and back is one pass).
//
// Timing comes from the engine clock's frame time (clock::frameTime, one
// reading per frame for every sprite): the frame shown is computed from the
// time since play() (minus pauses), so on the virtual clock it is exact to
// the frame and needs no per-frame work. Events (began, next, loop, ended)
// for sprites with a listener are delivered by dispatchSpriteEvents(), which
// renderFrame() calls and the app may also run at its enterFrame phase.
//
// A frame the sheet lacks is reported once (by name when given by name)
// and drawn as a magenta placeholder of 16 by 16.
//
// Size and anchor refer to the current frame's full (untrimmed) box.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/sheet.h"

namespace engine::display {

enum class LoopDirection { forward, bounce };

struct SpriteSequence {
  std::string name = "default";
  std::vector<int> frames;              // sheet frame numbers, 1-based
  std::vector<std::string> frameNames;  // used when `frames` is empty
  int start = 1, count = 1;             // used when both lists are empty
  double time = 0;                      // ms for one pass; 0: one frame per display frame
  int loopCount = 0;                    // passes before it stops; 0: for ever
  LoopDirection loopDirection = LoopDirection::forward;
};

enum class SpritePhase { began, next, loop, ended };

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

struct SpriteEvent {
  SpritePhase phase = SpritePhase::began;
  std::weak_ptr<Sprite> target;
  std::string sequence;
  int frame = 1;
};

class Sprite : public DisplayObject {
 public:
  Sprite(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences);

  void play();
  void pause();
  bool isPlaying() const;
  // Switches sequence and shows its first frame, paused. An unknown name is
  // logged and changes nothing.
  void setSequence(std::string_view name);
  const std::string& sequence() const;
  // 1-based position in the current sequence, clamped; keeps playing state.
  void setFrame(int index1);
  int frame() const;
  int numFrames() const;
  // The sheet frame number now shown (0 when the sequence names an absent one).
  int sheetFrame() const;
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s);

  const ImageSheetPtr& sheet() const { return sheet_; }

  // One listener per sprite; an empty function removes it.
  using Listener = std::function<void(const SpriteEvent&)>;
  void setListener(Listener fn);

  float width() const override;
  float height() const override;
  engine::Rect localBounds() const override;
  void emit(DrawList& out, const Affine& toContent, float alpha) const override;

  // Delivery of pending events of this sprite (see dispatchSpriteEvents).
  void dispatchEvents();

 private:
  struct Seq {
    std::string name;
    std::vector<int> frames;
    double frameMs = 0;  // 0: one display frame
    int loopCount = 0;
    LoopDirection dir = LoopDirection::forward;
  };
  struct Pos {
    int index;  // 0-based in the sequence
    long pass;
    bool ended;
  };
  double elapsed() const;
  double frameMs() const;
  Pos position() const;
  void settle() const;
  // Brings the frame shown up to clock::frameTime() (a no-op when it is).
  void refresh() const;
  void resetReport();

  ImageSheetPtr sheet_;
  std::vector<Seq> seqs_;
  size_t cur_ = 0;
  mutable bool playing_ = false;
  mutable double elapsedAtMark_ = 0;
  double markMs_ = 0;
  float timeScale_ = 1;
  Listener listener_;
  bool registered_ = false;
  bool pendingBegan_ = false;
  long lastPass_ = 0;
  int lastIndex_ = 0;
  bool reportedEnd_ = false;
  // position() is asked several times a frame (size, anchor, drawing): it is
  // kept, with the sheet frame it shows, for the frame time it was computed
  // at until the state changes.
  mutable bool posValid_ = false;
  mutable double posAt_ = 0, validUntil_ = 0;
  mutable Pos pos_{0, 0, false};
  mutable int shownNumber_ = 0;
  mutable const SheetFrame* shownFrame_ = nullptr;
};

SpritePtr newSprite(const GroupPtr& parent, const ImageSheetPtr& sheet, std::vector<SpriteSequence> sequences);
// A sprite of one frame (sheet frame number).
SpritePtr newSprite(const GroupPtr& parent, const ImageSheetPtr& sheet, int frame);

// Delivers sprite events of every sprite that has a listener. Running it
// more than once in a frame delivers nothing twice.
void dispatchSpriteEvents();
// Registers dispatchSpriteEvents at frame::Phase::enterFrame (again, after
// frame::clearAll); the app calls it at start-up like timers::install().
void install();
// The display rate that sequences without a time advance at (default 60).
void setAnimationFrameRate(int fps);

}  // namespace engine::display
