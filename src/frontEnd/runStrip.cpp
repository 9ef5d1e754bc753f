/*
 * Builds and animates the strip of the stage screen with the title, stats, buttons, creature,
 * result icons and sweep banner. build places the parts in a fixed order because later ones take
 * their position from earlier ones: the creature from the play button, and the result icons and
 * hardcore bar from the creature. After that a frame listener flickers the creature, and two
 * namespace-level hooks let other code make it squat or jump. destroy stops the listener, timers
 * and music widget and clears those hooks, so it has to run before the next strip is built, or it
 * would clear the new strip's hooks.
 */
#include "frontEnd/runStrip.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/time/tweens.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/spriteManager.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/uiParts.h"

namespace runStrip {

namespace display = engine::display;
using uiParts::tintUI;

namespace {

constexpr const char* kDashes[] = {"-", " -", "  -", "   -", "  ", ""};
// flicker picks from these with the written-out range 0 to 3, so a change in length must be made
// there too.
constexpr float kFlickerAlphas[] = {0.4f, 0.5f, 0.6f, 0.7f};
constexpr float kIconAboveTitle = 3, kPickupLeft = 45, kPairGap = 35;
constexpr float kStatTextGap = 4, kStatGroupGap = 30, kStatMinGap = 8, kStatEdge = 4;
constexpr float kReplayInset = 17, kReplaySink = 2, kReplayGap = 6;
// The large result icons are drawn at 64 units; at half size they fit the
// 35 px steps between them.
constexpr float kResultIconScale = 0.5f;
constexpr float kHardcoreBarX = 14, kHardcoreBarY = 80;

// One pose of the creature: the sequence name, the stem of its frame names and the time given to
// the sequence.
struct Pose {
  const char* name;
  const char* base;
  double time;
};
// The names are the ones squatTumbit and jumpTumbit pass to setSequence.
constexpr Pose kPoses[] = {{"stand", "stand01", 1500}, {"squat", "squat01", 1000}, {"jump", "jump01", 100}};

// For example "stand01", 3 and 2 give "stand01Layer03Frame02". Numbers are padded to two digits to
// match the sheet's frame names.
std::string layerName(const char* base, int layer, int frame) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%sLayer%02dFrame%02d", base, layer, frame);
  return buf;
}

// Each layer carries all three poses with equal timing, so the layers can change pose together and
// stay aligned.
display::SpritePtr creatureLayer(const engine::GroupPtr& parent, int layer) {
  std::vector<display::SpriteSequence> seqs;
  for (const Pose& p : kPoses) {
    display::SpriteSequence s;
    s.name = p.name;
    s.frameNames = {layerName(p.base, layer, 1), layerName(p.base, layer, 2)};
    s.time = p.time;
    seqs.push_back(std::move(s));
  }
  return uiParts::sheetSprite(parent, spriteManager.gameUiSpritesheet, std::move(seqs));
}

// One pass of the sweep banner from -W to +W; the next starts when it ends.
void sweepPass(const std::weak_ptr<engine::Group>& weak, int n) {
  // The chain holds the banner weakly and simply stops when the strip has been released.
  auto b = weak.lock();
  if (!b) return;
  b->setX(-static_cast<float>(globals::W));
  engine::tweens::to(b, {{engine::Prop::x, static_cast<float>(globals::W)}},
                     {.time = kSweepPassMs, .onComplete = [weak, n] {
                        // n counts from 1, so exactly kSweepPasses passes run. After the last one
                        // the banner stays at +W.
                        if (n < kSweepPasses) sweepPass(weak, n + 1);
                      }});
}

}  // namespace

Layout defaultLayout() {
  Layout l;
  l.bandTop = static_cast<float>(globals::SA.TL.y) + 60;
  l.left = static_cast<float>(globals::SA.TL.x);
  l.right = static_cast<float>(globals::SA.TR.x);
  return l;
}

// ---- rank texts ------------------------------------------------------------------

void RankText::loading() {
  // Drops a timer that is already running; otherwise its id would be overwritten and stopLoading
  // could no longer cancel it.
  stopLoading();
  std::weak_ptr<RankText> weak = std::static_pointer_cast<RankText>(shared_from_this());
  timer_ = engine::timers::performWithDelay(
      kRankDashMs,
      [weak](const engine::timers::TimerEvent& e) {
        // Count 1 shows the first pattern, and count 7 wraps round to it again.
        if (auto t = weak.lock()) t->setText(kDashes[(e.count - 1) % std::size(kDashes)]);
      },
      {.iterations = 0, .owner = shared_from_this()});
}

// Leaves the last dash pattern in the text. It is also reached with timer_ at 0, since loading and
// destroy call it whether or not dashes are running.
void RankText::stopLoading() {
  engine::timers::cancel(timer_);
  timer_ = 0;
}

