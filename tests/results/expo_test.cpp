// The trade-show edition in the real program, headless on the virtual clock
// with --expo: the splash leads to the expo menu over the replayed levels;
// its boards start their runs (Easy after the aim clip) and show the best
// times; the Easy run played to its end comes back with its new best. The
// leaderboard's lists from one table of replies on the engine's fake
// network, the submission overlay's requests, one test of the real path
// against a server on 127.0.0.1, and pictures of both screens:
//
//   <build>/screenshots/expoMenu_320x480.png, expoMenu_854x480.png,
//   expoLeaderboard_320x480.png, expoLeaderboard_854x480.png
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.)
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/display/pixels.h"
#include "engine/display/window.h"
#include "engine/input/touch.h"
#include "engine/net/fake.h"
#include "engine/net/http.h"
#include "engine/platform/activity.h"
#include "engine/platform/fakes.h"
#include "engine/platform/services.h"
#include "engine/platform/system.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "frontEnd/video.h"
#include "results/endRun.h"
#include "results/expoLeaderboard.h"
#include "results/expoMenu.h"
#include "support/programFixture.h"

namespace {

namespace net = engine::net;
using support::AutoPlayer;

// The fake back-end looks replies up by full address, so tests build those addresses from this
// base plus a path constant, and boot() gives the same base to the score code.
constexpr const char* kServer = "http://scores.test";

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

bool in(const char* scene) { return engine::scenes::currentName() == scene; }

// Matches part of a line, and looks through everything logged since the last clear. A test that
// expects a message to be absent has to clear the log first.
bool logged(const std::string& line) {
  for (const auto& l : engine::log::lines())
    if (l.find(line) != std::string::npos) return true;
  return false;
}

// Tests call boot() first and assert on its result, since the fake network, the server address and
// the menu are not there before it.
class ExpoTest : public support::ProgramTest {
 protected:
  ExpoTest() : ProgramTest("expo") {}
  void TearDown() override {
    // The network back-end and the server address are globals that outlive the fixture, so both
    // are put back before the program itself is torn down.
    net::reset();
    expoScores::serverAddress.clear();
    ProgramTest::TearDown();
  }

  // Boots with the edition on: the splash leads to the expo menu.
  expoMenu::ExpoMenuPtr boot(std::vector<std::string> backend = {"--headless"}) {
    // A failed launch or a menu that fails to appear comes back as null rather than as a test
    // failure, which is why callers wrap boot() in ASSERT_TRUE.
    if (!launch({"--expo"}, std::move(backend))) return nullptr;
    // Waits for the scene name and the menu object together, for at most 1200 steps.
    if (!stepUntil([] { return in(expoMenu::kSceneName) && expoMenu::current(); }, 60 * 20)) return nullptr;
    step(2);
    // The fake goes in after the menu is up, so its list of requests starts empty for the test
    // whatever the launch did.
    fake = std::make_shared<net::FakeBackend>();
    net::setBackend(fake);
    expoScores::serverAddress = kServer;
    return expoMenu::current();
  }
  // A fresh entry of the menu, by way of the leaderboard.
  expoMenu::ExpoMenuPtr reenter() {
    // Going through another scene makes the menu build its boards again from the stored settings.
    // The detour has a side effect: both entries count in timesPlayed, so one call raises it by
    // two.
    engine::scenes::gotoScene(expoLeaderboard::kSceneName);
    step(2);
    engine::scenes::gotoScene(expoMenu::kSceneName);
    step(2);
    return expoMenu::current();
  }
  void touchBoard(const expoButton::ExpoButtonPtr& b, float beginDx = 0) {
    // The position is taken once, before the first step, so the end of the touch lands on the
    // board's origin even if the press moves or replaces it. beginDx shifts just the start, which
    // lets a touch begin outside the box.
    const auto p = b->localToContent(0, 0);
    engine::input::injectTouch(engine::TouchPhase::began, p.x + beginDx, p.y);
    step(1);
    engine::input::injectTouch(engine::TouchPhase::ended, p.x, p.y);
    step(1);
  }
  void pollUntilIdle() {
    // Also follows a chain of requests, as long as the next one starts in the step that answers
    // the last. After ten steps it gives up silently, and the caller's own checks have to notice.
    for (int i = 0; i < 10 && net::pendingCount() > 0; ++i) step(1);
  }

