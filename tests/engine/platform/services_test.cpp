/*
 * Tests the game network, adverts and analytics services, both in their desktop form and as
 * recording fakes that a test installs through the setters. Network and advert answers are
 * gathered by callbacks and checked after step(), which runs the input phase where they are
 * delivered. Analytics differs: the desktop log is read straight after the event, with no frame in
 * between. Handing null to the network or analytics setter brings the desktop service back.
 */
#include "engine/platform/fakes.h"
#include "engine/platform/services.h"

#include <sys/stat.h>

#include "fixture.h"

namespace platformtest {
namespace {

using platform::AdEvent;
using platform::AdEventType;
using platform::AdKind;

class ServicesTest : public PlatformTest {
 protected:
  fs::path analyticsFile() { return dir / "documents" / "analytics.log"; }
};

TEST_F(ServicesTest, DesktopGameNetworkIsAbsentAndAnswersEveryRequestWithFailureLater) {
  auto net = platform::gameNetwork();
  // dynamic_cast gives null for any other class, so this proves which service is in place when
  // nothing has been installed.
  EXPECT_NE(dynamic_cast<platform::DesktopGameNetwork*>(net.get()), nullptr);
  EXPECT_FALSE(net->isAvailable());
  EXPECT_FALSE(net->isSignedIn());

  std::vector<std::string> answered;
  // Makes a callback that adds its label and outcome to one shared list, so the order across
  // different requests can be checked as well as the results.
  auto ok = [&](const char* what) { return [&answered, what](bool r) { answered.push_back(std::string(what) + (r ? ":ok" : ":fail")); }; };
  EXPECT_FALSE(net->signIn(ok("signIn")));
  EXPECT_FALSE(net->submitScore("0207", 980, ok("submit")));
  EXPECT_FALSE(net->unlockAchievement("parRun", 100, true, ok("unlock")));
  EXPECT_FALSE(net->getLocalPlayer([&](std::optional<platform::Player> p) {
    answered.push_back(p ? "player:some" : "player:none");
  }));
  EXPECT_FALSE(net->loadScores({"0207"}, [&](const platform::ScoresAnswer& a) {
    // A success flag, a local player score or a single entry is enough for "some", so "none"
    // proves that all three are absent.
    answered.push_back(a.ok || a.localPlayerScore || !a.scores.empty() ? "scores:some" : "scores:none");
  }));
  // These two take no callback, so the returned false is their whole answer and they add nothing
  // to the five entries expected below.
  EXPECT_FALSE(net->showLeaderboard("0207", platform::TimeScope::allTime));
  EXPECT_FALSE(net->showAchievements());
  EXPECT_TRUE(answered.empty()) << "answered inside the request";
  step();
  EXPECT_THAT(answered, ::testing::ElementsAre("signIn:fail", "submit:fail", "unlock:fail", "player:none",
                                               "scores:none"));
  EXPECT_FALSE(net->isSignedIn());
}

TEST_F(ServicesTest, DesktopAdvertsAreAbsent) {
  std::vector<AdEvent> events;
  auto ads = platform::adverts();
  EXPECT_FALSE(ads->isAvailable());
  EXPECT_FALSE(ads->init("provider", "app", [&](const AdEvent& e) { events.push_back(e); }));
  EXPECT_FALSE(ads->load(AdKind::rewarded, true));
  EXPECT_FALSE(ads->isLoaded(AdKind::rewarded));
  EXPECT_FALSE(ads->show(AdKind::interstitial, true));
  step();
  // Three calls were turned down but only two events arrive: one for load and one for show, told
  // apart by their kind. The listener given to init is used even though init returned false.
  ASSERT_EQ(events.size(), 2u);
  for (const auto& e : events) {
    EXPECT_EQ(e.type, AdEventType::failed);
    EXPECT_TRUE(e.isError);
  }
  EXPECT_EQ(events[0].kind, AdKind::rewarded);
  EXPECT_EQ(events[1].kind, AdKind::interstitial);
}

TEST_F(ServicesTest, DesktopAnalyticsWritesOneLinePerEventToTheDocumentsLog) {
  auto a = platform::analytics();
  EXPECT_TRUE(a->isAvailable());
  a->init(true, "UA-0");
  // A line holds the time in whole seconds, then the category, action and label, separated by
  // tabs. The value is a fifth column, and without one its tab is left out too, so this line ends
  // right after the label.
  a->logEvent({"event", "UnlockedRun", "run: 4 | ", std::nullopt});
  // 2000 ms moves the time stamp from 1767225600 to 1767225602.
  clock::advance(2000);
  a->logEvent({"event", "TimesPlayed", "version: 1.0.5 | timesPlayed: 3 | ", 3});
  // A tab or line break inside a text must not split or shift the event.
  a->logEvent({"event", "two\nlines", "a\tb", 0.5});
  EXPECT_EQ(readAll(analyticsFile()),
            "1767225600\tevent\tUnlockedRun\trun: 4 | \n"
            "1767225602\tevent\tTimesPlayed\tversion: 1.0.5 | timesPlayed: 3 | \t3\n"
            "1767225602\tevent\ttwo lines\ta b\t0.5\n");
}

TEST_F(ServicesTest, EventsGoOnlyWhereTheActiveAnalyticsSends) {
  // The test keeps its own shared pointer, so the fake's record can still be read after another
  // service has taken its place.
  auto fake = std::make_shared<platform::RecordingAnalytics>();
  platform::setAnalytics(fake);
  platform::analytics()->init(false, "UA-test");
  platform::analytics()->logEvent({"event", "gotGameboy", "world: 2 | run: 7 | ", std::nullopt});
  EXPECT_FALSE(fs::exists(analyticsFile())) << "a fake wrote the desktop log";
  ASSERT_EQ(fake->events.size(), 1u);
  EXPECT_EQ(fake->events[0].action, "gotGameboy");
  EXPECT_EQ(fake->initCalls, 1);
  EXPECT_FALSE(fake->live);

  platform::setAnalytics(nullptr);  // back to the desktop sink
  // Only the fake was given an init call, yet the desktop sink writes this event: logging does not
  // depend on init.
  platform::analytics()->logEvent({"event", "LogDeaths", "totalDeaths: 12 | ", 12});
  EXPECT_EQ(readAll(analyticsFile()), "1767225600\tevent\tLogDeaths\ttotalDeaths: 12 | \t12\n");
  EXPECT_EQ(fake->events.size(), 1u);
}

TEST_F(ServicesTest, AnUnwritableAnalyticsLogIsSaidOnceAndNeverThrows) {
  // A regular file named "file" makes the path file/analytics.log impossible to create, whatever
  // the permissions.
  writeAll(dir / "file", "x");
  // A file where a folder should be, and a pipe in the log's place (opening
  // it for writing would wait for a reader for ever).
  ASSERT_EQ(::mkfifo((dir / "pipe.log").c_str(), 0644), 0);
  for (fs::path where : {dir / "file" / "analytics.log", dir / "pipe.log"}) {
    log::clear();
    platform::DesktopAnalytics a(where);
    a.logEvent({"event", "a", "", std::nullopt});
    a.logEvent({"event", "b", "", std::nullopt});
    // Two events fail but only one message is allowed. The count covers everything since the last
    // clear, which is why the log is emptied for each path.
    EXPECT_EQ(log::count("cannot be written"), 1) << where;
  }
}

TEST_F(ServicesTest, RecordingGameNetworkKeepsEveryCallAndAnswersAsConfigured) {
  auto net = std::make_shared<platform::RecordingGameNetwork>();
  platform::setGameNetwork(net);
  std::optional<platform::Player> player;
  bool signedIn = false;
  platform::gameNetwork()->signIn([&](bool ok) { signedIn = ok; });
  platform::gameNetwork()->getLocalPlayer([&](std::optional<platform::Player> p) { player = p; });
  // The empty callback is accepted: the call is recorded like the others, and step() has to get
  // past it without trying to answer.
  platform::gameNetwork()->submitScore("0101", 1234, {});
  platform::gameNetwork()->unlockAchievement("deaths100", 40, true, {});
  platform::ScoreQuery q{"0207", platform::PlayerScope::friendsOnly};
  // Fills in the answer before the request is made: rank 3 with a score of 980.
  net->scoresAnswer.localPlayerScore = platform::ScoreEntry{3, 980, "player-1"};
  // Being optional, this stays empty until the callback runs, which tells a missing answer from an
  // answer without scores.
  std::optional<platform::ScoresAnswer> scores;
  platform::gameNetwork()->loadScores(q, [&](const platform::ScoresAnswer& a) { scores = a; });
  platform::gameNetwork()->showLeaderboard("0207", platform::TimeScope::allTime);
  step();

  EXPECT_TRUE(signedIn);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->id, "player-1");
  ASSERT_TRUE(scores && scores->localPlayerScore);
  EXPECT_EQ(scores->localPlayerScore->rank, 3);
  std::vector<std::string> kinds;
  for (auto& c : net->calls) kinds.push_back(c.kind);
  EXPECT_THAT(kinds, ::testing::ElementsAre("signIn", "getLocalPlayer", "submitScore", "unlockAchievement",
                                            "loadScores", "showLeaderboard"));
  // last() finds the latest call of a kind. The leaderboard or achievement name is stored as key
  // and the number as value, so 1234 is the score here and 40 the achievement's percentage below.
  EXPECT_EQ(net->last("submitScore")->key, "0101");
  EXPECT_EQ(net->last("submitScore")->value, 1234);
  EXPECT_EQ(net->last("unlockAchievement")->value, 40);
  EXPECT_TRUE(net->last("unlockAchievement")->flag);
  EXPECT_EQ(net->last("loadScores")->query.playerScope, platform::PlayerScope::friendsOnly);