// ---- buttons -------------------------------------------------------------------------

void PlayButton::navigationSelect() { rect->setStrokeWidth(kPlaySelectedStroke); }
void PlayButton::navigationDeselect() { rect->setStrokeWidth(kPlayStroke); }

bool RunStrip::onReplayTouch(engine::TouchEvent& e) {
  auto& b = *replayButton;
  if (!b.icon->isVisible()) return false;  // hidden: it takes no touches
  switch (e.phase) {
    case engine::TouchPhase::began:
      engine::input::setFocus(replayButton, e.id);
      b.pressed = true;
      b.icon->setY(kReplaySink);
      menuSounds::play("clickDown");
      break;
    case engine::TouchPhase::ended: {
      engine::input::setFocus(nullptr, e.id);
      if (!b.pressed) break;
      b.pressed = false;
      b.icon->setY(0);
      // Called last, on a copy, so the handler finds the button already released and may replace
      // onRelease itself.
      if (auto fn = b.onRelease) fn();
      break;
    }
    case engine::TouchPhase::cancelled:
      engine::input::setFocus(nullptr, e.id);
      b.pressed = false;
      b.icon->setY(0);
      break;
    case engine::TouchPhase::moved:
      break;
  }
  return true;
}

// ---- the strip ---------------------------------------------------------------------------

void RunStrip::setIcon(ResultIcon& icon, bool on) {
  icon.isOn = on;
  // The pickup icon has no second layer and shows its state by the base tint alone.
  if (!icon.overlay) {
    tintUI(icon.base, on ? "stripIconOn" : "bgLayer02");
    return;
  }
  // The par icon is recognised by its address, so callers must pass the member itself and not a
  // copy.
  bool par = &icon == &parIcon;
  tintUI(icon.base, on ? (par ? "stripIconOnParBg" : "stripIconOnBg") : "bgLayer02");
  icon.overlay->setVisible(on);
  if (on) tintUI(icon.overlay, "stripIconOn");
}

// Lays the four icon and text pairs in one row, centred where possible. Widths are taken from the
// current texts, so a text that changes length needs another call.
void RunStrip::layoutStats() {
  std::array<display::TextPtr, 4> texts = {bestTime, friendsRank, globalRank, deathsText};
  float pieces = 0;
  for (size_t i = 0; i < 4; ++i) pieces += statIcons[i]->width() + kStatTextGap + texts[i]->width();
  // A narrow phone cannot fit the 30 px gaps beside the replay button: the
  // gaps shrink first, then the whole row, so it stays clear of the button.
  const float replay = kReplayInset + (replayButton ? replayButton->icon->width() : 0) + kReplayGap;
  const float start = layout_.left + kStatEdge, end = layout_.right - replay;
  // The button's share is taken off both sides so that a centred row clears it. With left 0, right
  // 320 and a replay icon 20 wide, replay is 43 and room is 234.
  const float room = layout_.right - layout_.left - 2 * replay;
  // In that example pieces of 200 leave gaps of about 11.3; pieces of 270 would give a negative
  // gap, which is held at 8.
  const float gap = std::clamp((room - pieces) / 3, kStatMinGap, kStatGroupGap);
  // Measured against start to end, 273 in the example, which is wider than room: a row slightly
  // too long first moves left off the centre, and only beyond 273 does it shrink. Pieces of 270
  // with gaps of 8 make 294, so the scale is about 0.93.
  const float scale = std::min(1.f, (end - start) / (pieces + 3 * gap));
  const float width = (pieces + 3 * gap) * scale;
  // std::clamp needs start to be no greater than end - width, which the scale above provides for.
  float x = std::clamp(static_cast<float>(globals::C.x) - width / 2, start, end - width);
  const float y = layout_.statsCentre();
  for (size_t i = 0; i < 4; ++i) {
    for (display::DisplayObject* d : {static_cast<display::DisplayObject*>(statIcons[i].get()),
                                      static_cast<display::DisplayObject*>(texts[i].get())}) {
      d->setScale(scale, scale);
      d->setPosition(x, y);
      // The small gap follows an icon and the large one follows a text, both scaled with the row.
      x += d->width() * scale + (d == statIcons[i].get() ? kStatTextGap : gap) * scale;
    }
  }
}

