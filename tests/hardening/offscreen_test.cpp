// Drawn offscreen, the frames' GL work must not pile up in the driver (an
// offscreen surface's swap does not flush by itself): a minute of the title
// leaves the heap where it was. Beside the soak, which plays headless with
// LeakSanitizer on; the GL driver keeps a few allocations until exit.
#include <gtest/gtest.h>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/display/renderer.h"
#include "support/programFixture.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

long liveHeap() {
#if defined(__SANITIZE_ADDRESS__)
  return long(__sanitizer_get_current_allocated_bytes());
#else
  return long(mallinfo2().uordblks);
#endif
}

class Offscreen : public support::ProgramTest {
 protected:
  Offscreen() : ProgramTest("offscreen") {}
  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
};

TEST_F(Offscreen, TheTitleDrawnForAMinuteKeepsTheHeapFlat) {
  ASSERT_TRUE(launch({"--scene", "menu"}, {"--offscreen"}));
  if (!program_->app().hasDisplay()) GTEST_SKIP() << "no offscreen display here";
  engine::display::setFrameDrawInterval(1);  // what piles up is every frame's work
  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60 * 20));
  step(60 * 5);
  engine::audio::waitForPreload();
  const long first = liveHeap();
  step(60 * 60);
  // Without a flush after each swap the software driver keeps every frame's
  // work: well over a gigabyte a minute. What the driver keeps on purpose
  // (its compiled shader variants for each new combination of state the
  // title's replayed levels bring) comes in steps and levels off; in the
  // sanitizer build it measures 130 to 150 MB over the minute. The bound sits well above that and still
  // far below the fault.
  EXPECT_LE(liveHeap() - first, 384L << 20) << "the heap grew over a minute of drawn frames";
}

}  // namespace
