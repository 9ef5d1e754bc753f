/*
 * Keeps one count of 60ths of a second and derives every reading from it. create hooks count into
 * the frame loop through a weak pointer; start and pause only switch a flag that count tests.
 * getTime turns units into milliseconds and takes off the bonus, and the other readings build on
 * it.
 */
#include "playCore/stopwatch.h"

#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/enter_frame.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"

namespace stopwatch {

namespace {

// Remainder that takes the sign of m: 61234 by 1000 gives 234, and -1 by 1000 gives 999, where
// std::fmod gives -1.
double fmodFloor(double v, double m) { return v - std::floor(v / m) * m; }

// Without an app the answer is -1, so count holds back no frame numbered 0 or above.
long currentFrame() {
  auto* app = engine::App::current();
  return app ? app->frameNumber() : -1;
}

}  // namespace

Stopwatch::Stopwatch(const Options& options) : startAt_(options.startAt) {
  bonus_ = gameVars.gameBoyTimeBonus;
  thirtyFps_ = globals::fps == 30;
}

Stopwatch::~Stopwatch() { engine::enterFrame::remove(hook_); }

StopwatchPtr create(const Options& options) {
  auto w = std::make_shared<Stopwatch>(options);
  std::weak_ptr<Stopwatch> weak = w;
  w->hook_ = engine::enterFrame::add(w, [weak](const engine::frame::FrameInfo& info) {
    if (auto s = weak.lock()) s->count(info);
  });
  return w;
}

void Stopwatch::start() {
  if (destroyed_) return;
  // A start while already running must not move this mark, or count would drop the current frame.
  if (!running_) startedInFrame_ = currentFrame();
  running_ = true;
}

void Stopwatch::destroy() {
  running_ = false;
  destroyed_ = true;
  engine::enterFrame::remove(hook_);
  hook_ = 0;
}

void Stopwatch::count(const engine::frame::FrameInfo& info) {
  if (!running_ || destroyed_) return;
  // A clock started during a frame (the level's start timer) counts from
  // the next one, so it never gains the frame it was started in.
  if (info.frameNumber <= startedInFrame_) return;
  if (!gameVars.isPlaying) return;
  clock_ += globals::dt * (thirtyFps_ ? 2.0 : 1.0);
}

double Stopwatch::getTime() const {
  double ms = clock_ * kMsPerUnit;
  // 600 units are 10000 ms; with a bonus of 2000 and two pickups that leaves 6000.
  if (gameVars.gotGameboy) ms -= bonus_ * *gameVars.gotGameboy;
  return ms < 0 ? 0 : ms;
}

double Stopwatch::getMiliseconds() const {
  double t = getTime();
  // Only getTime stops at 0; a countdown goes negative once more than startAt_ has been played.
  return startAt_ ? *startAt_ - t : t;
}

long Stopwatch::getRunTime() const {
  return static_cast<long>(helperFunctions::roundHalfUp(getMiliseconds() / 10));
}

std::string Stopwatch::getFormattedTime() const { return formatMs(getMiliseconds()); }

TimeData Stopwatch::getTimeData() const {
  double t = getTime();
  return {t / 1000 / 60, t / 1000, fmodFloor(t, 1000) / 10};
}

std::string formatMs(double ms) {
  // Converting an infinity or NaN to an integer is undefined, so such a time reads as 0.
  if (!std::isfinite(ms)) ms = 0;
  auto whole = [](double v) { return static_cast<long long>(std::trunc(v)); };
  long long minutes = whole(ms / 1000 / 60);
  long long seconds = whole(std::fmod(ms / 1000, 60));
  // Every part is cut, not rounded: 83456 ms reads 01:23:45, while getRunTime gives 8346 for the
  // same time.
  long long centis = whole(std::fmod(ms, 1000) / 10);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2lld:%.2lld:%.2lld", minutes, seconds, centis);
  return buf;
}

std::string getFormattedTime(double centiseconds) { return formatMs(centiseconds * 10); }

}  // namespace stopwatch