void RunStrip::build(const Options& o) {
  name = "runStrip";
  layout_ = o.layout;
  const Layout& L = layout_;
  auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
  const auto& p = globals::Platform;

  // 1. Title.
  const float titleY = L.bandTop + L.bandHeight / 2 + 15;
  float titleSize = (p.iPad || p.lessThaniP5 || p.android) ? 23 : 30;
  title = uiParts::text(self, "", "bold", titleSize, L.left + L.margin, titleY, 0, 0.5f);
  tintUI(title, "runTitle");

  // 2. Stats row.
  const char* icons[] = {"iconClock", "iconHighScoreFriends", "iconHighScoreWorld", "iconDeathCount"};
  for (size_t i = 0; i < 4; ++i) {
    statIcons[i] = uiParts::uiSprite(self, icons[i]);
    statIcons[i]->setAnchor(0, 0.5f);
    tintUI(statIcons[i], "statsStripIcons");
  }
  auto statText = [&](const char* s) {
    auto t = uiParts::text(self, s, "boldNumber", 16, 0, 0, 0, 0.5f);
    tintUI(t, "stats");
    return t;
  };
  // Built by hand rather than through uiParts::text because the object must be a RankText to have
  // the dash animation; font, size and anchor match statText.
  auto rankText = [&](const char* s) {
    display::TextOptions to;
    to.text = s;
    to.font = display::Font(uiParts::fontFace("boldNumber"));
    to.fontSize = 16;
    auto t = engine::make<RankText>(self, to);
    t->setAnchor(0, 0.5f);
    tintUI(t, "stats");
    return t;
  };
  bestTime = statText("--:--:--");
  friendsRank = rankText("---");
  globalRank = rankText("---");
  deathsText = statText("0");

  // 3. PLAY.
  playButton = engine::make<PlayButton>(self);
  playButton->name = "playButton";
  const float playX = L.right - L.margin - kPlayWidth / 2;
  playButton->setPosition(playX, titleY);
  playButton->inner = display::newGroup(playButton);
  playButton->rect = display::newRect(playButton->inner, 0, 0, kPlayWidth, kPlayHeight);
  tintUI(playButton->rect, "playButtonFill");
  playButton->rect->setStrokeColor(uiParts::ui("runTitle"));
  playButton->rect->setStrokeWidth(kPlayStroke);
  playButton->label = uiParts::text(playButton->inner, languages::get("PLAY"), "bold", 22, 0, 0);
  tintUI(playButton->label, "playButtonText");
  // The music widget and the creature are placed from this left edge, so moving or widening PLAY
  // moves them too.
  const float playLeft = playX - kPlayWidth / 2;

  // 4. Music widget.
  musicPlayer = musicPlayer::create({.musicPlayerSize = {kPlayWidth, 22}});
  self->insert(musicPlayer);
  musicPlayer->setPosition(playLeft - 2, titleY - kMusicAbove);

  // 5. Replay button.
  replayButton = engine::make<ReplayButton>(self);
  replayButton->name = "replayButton";
  replayButton->icon = uiParts::uiSprite(replayButton, "buttonReplayStats");
  // Anchored at its right edge, so the icon extends left from the button's position. layoutStats
  // counts on this when it adds kReplayInset and the icon's width.
  replayButton->icon->setAnchor(1, 0.5f);
  tintUI(replayButton->icon, "stats");
  replayButton->setPosition(L.right - kReplayInset, L.statsCentre());
  // The listeners below belong to the strip or its children; a strong pointer in them would form a
  // cycle and keep the strip alive for good.
  std::weak_ptr<RunStrip> weak = std::static_pointer_cast<RunStrip>(shared_from_this());
  replayButton->addTouchListener([weak](engine::TouchEvent& e) {
    auto s = weak.lock();
    return s ? s->onReplayTouch(e) : false;
  });
  // Has to follow step 5: without the replay button the row would reserve only 17 + 6 units on
  // that side.
  layoutStats();

  // 6. Standing creature.
  creature = display::newGroup(self);
  creature->name = "stripCreature";
  // Layer numbers start at 1 in the frame and colour names but at 0 in creatureLayers, so layer 7
  // is the entry 6 that flicker dims.
  for (int layer = 1; layer <= 7; ++layer) {
    auto s = creatureLayer(creature, layer);
    char key[32];
    std::snprintf(key, sizeof key, "playerLayer%02d", layer);
    tintUI(s, key);
    s->setAnchor(0.5f, 1);
    s->play();
    creatureLayers[static_cast<size_t>(layer - 1)] = s;
  }
  creature->setPosition(playLeft - kCreatureLeft, titleY + kCreatureBelow);
  flickerListener_ = engine::enterFrame::add(self, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock()) s->flicker();
  });

  // 7. Result icons.
  const float iconY = titleY - kIconAboveTitle;
  // Places the icons leftwards: with the creature at 300 the pickup goes to 255, par to 220 and
  // complete to 185.
  float x = creature->x() - kPickupLeft;
  pickupIcon.base = uiParts::uiSprite(self, "iconGameboyLarge");
  pickupIcon.base->setPosition(x, iconY);
  pickupIcon.base->setScale(kResultIconScale, kResultIconScale);
  tintUI(pickupIcon.base, "bgLayer02");
  x -= kPairGap;
  for (auto [icon, stem] : {std::pair{&parIcon, "iconLevelParredLarge"}, std::pair{&completeIcon, "iconLevelCompleteLarge"}}) {
    icon->base = uiParts::uiSprite(self, std::string(stem) + "Layer01");
    icon->overlay = uiParts::uiSprite(self, std::string(stem) + "Layer02");
    icon->base->setPosition(x, iconY);
    icon->overlay->setPosition(x, iconY);
    icon->base->setScale(kResultIconScale, kResultIconScale);
    icon->overlay->setScale(kResultIconScale, kResultIconScale);
    // These tints last only until the first setIcon, which sets both layers from the result.
    tintUI(icon->base, "stripIconOnBg");
    tintUI(icon->overlay, "bgLayer02");
    x -= kPairGap;
  }

  // 8. Hardcore bar.
  hardcoreBar = hardcoreProgress::create(creature->x(), true);
  self->insert(hardcoreBar);
  hardcoreBar->setPosition(kHardcoreBarX, kHardcoreBarY);
  hardcoreBar->setVisible(false);
  // A stage without a stored hardcore value starts the marker at 0.
  hardcoreBar->setMarker(static_cast<int>(playerData.settings.number("hardcore" + std::to_string(o.stage), 0)));

  // 9. Sweep banner.
  sweepBanner = display::newGroup(self);
  sweepBanner->name = "sweepBanner";
  sweepBanner->setX(-static_cast<float>(globals::W));
  sweepBanner->setVisible(false);
  // The artwork uses screen coordinates inside the banner, so it sits at the screen's centre when
  // the banner's x passes 0.
  const float ax = static_cast<float>(globals::C.x), ay = L.bandTop + L.bandHeight / 2;
  auto band = display::newPolygon(sweepBanner, ax, ay, std::vector<engine::Vec2>{{-200, -50}, {100, -50}, {200, 50}, {-100, 50}});
  band->setAlpha(0.8f);
  tintUI(band, "transitionTumbit");
  auto t1 = uiParts::uiSprite(sweepBanner, "transitionTumbit01");
  // The negative x scale mirrors the picture.
  t1->setScale(-0.8f, 0.8f);
  t1->setPosition(ax - 10, ay + 20);
  auto t2 = uiParts::uiSprite(sweepBanner, "transitionTumbit02");
  t2->setScale(-0.6f, 0.6f);
  t2->setPosition(ax + 100, ay + 70);
  for (const auto& s : {t1, t2}) tintUI(s, "transitionTumbit");

  // Each build replaces these hooks, so they always act on the newest strip; once it is released
  // they do nothing.
  runStrip::squatTumbit = [weak] {
    if (auto s = weak.lock()) s->squatTumbit();
  };
  runStrip::jumpTumbit = [weak] {
    if (auto s = weak.lock()) s->jumpTumbit();
  };
}