  // Null until boot() has run. Tests use it to script replies by address and to read back the
  // requests in the order they were sent.
  std::shared_ptr<net::FakeBackend> fake;
};

// ---- the menu ----------------------------------------------------------------------------------

TEST_F(ExpoTest, TheSplashLeadsToTheMenuWithTheExpoMusicTheBoardsAndTheirBestTimes) {
  auto m = boot();
  ASSERT_TRUE(m);
  EXPECT_EQ(globals::musicFolder, "iosDemo");
  EXPECT_TRUE(std::filesystem::exists(std::string(TUMBIT_RESOURCE_DIR) + "/music/iosDemo/menu/03_bees_world.ogg"));
  for (const char* f : {"03_bees.ogg", "07_speed_running.ogg", "06_paris.ogg"})
    EXPECT_TRUE(std::filesystem::exists(std::string(TUMBIT_RESOURCE_DIR) + "/music/iosDemo/" + f)) << f;
  // An ASSERT, because the lines below index the boards directly.
  ASSERT_EQ(m->boards.size(), 3u);
  EXPECT_EQ(m->boards[0]->label->text(), "Easy");
  EXPECT_EQ(m->boards[2]->label->text(), "Hard");
  EXPECT_EQ(m->boards[1]->x() - m->boards[0]->x(), expoMenu::kBoardGap);
  EXPECT_EQ(m->boards[1]->x(), float(globals::C.x));
  for (const auto& b : m->boards) EXPECT_EQ(b->time->text(), "--:--:--");
  EXPECT_TRUE(m->backdrop && !m->backdrop->isDestroyed());
  EXPECT_EQ(gameLogic.endOfLevel, nullptr);
  // The back key leaves the program.
  bool quit = false;
  // The handler holds a reference to a local variable, so it has to be cleared again before this
  // test returns.
  engine::platform::setQuitHandler([&] { quit = true; });
  ASSERT_TRUE(globals::backButtonFunction);
  globals::backButtonFunction();
  EXPECT_TRUE(quit);
  engine::platform::setQuitHandler({});

  // Read after boot, so the launch's own entry of the menu is already in it.
  const double before = playerData.settings.number("timesPlayed");
  // Times are stored in milliseconds and shown as minutes, seconds and hundredths: 83450 is 1
  // minute, 23 seconds and 45 hundredths. The 100 minutes below check that the minutes grow to
  // three digits instead of being cut or turned into hours.
  playerData.settings.set("expo1", 83450);
  playerData.settings.set("expo3", 100 * 60 * 1000);
  m = reenter();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->boards[0]->time->text(), "01:23:45");
  EXPECT_EQ(m->boards[1]->time->text(), "--:--:--");
  EXPECT_EQ(m->boards[2]->time->text(), "100:00:00");
  // The leaderboard and the menu each counted a launch.
  EXPECT_EQ(playerData.settings.number("timesPlayed"), before + 2);