  // A network that never replies: requests are recorded, nothing calls back.
  net->answers = false;
  bool called = false;
  platform::gameNetwork()->submitScore("0101", 1, [&](bool) { called = true; });
  step();
  EXPECT_FALSE(called);
  // One call from before answers were turned off and one after: both are kept, so recording does
  // not depend on replying.
  EXPECT_EQ(net->count("submitScore"), 2);

  platform::setGameNetwork(nullptr);
  EXPECT_FALSE(platform::gameNetwork()->isAvailable());
}

TEST_F(ServicesTest, RecordingAdvertsPlayTheEventsOfAWatchedAdvert) {
  auto ads = std::make_shared<platform::RecordingAdverts>();
  platform::setAdverts(ads);
  std::vector<AdEventType> seen;
  ads->init("vungle", "com.example.tumbit", [&](const AdEvent& e) { seen.push_back(e.type); });
  ads->load(AdKind::rewarded, true);
  step();
  EXPECT_TRUE(ads->isLoaded(AdKind::rewarded));
  EXPECT_FALSE(ads->isLoaded(AdKind::interstitial));
  EXPECT_TRUE(ads->show(AdKind::rewarded, true));
  EXPECT_FALSE(ads->isLoaded(AdKind::rewarded)) << "an advert is shown once";
  step();
  // Three calls give four events: init and load bring one each, while show brings shown and then
  // ended.
  EXPECT_THAT(seen, ::testing::ElementsAre(AdEventType::initialised, AdEventType::loaded, AdEventType::shown,
                                           AdEventType::ended));
  EXPECT_EQ(ads->last("init")->text, "com.example.tumbit");
  EXPECT_TRUE(ads->last("show")->flag);

  ads->showSucceeds = false;
  // Emptied so that the failed show has to account for the whole list: a single failed event, with
  // neither shown nor ended.
  seen.clear();
  EXPECT_FALSE(ads->show(AdKind::interstitial, false));
  step();
  EXPECT_THAT(seen, ::testing::ElementsAre(AdEventType::failed));
}

}  // namespace
}  // namespace platformtest