void RunStrip::flicker() {
  if (destroyed_) return;
  // Acts on every kFlickerFrames-th frame and alternates between a random dim alpha and full, so
  // two dim steps never follow each other.
  if (++frames_ % kFlickerFrames != 0) return;
  auto& top = creatureLayers[6];
  dimmed_ = !dimmed_;
  top->setAlpha(dimmed_ ? kFlickerAlphas[engine::random::intRange(0, 3)] : 1.f);
}

void RunStrip::squatTumbit() {
  for (auto& l : creatureLayers) {
    l->setSequence("squat");
    l->play();
  }
  menuSounds::play(engine::random::intRange(1, 2) == 1 ? "squat01" : "squat02");
}

void RunStrip::jumpTumbit() {
  for (auto& l : creatureLayers) {
    l->setSequence("jump");
    l->play();
  }
  // Moves the whole group, so the seven layers rise as one while each plays its own frames.
  engine::tweens::to(creature, {{engine::Prop::y, -2 * static_cast<float>(globals::H)}}, {.time = kJumpMs});
}

void RunStrip::sweep() {
  sweepBanner->setVisible(true);
  sweepPass(sweepBanner, 1);
}

void RunStrip::destroy() {
  // The flag makes a second call harmless and also stops flicker, should a frame still reach it.
  if (destroyed_) return;
  destroyed_ = true;
  if (flickerListener_) engine::enterFrame::remove(flickerListener_);
  flickerListener_ = 0;
  friendsRank->stopLoading();
  globalRank->stopLoading();
  musicPlayer->destroy();
  engine::timers::cancelAllOf(shared_from_this());
  // Cleared whichever strip set them, which is why an old strip must be destroyed before its
  // successor is created.
  runStrip::squatTumbit = nullptr;
  runStrip::jumpTumbit = nullptr;
}

RunStripPtr create(const Options& options) {
  // The strip must be owned by a shared pointer before build runs, since build calls
  // shared_from_this.
  auto s = std::make_shared<RunStrip>();
  s->build(options);
  return s;
}

}  // namespace runStrip
