#include "foundation/pitch.h"

#include <algorithm>
#include <cmath>

namespace pitch {

engine::audio::Playing play(const engine::audio::Sound& sound, const engine::audio::PlayOptions& options) {
  // Every source sits one unit from the listener, inside the reference
  // distance, so the positional parameters leave its level at full.
  return engine::audio::play(sound, options);
}

bool pitch(const engine::audio::Source& source, double value) {
  if (!std::isfinite(value)) value = 1;
  return engine::audio::setPitch(source, static_cast<float>(std::clamp<double>(value, kMinPitch, kMaxPitch)));
}

Position position(double value) {
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -1.0, 1.0);
  double angle = (-90 + (1 + value) * -90) * M_PI / 180;
  return {std::sin(angle), std::cos(angle), 0};
}

bool pan(const engine::audio::Source& source, double value) {
  Position p = position(value);
  // The mixer's balance is the source's left-right part; sin and cos are
  // rounded so the ends land exactly on -1 and 1.
  double x = std::round(p.x * 1e9) / 1e9;
  return engine::audio::setPan(source, static_cast<float>(x));
}

double attenuation(double distance) {
  double d = std::clamp(distance, kReferenceDistance, kMaxDistance);
  return kReferenceDistance / (kReferenceDistance + kRolloff * (d - kReferenceDistance));
}

}  // namespace pitch
