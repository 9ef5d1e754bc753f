// The play credits of the freemium edition: the credits bar's texts, its
// countdown and the refill on the virtual clock, and the out-of-credits
// prompt with a scripted connection and scripted alert answers.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/display/shapes.h"
#include "engine/core/stage.h"
#include "engine/input/touch.h"
#include "engine/net/fake.h"
#include "engine/net/http.h"
#include "engine/platform/activity.h"
#include "engine/platform/alert.h"
#include "engine/time/timers.h"
#include "frontEnd/getCredits.h"
#include "frontEnd/playCredits.h"
#include "frontEndFixture.h"

namespace {

namespace platform = engine::platform;

class CreditsTest : public frontendtest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    globals::gameSettings.freemium = true;
    net = std::make_shared<engine::net::FakeBackend>();
    engine::net::setBackend(net);
    platform::setAlertResponder([this](const platform::AlertRequest& r) {
      alerts.push_back(r);
      return answer;
    });
  }
  void TearDown() override {
    platform::setAlertResponder({});
    getCredits::reset();
    engine::net::setBackend(nullptr);
    FrontEndTest::TearDown();
  }
  // The last credit was taken `ago` seconds before now.
  static void creditTaken(long ago) {
    playerData.scores.set("creditsTime", double(engine::clock::epochSeconds() - ago));
  }

  std::shared_ptr<engine::net::FakeBackend> net;
  std::vector<platform::AlertRequest> alerts;
  int answer = 2;  // Cancel
};

TEST_F(CreditsTest, TheBarShowsTheBalanceOrTheWaitForTheRefill) {
  struct Case {
    int credits;
    long ago;  // seconds since the last credit was taken
    const char* text;
    const char* secondLater;
  };
  for (Case c : {Case{1, 0, "1 CREDIT", "1 CREDIT"}, Case{2, 0, "2 CREDITS", "2 CREDITS"},
                 Case{0, 600 - 545, "0 CREDITS - (+20 in 9:05)", "0 CREDITS - (+20 in 9:04)"},
                 Case{0, 600 - 61, "0 CREDITS - (+20 in 1:01)", "0 CREDITS - (+20 in 1:00)"}}) {
    gameVars.playCredits = c.credits;
    creditTaken(c.ago);
    auto bar = playCredits::create();
    engine::stage()->insert(bar);
    EXPECT_EQ(bar->text(), c.text);
    EXPECT_EQ(gameVars.playCreditsUI.lock(), bar);
    harness.runFor(1000);
    EXPECT_EQ(bar->text(), c.secondLater);
    EXPECT_TRUE(bar->isTicking());
    bar->destroy();
    EXPECT_FALSE(bar->isTicking());
    bar->removeSelf();
  }
  // The strip: full width, 16 px, on the bottom edge, in "gameoverX".
  auto bar = playCredits::create();
  EXPECT_FLOAT_EQ(bar->strip->width(), float(globals::W));
  EXPECT_FLOAT_EQ(bar->strip->height(), 16);
  EXPECT_FLOAT_EQ(bar->strip->y() + 8, float(globals::BL.y));
  EXPECT_TRUE(frontendtest::sameColor(bar->strip->fillColor(), colorSchemes::getUI("gameoverX")));
  EXPECT_FLOAT_EQ(bar->label->y(), float(globals::BL.y) - 2);
  EXPECT_FLOAT_EQ(bar->label->fontSize(), 16);
}

