/*
 * Records a hero's movement as a table of samples keyed by frame number, keeps those tables per
 * place in the run, and replays the earlier ones as ghosts. Sampler and player each count frames
 * through their own enter-frame listener, and the player finds a sample by looking up its own
 * count as the key. That works because both take their gap from gameVars.frameGap. The tables are
 * shared by pointer, so a stored attempt outlives the sampler that filled it.
 */
#include "hero/ghosts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/display/shapes.h"
#include "foundation/colorSchemes.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "hero/heroInternal.h"
#include "hero/recorder.h"

namespace ghostRecord {

GhostRecord::~GhostRecord() { destroy(); }

void GhostRecord::init() {
  active_ = true;
  // A live listener makes a repeated call harmless; a second one would count every frame twice.
  // With recording off no listener is made and the count stays at 1.
  if (listener_ || !on_) return;
  std::weak_ptr<GhostRecord> weak = weak_from_this();
  const long born = recorder::bornFrame();
  listener_ = engine::enterFrame::add(shared_from_this(), [weak, born](const engine::frame::FrameInfo& f) {
    // The count already starts at 1, so frames up to and including the birth frame must not raise
    // it.
    if (f.frameNumber <= born) return;
    if (auto r = weak.lock()) ++r->frame_;
  });
}

void GhostRecord::logEvent(const std::array<double, 7>& s, bool dead, bool completed) {
  // The gap is tested for zero before it divides. With a gap of 2 only frames 2, 4, 6 and so on
  // become keys.
  if (gameVars.isTestingLevel || !on_ || gap_ <= 0 || frame_ % gap_ != 0) return;
  (*samples_)[frame_] = {s[0], s[1], s[2], s[3], s[4], s[5], s[6], (dead || completed) ? 1.0 : 0.0};
}

void GhostRecord::destroy() {
  active_ = false;
  if (listener_) engine::enterFrame::remove(listener_);
  listener_ = 0;
}

GhostRecordPtr create() {
  auto r = std::make_shared<GhostRecord>();
  r->on_ = globals::recordGhosts;
  r->gap_ = gameVars.frameGap;
  return r;
}

}  // namespace ghostRecord

namespace ghostData {

void init() { levels.assign(gameVars.hardcoreMode ? 50 : 5, {}); }

// runCount counts from 1: in a run of 5 places, 5 goes to index 4 and 6 is dropped. A null table
// is stored as an empty one, so the attempt still holds its position in the list.
void addAttempt(const std::shared_ptr<const ghostRecord::Samples>& samples) {
  const int place = gameVars.runCount;
  if (place < 1 || static_cast<size_t>(place) > levels.size()) return;
  levels[place - 1].push_back(samples ? samples : std::make_shared<const ghostRecord::Samples>());
}

}  // namespace ghostData

