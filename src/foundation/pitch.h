// Pitch and stereo place of a playing sound, on top of the engine's mixer.
//
// The game thinks of sound in a listener's space: the listener at the origin
// facing (0, 1, 0), every source with rolloff 1, reference distance 2 and
// maximum distance 4 (inverse distance, clamped), so a source one unit away
// plays at full level and only its direction matters. The mixer has no
// space of its own, only a balance, so `pan` works out the game's position
// and hands the mixer its left-right part.
//
// Who calls it: `sounds::play` (the pitch change of every effect) and the
// drifter's engine sound, which follows its speed.
#pragma once
#include "engine/audio/audio.h"

namespace pitch {

inline constexpr float kMinPitch = 0.01f, kMaxPitch = 8.0f;
inline constexpr double kRolloff = 1, kReferenceDistance = 2, kMaxDistance = 4;

struct Position {
  double x = 0, y = 0, z = 0;
};

// The platform's play with the game's positional parameters; answers what
// the engine's play answers.
engine::audio::Playing play(const engine::audio::Sound& sound, const engine::audio::PlayOptions& options = {});

// value clamped to 0.01..8. False when the source has stopped.
bool pitch(const engine::audio::Source& source, double value);
// value clamped to -1..1; -1 left, 0 centre (behind the listener), 1 right.
bool pan(const engine::audio::Source& source, double value);
// Where `pan` puts a source: the angle -90 + (1 + value) * -90 degrees, at
// (sin, cos, 0) of it. -1 -> (-1, 0, 0), 0 -> (0, -1, 0), 1 -> (1, 0, 0).
Position position(double value);
// Gain of the clamped inverse-distance model at a distance (1 up to the
// reference distance).
double attenuation(double distance);

}  // namespace pitch
