// The analytics wrapper: the flattened label, the switch, and where reporting is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/platform/fakes.h"
#include "foundation/pellwick_analytics.h"
#include "savedDataFixture.h"

using engine::platform::RecordingAnalytics;
namespace pa = pellwick_analytics;

namespace {

// Drives the analytics wrapper against a recording fake installed as the platform's sink, then
// reads back the events and init calls that got through. The fixture poses as a phone, because the
// wrapper sends nothing on a TV device or the desktop; tests then change the platform flags or the
// game setting and call again. The base fixture's SetUp runs first, so the flag and the fake are
// laid over the state it leaves, and TearDown lets go of the fake before the base tears down.
class AnalyticsTest : public SavedDataTest {
 protected:
  void SetUp() override {
    SavedDataTest::SetUp();
    globals::Platform.desktop = false;  // a phone: where reporting is present
    fake = std::make_shared<RecordingAnalytics>();
    engine::platform::setAnalytics(fake);
  }
  void TearDown() override {
    fake.reset();
    SavedDataTest::TearDown();
  }
  std::shared_ptr<RecordingAnalytics> fake;
};

}  // namespace

TEST(AnalyticsLabel, FlattensEveryParameterAsKeyColonValueBar) {
  EXPECT_EQ(pa::flatten({{"run", 4}}), "run: 4 | ");
  EXPECT_EQ(pa::flatten({}), "");
  EXPECT_EQ(pa::flatten({{"world", 2}, {"run", 7}, {"attempts", 12}}), "world: 2 | run: 7 | attempts: 12 | ");
  EXPECT_EQ(pa::flatten({{"version", "1.0.5"}, {"iOS", "false"}, {"share", 2.5}}),
            "version: 1.0.5 | iOS: false | share: 2.5 | ");
  // A bar inside a value goes through unescaped, so a label cannot always be split back into its
  // pairs.
  EXPECT_EQ(pa::flatten({{"total", std::string("a | b")}}), "total: a | b | ");
}

TEST_F(AnalyticsTest, OneEventPerCallWithCategoryNameLabelAndValue) {
  pa::logEvent("UnlockedRun", {{"run", 4}});
  pa::logEvent("TimesPlayed", {{"version", "1.0.5"}, {"timesPlayed", 3}}, 3);
  pa::logEvent("LaunchedGame");
  pa::logEventWithLabel("Custom", "ready text");
  // Fatal on purpose: the indexing below would run past the end if an event were lost.
  ASSERT_EQ(fake->events.size(), 4u);
  EXPECT_EQ(fake->events[0].category, "event");
  EXPECT_EQ(fake->events[0].action, "UnlockedRun");
  EXPECT_EQ(fake->events[0].label, "run: 4 | ");
  // With no third argument the value is absent, which is not the same as 0.
  EXPECT_EQ(fake->events[0].value, std::nullopt);
  EXPECT_EQ(fake->events[1].label, "version: 1.0.5 | timesPlayed: 3 | ");
  EXPECT_EQ(fake->events[1].value, 3);
  EXPECT_EQ(fake->events[2].label, "");
  EXPECT_EQ(fake->events[3].label, "ready text");
}

TEST_F(AnalyticsTest, TheSwitchHoldsForEveryEvent) {
  globals::gameSettings.analyticsOn = false;
  // The stage screen's run results included.
  for (const char* name : {"Completed Run", "Parred Run", "Gameboyed Run", "LaunchedGame"})
    pa::logEvent(name, {{"world", 1}, {"run", 2}, {"attempts", 0}});
  pa::logEventWithLabel("Completed: 1|2", "attempts: 0 | ");
  EXPECT_TRUE(fake->events.empty());
  globals::gameSettings.analyticsOn = true;
  // The switch is read at the time of the call, and the five events held back above were not
  // queued: this one arrives alone.
  pa::logEvent("Completed Run", {{"world", 1}});
  EXPECT_EQ(fake->events.size(), 1u);
}

TEST_F(AnalyticsTest, InitIsLiveExceptOnTheSimulator) {
  pa::init();
  EXPECT_EQ(fake->initCalls, 1);
  EXPECT_TRUE(fake->live);
  EXPECT_EQ(fake->propertyId, pa::propertyId());
  EXPECT_FALSE(pa::propertyId().empty());
  globals::Platform.simulator = true;
  // The simulator flag takes effect through a fresh init, which calls the sink again with live
  // off.
  pa::init();
  EXPECT_FALSE(fake->live);
}

TEST_F(AnalyticsTest, TvDevicesAndTheDesktopReportNothing) {
  for (bool tv : {true, false}) {
    globals::Platform = {};
    (tv ? globals::Platform.tvOS : globals::Platform.desktop) = true;
    pa::init();
    pa::logEvent("LaunchedGame", {{"version", "1.0.5"}});
    pa::logEventWithLabel("Custom", "ready text");
    EXPECT_EQ(fake->initCalls, 0) << (tv ? "tv" : "desktop");
    EXPECT_TRUE(fake->events.empty()) << (tv ? "tv" : "desktop");
  }
  // Nor does the engine's own desktop sink see anything: no file appears.
  engine::platform::setAnalytics(nullptr);
  // Platform still has the desktop flag from the loop's second pass, so here the wrapper must hold
  // back with no fake installed.
  pa::init();
  pa::logEvent("LogDeaths", {{"totalDeaths", 12}}, 12);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "analytics.log"));
}