  // Reported at every entry where analytics are present (a phone).
  auto analytics = std::make_shared<engine::platform::RecordingAnalytics>();
  // The recorder goes in after the earlier entries, so the labels collected below come from the
  // next two scene changes.
  engine::platform::setAnalytics(analytics);
  globals::Platform.desktop = false;
  globals::gameSettings.analyticsOn = true;
  engine::scenes::gotoScene(expoLeaderboard::kSceneName);
  step(2);
  engine::scenes::gotoScene(expoMenu::kSceneName);
  step(2);
  std::vector<std::string> labels;
  for (const auto& e : analytics->events)
    if (e.action == "LaunchedGame") labels.push_back(e.label);
  // reenter() added two to the count and the leaderboard entry just made adds a third; the menu
  // entry after it is n + 1. With 1 before, the labels carry 4 and 5.
  const int n = int(before) + 3;
  EXPECT_EQ(labels, (std::vector<std::string>{"version: 1.0.5 | timesPlayed: " + std::to_string(n) + " | ",
                                              "version: 1.0.5 | timesPlayed: " + std::to_string(n + 1) + " | "}));
  // The recorder is a global service, so it is taken out again before the test ends.
  engine::platform::setAnalytics(nullptr);
}

struct BoardCase {
  // Counted from 1, as in the stored keys and in sounds::activeExpo; the menu's vector is indexed
  // with one less.
  int board;
  bool simulator;
  const char* scene;
  std::vector<int> levels;  // empty: the run's own
  int run;
};

TEST_F(ExpoTest, EachBoardStartsItsRunEasyAfterTheAimClipExceptInTheSimulator) {
  ASSERT_TRUE(boot());
  // Easy appears twice, with the simulator flag as the sole difference in its input, so the change
  // of scene can be put down to that flag.
  const std::vector<BoardCase> cases = {
      {1, false, instructionVideos::kSceneName, {468, 469, 470, 471, 472}, 1},
      {1, true, "gameplay", {468, 469, 470, 471, 472}, 1},
      {2, false, "gameplay", {}, 7},
      {3, false, "gameplay", {}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    // The case before has left the menu for its run, so the boards have to be built again before
    // they can be touched.
    auto m = reenter();
    ASSERT_TRUE(m);
    // Set after the menu is built and cleared further down, so the flag has to be read when the
    // board is pressed, and the next case starts without it.
    globals::Platform.simulator = c.simulator;
    // A leftover flip from an earlier attempt. Starting a run has to drop it, or its first level
    // would keep the old mirroring; the empty check below relies on there being something to drop.
    gameVars.flippage[1] = {-1, 1};
    // The touch begins beside the box and ends on it.
    touchBoard(m->boards[size_t(c.board - 1)], -expoButton::kWidth);
    EXPECT_TRUE(in(c.scene)) << engine::scenes::currentName();
    EXPECT_EQ(sounds::activeExpo, c.board);
    EXPECT_EQ(gameVars.activeWorld, 1);
    EXPECT_EQ(gameVars.activeRun, c.run);
    EXPECT_EQ(playerData.settings.number("selectedRun"), c.run);
    EXPECT_EQ(gameVars.runNumber, "w1r" + std::to_string(c.run));
    EXPECT_TRUE(gameVars.flippage.empty());
    // Runs 7 and 9 are compared with the world's own record, so a change to that data needs no
    // change here. Easy has its five levels spelled out in the case table.
    const auto levels = c.levels.empty() ? gameVars.worldRunData[1][c.run].data : c.levels;
    EXPECT_EQ(gameVars.levelOrder, levels);
    globals::Platform.simulator = false;
    step(30);
  }
}

TEST_F(ExpoTest, TheEasyRunPlayedToItsEndComesBackToTheMenuWithItsNewBest) {
  ASSERT_TRUE(boot());
  // The player moves the program on through this callback, so its play and the test's own steps
  // share one clock.
  player_ = std::make_unique<AutoPlayer>([this](int n) { program_->app().step(n); });
  const double before = playerData.settings.number("timesPlayed");
  touchBoard(expoMenu::current()->boards[0]);
  ASSERT_TRUE(in(instructionVideos::kSceneName));
  // Hold to skip the clip.
  engine::input::injectTouch(engine::TouchPhase::began, float(globals::C.x), float(globals::C.y));
  step(40);
  engine::input::injectTouch(engine::TouchPhase::ended, float(globals::C.x), float(globals::C.y));
  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place;
    // Starts as a loss so that the loop below is entered. A level may take three attempts, and the
    // first win ends them.
    AutoPlayer::Outcome outcome = AutoPlayer::Outcome::died;
    for (int tries = 0; tries < 3 && outcome != AutoPlayer::Outcome::won; ++tries) outcome = player_->playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << place;
  }
  ASSERT_TRUE(stepUntil([] { return endRun::current() != nullptr; }, 60 * 10));
  auto end = endRun::current();
  // The end overlay is up before it accepts a tap, so the test waits for canContinue; a tap sent
  // earlier could be lost and the wait for the menu would run out.
  ASSERT_TRUE(stepUntil([&] { return end->canContinue; }, 60 * 5));
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in(expoMenu::kSceneName) && expoMenu::current(); }, 60 * 3));
  step(2);
  // Read as an optional, so that a best that was not stored fails here rather than passing for a
  // zero.
  auto best = playerData.settings.getNumber("expo1");
  ASSERT_TRUE(best);
  // The played time is not known in advance, so the board is compared with the stored value after
  // formatting rather than with a fixed text.
  EXPECT_EQ(expoMenu::current()->boards[0]->time->text(), helperFunctions::formatTime(*best));
  // The one entry counted is the return to the menu; the clip, the levels and the end overlay must
  // add nothing.
  EXPECT_EQ(playerData.settings.number("timesPlayed"), before + 1);
}

