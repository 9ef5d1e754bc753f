/*
 * Plays sequences of sheet frames by computing the frame shown from elapsed time instead of
 * stepping a counter. Each state change stores the sequence time reached and the clock time it was
 * reached at; position() turns these into an index, a pass and an ended flag, and caches them with
 * the sheet frame. Size, bounds and drawing read that cache through refresh(). Events come from
 * comparing the position with the last one reported, so code that changes timing state must clear
 * posValid_, and a jump must also reset the report fields.
 */
#include "engine/display/sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/display/gl_internal.h"

namespace engine::display {
namespace {

constexpr float kPlaceholderSize = 16;
int g_fps = 60;
// Weak references, so being listed here does not keep a sprite alive; dispatchSpriteEvents()
// clears out the expired ones.
std::vector<std::weak_ptr<Sprite>>& listened() {
  static std::vector<std::weak_ptr<Sprite>> v;
  return v;
}

// The key is the sheet's name plus the frame, so two sheets of the same name share one report.
void reportAbsent(const ImageSheet& sheet, const std::string& what) {
  static std::set<std::string> said;
  std::string key = sheet.name() + "\n" + what;
  if (said.insert(key).second)
    log::printf("display: sheet \"%s\" has no frame %s; a placeholder is shown", sheet.name().c_str(), what.c_str());
}

}  // namespace

void setAnimationFrameRate(int fps) { g_fps = fps > 0 ? fps : 60; }

Sprite::Sprite(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences) : sheet_(std::move(sheet)) {
  if (!sheet_) log::print("display: sprite made without a sheet; a placeholder is shown");
  // At least one sequence, and below at least one frame in each, so seqs_[cur_] and its frames can
  // be indexed without checks.
  if (sequences.empty()) sequences.push_back({});
  for (auto& s : sequences) {
    Seq q;
    q.name = s.name;
    q.loopCount = std::max(0, s.loopCount);
    q.dir = s.loopDirection;
    if (!s.frames.empty()) {
      q.frames = s.frames;
    } else if (!s.frameNames.empty()) {
      for (const auto& n : s.frameNames) {
        auto idx = sheet_ ? sheet_->frameIndex(n) : std::nullopt;
        if (!idx && sheet_) reportAbsent(*sheet_, "\"" + n + "\"");
        // An unknown name is stored as 0, which matches no 1-based frame and so draws the
        // placeholder. The number check below skips 0 because the name has already been reported.
        q.frames.push_back(idx.value_or(0));
      }
    } else {
      // Start 5 with count 3 gives 5, 6, 7; a count below 1 still gives one frame.
      for (int k = 0; k < std::max(1, s.count); ++k) q.frames.push_back(s.start + k);
    }
    for (int f : q.frames)
      if (sheet_ && !sheet_->frame(f) && f != 0) reportAbsent(*sheet_, "number " + std::to_string(f));
    // 800 ms over 8 listed frames is 100 ms each. A zero, negative or non-finite time stores 0,
    // and frameMs() then uses the display rate.
    q.frameMs = s.time > 0 && std::isfinite(s.time) ? s.time / static_cast<double>(q.frames.size()) : 0;
    seqs_.push_back(std::move(q));
  }
  markMs_ = clock::frameTime();
}

double Sprite::frameMs() const {
  double ms = seqs_[cur_].frameMs;
  return ms > 0 ? ms : 1000.0 / g_fps;
}

// Sequence time in ms. With 200 stored at clock 1000 and a scale of 2, clock 1050 gives 300.
double Sprite::elapsed() const {
  if (!playing_) return elapsedAtMark_;
  return elapsedAtMark_ + (clock::frameTime() - markMs_) * timeScale_;
}

Sprite::Pos Sprite::position() const {
  double now = clock::frameTime();
  // The lower bound makes a clock that has moved backwards force a new computation.
  if (posValid_ && now >= posAt_ && now < validUntil_) return pos_;
  const Seq& s = seqs_[cur_];
  long n = static_cast<long>(s.frames.size());
  // The small bias keeps a frame boundary that the virtual clock reaches
  // exactly (up to rounding) on the new frame.
  long steps = static_cast<long>(std::floor(std::max(0.0, elapsed()) / frameMs() + 1e-4));
  // A bounce pass does not repeat its end frames: 4 frames take 6 steps, showing indexes 0 1 2 3 2
  // 1. Step 4 is past the last frame, so it maps to 6 - 4 = 2.
  long cycle = (s.dir == LoopDirection::bounce && n > 1) ? 2 * n - 2 : n;
  long pass = steps / cycle;
  Pos out;
  if (s.loopCount > 0 && pass >= s.loopCount) {
    // A finished bounce rests on its first frame, a finished forward run on its last.
    out = {s.dir == LoopDirection::bounce && n > 1 ? 0 : static_cast<int>(n - 1), s.loopCount, true};
  } else {
    long p = steps % cycle;
    out = {static_cast<int>(p < n ? p : cycle - p), pass, false};
  }
  posValid_ = true;
  posAt_ = now;
  pos_ = out;
  // Until the next step boundary the answer stays the same: most frames of
  // a slow sequence then cost a comparison. The boundary is stopped short
  // by a microsecond, so a time that reaches it exactly is worked out in
  // full and lands on the new frame as before.
  validUntil_ = std::numeric_limits<double>::infinity();
  // Paused, ended or at scale 0 the position does not move with time, so the answer holds until a
  // state change clears it. Otherwise, at 100 ms a frame, step 2 started from mark 1000 holds
  // until 1299.989.
  if (playing_ && !out.ended && timeScale_ > 0) {
    double boundary = (static_cast<double>(steps + 1) - 1e-4) * frameMs();
    validUntil_ = markMs_ + (boundary - elapsedAtMark_) / timeScale_ - 1e-3;
  }
  shownNumber_ = s.frames[static_cast<size_t>(out.index)];
  shownFrame_ = sheet_ ? sheet_->frame(shownNumber_) : nullptr;
  return out;
}

void Sprite::settle() const {
  if (!playing_) return;
  if (position().ended) {
    const Seq& s = seqs_[cur_];
    long n = static_cast<long>(s.frames.size());
    long cycle = (s.dir == LoopDirection::bounce && n > 1) ? 2 * n - 2 : n;
    // Pins the time to the exact end, so later reads still find it ended: 4 forward frames, 2
    // passes at 100 ms give 800.
    elapsedAtMark_ = static_cast<double>(cycle * s.loopCount) * frameMs();
    playing_ = false;
  }
}

void Sprite::resetReport() {
  lastPass_ = 0;
  lastIndex_ = 0;
  reportedEnd_ = false;
}

// Settling first makes a run that has passed its end count as stopped, so play() restarts it; one
// still running is left alone, and a paused one resumes where it was.
void Sprite::play() {
  posValid_ = false;
  settle();
  if (playing_) return;
  if (position().ended) {
    elapsedAtMark_ = 0;
    resetReport();
  }
  markMs_ = clock::frameTime();
  playing_ = true;
  pendingBegan_ = true;
  // position() above cached an answer for the stopped state, which has no expiry; it must go now
  // that time runs.
  posValid_ = false;
}

void Sprite::pause() {
  posValid_ = false;
  settle();
  if (!playing_) return;
  // Read before playing_ is cleared, as elapsed() would otherwise return the old mark.
  elapsedAtMark_ = elapsed();
  playing_ = false;
  posValid_ = false;
}

bool Sprite::isPlaying() const {
  settle();
  return playing_;
}

// The first sequence of that name wins. Naming the current one also rewinds and stops it.
void Sprite::setSequence(std::string_view name) {
  for (size_t i = 0; i < seqs_.size(); ++i) {
    if (seqs_[i].name != name) continue;
    cur_ = i;
    posValid_ = false;
    playing_ = false;
    elapsedAtMark_ = 0;
    markMs_ = clock::frameTime();
    resetReport();
    return;
  }
  log::printf("display: sprite has no sequence \"%.*s\"", static_cast<int>(name.size()), name.data());
}

const std::string& Sprite::sequence() const { return seqs_[cur_].name; }

void Sprite::setFrame(int index1) {
  posValid_ = false;
  int n = numFrames();
  index1 = std::clamp(index1, 1, n);
  // Jumps to the frame's start in the first pass: frame 3 at 100 ms is 200 ms. Passes already
  // played are forgotten.
  elapsedAtMark_ = (index1 - 1) * frameMs();
  markMs_ = clock::frameTime();
  // Recorded as reported, so the jump itself sends no next event.
  lastIndex_ = index1 - 1;
  lastPass_ = 0;
  reportedEnd_ = false;
}

int Sprite::frame() const {
  settle();
  return position().index + 1;
}

int Sprite::numFrames() const { return static_cast<int>(seqs_[cur_].frames.size()); }

int Sprite::sheetFrame() const {
  refresh();
  return shownNumber_;
}

void Sprite::refresh() const {
  // Asked two or three times per sprite per frame (bounds, drawing): the
  // frame shown is still right until validUntil_, the common case.
  double now = clock::frameTime();
  if (posValid_ && now >= posAt_ && now < validUntil_) return;
  settle();
  // settle() skips a stopped sprite, so the position is also computed here; for a running one this
  // normally hits the cache.
  position();
}

void Sprite::setTimeScale(float scale) {
  posValid_ = false;
  if (!std::isfinite(scale) || scale < 0) scale = 0;
  // The time so far is banked at the old scale before the new one is stored; otherwise the shown
  // frame would jump.
  elapsedAtMark_ = elapsed();
  markMs_ = clock::frameTime();
  timeScale_ = scale;
}

void Sprite::setListener(Listener fn) {
  listener_ = std::move(fn);
  if (!listener_ || registered_) return;
  // Works once a shared_ptr owns the sprite; before that nothing is registered and a later call
  // tries again. Removing the listener keeps the entry, so setting another does not list the
  // sprite twice.
  if (auto self = weak_from_this().lock()) {
    listened().push_back(std::static_pointer_cast<Sprite>(self));
    registered_ = true;
  }
}

float Sprite::width() const {
  refresh();
  return shownFrame_ ? static_cast<float>(shownFrame_->fullWidth()) : kPlaceholderSize;
}

float Sprite::height() const {
  refresh();
  return shownFrame_ ? static_cast<float>(shownFrame_->fullHeight()) : kPlaceholderSize;
}

engine::Rect Sprite::localBounds() const {
  refresh();
  if (!shownFrame_) return {0, 0, kPlaceholderSize, kPlaceholderSize};
  return {0, 0, static_cast<float>(shownFrame_->fullWidth()), static_cast<float>(shownFrame_->fullHeight())};
}

void Sprite::emit(DrawList& out, const Affine& t, float alpha) const {
  refresh();
  int sf = shownNumber_;
  const SheetFrame* f = shownFrame_;
  const Texture* tex = f ? sheet_->texture() : nullptr;
  float uv[4] = {0, 0, 1, 1};
  // A missing frame, or a picture that cannot be read while GL is up, draws the placeholder.
  // Without GL the quad is still emitted, with no texture.
  if (!f || (!tex && detail::glGeneration() != 0)) {
    engine::Rect box{0, 0, f ? static_cast<float>(f->fullWidth()) : kPlaceholderSize,
                     f ? static_cast<float>(f->fullHeight()) : kPlaceholderSize};
    emitPlaceholder(out, t, alpha, box);
    return;
  }
  sheet_->frameUv(sf, uv);
  float fh = static_cast<float>(f->fullHeight());
  engine::Rect inner{0, 0, static_cast<float>(f->width), static_cast<float>(f->height)};
  // Stored pixels go at their offset in the full box: 40 by 30 cut from (12, 20) covers x 12 to 52
  // and y 20 to 50.
  if (f->trimmed) inner = {static_cast<float>(f->sourceX), static_cast<float>(f->sourceY),
                           static_cast<float>(f->sourceX + f->width), static_cast<float>(f->sourceY + f->height)};
  emitQuad(out, t, alpha, inner, tex, uv, 0, fh);
}

void Sprite::dispatchEvents() {
  if (!listener_) return;
  auto self = std::static_pointer_cast<Sprite>(shared_from_this());
  auto fire = [&](SpritePhase ph, int index) {
    SpriteEvent e{ph, self, seqs_[cur_].name, index + 1};
    Listener fn = listener_;  // the listener may replace itself
    if (fn) fn(e);
  };
  if (pendingBegan_) {
    pendingBegan_ = false;
    fire(SpritePhase::began, position().index);
  }
  // Asked again because the began listener may have paused, jumped or switched sequence.
  Pos p = position();
  if (p.ended) {
    if (!reportedEnd_) {
      // The report is updated before the listener runs, so a listener that calls play() to restart
      // keeps the fields play() has reset.
      reportedEnd_ = true;
      lastIndex_ = p.index;
      lastPass_ = p.pass;
      fire(SpritePhase::ended, p.index);
    }
    settle();
    return;
  }
  // A new pass takes precedence over a new index, and steps skipped between two calls yield one
  // event for the current position.
  if (p.pass > lastPass_) {
    lastPass_ = p.pass;
    lastIndex_ = p.index;
    fire(SpritePhase::loop, p.index);
  } else if (p.index != lastIndex_) {
    lastIndex_ = p.index;
    fire(SpritePhase::next, p.index);
  }
}

void dispatchSpriteEvents() {
  auto& v = listened();
  if (v.empty()) return;
  // Listeners may make or drop sprites: work on a copy.
  std::vector<std::weak_ptr<Sprite>> copy = v;
  for (auto& w : copy)
    if (auto s = w.lock()) s->dispatchEvents();
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::weak_ptr<Sprite>& w) { return w.expired(); }), v.end());
}

void install() {
  static frame::HookId hook = 0;
  // The earlier hook is removed first, so repeated calls do not leave two.
  if (hook) frame::remove(hook);
  hook = frame::add(frame::Phase::enterFrame, [](const frame::FrameInfo&) { dispatchSpriteEvents(); });
}

SpritePtr newSprite(const GroupPtr& parent, const ImageSheetPtr& sheet, std::vector<SpriteSequence> sequences) {
  auto s = std::make_shared<Sprite>(sheet, std::move(sequences));
  parentOrStage(parent)->insert(s);
  return s;
}

SpritePtr newSprite(const GroupPtr& parent, const ImageSheetPtr& sheet, int frame) {
  SpriteSequence q;
  q.frames = {frame};
  return newSprite(parent, sheet, {q});
}

}  // namespace engine::display
