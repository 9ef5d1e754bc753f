// The intro story scene inside the real program (headless, virtual clock):
// its build, the hold-to-skip prompt, the cut-scene's timeline on the
// built-in story level and on edited ones, and the one way out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/stage.h"
#include "playServices/effects.h"
#include "playCore/levelData.h"
#include "engine/input/devices.h"
#include "engine/input/keys.h"
#include "engine/input/touch.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/sounds.h"
#include "story/introSequenceObject.h"
#include "story/introSequenceScene.h"
#include "support/programFixture.h"

namespace {

using introSequenceObject::IntroSequenceObject;
namespace scene = introSequenceScene;

// Runs the story scene inside the booted program and checks what it does at given times after the
// story object's init. toStory waits for the splash, lets the test change settings or level data,
// replaces the title with a counter, and steps until the story object has started. Later times are
// measured from that object's initTime, so boot and splash length do not matter. The fixture
// shares ownership of the object, which keeps it readable after the scene has gone.
class StoryTest : public support::ProgramTest {
 protected:
  StoryTest() : ProgramTest("story") {}

  // Boots the program; `beforeStory` runs while the splash shows.
  void toStory(const std::function<void()>& beforeStory = {}) {
    start();
    ASSERT_TRUE(stepUntil([] { return engine::scenes::currentName() == "splash"; }, 600));
    // The hook runs before the story is built, so changes to level data, settings or input devices
    // are in place when the build reads them.
    if (beforeStory) beforeStory();
    // The title, counted: how often it is shown.
    engine::scenes::define("menu", engine::scenes::Handlers{.show = [this](engine::scenes::SceneEvent& e) {
                                                             // Counting the did phase records completed entries,
                                                             // which lets the tests tell one exit from two.
                                                             if (e.phase == engine::scenes::Phase::did) ++titleShown;
                                                           }});
    ASSERT_TRUE(stepUntil([] { return engine::scenes::currentName() == scene::kSceneName; }, 600));
    step();  // the builder's init, 10 ms after the build
    step();
    story = findStory();
    ASSERT_TRUE(story);
    ASSERT_TRUE(story->started);
  }
  // Finds the story object among the level's objects by its type; null means the level holds none.
  static std::shared_ptr<IntroSequenceObject> findStory() {
    for (const auto& o : gameVars.levelObjects)
      if (auto s = std::dynamic_pointer_cast<IntroSequenceObject>(o)) return s;
    return nullptr;
  }
  double sinceInit() const { return engine::clock::now() - story->initTime; }
  void runTo(double msAfterInit) {
    while (sinceInit() < msAfterInit) step();
  }
  // Searches the whole stage depth first and returns the first node with that name, or null. The
  // lambda refers to itself by reference, which holds because it is called only while this method
  // runs.
  engine::NodePtr part(const char* name) const {
    // The prompt is in the interface layer, which lies on the stage.
    std::function<engine::NodePtr(const engine::NodePtr&)> find = [&](const engine::NodePtr& n) -> engine::NodePtr {
      if (n->name == name) return n;
      if (auto g = std::dynamic_pointer_cast<engine::Group>(n))
        for (const auto& c : g->children())
          if (auto f = find(c)) return f;
      return nullptr;
    };
    return find(engine::stage());
  }
  void touch(engine::TouchPhase phase) {
    // The touch lands on the screen centre and one frame follows, so a began touch already counts
    // as one held frame when this returns.
    engine::input::injectTouch(phase, float(globals::C.x), float(globals::C.y));
    step();
  }
  // Each console's switch to bad colours, by time after init.
  void noteBadConsoles() {
    auto wrap = [this](LevelObject& o) {
      // The old handler is copied before the field is replaced; calling the field from inside the
      // wrapper would recurse without end. The console still changes, with its time noted first.
      auto original = o.setConsoleBad;
      o.setConsoleBad = [this, original](LevelObject& self) {
        badAt.push_back(sinceInit());
        if (original) original(self);
      };
    };
    // Level consoles and background platforms are held in separate places, so both are wrapped.
    // Call this before the switch at 21002 ms, or nothing is recorded.
    for (const auto& o : introSequenceObject::objectsWith(&LevelObject::hasConsole)) wrap(*o);
    for (auto& b : story->backgroundPlatforms) wrap(*b.platform);
  }
  bool inStory() const { return engine::scenes::currentName() == scene::kSceneName; }

