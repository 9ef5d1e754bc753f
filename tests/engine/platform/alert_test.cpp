/*
 * Checks the native-style alert: one is up at a time, later ones queue, and its answer goes to the
 * callback given when it was shown. An answer comes from a responder function, which replaces
 * drawing, or from keys and touches on the drawn box, or from a cancel call. Most cases show
 * alerts, feed input, advance a frame and read the recorded answers. The drawn alert keeps keys
 * and touches from the game while it is up.
 */
#include "engine/platform/alert.h"

#include "engine/input/keys.h"
#include "engine/input/touch.h"
#include "fixture.h"

namespace platformtest {
namespace {

using platform::AlertAnswer;
using platform::AlertRequest;

// Collects answers in the order they arrive, each with the title of its alert, so that a case can
// check both who was answered and when.
class AlertTest : public PlatformTest {
 protected:
  // Shows an alert whose answer lands in answers[tag].
  platform::AlertId show(const std::string& title, std::vector<std::string> buttons = {"Cancel", "OK"}) {
    // The callback keeps its own copy of the title but points back to the fixture, so an answer
    // must arrive while the fixture is alive.
    return platform::showAlert(title, "message of " + title, std::move(buttons),
                               [this, title](const AlertAnswer& a) { answers.push_back({title, a}); });
  }
  // The centre of the nth button of the alert on screen, in content px.
  Vec2 buttonCentre(int index1) {
    // Finds the button by walking the drawn tree by name: the alert layer, its box, then the
    // button with the one-based number. Renaming those nodes breaks the cases that click.
    auto overlay = platform::overlayLayer();
    for (auto& layer : overlay->children()) {
      if (layer->name != "alert") continue;
      auto g = std::static_pointer_cast<Group>(layer);
      for (auto& box : g->children()) {
        if (box->name != "alertBox") continue;
        for (auto& b : std::static_pointer_cast<Group>(box)->children())
          if (b->name == "alertButton" + std::to_string(index1)) {
            // The bounds are in the button's own coordinates, so their centre is converted to
            // content pixels, which is what injected touches use.
            Rect r = b->localBounds();
            return b->localToContent((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
          }
      }
    }
    // This marks the test as failed but does not stop it; the caller goes on with a default point.
    ADD_FAILURE() << "no button " << index1 << " on screen";
    return {};
  }

  struct Answered {
    std::string title;
    AlertAnswer answer;
  };
  std::vector<Answered> answers;
};

TEST_F(AlertTest, ResponderAnswersTheOneBasedButtonOnTheNextFrameNotInsideShow) {
  std::vector<AlertRequest> asked;
  platform::setAlertResponder([&](const AlertRequest& r) {
    asked.push_back(r);
    return 2;
  });
  // The answer is held back to the next frame, so code after showAlert runs before its callback.
  show("Erase level?", {"Cancel", "OK"});
  EXPECT_TRUE(answers.empty()) << "answered inside showAlert";
  EXPECT_TRUE(platform::isAlertShowing());
  step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].answer.index, 2);
  EXPECT_FALSE(answers[0].answer.cancelled);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Erase level?");
  EXPECT_EQ(asked[0].message, "message of Erase level?");
  EXPECT_THAT(asked[0].buttons, ::testing::ElementsAre("Cancel", "OK"));
  EXPECT_FALSE(platform::isAlertShowing());
  // With a responder nothing is drawn.
  EXPECT_EQ(platform::overlayLayer()->numChildren(), 0);
}

TEST_F(AlertTest, ASecondAlertWaitsInTheQueueUntilTheFirstIsAnswered) {
  std::vector<std::string> order;
  platform::setAlertResponder([&](const AlertRequest& r) {
    order.push_back(r.title);
    return r.title == "first" ? 1 : 3;
  });
  show("first", {"A", "B"});
  show("second", {"X", "Y", "Z"});
  EXPECT_EQ(platform::currentAlert()->title, "first");
  // The alert on screen is not counted as queued.
  EXPECT_EQ(platform::queuedAlerts(), 1);
  step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].title, "first");
  EXPECT_EQ(answers[0].answer.index, 1);
  // The second came up as the first went, and is answered a frame later.
  EXPECT_EQ(platform::currentAlert()->title, "second");
  EXPECT_EQ(platform::queuedAlerts(), 0);
  step();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].title, "second");
  EXPECT_EQ(answers[1].answer.index, 3);
  EXPECT_THAT(order, ::testing::ElementsAre("first", "second"));
}

