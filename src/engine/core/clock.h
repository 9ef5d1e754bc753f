// The only time sources the game reads. In a windowed run the millisecond
// clock follows the real monotonic clock; in offscreen and headless runs it is
// virtual and only moves when the frame loop advances it, so a test is
// repeatable to the frame.
#pragma once
#include <cstdint>

namespace engine::clock {

// Milliseconds since the program (or the last reset) started.
double now();
// Milliseconds of real time since the program started, in every mode. For
// limits that guard against the world outside (network time-outs): a server
// answers in real time, however fast a headless run moves its frames.
double wallNow();
// Tests: as if `ms` of real time had passed (reset() forgets it).
void skipWallTime(double ms);
// Seconds since the epoch (wall clock; in virtual mode a fixed start plus the
// virtual time, so share file names are reproducible in tests).
int64_t epochSeconds();

void setVirtual(bool on);
bool isVirtual();
// Moves the virtual clock forward (ignored in real mode).
void advance(double ms);
// Back to 0 ms (tests); forgets the frame stamp.
void reset();

// The time of the frame being run, for everything that animates by the
// clock (sprites): the frame loop stamps it once as each frame begins, so
// one frame shows one instant and costs one reading of the real clock
// however many sprites ask. On the virtual clock it is now(), which only
// moves between frames anyway; on the real clock before any stamp, too.
double frameTime();
// The frame loop's stamp (real clock); clearFrameStamp() goes back to now().
void stampFrame(double ms);
void clearFrameStamp();

}  // namespace engine::clock
