// The developer tools as the normal program links them: the screens are
// there but blank, and no write leaves the program.
#include <gtest/gtest.h>

#include "devTools/levelWrites.h"
#include "engine/net/http.h"
#include "engine/platform/activity.h"
#include "foundation/globals.h"
#include "support/harness.h"

namespace {

TEST(NormalBuild, SendsNoWrite) {
  if (levelServer::writesBuiltIn()) GTEST_SKIP() << "configured as a developer build";
  support::Harness harness;
  bool done = false, failed = false;
  EXPECT_EQ(levelServer::saveTime(7, 3.8, [&](const engine::net::Event&) { done = true; }), 0);
  EXPECT_EQ(levelServer::newLevel([&](const engine::net::Event&) { done = true; }, [&] { failed = true; }), 0);
  harness.step(3);
  EXPECT_EQ(engine::net::pendingCount(), 0);
  EXPECT_FALSE(done);
  EXPECT_TRUE(failed) << "a screen waiting for the answer hears that none comes";
  EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
  EXPECT_TRUE(harness.logContains("writes are not built into this program"));
  EXPECT_TRUE(globals::game.storeVersion) << "the developer screens stay blank";
}

}  // namespace