// ---- the score lists ---------------------------------------------------------------------------

std::string entry(const std::string& name, const std::string& score, const std::string& board) {
  // The three values are pasted in as raw JSON, so a caller who wants a string has to bring the
  // quotes. That is how the cases send 61000 as text, a board of 1.5 or a number for a name.
  return R"({"name":)" + name + R"(,"score":)" + score + R"(,"board":)" + board + "}";
}
std::string list(const std::vector<std::string>& entries) {
  // Commas go before each entry but the first, and no entries give an empty array, which is still
  // valid JSON.
  std::string s = R"({"scores":[)";
  for (size_t i = 0; i < entries.size(); ++i) s += (i ? "," : "") + entries[i];
  return s + "]}";
}

struct ListCase {
  const char* what;
  net::FakeResponse reply;
  // Per board: the rows expected, or none for no column.
  std::array<std::vector<std::string>, 3> rows;
  // True where the whole reply is unusable and the network error must be logged. A reply with some
  // bad entries is not a failure: they are dropped and the rest is drawn.
  bool failure = false;
};

std::vector<ListCase> listCases() {
  std::vector<std::string> twelve;
  std::vector<std::string> tenFastest;
  // Sent slowest first, from 12000 ms down to 1000 ms, so the expected order can come only from
  // sorting, and p11 and p12 must fall off the end.
  for (int i = 12; i >= 1; --i) twelve.push_back(entry("\"p" + std::to_string(i) + "\"", std::to_string(i * 1000), "1"));
  for (int i = 1; i <= 10; ++i) tenFastest.push_back(helperFunctions::formatTime(i * 1000) + "    p" + std::to_string(i));
  // A name of 1,048,576 characters; its row is expected to keep the first 20.
  const std::string big(1 << 20, 'n');
  using Rows = std::array<std::vector<std::string>, 3>;
  // Leaves the status at its default, which the cases below count as success.
  auto ok = [](std::string body) {
    net::FakeResponse r;
    r.body = std::move(body);
    return r;
  };
  net::FakeResponse errorPage;
  errorPage.status = 500;
  errorPage.body = "<html>Internal error</html>";
  // Stands for a transfer that got no answer at all: status 0 and an error text, where the case
  // above has a real status and a body.
  net::FakeResponse refused;
  refused.status = 0;
  refused.error = "refused";
  std::vector<ListCase> cases;
  cases.push_back({"twelve Easy entries", ok(list(twelve)), Rows{tenFastest, {}, {}}});
  // The board is accepted as a number or as text, and a board without entries gets no column
  // rather than an empty one.
  cases.push_back({"boards 2 and 3 only", ok(list({entry("\"b\"", "2000", "3"), entry("\"a\"", "1000", "\"2\"")})),
                   Rows{std::vector<std::string>{}, {"00:01:00    a"}, {"00:02:00    b"}}});
  // The text 61000 is read as milliseconds, so 61 seconds become 01:01:00.
  cases.push_back({"a score as text", ok(list({entry("\"t\"", "\"61000\"", "1")})),
                   Rows{std::vector<std::string>{"01:01:00    t"}, {}, {}}});
  cases.push_back({"not JSON", ok("<<scores>>"), Rows{}, true});
  cases.push_back({"an error page", errorPage, Rows{}, true});
  // Valid JSON of the wrong shape has to end like text that does not parse: an error in the log
  // and no columns. The next case does the same with an array at the top.
  cases.push_back({"scores is not a list", ok(R"({"scores":5})"), Rows{}, true});
  cases.push_back({"a list, not an object", ok("[1,2]"), Rows{}, true});
  cases.push_back({"a transfer failure", refused, Rows{}, true});
  // Two of the ten entries survive, the long name cut to 20 and "ok". The others have a name that
  // is not text or is missing, a score that is no finite number, a board outside 1 to 3 or not
  // whole, or are no object at all.
  cases.push_back({"bad entries beside one good one",
                   ok(list({entry("7", "1000", "1"), entry("\"x\"", "\"x\"", "1"), entry("\"b4\"", "1000", "4"),
                            entry("\"inf\"", "\"1e999\"", "1"), entry("\"nan\"", "\"nan\"", "1"),
                            entry("\"half\"", "1000", "1.5"), R"("loose")", R"({"score":1,"board":1})",
                            entry("\"" + big + "\"", "3000", "2"), entry("\"ok\"", "2000", "1")})),
                   Rows{std::vector<std::string>{"00:02:00    ok"}, {"00:03:00    " + std::string(20, 'n')}, {}}});
  // Each name stays one line of the board, bytes that are not UTF-8 spoil
  // only their own name, and no time a run cannot take is drawn (or sorted
  // first).
  cases.push_back({"hostile names and times",
                   ok(list({entry(R"("  a\nb\r\n\tc\u0007\u0085\u2028d \n")", "2000", "1"),
                            entry("\"x\xff\xfe\xc0\xafy\"", "3000", "1"), entry("\"neg\"", "-5000", "1"),
                            entry("\"zero\"", "0", "1"), entry("\"quick\"", "\"999\"", "1"),
                            entry("\"huge\"", "1e300", "2"), entry("\"week\"", "604800000", "3"),
                            entry("\"slow\"", "5999999", "3")})),
                   Rows{std::vector<std::string>{"00:02:00    a b c d",
                                                 "00:03:00    x\uFFFD\uFFFD\uFFFD\uFFFDy"},
                        {},
                        {"99:59:99    slow"}}});
  // The last case marks the limits: 999 ms is dropped while 1000 ms is drawn in the first case,
  // and 5999999 ms still shows as 99:59:99, with the final thousandths cut off rather than rounded
  // up to 100 minutes.
  return cases;
}