  std::shared_ptr<IntroSequenceObject> story;
  int titleShown = 0;
  std::vector<double> badAt;
};

TEST_F(StoryTest, TheStoryPlaysItsTimelineAndLeavesForTheTitleAt56013) {
  toStory();
  EXPECT_TRUE(gameVars.isTestingLevel);
  EXPECT_TRUE(gameVars.gameoverReplayMode);
  EXPECT_FALSE(gameVars.levelWon);
  EXPECT_FALSE(gameLogic.endOfLevel);
  auto spikes = introSequenceObject::objectsWith(&LevelObject::isSpikes);
  ASSERT_EQ(spikes.size(), 5u) << "the story level's capture";
  std::vector<float> scales;
  // The starting scales are kept because the timeline multiplies a spike's own scale; the later
  // check divides by them to recover the factor.
  for (const auto& s : spikes) {
    EXPECT_FALSE(s->isVisible()) << "hidden from the first frame";
    scales.push_back(s->xScale());
  }
  EXPECT_TRUE(engine::audio::isPlaying(sounds::kStoryChannel)) << "the story music";
  noteBadConsoles();
  const size_t consoles = introSequenceObject::objectsWith(&LevelObject::hasConsole).size();
  EXPECT_GE(consoles, 5u);

  // Checks sit one 60 Hz frame, about 17 ms, on either side of a step: nothing may have happened
  // before it, and everything must have after it.
  runTo(21002 - 17);
  EXPECT_TRUE(badAt.empty());
  runTo(21002 + 17);
  EXPECT_EQ(badAt.size(), consoles + 4) << "every console of the level and the four behind it";
  for (double t : badAt) EXPECT_NEAR(t, 21002, 17);

  runTo(38013 + 17);
  // By 38013 ms all five spikes have been shown, so one pass can compare each with its entry in
  // the factor table.
  for (size_t i = 0; i < spikes.size(); ++i) {
    EXPECT_TRUE(spikes[i]->isVisible());
    EXPECT_NEAR(spikes[i]->xScale() / scales[i], introSequenceObject::kSpikeScales[i], 1e-4) << "spike " << i + 1;
  }
  runTo(introSequenceObject::kEndMs - 17);
  EXPECT_TRUE(inStory());
  EXPECT_EQ(titleShown, 0);
  // The scene must still be the story one frame before the end and the title one frame after, with
  // a single entry counted.
  runTo(introSequenceObject::kEndMs + 17);
  EXPECT_EQ(engine::scenes::currentName(), "menu");
  EXPECT_EQ(titleShown, 1);
  EXPECT_FALSE(engine::audio::isPlaying(sounds::kStoryChannel));
  EXPECT_EQ(sounds::menuLayer(), 1);
  // The title's backdrop levels must not run under the story's rules.
  EXPECT_FALSE(gameVars.isTestingLevel);
  EXPECT_FALSE(gameVars.gameoverReplayMode);
  EXPECT_FALSE(gameVars.nextScene);
  EXPECT_FALSE(engine::log::contains("no scene"));
}

TEST_F(StoryTest, DestroyingTheObjectSilencesEveryLaterStep) {
  toStory();
  noteBadConsoles();
  runTo(20000);
  // Destroyed at 20000 ms, ahead of the console switch at 21002, so an empty badAt shows that
  // pending steps were cancelled and not merely late.
  levelObject::call(story->destroy, *story);
  EXPECT_FALSE(story->alive);
  EXPECT_FALSE(gameVars.fx->introFlash) << "the story flash is taken off the effects";
  // Runs half a second past the normal exit to prove that the last step was cancelled as well.
  runTo(introSequenceObject::kEndMs + 500);
  EXPECT_TRUE(badAt.empty());
  EXPECT_TRUE(inStory()) << "nothing left to call nextScene";
  EXPECT_EQ(titleShown, 0);
}

// Describes an edited level: whether the original consoles stay, and how many spikes replace the
// original ones.
struct LevelCase {
  const char* name;
  bool consoles;
  int spikes;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
class EditedLevels : public StoryTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EditedLevels, TheTimelineActsOnWhatThereIs) {
  const auto& c = GetParam();
  toStory([&] {
    // As the level editor would store an edited story level.
    auto& entry = levelData::data.at(1);
    const auto& objects = entry.objects;
    std::vector<ObjectRecord> kept;
    for (const auto& o : objects) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // Dropping all the original spikes makes the case's count exact.
      if (o.kind.rfind("spikey", 0) == 0) continue;
      if (!c.consoles && o.kind.rfind("console", 0) == 0) continue;
      kept.push_back(o);
    }
    for (int i = 0; i < c.spikes; ++i) {
      ObjectRecord s;
      s.kind = "spikey01";
      // Spikes stand 40 units apart: six of them run from x = -220 to x = -20.
      s.pos = {-220.0 + 40 * i, -30};
      kept.push_back(s);
    }
    // The edited list goes into data, while objects, the list it was filtered from, stays as it
    // was.
    entry.data = kept;
  });
  auto spikes = introSequenceObject::objectsWith(&LevelObject::isSpikes);
  ASSERT_EQ(int(spikes.size()), c.spikes);
  EXPECT_EQ(introSequenceObject::objectsWith(&LevelObject::hasConsole).empty(), !c.consoles);
  std::vector<float> scales;
  for (const auto& s : spikes) scales.push_back(s->xScale());
  runTo(38013 + 17);
  for (size_t i = 0; i < spikes.size(); ++i)
    EXPECT_NEAR(spikes[i]->xScale() / scales[i], introSequenceObject::spikeScale(int(i) + 1), 1e-4);
  if (c.spikes > 5) {
    // The sixth spike has no entry in the five-entry table and must keep the scale it started
    // with.
    EXPECT_FLOAT_EQ(spikes[5]->xScale(), scales[5]) << "past the table: factor 1";
  }
  runTo(introSequenceObject::kEndMs + 17);
  EXPECT_EQ(engine::scenes::currentName(), "menu");
  EXPECT_EQ(titleShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EditedLevels,
                         ::testing::Values(LevelCase{"noConsolesThreeSpikes", false, 3},
                                           LevelCase{"sixSpikes", true, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The setter runs during the splash, before the build. The two flags give the expected music state
// and whether the scene is opened as in the editor.
struct MusicCase {
  const char* name;
  std::function<void()> set;
  bool plays, editor;
};
void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }
class StoryMusic : public StoryTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(StoryMusic, TheStoryMusicPlaysOnlyWhenAllowed) {
  toStory(GetParam().set);
  EXPECT_EQ(engine::audio::isPlaying(sounds::kStoryChannel), GetParam().plays);
  // The cover, the room's floor and its black are hidden in editor mode and visible otherwise,
  // whatever the music settings.
  EXPECT_EQ(story->cover->isVisible(), !GetParam().editor);
  EXPECT_EQ(story->roomFloor->isVisible(), !GetParam().editor);
  EXPECT_EQ(story->roomBlack->isVisible(), !GetParam().editor);
  // gameVars is global, so the editor case puts the mode back before the next test.
  gameVars.gamemode = "play";
}

INSTANTIATE_TEST_SUITE_P(
    Switches, StoryMusic,
    ::testing::Values(MusicCase{"musicOn", [] {}, true, false},
                      MusicCase{"musicOff", [] { globals::gameSettings.musicOn = false; }, false, false},
                      MusicCase{"debugMusicOff", [] { globals::gameSettings.debugMusicOff = true; }, false, false},
                      MusicCase{"editor", [] { gameVars.gamemode = "editor"; }, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoryTest, HoldingFor23FramesSkipsToTheTitle) {
  toStory();
  auto bar = part(scene::kSkipBarName);
  auto fill = part(scene::kFillName);
  ASSERT_TRUE(bar && fill);
  EXPECT_FLOAT_EQ(bar->alpha(), scene::kRestAlpha);
  EXPECT_FALSE(fill->isVisible());
  touch(engine::TouchPhase::began);
  EXPECT_FLOAT_EQ(bar->alpha(), 1);
  // Each held frame adds 4.5 of 100. The began touch has already stepped one, so 21 more make 22 *
  // 4.5 = 99.
  step(21);  // 22 frames held: 99 of 100
  EXPECT_TRUE(inStory());
  EXPECT_NEAR(fill->xScale(), 0.99, 1e-4);
  // 23 * 4.5 would be 103.5; the fill is capped at a scale of 1.
  step();  // the 23rd: full
  EXPECT_FLOAT_EQ(fill->xScale(), 1);
  const double full = engine::clock::now();
  // The exit is delayed, so the scene is polled for up to ten frames and the delay is measured
  // from the frame that filled the bar.
  ASSERT_TRUE(stepUntil([] { return engine::scenes::currentName() == "menu"; }, 10));
  EXPECT_NEAR(engine::clock::now() - full, 30, 17) << "30 ms after the bar is full";
  EXPECT_FALSE(engine::audio::isPlaying(sounds::kStoryChannel));
  EXPECT_EQ(titleShown, 1);
}

struct LetGo {
  const char* name;
  engine::TouchPhase phase;
};
void PrintTo(const LetGo& c, std::ostream* os) { *os << c.name; }
// Ended and cancelled touches must act alike; otherwise a touch taken away by the system would
// leave the bar filling.
class SkipRelease : public StoryTest, public ::testing::WithParamInterface<LetGo> {};

TEST_P(SkipRelease, LettingGoAtFrame22EmptiesTheBar) {
  toStory();
  auto bar = part(scene::kSkipBarName);
  auto fill = part(scene::kFillName);
  touch(engine::TouchPhase::began);
  step(20);
  touch(GetParam().phase);  // 22 frames held
  EXPECT_FALSE(fill->isVisible());
  // The emptied fill rests at the same constant as the prompt's alpha, not at zero.
  EXPECT_FLOAT_EQ(fill->xScale(), scene::kRestAlpha);
  // 30 frames are half a second, the middle of the fade; the 60 after them carry it past its end.
  step(30);
  EXPECT_TRUE(inStory());
  EXPECT_LT(bar->alpha(), 1) << "the prompt fades";
  step(60);
  EXPECT_NEAR(bar->alpha(), scene::kRestAlpha, 1e-3) << "over one second";
  // A new touch starts from an empty bar.
  touch(engine::TouchPhase::began);
  // One frame's worth, 4.5 of 100, shows that neither the earlier 22 frames nor the fill's resting
  // scale is carried over.
  EXPECT_NEAR(fill->xScale(), 0.045, 1e-4);
  step(21);
  EXPECT_TRUE(inStory());
}

INSTANTIATE_TEST_SUITE_P(Phases, SkipRelease,
                         ::testing::Values(LetGo{"ended", engine::TouchPhase::ended},
                                           LetGo{"cancelled", engine::TouchPhase::cancelled}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoryTest, ControllerButton1HoldsTheSkipBarToo) {
  std::string joystick;
  toStory([&] {
    engine::input::InputDevice pad;
    pad.displayName = "Test Pad";
    // Delivery returns the device with its descriptor, which the key events must carry to be taken
    // as coming from this pad.
    joystick = engine::input::deliverDevice(engine::input::DevicePhase::added, pad).descriptor;
  });
  ASSERT_TRUE(globals::Platform.hasController);
  auto fill = part(scene::kFillName);
  engine::input::injectKey("buttonA", engine::KeyPhase::down, joystick);
  // Ten frames leave the bar partly filled, so the release below is tested before any exit can
  // start.
  step(10);
  EXPECT_TRUE(fill->isVisible());
  engine::input::injectKey("buttonA", engine::KeyPhase::up, joystick);
  step(3);
  EXPECT_FALSE(fill->isVisible()) << "a release empties it";
  engine::input::injectKey("buttonA", engine::KeyPhase::down, joystick);
  // 40 frames leave room for a full hold of 23 from empty plus the short exit delay.
  ASSERT_TRUE(stepUntil([] { return engine::scenes::currentName() == "menu"; }, 40));
  EXPECT_EQ(titleShown, 1);
}

TEST_F(StoryTest, ASkipMeetingTheLastStepLeadsToTheTitleOnce) {
  toStory();
  // The bar fills 30 ms before the end, so its exit and step 32 meet.
  runTo(introSequenceObject::kEndMs - 30 - 23 * 1000.0 / 60);
  touch(engine::TouchPhase::began);
  runTo(introSequenceObject::kEndMs + 200);
  EXPECT_EQ(engine::scenes::currentName(), "menu");
  // Both exits ask for the title at nearly the same moment, and the second must not enter it
  // again.
  EXPECT_EQ(titleShown, 1);
}

TEST_F(StoryTest, TheBackKeyDoesNothingDuringTheStory) {
  toStory();
  // The story must install a handler of its own, even though that handler leaves the scene
  // unchanged.
  ASSERT_TRUE(globals::backButtonFunction);
  globals::runBackButton();
  step(5);
  EXPECT_TRUE(inStory());
}

}  // namespace
