// The fixed-program runner: exit statuses come back as the program gave
// them, a missing program is reported (not run through anything else), and
// arguments reach the program literally, shell syntax included.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/process.h"

namespace {

using engine::platform::runProgram;

TEST(RunProgram, ReportsTheExitStatus) {
  auto ok = runProgram("true");
  EXPECT_TRUE(ok.started);
  EXPECT_EQ(ok.exitStatus, 0);
  EXPECT_TRUE(ok.succeeded());
  auto bad = runProgram("false");
  EXPECT_TRUE(bad.started);
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_FALSE(bad.succeeded());
}

TEST(RunProgram, AMissingProgramIsNotStartedAndLogsOnce) {
  engine::log::clear();
  auto r = runProgram("tumbit-no-such-program-here");
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.exitStatus, -1);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(engine::log::count("tumbit-no-such-program-here"), 1);
}

TEST(RunProgram, ArgumentsArriveLiterally) {
  for (std::string arg : {"; id", "$(id)", "`id`", "a b", "*"}) {
    auto r = runProgram("printf", {"%s|", arg}, {.captureOutput = true});
    ASSERT_TRUE(r.started) << arg;
    EXPECT_EQ(r.exitStatus, 0) << arg;
    EXPECT_EQ(r.output, arg + "|") << arg;
  }
}

}  // namespace