TEST_F(ExpoTest, TheListsDrawTheTenFastestPerBoardAndBadRepliesDrawNothing) {
  ASSERT_TRUE(boot());
  for (const auto& c : listCases()) {
    SCOPED_TRACE(c.what);
    // Without this, an error logged by an earlier case would satisfy the check for this one.
    engine::log::clear();
    // The address is the same in each pass, so this reply takes the place of the previous case's.
    fake->respond(std::string(kServer) + expoScores::kListPath, c.reply);
    // Creating the table sends the request; the rows appear once the polling below has delivered
    // the reply.
    auto table = expoScores::create();
    engine::stage()->insert(table);
    pollUntilIdle();
    EXPECT_EQ(logged("Network error!"), c.failure);
    for (int b = 0; b < 3; ++b) {
      const auto& col = table->columns[size_t(b)];
      if (c.rows[size_t(b)].empty()) {
        EXPECT_EQ(col, nullptr) << "board " << b + 1;
        continue;
      }
      ASSERT_NE(col, nullptr) << "board " << b + 1;
      auto title = std::dynamic_pointer_cast<engine::display::Text>(col->children().front());
      ASSERT_TRUE(title);
      EXPECT_EQ(title->text(), expoScores::kBoardTitles[b]);
      EXPECT_EQ(title->x(), expoScores::kColumnGap * float(b + 1));
      std::vector<std::string> rows;
      // Child 0 is the title, so the child index is also the row's place counted from 1, and even
      // places are the dimmed ones.
      for (size_t i = 1; i < col->children().size(); ++i) {
        auto row = std::dynamic_pointer_cast<engine::Group>(col->children()[i]);
        auto text = std::dynamic_pointer_cast<engine::display::Text>(row->children().back());
        rows.push_back(text->text());
        EXPECT_FLOAT_EQ(row->alpha(), i % 2 == 0 ? expoScores::kEvenRowAlpha : 1.f);
      }
      EXPECT_EQ(rows, c.rows[size_t(b)]);
    }
    // Taken off the stage before the next case creates its own table.
    table->removeSelf();
  }
  // One request for each case, so a failed reply must not lead to a second try.
  EXPECT_EQ(fake->requests().size(), listCases().size());
  EXPECT_EQ(fake->requests()[0].request.method, net::Method::get);
}

