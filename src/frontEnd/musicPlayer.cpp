/*
 * Shows the current track's title as scrolling text and turns touches into sound unit calls and a
 * saved shuffle flag. build makes the parts and listeners and ends with init, which loads the
 * title and resets the scroll; the frame listener then drives tick. A title press and the end of a
 * flash call init again. Each touch handler takes the focus on began and gives it back on ended or
 * cancelled, with a pressed flag linking the two. After destroy, tick, flash and both touch
 * handlers do nothing more.
 */
#include "frontEnd/musicPlayer.h"

#include <nlohmann/json.hpp>

#include "engine/input/touch.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/uiParts.h"

namespace musicPlayer {

namespace display = engine::display;
using uiParts::tintUI;

namespace {
constexpr float kTitleInset = 6, kIconWindow = 10;
constexpr float kShuffleIconScale = 0.6f;
constexpr float kAndroidFlashScale = 0.8f;

// `count` characters of `text` from the 1-based `start`, read as a ring.
std::string ring(const std::string& text, size_t start, size_t count) {
  // start must be at least 1, because start - 1 is unsigned. ring("ABCDE", 4, 4) reads D and E,
  // wraps, and gives "DEAB".
  std::string out;
  if (text.empty()) return out;
  for (size_t i = 0; i < count; ++i) out += text[(start - 1 + i) % text.size()];
  return out;
}
}  // namespace

void MusicPlayer::build(const Size& size) {
  name = "musicPlayer";
  auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
  const float w = size.w, h = size.h;
  // What is left of the shuffle box and a 5 px gap: 132 - 22 - 5 = 105 at the default size.
  const float titleW = w - h - 5;

  titleGroup_ = display::newGroup(self);
  titleBox_ = display::newRect(titleGroup_, titleW / 2, 0, titleW, h);
  titleBox_->setFillColor(0, 0, 0, 0);  // transparent, still touched
  titleBox_->setStrokeWidth(kOutline);
  // The title shows left of the icon window and never runs under it.
  const float clipW = titleW - kIconWindow - 4;
  titleClip_ = display::newContainer(titleGroup_, clipW, h);
  titleClip_->setPosition(clipW / 2, 0);
  // Positions in the container count from its centre, so -clipW / 2 is its left edge.
  title_ = uiParts::text(titleClip_, "", "boldNumber", 16, -clipW / 2 + kTitleInset, 0, 0, 0.5f);
  iconWindow_ = display::newContainer(titleGroup_, kIconWindow, kIconWindow);
  // At the default size the window is centred on 98 and covers 93 to 103. The title's clip ends at
  // 91, which leaves 2 px between them.
  iconWindow_->setPosition(titleW - kIconWindow / 2 - 2, 0);
  nextIcon_ = uiParts::uiSprite(iconWindow_, "buttonMenu");
  nextIcon_->setXScale(-1);
  flashText_ = uiParts::text(titleGroup_, languages::get("NEW TRACK UNLOCKED"), "bold", 13, titleW / 2, 0);
  if (globals::Platform.android) flashText_->setScale(kAndroidFlashScale, kAndroidFlashScale);
  flashText_->setVisible(false);

  shuffleGroup_ = display::newGroup(self);
  // At the default size the centre is 121 and the box 19 wide, so it spans 111.5 to 130.5 and
  // stays inside the widget's 132.
  shuffleGroup_->setX(titleW + h / 2 + 5);
  shuffleBox_ = display::newRect(shuffleGroup_, 0, 0, h - 3, h);
  shuffleBox_->setFillColor(0, 0, 0, 0);
  shuffleBox_->setStrokeWidth(kOutline);
  shuffleBox_->setStrokeColor(uiParts::ui("playButtonFill"));
  shuffleIcon_ = uiParts::uiSprite(shuffleGroup_, std::vector<std::string>{"buttonShuffleOff", "buttonShuffleOn"});
  shuffleIcon_->setScale(kShuffleIconScale, kShuffleIconScale);
  tintUI(shuffleIcon_, "playButtonFill");
  // Frames count from 1 in the order of the names above: off, then on.
  shuffleIcon_->setFrame(gameVars.shuffleMusic ? 2 : 1);

  setColor();

  // The widget owns the parts that carry these listeners, so they hold it weakly to avoid a cycle.
  std::weak_ptr<MusicPlayer> weak = std::static_pointer_cast<MusicPlayer>(shared_from_this());
  titleGroup_->addTouchListener([weak](engine::TouchEvent& e) {
    auto p = weak.lock();
    return p ? p->onTitleTouch(e) : false;
  });
  shuffleGroup_->addTouchListener([weak](engine::TouchEvent& e) {
    auto p = weak.lock();
    return p ? p->onShuffleTouch(e) : false;
  });
  // A controller's confirm arrives at the widget itself.
  addTouchListener([weak](engine::TouchEvent& e) {
    auto p = weak.lock();
    return p ? p->onTitleTouch(e) : false;
  });
  marqueeListener_ = engine::enterFrame::add(self, [weak](const engine::frame::FrameInfo&) {
    if (auto p = weak.lock()) p->tick();
  });
  // Last, since init writes into title_.
  init();
}

void MusicPlayer::init() {
  sounds::getTrackInfo();
  const std::string& t = gameVars.trackTitle;
  title_->setText(t.substr(0, kRestChars));
  start_ = 1;
  // The negative start is the rest before scrolling. The counter first exceeds 10 on the 111th
  // tick; later steps restart it from 1 and so come every 10 ticks.
  counter_ = kStartCounter;
  // A title of exactly 13 characters stays still; one of 14 becomes a ring of 17 with the blanks.
  marquee_ = t.size() > kRestChars ? t + kRingGap : t;
}

const std::string& MusicPlayer::shownText() const { return title_->text(); }

void MusicPlayer::tick() {
  if (destroyed_) return;
  ++counter_;
  if (counter_ > kStepFrames && marquee_.size() > kRestChars) {
    // Steps through 1 to the ring's size and back to 1: with size 17, 16 gives 17 and 17 gives 1.
    // The first step after init goes to 2.
    start_ = start_ % marquee_.size() + 1;
    counter_ = 1;
    title_->setText(ring(marquee_, start_, kScrollChars));
  }
}

bool MusicPlayer::onTitleTouch(engine::TouchEvent& e) {
  if (destroyed_) return true;
  switch (e.phase) {
    case engine::TouchPhase::began: {
      // With the focus set, the end of the touch comes here even when the finger has left the box,
      // so the box can rise again.
      engine::input::setFocus(titleGroup_, e.id);
      titlePressed_ = true;
      titleGroup_->setY(kSink);
      sounds::nextTrack();
      // After nextTrack, so that the title loaded is the new track's.
      init();
      sounds::stopMenuMusic();
      engine::timers::performWithDelay(shared_from_this(), kRestartMusicMs, [] { sounds::startMenuMusic(); });
      menuSounds::play("clickDown");
      break;
    }
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      engine::input::setFocus(nullptr, e.id);
      // An end without a matching began only releases the focus; there is no sunken box to raise.
      if (!titlePressed_) break;
      titlePressed_ = false;
      // A cancelled press raises the box silently, but the track has already changed on began.
      if (e.phase == engine::TouchPhase::ended) menuSounds::play("clickUp");
      titleGroup_->setY(0);
      break;
    case engine::TouchPhase::moved:
      break;
  }
  return true;
}

bool MusicPlayer::onShuffleTouch(engine::TouchEvent& e) {
  if (destroyed_) return true;
  switch (e.phase) {
    case engine::TouchPhase::began:
      engine::input::setFocus(shuffleGroup_, e.id);
      shufflePressed_ = true;
      shuffleGroup_->setY(kSink);
      menuSounds::play("clickDown");
      break;
    case engine::TouchPhase::ended:
      engine::input::setFocus(nullptr, e.id);
      if (!shufflePressed_) break;
      shufflePressed_ = false;
      // Flipped only on ended, so a cancelled touch leaves the flag and the saved setting as they
      // were.
      gameVars.shuffleMusic = !gameVars.shuffleMusic;
      playerData.settings.set("shuffleMusic", gameVars.shuffleMusic);
      playerData.settings.save();
      shuffleIcon_->setFrame(gameVars.shuffleMusic ? 2 : 1);
      menuSounds::play("clickUp");
      shuffleGroup_->setY(0);
      break;
    case engine::TouchPhase::cancelled:
      engine::input::setFocus(nullptr, e.id);
      shufflePressed_ = false;
      shuffleGroup_->setY(0);
      break;
    case engine::TouchPhase::moved:
      break;
  }
  return true;
}

void MusicPlayer::flash() {
  if (destroyed_) return;
  title_->setVisible(false);
  nextIcon_->setVisible(false);
  // A flash still running is stopped first, or two timers would toggle the same text against each
  // other.
  engine::timers::cancel(flashTimer_);
  std::weak_ptr<MusicPlayer> weak = std::static_pointer_cast<MusicPlayer>(shared_from_this());
  flashTimer_ = engine::timers::performWithDelay(
      kFlashTickMs,
      [weak](const engine::timers::TimerEvent& e) {
        auto p = weak.lock();
        if (!p) return;
        // Ticks 1 to 29 toggle the text. Starting hidden, it is showing after tick 29, and tick
        // 30, 1.8 s after the start, hides it and brings the title back.
        if (e.count < kFlashTicks) {
          p->flashText_->setVisible(!p->flashText_->isVisible());
          return;
        }
        p->flashText_->setVisible(false);
        p->title_->setVisible(true);
        p->nextIcon_->setVisible(true);
        // tick kept scrolling the hidden title, so init puts it back to its start and its rest.
        p->init();
      },
      {.iterations = kFlashTicks, .owner = shared_from_this()});
}

void MusicPlayer::setColor() {
  titleBox_->setStrokeColor(uiParts::ui("playButtonFill"));
  tintUI(title_, "playButtonFill");
  tintUI(flashText_, "playButtonFill");
  tintUI(nextIcon_, "playButtonFill");
}

void MusicPlayer::navigationSelect() { titleBox_->setStrokeWidth(kSelectedOutline); }
void MusicPlayer::navigationDeselect() { titleBox_->setStrokeWidth(kOutline); }

// Stops the frame listener and the widget's timers, among them a running flash and a pending music
// restart. The widget is not taken out of its parent here.
void MusicPlayer::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (marqueeListener_) engine::enterFrame::remove(marqueeListener_);
  marqueeListener_ = 0;
  engine::timers::cancelAllOf(shared_from_this());
}

MusicPlayerPtr create(const Options& options) {
  // build uses shared_from_this, so the shared pointer must exist first. The widget is returned
  // without a parent.
  auto p = std::make_shared<MusicPlayer>();
  p->build(options.musicPlayerSize);
  return p;
}

}  // namespace musicPlayer
