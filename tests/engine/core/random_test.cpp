// The random generator's state read and put back: the draws after a restore
// repeat the draws that followed the reading, and a text that is no state
// leaves the generator as it was.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"

namespace {

std::vector<int> draws(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(engine::random::intRange(1, 1000000));
  return out;
}

TEST(Random, ARestoredStateRepeatsItsDrawsAndABadTextChangesNothing) {
  engine::random::seed(7);
  draws(3);
  const std::string saved = engine::random::state();
  const auto first = draws(20);
  EXPECT_NE(draws(20), first) << "the stream moved on";
  ASSERT_TRUE(engine::random::restore(saved));
  EXPECT_EQ(draws(20), first);

  const std::string here = engine::random::state();
  for (const char* bad : {"", "not a state", "1 2 3"}) {
    EXPECT_FALSE(engine::random::restore(bad)) << bad;
    EXPECT_EQ(engine::random::state(), here) << bad;
  }
}

}  // namespace