TEST_F(ExpoTest, TheLeaderboardShowsTheListsAndItsMenuButtonLeadsBack) {
  ASSERT_TRUE(boot());
  // Scripted before the scene change, because entering the leaderboard is what sends the request.
  fake->respond(std::string(kServer) + expoScores::kListPath, {.body = list({entry("\"a\"", "1000", "2")})});
  // Set as if a run had just been played, so that the check after the return proves the menu
  // clears it.
  sounds::activeExpo = 2;
  engine::scenes::gotoScene(expoLeaderboard::kSceneName);
  step(3);
  auto l = expoLeaderboard::current();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->buildLabel->text(), "ZELFA BUILD 1.0.2");
  EXPECT_NE(l->scores->columns[1], nullptr);
  EXPECT_EQ(l->scores->columns[0], nullptr);
  const auto at = l->menuButton->localToContent(0, 0);
  engine::input::injectTap(at.x, at.y);
  step(20);
  EXPECT_TRUE(in(expoMenu::kSceneName));
  EXPECT_FALSE(sounds::activeExpo);
  // The test's own pointer keeps the object's memory alive, so its destroyed state can still be
  // asked after the scene is gone.
  EXPECT_TRUE(l->isDestroyed());
}

// ---- the submission ----------------------------------------------------------------------------

TEST(ExpoUrlencode, EncodesAsTheFormWants) {
  // A space becomes a plus and a full stop is escaped too. Below, a newline is sent as carriage
  // return and line feed, each byte of a UTF-8 letter is escaped by itself, and no value stays no
  // value.
  EXPECT_EQ(helperFunctions::urlencode(std::string("AB C.")), "AB+C%2E");
  EXPECT_EQ(helperFunctions::urlencode(std::string("a\nb")), "a%0D%0Ab");
  EXPECT_EQ(helperFunctions::urlencode(std::string("@me")), "%40me");
  EXPECT_EQ(helperFunctions::urlencode(std::string("\xc3\xa9")), "%C3%A9");
  EXPECT_EQ(helperFunctions::urlencode(std::nullopt), std::nullopt);
  // The score is rounded to whole milliseconds: 61000.5 goes up to 61001, and 61000.49 below goes
  // down to 61000.
  EXPECT_EQ(submitScore::body("@a b", 61000.5, 1), "name=%40a+b&score=61001&board=1");
  EXPECT_EQ(submitScore::body("x", 61000.49, 3), "name=x&score=61000&board=3");
}

