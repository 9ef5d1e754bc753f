// The game-network wrapper: ids, the desktop stub, and what would be sent to
// a real network (recording fake) for sign-in, scores, ranks and achievements.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/input/input.h"
#include "engine/platform/fakes.h"
#include "savedDataFixture.h"

using engine::platform::RecordingGameNetwork;

namespace {

// Runs the game-network wrapper against a recording fake and checks which requests reach it. A
// request is recorded at the call, but its answer, and the state resting on it such as
// loggedIntoGC or a saved achievement, comes with deliver(), so tests look both before and after
// that step. Platform flags decide whether the network is used at all, which is why the phone
// tests call onPhone first. The fake's answer must be set up before the deliver() that hands it
// out. Saved player data comes from the base fixture, whose restart() shows what was really
// stored.
class GcTest : public SavedDataTest {
 protected:
  void SetUp() override {
    SavedDataTest::SetUp();
    net = std::make_shared<RecordingGameNetwork>();
    engine::platform::setGameNetwork(net);
    playerData.init();
  }
  void TearDown() override {
    net.reset();
    SavedDataTest::TearDown();
  }
  // A phone of the given kind: the network is used.
  static void onPhone(bool android) {
    globals::Platform.desktop = false;
    // Both kinds are written on each call, so a test can change from iOS to Android halfway, as
    // the unlock test does.
    globals::Platform.android = android;
    globals::Platform.iOS = !android;
  }
  std::shared_ptr<RecordingGameNetwork> net;
};

std::set<std::string> keysOf(const std::map<std::string, gc::NetworkIds>& m) {
  std::set<std::string> keys;
  for (auto& [k, v] : m) keys.insert(k);
  return keys;
}

}  // namespace

TEST_F(GcTest, BoardAndAchievementIdsForEachPlatform) {
  const auto& boards = gc::leaderboardIds();
  const auto& achievements = gc::achievementIds();
  // This fits twelve runs in each of five worlds (0101 to 0512), five hardcore boards and
  // totalDeaths: 60 + 5 + 1.
  EXPECT_EQ(boards.size(), 66u);
  EXPECT_EQ(achievements.size(), 42u);
  for (const char* key : {"0101", "0207", "0512", "hardcore1", "hardcore5", "totalDeaths"})
    EXPECT_TRUE(boards.count(key)) << key;
  EXPECT_FALSE(boards.count("0513"));
  EXPECT_FALSE(boards.count("0601"));
  for (const char* key : {"completeFirstRun", "parRun", "dieUnderOneSecond", "findFirstPortable", "deaths100",
                          "deaths1000", "deaths5000", "world1", "unlock1", "unlock5", "bonus3", "completeBonus5",
                          "hardcoreComplete1", "hardcorePar2", "hardcoreGameboy5"})
    EXPECT_TRUE(achievements.count(key)) << key;

  // One set takes the ids of both tables, so an id used twice, even once as a board and once as an
  // achievement, brings the total below 66 + 42 = 108.
  std::set<std::string> androidIds;
  for (const auto* table : {&boards, &achievements})
    for (const auto& [key, ids] : *table) {
      EXPECT_EQ(ids.iOS, key);
      EXPECT_EQ(ids.android.size(), 18u) << key;
      androidIds.insert(ids.android);
    }
  EXPECT_EQ(androidIds.size(), 108u);  // one per board and achievement

  EXPECT_EQ(gc::platformKey(), "iOS");  // the desktop uses the iOS column
  EXPECT_EQ(gc::leaderboardId("0207"), "0207");
  onPhone(true);
  EXPECT_EQ(gc::platformKey(), "android");
  EXPECT_EQ(gc::leaderboardId("0207"), boards.at("0207").android);
  // An unknown key gives no id at all; the key itself is not passed on as a fallback.
  EXPECT_EQ(gc::leaderboardId("nope"), std::nullopt);
  EXPECT_EQ(keysOf(boards).size(), 66u);
}

