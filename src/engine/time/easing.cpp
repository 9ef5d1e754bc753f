/*
 * Maps a progress t to an eased progress. The entry point pins both ends, then splits the curve's
 * number into a family and a shape; the shape mirrors or halves the family's "in" curve. That
 * split and the name table both rely on the order of Ease: linear first, then four shapes per
 * family.
 */
#include "engine/time/easing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::easing {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The customary overshoot of the Back curves (about 10 %).
constexpr double kBackOvershoot = 1.70158;
constexpr double kElasticPeriod = 0.3;

// The order of both enums must follow kNames, because apply() casts numbers to them.
enum class Family { quad, cubic, quart, quint, sine, expo, circ, back, elastic, bounce };
enum class Shape { in, out, inOut, outIn };

// Four parabolas that meet at height 1. Since n is d squared, the first reaches 1 at t = 1/d; the
// second dips to 0.75 at 1.5/d and is back at 1 by 2/d.
double bounceOut(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Each family is written as its "in" curve; the other shapes are mirrors of it.
double in(Family f, double t) {
  switch (f) {
    case Family::quad: return t * t;
    case Family::cubic: return t * t * t;
    case Family::quart: return t * t * t * t;
    case Family::quint: return t * t * t * t * t;
    case Family::sine: return 1 - std::cos(t * kPi / 2);
    // outIn asks for t = 0 at its midpoint, where the power alone would give about 0.001.
    case Family::expo: return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1));
    case Family::circ: return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    // Dips below zero early on: about -0.08 at t = 0.3.
    case Family::back: return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case Family::elastic: {
      if (t <= 0) return 0;
      // A quarter period puts the sine at -1 when t = 1, so the curve ends at 1.
      double s = kElasticPeriod / 4;
      return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / kElasticPeriod);
    }
    case Family::bounce: return 1 - bounceOut(1 - t);
  }
  return t;
}

// With quad at t = 0.25, inOut gives 0.125 and outIn gives 0.375.
double shaped(Family f, Shape s, double t) {
  switch (s) {
    case Shape::in: return in(f, t);
    case Shape::out: return 1 - in(f, 1 - t);
    case Shape::inOut: return t < 0.5 ? in(f, 2 * t) / 2 : 1 - in(f, 2 - 2 * t) / 2;
    case Shape::outIn: return t < 0.5 ? (1 - in(f, 1 - 2 * t)) / 2 : 0.5 + in(f, 2 * t - 1) / 2;
  }
  return t;
}

constexpr std::array<std::string_view, static_cast<size_t>(Ease::count)> kNames = {
    "linear",
    "inQuad", "outQuad", "inOutQuad", "outInQuad",
    "inCubic", "outCubic", "inOutCubic", "outInCubic",
    "inQuart", "outQuart", "inOutQuart", "outInQuart",
    "inQuint", "outQuint", "inOutQuint", "outInQuint",
    "inSine", "outSine", "inOutSine", "outInSine",
    "inExpo", "outExpo", "inOutExpo", "outInExpo",
    "inCirc", "outCirc", "inOutCirc", "outInCirc",
    "inBack", "outBack", "inOutBack", "outInBack",
    "inElastic", "outElastic", "inOutElastic", "outInElastic",
    "inBounce", "outBounce", "inOutBounce", "outInBounce",
};

}  // namespace

// A NaN fails the first test and gives 0.
double apply(Ease e, double t) {
  // The ends are pinned rather than computed: (s + 1) - s is not exactly 1
  // in floating point, and a tween must land on its target.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  if (e == Ease::linear || e >= Ease::count) return t;
  // inOutCubic is number 7, so k = 6: family 1 (cubic), shape 2 (inOut).
  int k = static_cast<int>(e) - 1;
  return shaped(static_cast<Family>(k / 4), static_cast<Shape>(k % 4), t);
}

std::optional<Ease> fromName(std::string_view n) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == n) return static_cast<Ease>(i);
  return std::nullopt;
}

// Out-of-range values are named "linear", matching how apply() treats them.
std::string_view name(Ease e) {
  size_t i = static_cast<size_t>(e);
  return i < kNames.size() ? kNames[i] : "linear";
}

}  // namespace engine::easing