TEST_F(AlertTest, AnAlertShownFromAnAnswerQueuesBehindTheWaitingOnes) {
  platform::setAlertResponder([](const AlertRequest&) { return 1; });
  // This alert has its own callback and records nothing itself, hence two answers after three
  // frames. Its answer queues "three" while "two" is already waiting, so frame two answers "two"
  // and frame three answers "three".
  platform::showAlert("one", "", {"OK"}, [this](const AlertAnswer&) { show("three", {"OK"}); });
  show("two", {"OK"});
  step(3);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].title, "two");
  EXPECT_EQ(answers[1].title, "three");
}

TEST_F(AlertTest, ResponderOutOfRangeCancels) {
  // There are only two buttons, so 7 names none of them. The alert is still answered, as cancelled
  // with index 0, and does not stay up.
  platform::setAlertResponder([](const AlertRequest&) { return 7; });
  show("t", {"Cancel", "OK"});
  step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].answer.cancelled);
  EXPECT_EQ(answers[0].answer.index, 0);
}

TEST_F(AlertTest, BackKeyCancelsTheDrawnAlertAndTheGameSeesNoKey) {
  std::vector<std::string> gameKeys;
  input::addKeyListener([&](KeyEvent& e) {
    gameKeys.push_back(e.keyName);
    return false;
  });
  show("Restart recommended", {"Cancel", "OK"});
  show("next", {"OK"});
  // Escape down and up as SDL sends them; without the alert the game, whose
  // listener came first, would see "escape" then "back".
  input::injectSdlEvent(sdlKey(SDLK_ESCAPE, true));
  // The press already cancels the first alert, so the release arrives when that one is done. It
  // must not cancel "next" or leak to the game.
  input::injectSdlEvent(sdlKey(SDLK_ESCAPE, false));
  step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].title, "Restart recommended");
  EXPECT_TRUE(answers[0].answer.cancelled);
  EXPECT_EQ(answers[0].answer.index, 0);
  // The key went to the alert only, and the release did not reach the next one.
  EXPECT_THAT(gameKeys, ::testing::IsEmpty());
  EXPECT_EQ(platform::currentAlert()->title, "next");
  // The controller's B button backs out too.
  input::injectSdlEvent(sdlPadButton(SDL_CONTROLLER_BUTTON_B, true));
  input::injectSdlEvent(sdlPadButton(SDL_CONTROLLER_BUTTON_B, false));
  step();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[1].answer.cancelled);
  EXPECT_FALSE(platform::isAlertShowing());
  // Once no alert is up the game gets its keys again.
  input::injectSdlEvent(sdlKey(SDLK_b, true));
  step();
  EXPECT_THAT(gameKeys, ::testing::ElementsAre("b"));
}

// The highlight starts on button 1 and is traced through the table: right to 2, down to 3, right
// wraps to 1, left wraps back to 3, up to 2. Enter then answers button 2.
TEST_F(AlertTest, ArrowsMoveTheHighlightAndEnterPressesIt) {
  show("Out of credits", {"Watch advert", "Cancel", "Later"});
  EXPECT_EQ(platform::highlightedAlertButton(), 1);
  struct Case {
    const char* key;
    int highlight;
  };
  // Right and down go forward, left and up back, both wrapping.
  for (Case c : {Case{"right", 2}, Case{"down", 3}, Case{"right", 1}, Case{"left", 3}, Case{"up", 2}}) {
    input::injectKey(c.key, KeyPhase::down);
    input::injectKey(c.key, KeyPhase::up);
    step();
    EXPECT_EQ(platform::highlightedAlertButton(), c.highlight) << c.key;
  }
  EXPECT_TRUE(answers.empty());
  input::injectKey("enter", KeyPhase::down);
  // Only the press of enter was sent: the answer does not wait for the release.
  step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].answer.index, 2);
  EXPECT_FALSE(answers[0].answer.cancelled);
}

