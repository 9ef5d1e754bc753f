// The real program on the virtual clock, started on a run with the
// developer option (--run) in a fresh documents folder, and the small player
// program of tests/support to play it. Each test starts from a fresh process
// as far as the units are concerned.
#pragma once
#include <string>

#include "support/programFixture.h"

namespace runTesting {

using support::AutoPlayer;

class RunFromStart : public support::ProgramTest {
 protected:
  RunFromStart() : ProgramTest("run") {}
  void start(const std::string& run, const std::string& backend = "--headless") {
    ASSERT_TRUE(startRun(run, {backend}));
  }
};

}  // namespace runTesting
