/*
 * Checks the life of scenes as they are entered, left, faded and removed, mainly through the order
 * in which their handlers run. defineRecorded() registers a scene whose handlers append to a
 * shared journal, gotoScene() makes the change, and take() returns the entries since the last call
 * and empties the journal. Changes without an effect finish inside gotoScene(), whereas a fade
 * needs harness.step() to reach its "did" phases. Requests made from inside a handler are put off
 * until the scene manager can carry them out, and several tests pin down exactly when.
 */
#include "engine/app/scenes.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/stage.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "support/harness.h"

namespace {

using namespace engine;
using scenes::Phase;
using scenes::SceneEvent;

// Every scene of these tests writes what happens to it into one journal:
// "a.create", "a.show.will", "b.hide.did", "a.destroy".
class Scenes : public ::testing::Test {
 protected:
  std::vector<std::string> journal;
  // Filled only for events that carry parameters, and not emptied by take(), so a test that wants
  // a fresh list clears it itself.
  std::vector<std::string> paramsSeen;  // "b.create:{...}"
  // After the journal: the harness destroys the scenes, whose destroy
  // handlers still write to it.
  support::Harness harness;

  // The optional hooks run after their event has been journaled, so whatever a hook sets off
  // appears later in the journal than the event itself. onShowDid is left out of the "will" phase.
  void defineRecorded(const std::string& name, std::function<void(SceneEvent&)> onCreate = {},
                      std::function<void(SceneEvent&)> onShowDid = {}) {
    // Builds one handler per event name. The handlers run long after this function has returned,
    // so they copy the pointer what, which stays valid because the callers pass string literals.
    auto note = [this](const char* what) {
      return [this, what](SceneEvent& e) {
        std::string entry = e.name + "." + what;
        if (std::string(what) == "show" || std::string(what) == "hide")
          entry += e.phase == Phase::will ? ".will" : ".did";
        journal.push_back(entry);
        if (!e.params.is_null()) paramsSeen.push_back(entry + ":" + e.params.dump());
      };
    };
    auto create = note("create");
    auto show = note("show");
    scenes::define(name, scenes::Handlers{
                             .create =
                                 [create, onCreate](SceneEvent& e) {
                                   create(e);
                                   if (onCreate) onCreate(e);
                                 },
                             .show =
                                 [show, onShowDid](SceneEvent& e) {
                                   show(e);
                                   if (onShowDid && e.phase == Phase::did) onShowDid(e);
                                 },
                             .hide = note("hide"),
                             .destroy = note("destroy"),
                         });
  }