TEST_F(GcTest, DesktopSendsNothingButKeepsTheAchievementBook) {
  std::vector<int> ranks;
  gc::init();
  engine::input::deliverSystem(engine::SystemEventType::applicationStart);
  gc::submitScore("0101", 500);
  gc::getLocalPosition("Global", "0101", [&](int r) { ranks.push_back(r); }, 400);
  gc::openLeaderboard("0101");
  gc::getLocalPlayer();
  gc::unlock("parRun");
  deliver();
  EXPECT_TRUE(net->calls.empty());
  // The rank callback is not called with a zero or an error value; without a network it is simply
  // not called.
  EXPECT_TRUE(ranks.empty());
  EXPECT_FALSE(gc::loggedIntoGC);
  // With no network to confirm it, the unlock goes into the achievement book all the same. The
  // restart below shows it reached the store.
  EXPECT_EQ(playerData.achievements.getBool("parRun"), true);
  restart();
  EXPECT_EQ(playerData.achievements.getBool("parRun"), true);  // saved

  // The unary plus turns each lambda into a plain function pointer, which gives the list a single
  // element type to loop over.
  for (auto flags : {+[] { globals::Platform = {}; globals::Platform.tvOS = true; },
                     +[] { globals::Platform = {}; globals::Platform.iOS = true; globals::game.expoMode = true; },
                     +[] { globals::Platform = {}; globals::Platform.iOS = true; globals::Platform.simulator = true; }}) {
    flags();
    EXPECT_FALSE(gc::hasNetwork());
    gc::submitScore("0101", 500);
    gc::unlock("world1");
  }
  EXPECT_TRUE(net->calls.empty());
}

TEST_F(GcTest, SignInWaitsForTheApplicationStart) {
  onPhone(false);
  gc::init();
  // On a first init nothing is sent; the start event delivered next is what triggers the sign-in.
  EXPECT_EQ(net->count("signIn"), 0);
  engine::input::deliverSystem(engine::SystemEventType::applicationStart);
  EXPECT_EQ(net->count("signIn"), 1);
  EXPECT_FALSE(gc::loggedIntoGC);  // the answer comes on a later frame
  deliver();
  EXPECT_TRUE(gc::loggedIntoGC);
  // A second delivery is needed because the local player is requested once the sign-in answer has
  // arrived.
  deliver();  // the local player's answer
  EXPECT_EQ(gc::playerID, "player-1");
  // This message belongs to Android sign-ins; the next test expects it there.
  EXPECT_FALSE(engine::log::contains("Logged into gps"));
}

TEST_F(GcTest, AndroidSignInAfterStartHappensAtOnceAndCanFail) {
  onPhone(true);
  net->signInSucceeds = false;
  gc::init();
  engine::input::deliverSystem(engine::SystemEventType::applicationStart);
  deliver();
  EXPECT_FALSE(gc::loggedIntoGC);

  // The network button while signed out.
  net->signInSucceeds = true;
  // The start event has already passed, so this init signs in directly. It is the second request,
  // after the failed one.
  gc::init();
  EXPECT_EQ(net->count("signIn"), 2);
  deliver();
  EXPECT_TRUE(gc::loggedIntoGC);
  // One line for two attempts: the failed sign-in writes none.
  EXPECT_EQ(engine::log::count("Logged into gps"), 1);
}

TEST_F(GcTest, SubmitScoreSendsTheValueUnchangedAndSaysSo) {
  onPhone(true);
  gc::submitScore("0207", 4213);
  ASSERT_EQ(net->count("submitScore"), 1);
  // The network gets the platform's id for the board, while the log message further down uses the
  // game's own key.
  EXPECT_EQ(net->last("submitScore")->key, gc::leaderboardIds().at("0207").android);
  EXPECT_EQ(net->last("submitScore")->value, 4213);
  deliver();
  // The message waits for a successful answer; the refused score below leaves no such line.
  EXPECT_TRUE(engine::log::contains("Sent score 0207 4213"));

  net->requestsSucceed = false;
  engine::log::clear();
  gc::submitScore("hardcore2", 17);
  deliver();
  EXPECT_FALSE(engine::log::contains("Sent score"));
  gc::submitScore("9999", 1);
  // Still two, for 0207 and hardcore2: a key without a board id is dropped before it reaches the
  // network.
  EXPECT_EQ(net->count("submitScore"), 2);
}

// An empty score means the caller has no stored best, and an empty resubmitted means that no score
// may be sent.
struct RankCase {
  const char* name;
  bool android;
  std::optional<double> score;   // the stored best passed in
  double boardValue;             // the local player's value on the board
  std::optional<double> resubmitted;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RankCase. Failures then show the case name instead of raw bytes.
void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }

class GetLocalPosition : public GcTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(GetLocalPosition, ResubmitsAStoredBestThatBeatsTheBoard) {
  auto c = GetParam();
  onPhone(c.android);
  net->scoresAnswer.ok = true;
  // The fields are rank, value and player id; rank 7 is what the callback must receive in each of
  // the cases.
  net->scoresAnswer.localPlayerScore = engine::platform::ScoreEntry{7, c.boardValue, "player-1"};
  std::vector<int> ranks;
  gc::getLocalPosition("Global", "0207", [&](int r) { ranks.push_back(r); }, c.score);
  ASSERT_EQ(net->count("loadScores"), 1);
  const auto& q = net->last("loadScores")->query;
  EXPECT_EQ(q.board, *gc::leaderboardId("0207"));
  EXPECT_EQ(q.playerScope, engine::platform::PlayerScope::global);
  EXPECT_EQ(q.timeScope, engine::platform::TimeScope::allTime);
  EXPECT_EQ(q.rangeFirst, 1);
  EXPECT_EQ(q.rangeCount, 5);
  EXPECT_TRUE(q.centredOnPlayer);
  deliver();
  // The rank is reported whether or not the stored best is sent again.
  EXPECT_EQ(ranks, std::vector<int>{7});
  if (c.resubmitted) {
    ASSERT_EQ(net->count("submitScore"), 1);
    EXPECT_EQ(net->last("submitScore")->value, *c.resubmitted);
  } else {
    EXPECT_EQ(net->count("submitScore"), 0);
  }
}

