/*
 * Checks the easing curves as functions from progress 0..1 to a factor. Every curve is checked at
 * its ends and by its name, some at known points, and a few over a fine sweep for overshoot. The
 * first test runs up to Ease::count, so it covers a new value placed before count by itself, while
 * the table of known points has to be extended by hand.
 */
#include "engine/time/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::easing::Ease;
namespace easing = engine::easing;

constexpr double kPi = 3.14159265358979323846;

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndRoundTripsItsName) {
  for (int i = 0; i < static_cast<int>(Ease::count); ++i) {
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(easing::name(e)));
    EXPECT_EQ(easing::apply(e, 0), 0);
    EXPECT_EQ(easing::apply(e, 1), 1);
    EXPECT_EQ(easing::apply(e, -0.5), 0) << "clamped below";
    EXPECT_EQ(easing::apply(e, 1.5), 1) << "clamped above";
    EXPECT_TRUE(std::isfinite(easing::apply(e, 0.37)));
    EXPECT_EQ(easing::fromName(easing::name(e)), e);
  }
  EXPECT_FALSE(easing::fromName("outWobble").has_value());
}

struct Point {
  Ease ease;
  double t, expected;
};

class EasingValues : public ::testing::TestWithParam<Point> {};

TEST_P(EasingValues, MatchesTheCurve) {
  const Point& p = GetParam();
  EXPECT_NEAR(easing::apply(p.ease, p.t), p.expected, 1e-9) << easing::name(p.ease) << " at " << p.t;
}

// The expected values follow from the formulas: inOutQuad at 0.75 is 1 - 2 * 0.25^2 = 0.875,
// outInQuad at 0.25 is half of outQuad at 0.5, so 0.375, and inCirc at 0.6 is 1 - sqrt(1 - 0.36) =
// 0.2.
INSTANTIATE_TEST_SUITE_P(
    KnownPoints, EasingValues,
    ::testing::Values(Point{Ease::linear, 0.3, 0.3}, Point{Ease::inQuad, 0.5, 0.25}, Point{Ease::outQuad, 0.5, 0.75},
                      Point{Ease::inOutQuad, 0.25, 0.125}, Point{Ease::inOutQuad, 0.5, 0.5},
                      Point{Ease::inOutQuad, 0.75, 0.875}, Point{Ease::outInQuad, 0.25, 0.375},
                      Point{Ease::inCubic, 0.5, 0.125}, Point{Ease::outCubic, 0.5, 0.875},
                      Point{Ease::inQuart, 0.5, 0.0625}, Point{Ease::inQuint, 0.5, 0.03125},
                      Point{Ease::inSine, 0.5, 1 - std::cos(kPi / 4)}, Point{Ease::outSine, 0.5, std::sin(kPi / 4)},
                      Point{Ease::inOutSine, 0.5, 0.5}, Point{Ease::inExpo, 0.5, 1.0 / 32},
                      Point{Ease::outExpo, 0.5, 1 - 1.0 / 32}, Point{Ease::inCirc, 0.6, 0.2},
                      Point{Ease::outBounce, 0.5, 0.765625}));

TEST(Easing, BackOvershootsAndCubicFamiliesStayInside) {
  double outBackMax = 0, inBackMin = 0, inOutBackMin = 0, inOutBackMax = 0;
  double prev = 0;
  bool cubicMonotonic = true;
  // Sweeps 0.001 to 0.999; the exact ends are covered by the first test.
  for (int i = 1; i < 1000; ++i) {
    double t = i / 1000.0;
    outBackMax = std::max(outBackMax, easing::apply(Ease::outBack, t));
    inBackMin = std::min(inBackMin, easing::apply(Ease::inBack, t));
    inOutBackMin = std::min(inOutBackMin, easing::apply(Ease::inOutBack, t));
    inOutBackMax = std::max(inOutBackMax, easing::apply(Ease::inOutBack, t));
    double c = easing::apply(Ease::inOutCubic, t);
    // Equal neighbours are allowed; just a step backwards fails.
    if (c < prev) cubicMonotonic = false;
    prev = c;
  }
  // The customary overshoot of about 10 %.
  EXPECT_NEAR(outBackMax, 1.1, 0.01);
  EXPECT_NEAR(inBackMin, -0.1, 0.01);
  EXPECT_LT(inOutBackMin, 0);
  EXPECT_GT(inOutBackMax, 1);
  EXPECT_TRUE(cubicMonotonic);
}

}  // namespace