  // Leaves the journal empty, so the next expectation lists only what happened since.
  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

TEST_F(Scenes, PhasesRunInOrderWithTheirParameters) {
  defineRecorded("a");
  defineRecorded("b");
  ASSERT_TRUE(scenes::gotoScene("a"));
  EXPECT_EQ(take(), (std::vector<std::string>{"a.create", "a.show.will", "a.show.did"}));
  EXPECT_EQ(scenes::currentName(), "a");

  scenes::gotoScene("b", {{"level", 3}});
  // The incoming scene is created and told "will" while the outgoing one is still between its two
  // hide phases. Only then does the old scene get "did", followed by the new one.
  EXPECT_EQ(take(), (std::vector<std::string>{"a.hide.will", "b.create", "b.show.will", "a.hide.did", "b.show.did"}));
  // There is no entry for "a.hide.will", because "a" was entered without parameters and hide
  // reports those of the scene being left.
  EXPECT_EQ(paramsSeen, (std::vector<std::string>{"b.create:{\"level\":3}", "b.show.will:{\"level\":3}",
                                                  "b.show.did:{\"level\":3}"}));
  EXPECT_EQ(scenes::currentName(), "b");
  EXPECT_EQ(scenes::previousName(), "a");
  EXPECT_FALSE(scenes::viewOf("a")->isVisible());
  EXPECT_TRUE(scenes::viewOf("b")->isVisible());

  paramsSeen.clear();
  scenes::gotoScene("a", {{"from", "b"}});
  EXPECT_EQ(take(), (std::vector<std::string>{"b.hide.will", "a.show.will", "b.hide.did", "a.show.did"}))
      << "a hidden scene is shown again without create";
  EXPECT_THAT(paramsSeen, ::testing::Contains("a.show.will:{\"from\":\"b\"}"));
  EXPECT_THAT(paramsSeen, ::testing::Contains("b.hide.did:{\"level\":3}")) << "hide sees the params it was shown with";
}

// Here both hide phases finish before show begins, unlike a change between two scenes, where they
// interleave. The instance is kept: neither destroy nor create runs, and only the parameters are
// new.
TEST_F(Scenes, GoingToTheCurrentSceneHidesThenShowsIt) {
  defineRecorded("play");
  scenes::gotoScene("play", {{"run", 1}});
  take();
  scenes::gotoScene("play", {{"run", 2}});
  EXPECT_EQ(take(), (std::vector<std::string>{"play.hide.will", "play.hide.did", "play.show.will", "play.show.did"}));
  EXPECT_EQ(paramsSeen.back(), "play.show.did:{\"run\":2}");
  EXPECT_TRUE(scenes::viewOf("play")->isVisible());
}

// A press that began in one scene and ends in the next is no tap there;
// the next scene's own taps are. Going to the current scene again keeps a
// touch in progress.
TEST_F(Scenes, APressHeldIntoTheNextSceneIsNoTapThere) {
  defineRecorded("story");
  defineRecorded("title");
  int taps = 0;
  input::addTapListener([&](TapEvent&) { return ++taps, true; });
  scenes::gotoScene("story");
  harness.touch(TouchPhase::began, 50, 50);
  scenes::gotoScene("story");
  harness.touch(TouchPhase::ended, 50, 50);
  EXPECT_EQ(taps, 1) << "the same scene shown again";
  harness.touch(TouchPhase::began, 50, 50);
  scenes::gotoScene("title");
  harness.touch(TouchPhase::ended, 50, 50);
  EXPECT_EQ(taps, 1);
  // A full tap still counts, so the unchanged count above comes from the dropped press and not
  // from a lost listener.
  harness.tap(50, 50);
  EXPECT_EQ(taps, 2);
}

TEST_F(Scenes, RemovedHiddenSceneIsDestroyedAndBuiltAfresh) {
  int instances = 0;
  // Each new instance raises the shared counter and keeps the result as its id, so the name of the
  // group it makes tells which instance built the view.
  struct Counted : scenes::Scene {
    explicit Counted(int& n) : id(++n) {}
    int id;
    void create(SceneEvent& e) override { make<Group>(e.view)->name = "made by " + std::to_string(id); }
  };
  scenes::define("menu", [&] { return std::make_unique<Counted>(instances); });
  defineRecorded("other");
  scenes::gotoScene("menu");
  // Weak on purpose: a strong pointer held here would keep the view alive and expired() could not
  // become true.
  std::weak_ptr<Group> firstView = scenes::viewOf("menu");
  scenes::gotoScene("other");
  scenes::removeHidden();
  EXPECT_FALSE(scenes::exists("menu"));
  EXPECT_TRUE(firstView.expired()) << "the view goes with the scene";
  EXPECT_EQ(scenes::root()->numChildren(), 1);

  scenes::gotoScene("menu");
  EXPECT_EQ(instances, 2);
  EXPECT_EQ(scenes::viewOf("menu")->child(1)->name, "made by 2");
}

// While "relay" is being created, "level" is still on its way out and can't be destroyed yet. The
// request is remembered and carried out right after "level.hide.did", before "relay.show.did".
TEST_F(Scenes, RemoveHiddenFromCreateDestroysTheOutgoingSceneOnceItIsHidden) {
  defineRecorded("level");
  defineRecorded("relay", [](SceneEvent&) { scenes::removeHidden(); });
  scenes::gotoScene("level");
  take();
  scenes::gotoScene("relay");
  EXPECT_EQ(take(), (std::vector<std::string>{"level.hide.will", "relay.create", "relay.show.will", "level.hide.did",
                                              "level.destroy", "relay.show.did"}));
  scenes::gotoScene("level");
  // Entry 0 is "relay.hide.will". Had the old instance survived, entry 1 would be
  // "level.show.will".
  EXPECT_EQ(take().at(1), "level.create") << "so entering it again builds it anew";
}

// Removal by name and the sweep of hidden scenes both have to spare the scene on show. Asking for
// it by name is also logged.
TEST_F(Scenes, TheCurrentSceneIsNeverRemoved) {
  defineRecorded("only");
  scenes::gotoScene("only");
  scenes::removeScene("only");
  scenes::removeHidden();
  EXPECT_TRUE(scenes::exists("only"));
  EXPECT_TRUE(harness.logContains("is the current scene"));
}

// The goto is issued during "relay.create", but "relay" still goes through both show phases before
// it is left. It therefore counts as the previous scene, although no frame passed while it was
// current.
TEST_F(Scenes, GotoFromInsideAHandlerRunsAfterThatChangeCompletes) {
  defineRecorded("start");
  defineRecorded("relay", [](SceneEvent&) { scenes::gotoScene("next", {{"n", 2}}); });
  defineRecorded("next");
  scenes::gotoScene("start");
  take();
  scenes::gotoScene("relay");
  EXPECT_EQ(take(), (std::vector<std::string>{"start.hide.will", "relay.create", "relay.show.will", "start.hide.did",
                                              "relay.show.did", "relay.hide.will", "next.create", "next.show.will",
                                              "relay.hide.did", "next.show.did"}));
  EXPECT_EQ(scenes::currentName(), "next");
  EXPECT_EQ(scenes::previousName(), "relay");
}

// Each scene leaves as soon as it is shown, so the queued changes would go on without end. The
// manager gives up after a number of them in a row and must not remain marked as in transition, or
// later changes would be affected.
TEST_F(Scenes, SceneThatAlwaysLeavesAtOnceIsStoppedNotHung) {
  defineRecorded("ping", {}, [](SceneEvent&) { scenes::gotoScene("pong"); });
  defineRecorded("pong", {}, [](SceneEvent&) { scenes::gotoScene("ping"); });
  scenes::gotoScene("ping");
  EXPECT_TRUE(harness.logContains("scene changes in a row"));
  EXPECT_FALSE(scenes::inTransition());
}

TEST_F(Scenes, CrossFadeBlendsBothViewsThenFinishes) {
  defineRecorded("a");
  defineRecorded("b");
  scenes::gotoScene("a");
  take();
  // The "will" phases and create run inside this call; the "did" phases wait for the fade. At 60
  // fps, 100 ms is six frames, so three frames leave both alphas at one half.
  scenes::gotoScene("b", {}, scenes::Effect::crossFade, 100);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.hide.will", "b.create", "b.show.will"}));
  EXPECT_TRUE(scenes::inTransition());
  harness.step(3);  // 50 ms
  EXPECT_NEAR(scenes::viewOf("a")->alpha(), 0.5f, 1e-5);
  EXPECT_NEAR(scenes::viewOf("b")->alpha(), 0.5f, 1e-5);
  EXPECT_TRUE(journal.empty());
  harness.step(3);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.hide.did", "b.show.did"}));
  EXPECT_FALSE(scenes::inTransition());
  EXPECT_EQ(scenes::viewOf("b")->alpha(), 1);
  EXPECT_EQ(scenes::viewOf("a")->alpha(), 1) << "a hidden view keeps its alpha for next time";
  EXPECT_FALSE(scenes::viewOf("a")->isVisible());
}

// 500 ms is 30 frames, so after two steps the first fade is far from done. The new request
// completes it at once, delivering "a.hide.did" and "b.show.did", before "b" starts to hide.
// Without that, "a" would miss its last phase and its view could stay visible.
TEST_F(Scenes, GotoDuringATransitionFinishesItFirst) {
  defineRecorded("a");
  defineRecorded("b");
  defineRecorded("c");
  scenes::gotoScene("a");
  scenes::gotoScene("b", {}, scenes::Effect::fade, 500);
  harness.step(2);
  take();
  // From a timer, as game code does it: mid-fade.
  timers::performWithDelay(1, [] { scenes::gotoScene("c", {}, scenes::Effect::fade, 500); });
  harness.step(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.hide.did", "b.show.did", "b.hide.will", "c.create", "c.show.will"}));
  // This interrupts the fade from "b" to "c" in turn. The 40 frames after it outlast a 500 ms
  // fade, so a leftover one would have had time to disturb the final visibility.
  scenes::gotoScene("a");
  harness.step(40);
  EXPECT_EQ(scenes::currentName(), "a");
  EXPECT_TRUE(scenes::viewOf("a")->isVisible());
  EXPECT_FALSE(scenes::viewOf("b")->isVisible());
  EXPECT_FALSE(scenes::viewOf("c")->isVisible());
  EXPECT_FALSE(scenes::inTransition());
}

TEST_F(Scenes, UnknownSceneIsRefusedAndTheCurrentOneStays) {
  defineRecorded("a");
  scenes::gotoScene("a");
  EXPECT_FALSE(scenes::gotoScene("nowhere"));
  EXPECT_EQ(scenes::currentName(), "a");
  EXPECT_TRUE(harness.logContains("no scene named \"nowhere\""));
}

TEST_F(Scenes, LayersInsertedAfterTheScenesStayAboveEveryScene) {
  defineRecorded("a");
  defineRecorded("b");
  // The root of the scenes goes in at the bottom of the stage even though this group was there
  // first. Child indices count from 1.
  auto hud = make<Group>(stage());  // made before any scene exists
  scenes::gotoScene("a");
  auto wipes = make<Group>(stage());
  scenes::gotoScene("b");
  ASSERT_EQ(stage()->numChildren(), 3);
  EXPECT_EQ(stage()->child(1), scenes::root());
  EXPECT_EQ(stage()->child(2), hud);
  EXPECT_EQ(stage()->child(3), wipes);
  EXPECT_EQ(scenes::root()->child(2), scenes::viewOf("b")) << "the scene shown last is on top of the scenes";
}

TEST_F(Scenes, DestroyingASceneCancelsWhatRunsOnItsView) {
  bool fired = false;
  GroupPtr kept;
  defineRecorded("a", [&](SceneEvent& e) {
    // With this strong reference the view outlives its scene, so the timer can't stop merely
    // because its owner expired: the removal itself has to cancel it.
    kept = e.view;  // game code holding on to the view
    timers::performWithDelay(e.view, 100, [&] { fired = true; });
  });
  defineRecorded("b");
  scenes::gotoScene("a");
  // "a" must be hidden first, since the current scene can't be removed.
  scenes::gotoScene("b");
  scenes::removeScene("a");
  // Ten frames are about 167 ms, well past the timer's 100 ms.
  harness.step(10);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(kept->isRemoved());
}

// Defining a scene only registers it; the instance exists once the scene is first entered. An
// empty name is reported in the log.
TEST_F(Scenes, ClassScenesAndDefinitionChecks) {
  struct Title : scenes::Scene {
    void create(SceneEvent& e) override { e.view->name = "title view"; }
  };
  scenes::define<Title>("title");
  EXPECT_TRUE(scenes::isDefined("title"));
  EXPECT_FALSE(scenes::exists("title"));
  scenes::gotoScene("title");
  EXPECT_EQ(scenes::viewOf("title")->name, "title view");
  scenes::define("", scenes::Handlers{});
  EXPECT_TRUE(harness.logContains("needs a name"));
}

}  // namespace