// Lower is better, and Android boards hold ten times the stored value. A best of 98 becomes 980
// there, which beats 1000 and is sent, but loses to 970. On iOS 98 is compared as it is: it beats
// 1000, loses to 50, and a tie at 98 sends nothing. A score of 0 would beat 1000 by number, yet
// counts as no score.
INSTANTIATE_TEST_SUITE_P(Boards, GetLocalPosition,
                         ::testing::Values(RankCase{"AndroidTimesTen", true, 98, 1000, 980},
                                           RankCase{"AndroidBoardBetter", true, 98, 970, std::nullopt},
                                           RankCase{"IOSAsIs", false, 98, 1000, 98},
                                           RankCase{"IOSBoardBetter", false, 98, 50, std::nullopt},
                                           RankCase{"IOSEqual", false, 98, 98, std::nullopt},
                                           RankCase{"ZeroScore", false, 0, 1000, std::nullopt},
                                           RankCase{"NoScore", true, std::nullopt, 1000, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GcTest, GetLocalPositionFromAListOnlyRecognisesThePlayer) {
  onPhone(false);
  // Set by hand because no sign-in runs here; entries in the list are matched against this id.
  gc::playerID = "player-1";
  // There is no separate local player score in this answer, so the list is all there is to go on.
  // The player's own entry comes second and is not searched for.
  net->scoresAnswer.scores = {{3, 2000, "someone-else"}, {4, 2100, "player-1"}};
  std::vector<int> ranks;
  auto record = [&](int r) { ranks.push_back(r); };
  gc::getLocalPosition("FriendsOnly", "0101", record, 100);
  deliver();
  EXPECT_TRUE(ranks.empty());  // the first entry is someone else
  EXPECT_EQ(net->last("loadScores")->query.playerScope, engine::platform::PlayerScope::friendsOnly);

  net->scoresAnswer.scores = {{1, 2000, "player-1"}};
  gc::getLocalPosition("FriendsOnly", "0101", record, 100);
  deliver();
  EXPECT_EQ(ranks, std::vector<int>{1});
  // The stored 100 beats the board's 2000, so a player recognised from the list gets the
  // resubmission too.
  EXPECT_EQ(net->last("submitScore")->value, 100);

  // Nothing to go on: no callback.
  net->scoresAnswer = {};
  gc::getLocalPosition("Global", "0101", record);
  deliver();
  // Still the one rank from the request before.
  EXPECT_EQ(ranks.size(), 1u);
}

TEST_F(GcTest, UnlockAtPartialAndFullProgress) {
  onPhone(false);
  gc::unlock("deaths100", 40);
  ASSERT_EQ(net->count("unlockAchievement"), 1);
  EXPECT_EQ(net->last("unlockAchievement")->value, 40);
  EXPECT_TRUE(net->last("unlockAchievement")->flag);  // the completion banner
  deliver();
  // Partial progress is not written to the book, even when the network accepted it, so it cannot
  // block a later send.
  EXPECT_FALSE(playerData.achievements.has("deaths100"));
  gc::unlock("deaths100", 40);  // partial progress is sent every time
  EXPECT_EQ(net->count("unlockAchievement"), 2);

  onPhone(true);
  gc::unlock("deaths100", 40);
  EXPECT_EQ(net->count("unlockAchievement"), 2);  // Android: nothing below 100

  gc::unlock("deaths100", 100);
  EXPECT_EQ(net->count("unlockAchievement"), 3);
  EXPECT_EQ(net->last("unlockAchievement")->key, gc::achievementIds().at("deaths100").android);
  deliver();
  EXPECT_EQ(playerData.achievements.getBool("deaths100"), true);
  onPhone(false);
  // Once recorded as complete, neither a full nor a partial unlock is sent, and the switch back to
  // iOS makes no difference: the book is shared between the platform kinds.
  gc::unlock("deaths100");
  gc::unlock("deaths100", 50);
  EXPECT_EQ(net->count("unlockAchievement"), 3);
  restart();
  // After a restart the book is read from the store, and that is enough to hold back the request.
  gc::unlock("deaths100");
  EXPECT_EQ(net->count("unlockAchievement"), 3);
}

TEST_F(GcTest, AFailedUnlockIsNotRecordedAndIsSentAgain) {
  onPhone(false);
  net->requestsSucceed = false;
  gc::unlock("parRun");
  deliver();
  EXPECT_FALSE(playerData.achievements.has("parRun"));

  net->answers = false;  // a network that never replies
  gc::unlock("parRun");
  deliver();
  EXPECT_FALSE(playerData.achievements.has("parRun"));

  net->answers = true;
  net->requestsSucceed = true;
  gc::unlock("parRun");
  // Three requests for one achievement: refused, unanswered, and now accepted. Each went out
  // because the book was still empty.
  EXPECT_EQ(net->count("unlockAchievement"), 3);
  deliver();
  EXPECT_EQ(playerData.achievements.getBool("parRun"), true);
}

TEST_F(GcTest, AnswersFromBeforeAResetAreIgnored) {
  onPhone(false);
  gc::unlock("parRun");
  gc::init();
  engine::input::deliverSystem(engine::SystemEventType::applicationStart);
  // The unlock and the sign-in are both waiting for answers at this point; the delivery that
  // follows must change nothing.
  gc::reset();
  deliver();
  EXPECT_FALSE(playerData.achievements.has("parRun"));
  EXPECT_FALSE(gc::loggedIntoGC);
  // The reset dropped the start listener too.
  engine::input::deliverSystem(engine::SystemEventType::applicationStart);
  // The one sign-in is from the start event before the reset.
  EXPECT_EQ(net->count("signIn"), 1);
}

TEST_F(GcTest, OpenLeaderboardAllTime) {
  onPhone(false);
  gc::openLeaderboard("0305");
  ASSERT_EQ(net->count("showLeaderboard"), 1);
  EXPECT_EQ(net->last("showLeaderboard")->key, "0305");
  EXPECT_EQ(net->last("showLeaderboard")->query.timeScope, engine::platform::TimeScope::allTime);
}

TEST_F(GcTest, TamperedSavedDataIsNotSubmittedAsTrue) {
  playerData.saveScore("w2r7", 98, {98}, "world2run7");
  playerData.deaths.set("world1run1", 4);
  playerData.deaths.save();
  playerData.achievements.set("world1", true);
  playerData.achievements.save();
  // The values were first saved by the game itself; tamper then alters the stored copies, and the
  // restart makes playerData read them back.
  tamper("scores", "world2run7", 10);
  tamper("deaths", "world1run1", 0);
  tamper("achievements", "parRun", true);  // planted, never confirmed by a network
  restart();

  onPhone(false);
  // The altered best of 10 would beat this 1000 on iOS, so a missing submission cannot be put down
  // to the comparison.
  net->scoresAnswer.localPlayerScore = engine::platform::ScoreEntry{9, 1000, "player-1"};
  std::vector<int> ranks;
  gc::getLocalPosition("Global", "0207", [&](int r) { ranks.push_back(r); }, playerData.getScore("world2run7"));
  deliver();
  EXPECT_EQ(ranks, std::vector<int>{9});  // the rank still shows
  EXPECT_EQ(net->count("submitScore"), 0);

  // The total is held back because of the altered deaths entry behind it, and the log says so.
  gc::submitScore("totalDeaths", 0);
  EXPECT_EQ(net->count("submitScore"), 0);
  EXPECT_TRUE(engine::log::contains("totalDeaths not sent"));
  gc::submitScore("0207", 500);  // a fresh finish is the player's own
  EXPECT_EQ(net->count("submitScore"), 1);

  gc::unlock("parRun");  // an untrusted "unlocked" is not proof it was sent
  EXPECT_EQ(net->count("unlockAchievement"), 1);
  deliver();
  // The network's confirmation turns the planted entry into one the game accepts as its own.
  EXPECT_TRUE(playerData.achievements.isTrusted("parRun"));

  // Once the count is the game's own again, the total goes out.
  playerData.deaths.set("world1run1", 5);
  gc::submitScore("totalDeaths", 5);
  // The second score sent, after the 0207 finish; the two held back earlier are not sent late.
  EXPECT_EQ(net->count("submitScore"), 2);
}