namespace ghostPlayer {

GhostPlayer::~GhostPlayer() { destroy(); }

void GhostPlayer::play() {
  removeGhosts();
  auto layer = groups::get().backgroundGhosts;
  if (!layer) return;
  // The last attempt is the one being replayed: it gets no ghost.
  for (size_t i = 0; i + 1 < attempts_.size(); ++i) {
    Ghost g;
    g.group = engine::display::newGroup(layer);
    g.group->setAlpha(kAlpha);
    g.group->setVisible(false);
    g.body = playerBody::create(true);
    g.body->setGroup(g.group);
    g.body->status = std::make_shared<HeroStatus>(HeroStatus{.grabbing = false, .dancing = false, .aiming = true});
    g.body->setWhite();
    g.samples = attempts_[i];
    ghosts_.push_back(std::move(g));
  }
  std::weak_ptr<GhostPlayer> weak = weak_from_this();
  for (size_t i = 0; i < ghosts_.size(); ++i) {
    engine::NodeWeak group = ghosts_[i].group;
    timers_.push_back(engine::timers::performWithDelay(
        kAppearMs,
        [weak, i, group] {
          auto p = weak.lock();
          // The timer keeps an index, not a reference, because removeGhosts may have emptied the
          // vector since.
          if (!p || !group.lock() || i >= p->ghosts_.size()) return;
          auto& g = p->ghosts_[i];
          g.active = true;
          // A ghost that has already won and flashed out stays gone.
          if (g.alive) g.group->setVisible(true);
        },
        {.owner = weak}));
  }
  if (!listener_)
    listener_ = engine::enterFrame::add(shared_from_this(), [weak](const engine::frame::FrameInfo&) {
      if (auto p = weak.lock()) p->step();
    });
}

void GhostPlayer::step() {
  ++frame_;
  for (auto& g : ghosts_) {
    if (!g.group || !g.samples) continue;
    if (auto it = g.samples->find(frame_); it != g.samples->end()) {
      const auto& s = it->second;
      g.group->setPosition(float(s[0]), float(s[1]));
      g.group->setRotation(float(s[2]));
      // Clearing alive limits the flash to one, and the position set above is where it appears.
      if (g.alive && s[7] == 1) {
        g.alive = false;
        g.group->setVisible(false);
        deathFlash(g);
      }
      if (g.body && g.body->status) {
        g.body->status->grabbing = s[3] == 1;
        g.body->status->dancing = s[4] == 1;
        g.body->status->aiming = s[5] == 1;
        g.body->status->jumpNumber = int(s[6]);
      }
      // Points into the map's own node, which stays valid because the ghost shares ownership of
      // the table.
      g.last = &s;
      g.lastFrame = frame_;
    } else if (g.last) {
      // Past the final sample there is no next key, so the ghost rests where it is.
      auto next = g.samples->find(g.lastFrame + gap_);
      if (next == g.samples->end()) continue;
      const auto& a = *g.last;
      const auto& b = next->second;
      // With a gap of 2 and the last sample at frame 8, frame 9 gives t = 0.5, so x from 100 to
      // 120 is drawn at 110.
      const double t = double(frame_ - g.lastFrame) / gap_;
      g.group->setPosition(float(a[0] + (b[0] - a[0]) * t), float(a[1] + (b[1] - a[1]) * t));
      g.group->setRotation(float(a[2] + (b[2] - a[2]) * t));
    } else {
      // An attempt without samples ends up here every frame, which hides it again even after its
      // timer has shown it.
      g.group->setVisible(false);
    }
  }
}

void GhostPlayer::deathFlash(const Ghost& g) {
  auto layer = groups::get().backgroundGhosts;
  if (!layer) return;
  const float side = float(engine::random::intRange(30, 50));
  auto flash = engine::display::newRect(layer, g.group->x(), g.group->y(), side, side);
  flash->setFillColor(colors::toColor(colorSchemes::get("lightDust"), 0.9f));
  flash->setRotation(float(engine::random::intRange(1, 360)));
  player::internal::removeLater(flash, kFlashMs);
}

void GhostPlayer::removeGhosts() {
  // Timers go first, since they refer to the ghosts by index.
  for (auto id : timers_) engine::timers::cancel(id);
  timers_.clear();
  for (auto& g : ghosts_) {
    if (g.body) g.body->destroy();
    if (g.group) g.group->removeSelf();
  }
  ghosts_.clear();
}

void GhostPlayer::destroy() {
  removeGhosts();
  if (listener_) engine::enterFrame::remove(listener_);
  listener_ = 0;
}

GhostPlayerPtr create(int place) {
  auto p = std::make_shared<GhostPlayer>();
  // At least 1, because step divides by it.
  p->gap_ = std::max(1, gameVars.frameGap);
  if (place >= 1 && static_cast<size_t>(place) <= ghostData::levels.size())
    p->attempts_ = ghostData::levels[place - 1];
  return p;
}

}  // namespace ghostPlayer
