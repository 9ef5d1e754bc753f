/*
 * Measures real time from two steady-clock origins: reset() moves the one behind now(), while the
 * one behind wallNow() stays put. The virtual flag switches now(), epochSeconds() and frameTime()
 * to a counter that advance() moves. On the real clock, stampFrame() fixes what frameTime()
 * returns until the next stamp, clearFrameStamp() or reset().
 */
#include "engine/core/clock.h"

#include <chrono>

namespace engine::clock {
namespace {
using Steady = std::chrono::steady_clock;
bool g_virtual = false;
double g_virtualMs = 0;
bool g_stamped = false;
double g_frameMs = 0;
Steady::time_point g_start = Steady::now();
const Steady::time_point g_programStart = Steady::now();
double g_wallSkipMs = 0;
// A fixed epoch for virtual runs: 2026-01-01 00:00:00 UTC.
constexpr int64_t kVirtualEpoch = 1767225600;
}  // namespace

double now() {
  if (g_virtual) return g_virtualMs;
  return std::chrono::duration<double, std::milli>(Steady::now() - g_start).count();
}

double wallNow() {
  return std::chrono::duration<double, std::milli>(Steady::now() - g_programStart).count() + g_wallSkipMs;
}

void skipWallTime(double ms) {
  if (ms > 0) g_wallSkipMs += ms;
}

int64_t epochSeconds() {
  // The cast drops the part second: 2500 virtual ms add 2.
  if (g_virtual) return kVirtualEpoch + static_cast<int64_t>(g_virtualMs / 1000.0);
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void setVirtual(bool on) { g_virtual = on; }
bool isVirtual() { return g_virtual; }
void advance(double ms) {
  if (g_virtual && ms > 0) g_virtualMs += ms;
}
void reset() {
  // The mode is left alone: a virtual clock stays virtual, at 0.
  g_virtualMs = 0;
  g_wallSkipMs = 0;
  g_start = Steady::now();
  g_stamped = false;
}

double frameTime() {
  if (g_virtual) return g_virtualMs;
  return g_stamped ? g_frameMs : now();
}

void stampFrame(double ms) {
  g_frameMs = ms;
  g_stamped = true;
}

void clearFrameStamp() { g_stamped = false; }

}  // namespace engine::clock