TEST_F(AlertTest, ClickingAButtonAnswersItAndTouchesNeverReachTheGameBehind) {
  int gameTouches = 0;
  input::addTouchListener([&](TouchEvent&) {
    ++gameTouches;
    return false;
  });
  show("Download required", {"Cancel", "OK"});
  // Both centres are looked up while the alert is drawn, since its nodes go once it is answered.
  Vec2 ok = buttonCentre(2);
  Vec2 cancel = buttonCentre(1);
  EXPECT_GT(ok.x, cancel.x);
  // A press anywhere outside the box is swallowed and answers nothing.
  input::injectTap(5, 5);
  step();
  EXPECT_TRUE(answers.empty());
  // A press that begins on OK but is released off it answers nothing.
  input::injectTouch(TouchPhase::began, ok.x, ok.y);
  // The drag leaves the button before the release, which lets a player change their mind without
  // answering.
  input::injectTouch(TouchPhase::moved, 5, 5);
  input::injectTouch(TouchPhase::ended, 5, 5);
  step();
  EXPECT_TRUE(answers.empty());
  input::injectTap(ok.x, ok.y);
  step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].answer.index, 2);
  // Covers the tap outside, the drag and the final tap: none of them got through to the listener
  // added before the alert.
  EXPECT_EQ(gameTouches, 0);
  EXPECT_EQ(platform::overlayLayer()->numChildren(), 0) << "the alert's layer stays behind";
}

TEST_F(AlertTest, TheDrawnAlertStaysInFrontOfLayersAddedAfterIt) {
  show("t", {"OK"});
  auto later = Group::create();
  stage()->insert(later);
  step();
  // Children are numbered from 1 and the last is drawn in front. The new layer went in after the
  // overlay, so the overlay has to be moved back to the end by the time a frame has passed.
  EXPECT_EQ(stage()->child(stage()->numChildren()), platform::overlayLayer());
}

TEST_F(AlertTest, CancelAlertAnswersCancelledForTheShownAndTheQueuedOne) {
  auto first = show("first");
  auto second = show("second");
  auto third = show("third");
  // No frame is stepped in this case: cancelAlert calls the callback before it returns, unlike a
  // responder's answer. Cancelling a queued alert leaves the shown one up.
  EXPECT_TRUE(platform::cancelAlert(second));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].title, "second");
  EXPECT_TRUE(answers[0].answer.cancelled);
  EXPECT_TRUE(platform::cancelAlert(first));
  // Cancelling the shown alert brings up the next one still waiting; "second" has already left the
  // queue.
  EXPECT_EQ(platform::currentAlertId(), third);
  EXPECT_FALSE(platform::cancelAlert(first)) << "already answered";
  EXPECT_FALSE(platform::cancelAlert(9999));
}

TEST_F(AlertTest, ButtonsAreOneToThree) {
  std::vector<AlertRequest> asked;
  platform::setAlertResponder([&](const AlertRequest& r) {
    asked.push_back(r);
    return 1;
  });
  // An alert without buttons could not be answered, so it gets a single "OK". Extra buttons are
  // cut from the end, which keeps the numbers of the first three.
  show("none", {});
  show("four", {"a", "b", "c", "d"});
  // One alert is answered per frame, so two frames serve both.
  step(2);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_THAT(asked[0].buttons, ::testing::ElementsAre("OK"));
  EXPECT_THAT(asked[1].buttons, ::testing::ElementsAre("a", "b", "c"));
  EXPECT_TRUE(log::contains("only the first 3"));
}

TEST_F(AlertTest, SettingAResponderTakesOverAnAlertAlreadyDrawn) {
  show("t", {"Cancel", "OK"});
  EXPECT_EQ(platform::overlayLayer()->numChildren(), 1);
  platform::setAlertResponder([](const AlertRequest&) { return 2; });
  // The drawn layer goes as soon as the responder is set, but the answer still waits for the next
  // frame.
  EXPECT_EQ(platform::overlayLayer()->numChildren(), 0);
  step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].answer.index, 2);
}

}  // namespace
}  // namespace platformtest
