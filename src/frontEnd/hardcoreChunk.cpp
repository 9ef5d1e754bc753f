/*
 * Builds the tile for a stage's hardcore run, with its title, lock, mark and three result icons,
 * and animates it. create() sets the lock state before build() makes the pieces; build() ends in
 * setColor(), which styles them from unlocked_ and the icon flags and which select() runs again.
 * The flashing and unlocking methods work on those same pieces, so they need a built chunk. Their
 * delayed callbacks capture weak pointers, so a pending one does not keep a removed tile alive.
 */
#include "frontEnd/hardcoreChunk.h"

#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "frontEnd/runProgress.h"

namespace hardcoreChunk {

namespace display = engine::display;
using uiParts::tintUI;

namespace {
// Offsets from lockY_, with y growing downwards: at a lockY_ of 100 the sprites rise to 92, then
// fall to 160.
constexpr float kLockHop = -8, kLockDrop = 60;
// Hop and fall take 150 + 400 = 550 ms, but the sprites are hidden at 450, before the fall is
// over.
constexpr double kLockUpMs = 150, kLockDownMs = 400, kLockBlinkMs = 30, kLockGoneMs = 450;
// Thirteen toggles 30 ms apart end after about 390 ms, ahead of the final hide. The count is odd,
// so a sprite that starts visible ends hidden.
constexpr int kLockBlinks = 13;
constexpr float kNotchScale = 0.7f;
}  // namespace

// The object must already be owned by a shared_ptr, because the pieces are inserted through
// shared_from_this().
void HardcoreChunk::build(float columnWidth, float areaHeight) {
  name = "hardcoreChunk";
  w_ = columnWidth * kWidthOfColumn;
  h_ = areaHeight * kHeightOfArea;
  auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
  const float cx = w_ / 2, cy = h_ / 2;

  // Stacking from the bottom: tile, title, frame, lock, mark; the icons on top.
  tile_ = display::newRect(self, cx, cy, w_, h_);
  tile_->setStrokeWidth(1);
  // select() hides the tile while the frame shows in its place; hit-testable keeps it answering
  // touches then.
  tile_->setHitTestable(true);
  title_ = uiParts::text(self, languages::get("HARDCORE"), "bold", 16, cx, 12);
  frame_ = display::newRect(self, cx, cy, w_, h_);
  frame_->setStrokeWidth(4);
  frame_->setVisible(false);
  lockY_ = cy + 5;
  markY_ = cy + 7;
  lock_ = uiParts::uiSprite(self, std::vector<std::string>{"lock", "lockOpen"});
  lock_->setPosition(cx + 10, lockY_);
  mark_ = uiParts::uiSprite(self, "overviewCompletePercentage");
  mark_->setPosition(cx - 10, markY_);

  auto complete = uiParts::uiSprite(self, "iconLevelCompleteSmall");
  // The anchors spread the three icons from the middle: this one ends 10 left of cx, the next is
  // centred on it, and the last begins 10.5 to its right.
  complete->setAnchor(1, 1);
  complete->setPosition(cx - 10, h_ - 7);
  auto par = uiParts::uiSprite(self, "iconLevelParredSmall");
  par->setAnchor(0.5f, 1);
  par->setPosition(cx, h_ - 7);
  auto pickup = uiParts::uiSprite(self, "iconGameboySmall");
  pickup->setAnchor(0, 1);
  pickup->setPosition(cx + 10.5f, h_ - 8.5f);
  if (globals::oniPhoneX)
    for (const auto& s : {lock_, mark_, par, pickup}) s->setScale(kNotchScale, kNotchScale);

  // With no active stage, the results of stage 1 are read. Stage 2 gives the keys "hardcore2",
  // "world2ParHardcore" and "world2GameboyHardcore".
  const std::string stage = std::to_string(gameVars.activeWorld.value_or(1));
  // A missing entry counts as 0, and only a stored number equal to kHardcoreLevels marks the stage
  // complete.
  complete_ = {complete, playerData.settings.number("hardcore" + stage, 0) == runProgress::kHardcoreLevels};
  par_ = {par, playerData.pars.getBool("world" + stage + "ParHardcore").value_or(false)};
  pickup_ = {pickup, playerData.gameboys.getBool("world" + stage + "GameboyHardcore").value_or(false)};
  setColor();
}

// Both branches set the same properties of tile, title, lock and mark, so repeating the call
// leaves nothing over from the other state.
void HardcoreChunk::setColor() {
  if (unlocked_) {
    lock_->setVisible(false);
    mark_->setVisible(false);
    tintUI(tile_, "bg01", 0.01f);
    tile_->setAlpha(1);
    tintUI(frame_, "bg01", 0.01f);
    tile_->setStrokeColor(uiParts::ui("button"));
    title_->setAlpha(1);
  } else {
    tile_->setStrokeColor(uiParts::ui("button", 0.2f));
    title_->setAlpha(0.1f);
    tintUI(tile_, "bg01");
    tile_->setAlpha(0.9f);
    tintUI(frame_, "bg01", 0.9f);
    lock_->setVisible(true);
    mark_->setVisible(true);
  }
  frame_->setStrokeColor(uiParts::ui("button"));
  tintUI(lock_, "buttonText");
  tintUI(mark_, "buttonText");
  tintUI(title_, "buttonText");
  for (auto* icon : {&complete_, &par_, &pickup_}) uiParts::tintFlag(*icon);
}

// Tile and frame swap places: exactly one of the two is visible after a call.
void HardcoreChunk::select(bool selected) {
  selected_ = selected;
  frame_->setVisible(selected);
  tile_->setVisible(!selected);
  setColor();
}

void HardcoreChunk::flash() {
  // The icons come from the end data of the run; with neither flag set, the list passed on is
  // empty.
  const EndRunData& d = gameVars.endRunData;
  std::vector<uiParts::FlashIcon*> icons;
  if (d.completed) icons.push_back(&complete_);
  if (d.parred) icons.push_back(&par_);
  uiParts::flashIcons(shared_from_this(), icons);
}

void HardcoreChunk::showCompleteFlash(double delay) {
  std::weak_ptr<display::Sprite> mark = mark_;
  auto owner = shared_from_this();
  // Two timers in turn: the first waits for delay, the second toggles the mark kCompleteFlashes
  // times. The tile may be gone when the first fires, so it is locked again, and without it the
  // second never starts.
  engine::timers::performWithDelay(owner, delay, [mark, w = std::weak_ptr<void>(owner)] {
    auto piece = w.lock();
    if (!piece) return;
    engine::timers::performWithDelay(piece, kCompleteFlashMs, [mark] {
      if (auto m = mark.lock()) m->setVisible(!m->isVisible());
    }, kCompleteFlashes);
  });
}

void HardcoreChunk::unlock() {
  auto owner = shared_from_this();
  // Both go by the lock's place, so the mark rides along with the lock.
  for (const auto& sprite : {lock_, mark_}) {
    std::weak_ptr<display::Sprite> weak = sprite;
    float drop = lockY_ + kLockDrop;
    engine::tweens::to(sprite, {{engine::Prop::y, lockY_ + kLockHop}},
                       {.time = kLockUpMs, .easing = engine::tweens::Ease::outQuad, .onComplete = [weak, drop] {
                          if (auto s = weak.lock())
                            engine::tweens::to(s, {{engine::Prop::y, drop}},
                                               {.time = kLockDownMs, .easing = engine::tweens::Ease::inQuad});
                        }});
  }
  std::weak_ptr<display::Sprite> lock = lock_, mark = mark_;
  engine::timers::performWithDelay(owner, kLockBlinkMs, [lock, mark] {
    for (const auto& w : {lock, mark})
      if (auto s = w.lock()) s->setVisible(!s->isVisible());
  }, kLockBlinks);
  // Leaves both sprites hidden whatever state the blinking ended in.
  engine::timers::performWithDelay(owner, kLockGoneMs, [lock, mark] {
    for (const auto& w : {lock, mark})
      if (auto s = w.lock()) s->setVisible(false);
  });
}

HardcoreChunkPtr create(float x, float y, float columnWidth, float areaHeight, bool isUnlocked) {
  auto c = std::make_shared<HardcoreChunk>();
  // Must come before build(), whose closing setColor() picks the locked or unlocked look from it.
  c->unlocked_ = isUnlocked;
  c->setPosition(x, y + areaHeight * kTopOfArea);
  c->build(columnWidth, areaHeight);
  return c;
}

}  // namespace hardcoreChunk