TEST_F(ExpoTest, SubmitSendsEachStoredBestInTurnAndAFailureKeepsTheOverlay) {
  ASSERT_TRUE(boot());
  const std::string url = std::string(kServer) + submitScore::kSubmitPath;
  // Board 2 is left without a best, so the sending also has to step over a gap.
  playerData.settings.set("expo1", 61000.5);
  playerData.settings.set("expo3", 90000);

  // A 500 to the first: nothing more is sent, the overlay stays with the name.
  fake->respond(url, {.status = 500, .body = "oops"});
  auto o = submitScore::show();
  // The field already holds an @ when it opens, so typing "me" gives "@me".
  o->field->insertText("me");
  o->submit();
  // Checked before any step, so submit() itself has to switch the indicator on.
  EXPECT_TRUE(engine::platform::isActivityIndicatorOn());
  pollUntilIdle();
  // Two bests are stored, so a single request shows that the failure ended the chain.
  EXPECT_EQ(fake->requests().size(), 1u);
  EXPECT_TRUE(logged("Network error!"));
  EXPECT_FALSE(o->isDestroyed());
  EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
  EXPECT_EQ(o->field->text(), "@me");

  // Again, answered: both boards from board 1, one after the other.
  fake->respond(url, {.status = 200, .body = "ok1"});
  // The same overlay is used again, which shows that a failure leaves it able to submit and that
  // it starts over at the first stored best.
  o->submit();
  step(1);
  // Had both boards been posted at once, two would be pending here.
  EXPECT_EQ(net::pendingCount(), 1);
  pollUntilIdle();
  // One failed request and two answered ones. Index 0 is the failure, so the checks below read 1
  // and 2.
  ASSERT_EQ(fake->requests().size(), 3u);
  const auto& first = fake->requests()[1].request;
  EXPECT_EQ(first.method, net::Method::post);
  EXPECT_EQ(first.url, url);
  EXPECT_EQ(first.headers, submitScore::headers());
  EXPECT_EQ(fake->requests()[1].body, "name=%40me&score=61001&board=1");
  EXPECT_EQ(fake->requests()[2].body, "name=%40me&score=90000&board=3");
  EXPECT_TRUE(logged("RESPONSE: ok1"));
  EXPECT_TRUE(o->isDestroyed());
  EXPECT_FALSE(engine::platform::isActivityIndicatorOn());

  // No stored best: nothing is sent and the overlay closes.
  playerData.settings.set("expo1", std::nullopt);
  playerData.settings.set("expo3", std::nullopt);
  auto empty = submitScore::show();
  // With nothing to send there is no reply to wait for, so the overlay has to close inside this
  // call, before any step.
  empty->submit();
  EXPECT_TRUE(empty->isDestroyed());
  EXPECT_EQ(fake->requests().size(), 3u);
}

// ---- the real path -----------------------------------------------------------------------------

