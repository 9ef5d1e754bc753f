// The tutorial prompts and signs: what each kind shows as the hero's launch
// requests are counted, in play and in a played-back level; the swipe that
// waits for its count; the instruction frame's blink; and the editor, where
// hand prompts always show.
#include <gtest/gtest.h>

#include "levelObjects/directionSigns.h"
#include "levelObjects/handSwipe.h"
#include "levelObjects/kinds.h"
#include "levelObjects/tapAnywhere.h"
#include "kindsFixture.h"

namespace {

using kindsTesting::KindsTest;

// Works without a hero: each test builds a kind, then calls the object's own handlers (init,
// onPlayerJump, pause, destroy) in the order the game would, and moves the virtual clock between
// checks. The harness decides how much time passes, so the delays can be checked exactly.
class Prompts : public KindsTest {
 protected:
  // Builds from the catalogue with a null record, so each kind shows its defaults. The lookup uses
  // at(), so a misspelt kind throws instead of adding an empty builder.
  LevelObjectPtr make(const std::string& kind) { return place(levelObjects::builds().at(kind)(nullptr), 0, 0); }
  static void request(const LevelObjectPtr& o) { levelObject::call(o->onPlayerJump, *o, false); }
  // Seen: shown, and not faded to nothing.
  static bool seen(const LevelObjectPtr& o) { return o->isVisible() && o->alpha() > 0.02f; }
};

TEST_F(Prompts, EachKindShowsAndHidesByTheCountOfRequests) {
  // Seen after 0, 1, 2 and 3 requests, in play; in playback the hands and the
  // gesture are never seen and the signs count as in play.
  const struct {
    const char* kind;
    std::array<bool, 4> play;
    bool hand;
  } cases[] = {
      {"handTap", {1, 1, 1, 1}, true},     {"handTap2", {0, 0, 1, 0}, true},   {"handTap3", {1, 0, 0, 0}, true},
      {"handSwipe", {1, 1, 1, 1}, true},   {"handSwipe2", {1, 0, 0, 0}, true}, {"handSwipe3", {0, 1, 0, 0}, true},
      {"handSwipe4", {0, 1, 0, 0}, true},  {"aim", {1, 0, 0, 0}, true},        {"sign", {1, 1, 1, 1}, false},
      {"sign2", {1, 1, 1, 1}, false},      {"sign3", {1, 0, 0, 0}, false},     {"sign4", {0, 1, 0, 0}, false},
  };
  // Each pass builds its objects anew, so counts start from zero with the playback flag already
  // set.
  for (bool playback : {false, true}) {
    gameVars.usePlayback = playback;
    for (const auto& c : cases) {
      auto o = make(c.kind);
      ASSERT_TRUE(o->hasBody()) << c.kind;
      EXPECT_TRUE(o->isSensor());
      // The round for 0 makes no request, so the first column is the state as built. For handTap2
      // the rounds give hidden, hidden, seen, hidden.
      for (int n = 0; n <= 3; ++n) {
        if (n > 0) request(o);
        harness.step();
        // Playback masks only the hands: handTap3 after 0 requests is expected seen in play but
        // not in playback, while sign3 is expected seen in both.
        const bool expected = c.play[size_t(n)] && !(playback && c.hand);
        EXPECT_EQ(seen(o), expected) << c.kind << " after " << n << (playback ? " in playback" : " in play");
      }
      levelObject::call(o->destroy, *o);
      o->removeSelf();
    }
  }
}

TEST_F(Prompts, ASwipeWaitingForItsCountShowsNothingAndThenSwipesFromTheStart) {
  auto o = std::static_pointer_cast<handSwipe::HandSwipe>(make("handSwipe3"));
  // Far longer than the 470 ms the whole swipe is given below, so one that began at building would
  // be noticed.
  harness.runFor(2000);
  EXPECT_FALSE(o->isVisible());
  EXPECT_LT(o->finger->alpha(), 0.02f) << "not even a faint finger";
  EXPECT_EQ(o->inner->x(), 0) << "no swipe while it waits";
  request(o);
  EXPECT_TRUE(o->isVisible());
  // The three checks fall 120, 270 and 470 ms after the request.
  harness.runFor(120);
  EXPECT_EQ(o->finger->frame(), 1) << "raised";
  EXPECT_GT(o->finger->alpha(), 0.3f) << "fading in";
  harness.runFor(150);
  EXPECT_GT(o->finger->alpha(), 0.95f) << "faded in";
  EXPECT_EQ(o->finger->frame(), 2) << "pressing";
  harness.runFor(200);
  // Equal shifts right and up, since y grows downwards.
  EXPECT_NEAR(o->inner->x(), handSwipe::kDistance, 0.5) << "moved along its direction";
  EXPECT_NEAR(o->inner->y(), -handSwipe::kDistance, 0.5);
  EXPECT_TRUE(o->makeParticles);
  levelObject::call(o->destroy, *o);
}

TEST_F(Prompts, TheFrameBlinksInAfterItsDelayAndARequestHidesItForGood) {
  const struct {
    const char* kind;
    double delay;
  } cases[] = {{"tapFast", 500}, {"tapAnywhere", 1200}, {"dragAnywhere", 1200}};
  for (const auto& c : cases) {
    auto o = make(c.kind);
    ASSERT_TRUE(o->forcePos);
    EXPECT_FALSE(o->isVisible());
    levelObject::call(o->init, *o);
    EXPECT_EQ(o->parent(), groups::get().gui) << "drawn over the level, in screen coordinates";
    const double shownAfter = msUntil([&] { return o->isVisible(); }, 200);
    // The delay counts from init, with 100 ms of slack: tapFast must appear between 500 and 600
    // ms, the other two between 1200 and 1300.
    EXPECT_GE(shownAfter, c.delay) << c.kind;
    EXPECT_LE(shownAfter, c.delay + 100) << c.kind;
    harness.runFor(11 * tapAnywhere::kBlinkStepMs);
    EXPECT_TRUE(o->isVisible()) << c.kind << ": the blink ends shown";
    levelObject::call(o->destroy, *o);
  }
  auto o = make("tapFast");
  levelObject::call(o->init, *o);
  // 100 ms past tapFast's delay of 500, so the request arrives with blink steps still to come; the
  // 1500 ms after it would expose any step left running.
  harness.runFor(600);  // blinking
  request(o);
  harness.runFor(1500);
  EXPECT_FALSE(seen(o)) << "a request during the blink hides the frame for good";
  levelObject::call(o->destroy, *o);
  gameVars.usePlayback = true;
  o = make("tapAnywhere");
  levelObject::call(o->init, *o);
  // More than twice the 1200 ms delay, so a frame that was merely late would show.
  harness.runFor(2500);
  EXPECT_FALSE(o->isVisible()) << "never in playback";
  levelObject::call(o->destroy, *o);
}

TEST_F(Prompts, InTheEditorHandPromptsShowAndNeverCount) {
  // Set before building, because the hand prompts take their editor form when made.
  gameVars.gamemode = "editor";
  for (const char* kind : {"handTap2", "handTap3", "handSwipe2", "handSwipe3", "handSwipe4"}) {
    auto o = make(kind);
    EXPECT_TRUE(o->isVisible()) << kind;
    // With no handler there is nothing for a request to call, so the count cannot move.
    EXPECT_FALSE(o->onPlayerJump) << kind;
    levelObject::call(o->destroy, *o);
  }
  auto swipe = std::static_pointer_cast<handSwipe::HandSwipe>(make("handSwipe3"));
  harness.runFor(2000);
  EXPECT_EQ(swipe->inner->x(), 0) << "a swipe waiting for a count does not animate";
  EXPECT_FALSE(swipe->looping);
  levelObject::call(swipe->destroy, *swipe);
}

TEST_F(Prompts, ASignLoopsUntilPausedForGood) {
  auto o = std::static_pointer_cast<directionSigns::DirectionSign>(make("sign"));
  EXPECT_TRUE(o->bottomLayer);
  EXPECT_TRUE(o->sprite->isPlaying());
  EXPECT_EQ(o->sprite->numFrames(), 8);
  levelObject::call(o->pause, *o);
  EXPECT_FALSE(o->sprite->isPlaying());
  // An empty handler means a paused sign has no way of its own to start again.
  EXPECT_FALSE(o->resume) << "it has no resume";
}

}  // namespace
