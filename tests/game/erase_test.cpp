// The statistics overlay's hidden erase in the real program, on a documents
// folder of its own: the nine store files go, the program is asked to end,
// and none of them is written again on the way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/scenes.h"
#include "engine/input/touch.h"
#include "engine/platform/alert.h"
#include "foundation/globals.h"
#include "foundation/playerData.h"
#include "frontEnd/stats.h"
#include "support/programFixture.h"

namespace {

namespace fs = std::filesystem;

class Erase : public support::ProgramTest {
 protected:
  Erase() : ProgramTest("erase") {}
};

TEST_F(Erase, OkRemovesTheNineStoresAndNoneIsBackOnceTheProgramHasEnded) {
  start({"--scene", "menu"});
  ASSERT_TRUE(stepUntil([] { return engine::scenes::currentName() == "menu"; }, 60 * 20));
  for (auto* s : playerData.allStores()) s->save();
  const std::string boxes = docs_ + "/boxes/";
  for (const char* name : stats::kErasedStores) ASSERT_TRUE(fs::exists(boxes + name + ".box")) << name;

  engine::platform::setAlertResponder([](const engine::platform::AlertRequest& r) {
    return r.title == "Erase player data?" ? 2 : 0;
  });
  auto overlay = stats::open();
  ASSERT_TRUE(overlay);
  overlay->show();
  step(2);
  for (bool right : stats::kEraseSequence) {
    engine::input::injectTap(float(globals::C.x) + (right ? 100.0f : -100.0f), float(globals::H) - 120);
    step(2);
  }
  ASSERT_TRUE(stepUntil([this] { return program_->app().quitRequested(); }, 30)) << "the program is asked to end";
  step(5);
  overlay.reset();
  program_.reset();
  forget();
  for (const char* name : stats::kErasedStores) EXPECT_FALSE(fs::exists(boxes + name + ".box")) << name;
  EXPECT_TRUE(fs::exists(boxes + "recordings.box"));
}

}  // namespace
