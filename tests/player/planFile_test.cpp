// The plan files and the par rule of the headless player (tools/player/planFile.h).
#include "planFile.h"

#include <gtest/gtest.h>

namespace {

// The plans go through their text form: write builds it and read parses it back, with the reader's
// reason in `why` shown if it gives nothing. The two plans fill different parts, so optional
// pieces are covered as well: the basis plan has a path and windows of 17 and 6, the pickup plan
// has no path and a windowDegrees of -1, which must come back as -1.
TEST(PlanFile, WritesAndReadsBackBothPlans) {
  planFile::File f;
  f.level = 13;
  f.basis = 1.017;
  f.par = 2.6;
  planFile::Plan basis;
  // Release frames must not go backwards (52, then 81), because the reader refuses launches out of
  // order. A tap sets the flag and leaves its vector at 0, 0, which a drag may not have.
  basis.launches = {{52, false, 87.69, -20.25}, {81, true, 0, 0}};
  basis.result = planFile::Result{true, 107, 1.017, false, 17, 6};
  basis.path = {{0, -18}, {12, -18}, {82, -19}};
  f.basisPlan = basis;
  planFile::Plan pickup;
  pickup.launches = {{52, false, 87.69, -20.25}};
  pickup.result = planFile::Result{true, 120, 0, true, -1, 16};
  f.pickupPlan = pickup;

  std::string why;
  auto back = planFile::read(planFile::write(f), &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->level, 13);
  EXPECT_DOUBLE_EQ(*back->basis, 1.017);
  EXPECT_DOUBLE_EQ(*back->par, 2.6);
  // Both plans are optional, so this has to stop the test before the dereferences below.
  ASSERT_TRUE(back->basisPlan && back->pickupPlan);
  EXPECT_EQ(back->basisPlan->launches, basis.launches);
  EXPECT_EQ(back->pickupPlan->launches, pickup.launches);
  EXPECT_EQ(back->basisPlan->result->frame, 107);
  EXPECT_EQ(back->basisPlan->result->windowFrames, 6);
  EXPECT_TRUE(back->pickupPlan->result->pickup);
  EXPECT_EQ(back->pickupPlan->result->windowDegrees, -1);
  ASSERT_EQ(back->basisPlan->path.size(), 3u);
  EXPECT_DOUBLE_EQ(back->basisPlan->path[2].x, 82);
}

// A level whose plans do not win at 30 fps keeps plans of its own for it,
// beside the 60 fps ones and read back apart from them.
TEST(PlanFile, KeepsThe30FpsPlansApart) {
  planFile::File f;
  f.level = 354;
  planFile::Plan basis, low;
  basis.launches = {{52, false, 89.12, -12.53}};
  low.launches = {{54, true, 0, 0}, {90, false, 33.7, -83.45}};
  f.basisPlan = basis;
  f.basisPlan30 = low;
  std::string why;
  auto back = planFile::read(planFile::write(f), &why);
  ASSERT_TRUE(back) << why;
  ASSERT_TRUE(back->basisPlan && back->basisPlan30);
  EXPECT_EQ(back->basisPlan->launches, basis.launches);
  EXPECT_EQ(back->basisPlan30->launches, low.launches);
  EXPECT_FALSE(back->pickupPlan || back->pickupPlan30);
}

// Each text must yield nothing and a reason containing the given fragment, so the wording around
// the fragment is free to change. The level line has to come before other lines, and 1e300 shows
// that a number may parse and still be refused as a drag.
TEST(PlanFile, RefusesWhatIsNotAPlan) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"plan basis\n10 tap\n", "no level line"},
      {"level 5\n10 tap\n", "a launch outside"},
      {"basis 1\n", "no level line"},
      {"level 0\n", "a level id"},
      {"level 5\nplan fastest\n", "a plan is basis, pickup"},
      {"level 5\nplan basis\n40 tap\n30 tap\n", "out of order"},
      {"level 5\nplan basis\n40 drag 0 0\n", "a drag vector"},
      {"level 5\nplan basis\n40 drag 1e300 2\n", "a drag vector"},
      {"level 5\nplan basis\n-4 tap\n", "a release frame"},
      {"level 5\nplan basis\n40 jump\n", "drag or tap"},
      {"level 5\npar -1\n", "seconds"},
      {"level 5\nplan basis\nresult won 1\n", "a result"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(planFile::read(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
  }
}

// The expected pars fit 1.5 * basis + 1, rounded up to a tenth: 0.867 gives 2.3005 and so 2.4,
// while 1.4 gives 3.1 and must not be pushed on to 3.2 by floating-point error.
TEST(PlanFile, ParRuleRoundsUpToATenthWithinTheCheckedBounds) {
  struct Case {
    double basis, par;
  } cases[] = {{0.867, 2.4}, {1.0, 2.5}, {1.4, 3.1}, {2.0, 4.0}, {3.333, 6.0}, {10.05, 16.1}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(planFile::parFor(c.basis), c.par) << c.basis;
    // The slack keeps a par that equals the floor from failing on the last bits of a double.
    EXPECT_GE(planFile::parFor(c.basis) + 1e-9, planFile::parFloor(c.basis)) << c.basis;
    EXPECT_LE(planFile::parFor(c.basis), planFile::parCeiling(c.basis)) << c.basis;
  }
  EXPECT_EQ(planFile::parText(2.5), "2.5");
  EXPECT_EQ(planFile::parText(4.0), "4");
}

}  // namespace