TEST_F(ExpoTest, TheListAndTheSubmissionsGoToARealServerOnLoopback) {
  ASSERT_TRUE(boot());
  net::reset();  // the real back-end
  httplib::Server server;
  // The server's thread writes this and the encoding, and the test reads them after join(), so
  // they need no lock.
  std::vector<std::string> bodies;
  // A marker for "handler not reached": a request without the header yields an empty string, which
  // the check at the end tells apart from this value.
  std::string encoding = "unset";
  server.Get("/zelfa/getScores.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"scores":[{"name":"ann","score":"61000","board":"1"}]})", "application/json");
  });
  server.Post("/zelfa/submitScore.php", [&](const httplib::Request& req, httplib::Response& res) {
    bodies.push_back(req.body);
    encoding = req.get_header_value("Accept-Encoding");
    res.set_content("saved", "text/plain");
  });
  // The system picks a free port, so test runs side by side do not collide. Binding before the
  // thread starts makes the number known here.
  const int port = server.bind_to_any_port("127.0.0.1");
  // Has to come before the thread exists: an ASSERT returns from the test, and destroying a
  // std::thread that was not joined ends the process.
  ASSERT_GT(port, 0);
  // Listening blocks until stop(), hence a thread of its own; the loop below holds the test back
  // until the server accepts requests.
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  expoScores::serverAddress = "http://127.0.0.1:" + std::to_string(port);

  auto table = expoScores::create();
  engine::stage()->insert(table);
  playerData.settings.set("expo2", 5000);
  auto o = submitScore::show();
  o->submit();
  // Sockets run on real time while steps advance the virtual clock, so each pass also sleeps. 2000
  // passes of 2 ms allow at least four seconds before the checks below fail.
  for (int i = 0; i < 2000 && (net::pendingCount() > 0 || !o->isDestroyed()); ++i) {
    step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Stopped and joined before the ASSERTs that follow, so a failing check cannot leave the thread
  // running.
  server.stop();
  thread.join();
  ASSERT_NE(table->columns[0], nullptr);
  EXPECT_TRUE(o->isDestroyed());
  ASSERT_EQ(bodies.size(), 1u);
  // Nothing was typed, so the name is the field's initial @ alone, sent as %40.
  EXPECT_EQ(bodies[0], "name=%40&score=5000&board=2");
  EXPECT_EQ(encoding, "");
  EXPECT_TRUE(logged("RESPONSE: saved"));
}

// ---- pictures ----------------------------------------------------------------------------------

struct Size {
  int width, height;
};
// GoogleTest finds this by argument lookup and shows a size as 320x480 in its messages instead of
// dumping the bytes.
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class ExpoPictures : public ExpoTest, public ::testing::WithParamInterface<Size> {};

TEST_P(ExpoPictures, OfTheMenuAndTheLeaderboard) {
  const Size s = GetParam();
  // Replaces the default --headless with an off-screen window of the wanted size, so there is a
  // frame whose pixels can be read.
  ASSERT_TRUE(boot({"--offscreen", "--width", std::to_string(s.width), "--height", std::to_string(s.height)}));
  // An ASSERT in here leaves just the lambda, and the test goes on to the next picture.
  auto shoot = [&](const std::string& name) {
    std::filesystem::create_directories(screenshotDir());
    const std::string path =
        screenshotDir() + "/" + name + "_" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".png";
    // Draws the current state first, so the pixels read back belong to the steps just made.
    engine::display::renderFrame();
    auto pixels = engine::display::readPixels();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(engine::display::savePng(pixels, path)) << path;
  };
  // A single stored best, so the picture shows a real time beside boards that still have dashes.
  playerData.settings.set("expo1", 83450);
  reenter();
  step(70);
  shoot("expoMenu");
  std::vector<std::string> entries;
  // The boards take turns by 1 + i % 3, giving four entries each: player1 goes to board 2 with
  // 41370 ms, and player3 to board 1.
  for (int i = 1; i <= 12; ++i)
    entries.push_back(entry("\"player" + std::to_string(i) + "\"", std::to_string(40000 + i * 1370), std::to_string(1 + i % 3)));
  fake->respond(std::string(kServer) + expoScores::kListPath, {.body = list(entries)});
  engine::scenes::gotoScene(expoLeaderboard::kSceneName);
  step(70);
  ASSERT_TRUE(expoLeaderboard::current());
  // Makes sure the reply has been drawn before the picture is taken.
  EXPECT_NE(expoLeaderboard::current()->scores->columns[0], nullptr);
  shoot("expoLeaderboard");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExpoPictures, ::testing::Values(Size{320, 480}, Size{854, 480}));

}  // namespace