TEST_F(CreditsTest, TheRefillIsGrantedOnceWhenDueAndTheBarThenStandsStill) {
  // Made 25 minutes after the last credit: 20 at once, stored, no timer.
  gameVars.playCredits = 0;
  creditTaken(25 * 60);
  auto bar = playCredits::create();
  EXPECT_EQ(bar->text(), "20 CREDITS");
  EXPECT_EQ(gameVars.playCredits, 20);
  EXPECT_EQ(playerData.scores.number("credits", 0), 20);
  EXPECT_FALSE(bar->isTicking());
  harness.runFor(3000);
  EXPECT_EQ(gameVars.playCredits, 20);

  // A wait that runs out while the bar ticks: granted on that tick, once.
  gameVars.playCredits = 0;
  creditTaken(600 - 2);
  bar = playCredits::create();
  EXPECT_EQ(bar->text(), "0 CREDITS - (+20 in 0:02)");
  harness.runFor(2100);
  EXPECT_EQ(bar->text(), "20 CREDITS");
  EXPECT_EQ(gameVars.playCredits, 20);
  harness.runFor(3000);
  EXPECT_EQ(gameVars.playCredits, 20);
  EXPECT_FALSE(bar->isTicking());

  // No credit ever taken and none left: counted as a wait long over.
  gameVars.playCredits = 0;
  playerData.scores.remove("creditsTime");
  bar = playCredits::create();
  EXPECT_EQ(gameVars.playCredits, 20);
}

TEST_F(CreditsTest, ThePromptIsOneAtATimeAndCancelTakesItAway) {
  net->setConnected(true);
  auto layer = getCredits::show();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(getCredits::isOpen());
  EXPECT_EQ(getCredits::show(), nullptr) << "a second prompt while one is open";
  harness.step(2);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Out of credits");
  EXPECT_EQ(alerts[0].message, "Watch advert for 10 credits.");
  EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Watch advert", "Cancel"}));
  EXPECT_FALSE(getCredits::isOpen());
  EXPECT_TRUE(layer->isRemoved());
  EXPECT_EQ(gameVars.playCredits, 0);
}

TEST_F(CreditsTest, WhileTheBlockerIsUpTouchesGoNowhereElse) {
  net->setConnected(true);
  platform::setAlertResponder({});  // the alert stays up
  auto layer = getCredits::show();
  ASSERT_NE(layer, nullptr);
  // Under the alert's own layer, the blocker comes before anything of the
  // scenes.
  auto under = engine::display::newRect(engine::scenes::root(), 20, 400, 40, 40);
  auto hits = engine::input::hitTest(20, 400);
  auto blocker = std::find_if(hits.begin(), hits.end(), [&](const engine::NodePtr& n) { return n->parent() == layer; });
  ASSERT_NE(blocker, hits.end());
  EXPECT_LT(blocker - hits.begin(), std::find(hits.begin(), hits.end(), under) - hits.begin());
  EXPECT_TRUE(engine::platform::isAlertShowing());
}

TEST_F(CreditsTest, WithoutAConnectionNothingIsOfferedAndTheNextCallOffersAgain) {
  net->setConnected(false);
  EXPECT_EQ(getCredits::show(), nullptr);
  EXPECT_FALSE(getCredits::isOpen());
  harness.step(2);
  EXPECT_TRUE(alerts.empty());
  net->setConnected(true);
  EXPECT_NE(getCredits::show(), nullptr);
  harness.step(2);
  EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(CreditsTest, WatchingAnAdvertPaysInTheSimulatorAndNothingWhereThereIsNoAdvert) {
  net->setConnected(true);
  answer = 1;
  struct Case {
    bool simulator;
    int credits;
  };
  for (Case c : {Case{true, 10}, Case{false, 0}}) {
    globals::Platform.simulator = c.simulator;
    gameVars.playCredits = 0;
    playerData.scores.set("credits", 0);
    getCredits::show();
    harness.step(2);
    EXPECT_EQ(gameVars.playCredits, c.credits) << (c.simulator ? "simulator" : "desktop");
    EXPECT_EQ(playerData.scores.number("credits", -1), c.credits);
    EXPECT_FALSE(platform::isActivityIndicatorOn()) << "nothing is waited for";
    EXPECT_FALSE(getCredits::isOpen());
  }
  globals::Platform.simulator = false;
}

}  // namespace
