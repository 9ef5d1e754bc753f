// The intermission and instruction clips: the bookkeeping in the "videos"
// store, the two clip scenes on the virtual clock with the null video
// back-end (short clips written for the test), the empty border, and the
// seven clips the build makes, read back with the real decoder.
#include <filesystem>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/input/touch.h"
#include "engine/platform/video.h"
#include "engine/platform/video_decoder.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "frontEnd/video.h"
#include "frontEnd/videoBorder.h"
#include "frontEnd/videoIndex.h"
#include "frontEndFixture.h"

namespace {

namespace fs = std::filesystem;
namespace scenes = engine::scenes;
using engine::TouchPhase;

// Copies the stage flags into a plain vector, so that a test can compare them with a literal list.
// The result is a snapshot: call it again after each change.
std::vector<bool> seen() {
  const auto& s = videoIndex::seenStages();
  return std::vector<bool>(s.begin(), s.end());
}

class VideoIndexTest : public frontendtest::FrontEndTest {};

// The fallback of -1 in the store lookup tells a stored 0 from a missing entry, so the check
// proves that init() wrote the default and did not just keep it in memory.
TEST_F(VideoIndexTest, AFirstStartWritesTheDefaultsAndTheCycleRunsOneToFive) {
  ASSERT_FALSE(playerData.videos.has("currentVideo"));
  videoIndex::init();
  EXPECT_EQ(seen(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(videoIndex::currentVideo(), 0);
  EXPECT_EQ(playerData.videos.number("currentVideo", -1), 0);

  // canWatchVideo answers the old flag and sets it in every case.
  EXPECT_FALSE(videoIndex::canWatchVideo(1));
  // Stages count from 1, so stage 3 is the third flag. The answer is true just once, while the
  // flag is still unset; stage 1 is refused at once because the default already marks it. 0 and 6
  // lie outside the five stages and leave the list as it was.
  EXPECT_TRUE(videoIndex::canWatchVideo(3));
  EXPECT_FALSE(videoIndex::canWatchVideo(3));
  EXPECT_FALSE(videoIndex::canWatchVideo(0));
  EXPECT_FALSE(videoIndex::canWatchVideo(6));
  EXPECT_EQ(*playerData.videos.get("seenStages"), nlohmann::json::parse("[true,false,true,false,false]"));

  std::vector<int> clips;
  for (int i = 0; i < 7; ++i) clips.push_back(videoIndex::getVideoNumber());
  EXPECT_EQ(clips, (std::vector<int>{1, 2, 3, 4, 5, 1, 2}));

  // What was saved comes back at the next start; resetWatched clears all.
  playerData = PlayerData{};
  // A fresh PlayerData has to load the stored data before videoIndex::init() reads from it. The
  // seven calls above ended on clip 2, so 2 is what must come back.
  playerData.init();
  videoIndex::init();
  EXPECT_EQ(videoIndex::currentVideo(), 2);
  EXPECT_EQ(seen(), (std::vector<bool>{true, false, true, false, false}))
      << "the flag set before the last save went with it";
  // After the reset even the first flag is false. The reload shows that a stored list of all false
  // is kept and is not replaced by the first-start default, which has stage 1 set.
  videoIndex::resetWatched();
  playerData = PlayerData{};
  playerData.init();
  videoIndex::init();
  EXPECT_EQ(seen(), (std::vector<bool>(5, false)));
}

TEST_F(VideoIndexTest, StoredNonsenseReadsAsNotSeenAndAFreshCycle) {
  playerData.videos.set("currentVideo", 77);
  // The list is both too short and of mixed types: the true survives, the string and the number
  // read as false, and the two absent entries are filled with false. The 77 is outside the cycle,
  // so the next clip is 1.
  playerData.videos.set("seenStages", nlohmann::json::parse(R"([true, "yes", 3])"));
  videoIndex::init();
  EXPECT_EQ(seen(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(videoIndex::getVideoNumber(), 1);
}

TEST_F(VideoIndexTest, TheBorderIsAnEmptyGroupThatCanBeDestroyedAgainAndAgain) {
  auto parent = engine::display::newGroup(nullptr);
  auto border = videoBorder::create(parent);
  EXPECT_EQ(border->numChildren(), 0);
  EXPECT_EQ(border->parent(), parent);
  for (int i = 0; i < 3; ++i) border->destroy();
  border->removeSelf();
  border->destroy();
}

// ---- the scenes ----------------------------------------------------------------------------------

class ClipScenesTest : public frontendtest::FrontEndTest {
 protected:
  // The base set-up comes first because the resource folder is placed inside the harness's
  // documents folder. The clip number is stored before videoIndex::init() reads it, so the first
  // clip of each test is number 1. "worldView" is an empty place to come from, and "gameplay" only
  // counts how often it is created.
  void SetUp() override {
    FrontEndTest::SetUp();
    dir = fs::path(harness.documentsDirectory()) / "res";
    fs::create_directories(dir / "videos");
    engine::storage::setResourceDirectory(dir.string());
    engine::platform::setDefaultVideoBackend(engine::platform::VideoBackend::null);
    playerData.videos.set("currentVideo", 0);
    videoIndex::init();
    video::define();
    scenes::define("worldView", scenes::Handlers{});
    scenes::define("gameplay", scenes::Handlers{.create = [this](scenes::SceneEvent&) { ++gameplayBuilt; }});
  }
  // The scenes go first, since the "gameplay" handler holds a pointer to this fixture. The
  // back-end and the resource folder are process-wide and are put back for the tests that follow.
  void TearDown() override {
    scenes::reset();
    engine::platform::setDefaultVideoBackend(engine::platform::VideoBackend::automatic);
    engine::storage::setResourceDirectory("");
    FrontEndTest::TearDown();
  }
  // A clip of `seconds` at 30 frames per second under the resource folder.
  void clip(const std::string& path, double seconds) {
    // The length is cut to whole frames: 0.5 seconds gives 15. A failed ASSERT here returns from
    // this helper only; the calling test is marked failed but runs on.
    ASSERT_TRUE(engine::platform::writeClip(dir / path, 32, 48, int(seconds * 30), 30));
  }
  // Passes through "worldView" so that every call is a real scene change, even when the last pass
  // ended in "gameplay". Each change gets a frame to take effect. The returned pointer keeps the
  // screen readable after its scene has gone, which the timesLeft checks rely on.
  video::ClipScreenPtr enter(const char* scene, scenes::Params params = {}) {
    scenes::gotoScene("worldView");
    harness.step();
    scenes::gotoScene(scene, std::move(params));
    harness.step();
    return video::current();
  }
  // Leaves the finger down, so the caller can go on holding and must call release() itself.
  void hold(int frames) {
    harness.touch(TouchPhase::began, 160, 240);
    harness.step(frames - 1);  // the frame of the press counts
  }
  void release() { harness.touch(TouchPhase::ended, 160, 240); }

  fs::path dir;
  int gameplayBuilt = 0;
};

TEST_F(ClipScenesTest, TheScreenIsLaidOutAsTheClipAndItsSkipLabel) {
  clip("videos/vid01.mp4", 2);
  auto s = enter(video::kSceneName);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clipNumber, 1);
  EXPECT_EQ(playerData.videos.number("currentVideo", 0), 1);
  EXPECT_EQ(s->labelText->text(), "SKIP");
  EXPECT_FLOAT_EQ(s->label->alpha(), 0.01f);
  EXPECT_TRUE(s->fill->isVisible());
  EXPECT_FLOAT_EQ(s->fill->xScale(), 0.01f);
  EXPECT_FLOAT_EQ(s->track->width(), 100);
  EXPECT_FLOAT_EQ(s->track->height(), 2);
  EXPECT_FLOAT_EQ(s->track->alpha(), 0.2f);
  // Full width, three label heights short of the screen, on the bottom edge.
  EXPECT_FLOAT_EQ(s->clip->boxWidth(), float(globals::W));
  EXPECT_NEAR(s->clip->boxHeight(), float(globals::H) - 3 * s->labelText->height(), 0.01);
  // The clip's y is its centre, so half the box height is added to reach the bottom edge.
  EXPECT_NEAR(s->clip->y() + s->clip->boxHeight() / 2, float(globals::BL.y), 0.01);
  EXPECT_TRUE(s->clip->isPlaying());
  EXPECT_EQ(engine::input::hitTest(160, 240).front(), s->touchLayer);
}

TEST_F(ClipScenesTest, HoldingTwentyTwoFramesDoesNotSkipAndTheNextHoldStartsFromNothing) {
  clip("videos/vid01.mp4", 5);
  auto s = enter(video::kSceneName);
  ASSERT_NE(s, nullptr);
  hold(22);
  // 22 held frames make 99, which is 4.5 a frame; the 23rd would reach 103.5 and so pass the full
  // 100.
  EXPECT_DOUBLE_EQ(s->progress, 99);
  EXPECT_FLOAT_EQ(s->label->alpha(), 1);
  release();
  EXPECT_DOUBLE_EQ(s->progress, 0);
  EXPECT_FALSE(s->fill->isVisible());
  harness.runFor(1100);
  EXPECT_NEAR(s->label->alpha(), 0.01f, 1e-4) << "the label fades back";
  EXPECT_EQ(gameplayBuilt, 0);

  hold(22);
  EXPECT_DOUBLE_EQ(s->progress, 99) << "counted from 0 again";
  harness.step();  // the 23rd frame fills the bar
  EXPECT_FLOAT_EQ(s->fill->xScale(), 1);
  // A full bar does not leave at once: the skip is delayed a little, and these 40 ms let it run.
  harness.runFor(40);
  EXPECT_EQ(gameplayBuilt, 1);
  EXPECT_EQ(scenes::currentName(), "gameplay");
  EXPECT_EQ(s->timesLeft, 1);
  EXPECT_TRUE(s->clip->isRemoved());
  release();
}

TEST_F(ClipScenesTest, TheControllersButtonHoldsLikeAFinger) {
  globals::Platform.hasController = true;
  clip("videos/vid01.mp4", 5);
  auto s = enter(video::kSceneName);
  ASSERT_NE(s, nullptr);
  auto pad = harness.connectController();
  harness.keyDown("buttonA", pad);
  // 23 frames fill the bar; the other two cover the delayed skip.
  harness.step(25);
  EXPECT_EQ(scenes::currentName(), "gameplay");
  harness.keyUp("buttonA", pad);
  globals::Platform.hasController = false;
}

// Every entry takes the next clip number, so nine passes go round the cycle and need all five
// files.
TEST_F(ClipScenesTest, ANaturalEndAndASkipInTheSameMomentLeaveOnce) {
  // A half-second clip, held from a little later each time: the delayed
  // skip falls before, on and after the clip's own end, and gameplay is
  // entered once every time.
  for (int n = 1; n <= 5; ++n) clip("videos/vid0" + std::to_string(n) + ".mp4", 0.5);
  // At 60 frames a second the clip lasts 30 frames and the bar needs 23, so waits of 1 to 9 frames
  // put the full bar at about frame 24 to 32, on both sides of the clip's end.
  for (int wait = 1; wait <= 9; ++wait) {
    gameplayBuilt = 0;
    auto s = enter(video::kSceneName);
    ASSERT_NE(s, nullptr);
    harness.step(wait);
    harness.touch(TouchPhase::began, 160, 240);
    // Long enough for both the skip and the clip's end to happen, so that a second departure would
    // show in the count.
    harness.runFor(1000);
    release();
    EXPECT_EQ(gameplayBuilt, 1) << "held after " << wait << " frames";
    EXPECT_EQ(s->timesLeft, 1);
  }

  // The plain end, and then a clip file that is not there: both leave.
  for (bool present : {true, false}) {
    playerData.videos.set("currentVideo", 1);  // clip 2 next
    videoIndex::init();
    // The file written for the loop above is removed first; without that the missing-clip pass
    // would find it.
    fs::remove(dir / "videos/vid02.mp4");
    if (present) clip("videos/vid02.mp4", 1);
    gameplayBuilt = 0;
    auto s = enter(video::kSceneName);
    ASSERT_NE(s, nullptr);
    harness.runFor(present ? 1100 : 50);
    EXPECT_EQ(gameplayBuilt, 1) << (present ? "the end of the clip" : "a missing clip");
    EXPECT_EQ(s->timesLeft, 1);
    if (!present) {
      EXPECT_TRUE(harness.logContains("cannot be played"));
    }
  }
}

TEST_F(ClipScenesTest, TheInstructionClipLoopsUntilHeldAndHidesTheBarUntilThen) {
  clip("videos/instructions01.mp4", 1);
  clip("videos/instructions02.mp4", 1);
  auto s = enter(video::kInstructionScene, {{"tapInstructions", false}, {"aimInstructions", true}});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->path, "videos/instructions02.mp4");
  EXPECT_EQ(s->labelText->text(), "CONTINUE");
  EXPECT_FALSE(s->fill->isVisible());
  EXPECT_EQ(playerData.videos.number("currentVideo", 0), 0) << "no clip number taken";
  // 3500 ms of a one-second clip hold three full rounds, hence at least 3 loops.
  harness.runFor(3500);
  EXPECT_EQ(gameplayBuilt, 0);
  EXPECT_GE(s->timesLooped, 3);
  EXPECT_TRUE(s->clip->isPlaying());
  hold(23);
  harness.runFor(40);
  EXPECT_EQ(gameplayBuilt, 1);
  release();

  gameVars.gameoverReplayMode = true;
  s = enter(video::kInstructionScene, {{"tapInstructions", true}});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->path, "videos/instructions01.mp4");
  // Leaving by any road takes the screen's listener, map and flag with it.
  const int listeners = engine::enterFrame::count();
  scenes::gotoScene("worldView");
  harness.step(2);
  EXPECT_LT(engine::enterFrame::count(), listeners);
  EXPECT_FALSE(gameVars.gameoverReplayMode);
  EXPECT_TRUE(s->clip->isRemoved());
  // Longer than the one-second clip, so a late end or loop would be noticed; the count stays at
  // the 1 from the first half.
  harness.runFor(2000);
  EXPECT_EQ(gameplayBuilt, 1) << "a clip scene left behind does nothing more";
}

// ---- the clips the build makes ------------------------------------------------------------------------

class BuiltClips : public frontendtest::FrontEndTest {};

TEST_F(BuiltClips, EachDecodesToFramesShapedLikeTheClipBoxForEightToFifteenSeconds) {
  const fs::path videos = fs::path(TUMBIT_RESOURCE_DIR) / "videos";
  // Twice a view shaped like the box the scenes show it in on a phone.
  const auto size = video::clipPixelSize();
  EXPECT_EQ(size.height, 960);
  // The tolerance leaves room for rounding the width to whole pixels.
  EXPECT_NEAR(double(size.width) / size.height, 320.0 / video::clipHeight(480), 0.005);
  for (const char* name : {"vid01", "vid02", "vid03", "vid04", "vid05", "instructions01", "instructions02"}) {
    const fs::path p = videos / (std::string(name) + ".mp4");
    engine::platform::VideoDecoder dec;
    ASSERT_TRUE(dec.open(p)) << p;
    const auto& info = dec.info();
    EXPECT_EQ(info.width, size.width) << name;
    EXPECT_EQ(info.height, size.height) << name;
    EXPECT_NEAR(info.fps, 30, 0.01) << name;
    EXPECT_GE(info.durationMs, 8000) << name;
    EXPECT_LE(info.durationMs, 15000) << name;
    long frames = 0;
    bool varied = false;
    std::vector<uint8_t> first;
    while (dec.next()) {
      // Four bytes a pixel; the size_t cast makes the product unsigned and wide, like the size it
      // is compared with.
      ASSERT_EQ(dec.rgba().size(), size_t(info.width) * info.height * 4) << name;
      if (first.empty()) {
        first = dec.rgba();
      } else if (!varied && frames % 30 == 0 && dec.rgba() != first) {
        varied = true;
      }
      ++frames;
    }
    // The decoded frames must match the stated length: 8000 ms at 30 a second is 240 frames, give
    // or take 2 for rounding at the ends.
    EXPECT_NEAR(frames, info.durationMs * 30 / 1000, 2) << name;
    EXPECT_TRUE(varied) << name << " is a still picture";
  }
}

}  // namespace
