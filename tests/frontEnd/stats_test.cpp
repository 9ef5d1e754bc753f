// The statistics overlay and the stats bar on the real stores: the nine
// lines and the strip's percentages, the typing, closing, and the hidden
// erase down to the files in the documents folder.
#include <filesystem>
#include <regex>

#include "engine/storage/files.h"
#include "frontEnd/stats.h"
#include "frontEnd/statsBar.h"
#include "overlayFixture.h"

namespace {

using frontendtest::OverlayTest;
using frontendtest::runKey;
using frontendtest::setTime;
namespace fs = std::filesystem;

// Keeps the overlay a test opened and counts in closed how often its close callback ran. A second
// overlay cannot open while one lives, so each test must leave none behind.
class StatsTest : public OverlayTest {
 protected:
  void TearDown() override {
    if (overlay && !overlay->isClosed()) {
      // The back key has a function only after show(), so an overlay still open is shown first,
      // whether or not the test did so, and then closed through that key.
      overlay->show();
      globals::runBackButton();
    }
    overlay.reset();
    harness.runFor(50);
    OverlayTest::TearDown();
  }
  stats::StatsOverlayPtr openShown() {
    // Yields a null pointer while another overlay is open, hence the check before show().
    overlay = stats::open([this] { ++closed; });
    EXPECT_TRUE(overlay);
    if (overlay) overlay->show();
    return overlay;
  }
  static std::vector<std::string> values() {
    std::vector<std::string> out;
    for (const auto& [label, value] : stats::lines()) out.push_back(value);
    return out;
  }
  // Taps 100 to one side of the middle, 120 above the bottom edge. True means right, the same
  // sense as the entries of kEraseSequence.
  void tapSide(bool right) { harness.tap(float(globals::C.x) + (right ? 100.0f : -100.0f), float(globals::H) - 120); }

  stats::StatsOverlayPtr overlay;
  int closed = 0;
};

// With sharing installed the share button hands the overlay itself to it.
TEST_F(StatsTest, TheShareButtonSharesAPictureOfTheOverlay) {
  std::vector<engine::NodePtr> shared;
  // Installed before the overlay opens, since one opened without it has its share button disabled.
  // It holds a reference to a local, so it must be cleared before the test returns.
  stats::shareStats = [&](const engine::NodePtr& o) { shared.push_back(o); };
  openShown();
  ASSERT_FALSE(overlay->shareButton()->disabled);
  tapOn(overlay->shareButton());
  stats::shareStats = nullptr;
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].get(), overlay.get());
  EXPECT_FALSE(overlay->isClosed()) << "the overlay stays";
}

TEST_F(StatsTest, NothingPlayedReadsTheTimeAndNothingElse) {
  auto v = values();
  ASSERT_EQ(v.size(), 9u);
  // The time played is checked by its form only; the other eight values are compared exactly.
  EXPECT_TRUE(std::regex_match(v[0], std::regex(R"(\d\d:\d\d:\d\d)"))) << v[0];
  // 55 is five stages of eleven runs, 50 leaves out each stage's bonus run, and 5 counts the bonus
  // runs alone. One of the thirteen tracks is unlocked from the start.
  EXPECT_EQ(std::vector<std::string>(v.begin() + 1, v.end()),
            (std::vector<std::string>{"0", "0", "0/55", "0/55", "0/50", "0/5", "0/5", "1/13"}));
  auto labels = stats::lines();
  EXPECT_EQ(labels[0].first, "TOTAL TIME PLAYED");
  EXPECT_EQ(labels[8].first, "TRACKS UNLOCKED");
}

TEST_F(StatsTest, LinesCountWhatTheStoresHold) {
  playerData.deaths.set("total", 1000000);
  playerData.settings.set("playedLevels", 123);
  playerData.settings.set("unlockedTracks", 7);
  setTime(1, 1, 4000);
  setTime(2, 3, 0);  // a best time of 0 is no completion
  setTime(3, 11, 9000);  // a bonus run counts in both lines
  setTime(4, 12, 9000);  // the hardcore run never counts
  playerData.pars.set(runKey(1, 1), true);
  playerData.pars.set(runKey(3, 11), true);
  // A stored false counts as no par, so only 1-1 and 3-11 make up the 2/55.
  playerData.pars.set(runKey(5, 5), false);
  playerData.gameboys.set(runKey(1, 2), true);
  // Run 10 is the last with a pickup, so 1-2 and 5-10 give 2/50 and the flag on 5-11 adds nothing.
  playerData.gameboys.set(runKey(5, 10), true);
  playerData.gameboys.set(runKey(5, 11), true);  // the bonus run holds no bonus pickup
  auto v = values();
  EXPECT_EQ(std::vector<std::string>(v.begin() + 1, v.end()),
            (std::vector<std::string>{"1,000,000", "123", "2/55", "2/55", "2/50", "1/5", "1/5", "7/13"}));
}

TEST_F(StatsTest, TheBarShowsWholePercentages) {
  struct Case {
    int completed, aced, pickups;
    const char *complete, *par, *pickup;
  } cases[] = {{0, 0, 0, ":0%", ":0%", ":0%"}, {1, 55, 29, ":1%", ":100%", ":58%"}, {55, 1, 50, ":100%", ":1%", ":100%"}};
  // The old box files go before init(), so that no case can start from what an earlier one saved.
  for (const auto& c : cases) {
    playerData = PlayerData{};
    std::filesystem::remove_all(engine::storage::documentsDirectory() + "/boxes");
    playerData.init();
    int n = 0;
    // n runs on across the stages, so the first n runs in stage order are filled; 55 fills them
    // all.
    for (int stage = 1; stage <= 5; ++stage)
      for (int run = 1; run <= 11; ++run, ++n) {
        if (n < c.completed) setTime(stage, run, 100);
        if (n < c.aced) playerData.pars.set(runKey(stage, run), true);
      }
    // Counted afresh because pickups skip run 11: five stages of ten runs make 50, so their
    // numbering differs from the loop above.
    n = 0;
    for (int stage = 1; stage <= 5; ++stage)
      for (int run = 1; run <= 10; ++run, ++n)
        if (n < c.pickups) playerData.gameboys.set(runKey(stage, run), true);
    playerData.deaths.set("total", 1234567);
    auto bar = statsBar::create();
    EXPECT_EQ(bar->complete, c.complete);
    EXPECT_EQ(bar->par, c.par);
    EXPECT_EQ(bar->pickups, c.pickup);
    EXPECT_EQ(bar->deaths, ":1,234,567");
  }
  // Exact arithmetic matters here: dividing first gives 0.58, and 0.58 * 100 in doubles falls just
  // under 58 and would be cut to 57.
  EXPECT_EQ(statsBar::percent(29, 50), 58);
  // 1 of 55 is 1.8 percent, which is cut to 1, not rounded to 2.
  EXPECT_EQ(statsBar::percent(1, 55), 1);
}

TEST_F(StatsTest, ValuesAreTypedOneCharacterAt40Ms) {
  playerData.deaths.set("total", 1000000);
  openShown();
  const std::string& full = overlay->valuesText();
  const int visible = int(full.size()) - int(std::count(full.begin(), full.end(), '\n'));
  EXPECT_EQ(overlay->values()->text(), "");
  harness.runFor(stats::kTypingDelayMs - 20);
  EXPECT_EQ(overlay->values()->text(), "");
  // The 20 ends the delay and three steps plus 5 ms follow. Exactly three characters shows that
  // the first one comes a full step after the delay, not at its end.
  harness.runFor(20 + stats::kTypingStepMs * 3 + 5);
  EXPECT_EQ(overlay->values()->text(), full.substr(0, 3));
  // A step for each character of the full text, line breaks included, is more than enough to
  // finish.
  harness.runFor(stats::kTypingStepMs * double(full.size()));
  EXPECT_EQ(overlay->values()->text(), full);
  EXPECT_EQ(heardCount("typing"), visible) << "one per visible character, none for a line break";
  EXPECT_NE(full.find("1,000,000\n\n"), std::string::npos);
}

TEST_F(StatsTest, OneOverlayAndTheCloseButtonClosesOnce) {
  openShown();
  EXPECT_FALSE(stats::open({}));
  EXPECT_EQ(overlay->figures().size(), 3u);
  EXPECT_TRUE(overlay->shareButton()->disabled) << "no sharing installed";
  tapOn(overlay->closeButton());
  // The second tap lands while the overlay is already leaving and must not bring a second
  // callback.
  tapOn(overlay->closeButton());
  harness.runFor(composerTransition::kOnLeaveMs + stats::kOnCloseDelayMs + 40);
  EXPECT_TRUE(overlay->isClosed());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(stats::instances(), 0);
  // Long enough for a late callback or a typing tick to show itself.
  harness.runFor(1500);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(heardCount("typing"), 0) << "closed before the typing began, so it never does";
  overlay = stats::open([this] { ++closed; });
  EXPECT_TRUE(overlay);
}

TEST_F(StatsTest, TheBackKeyTearsDownAtOnceAndOnlyAfterShow) {
  overlay = stats::open([this] { ++closed; });
  EXPECT_FALSE(globals::backButtonFunction);
  overlay->show();
  harness.runFor(stats::kTypingDelayMs + 100);  // typing under way
  // No time passes between the key and the checks, so the teardown is immediate, without the leave
  // transition and delay of the close button.
  globals::runBackButton();
  EXPECT_TRUE(overlay->isClosed());
  EXPECT_FALSE(globals::backButtonFunction);
  const int typed = heardCount("typing");
  harness.runFor(2000);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(heardCount("typing"), typed) << "no tick after the teardown";
}

TEST_F(StatsTest, EraseTapsAWrongOneClearsAndTheFullOrderAsks) {
  // The answer counts from 1, in the order of the button list checked below.
  answer = 1;  // Cancel
  openShown();
  const auto& seq = stats::kEraseSequence;
  // Everything but the last tap of the order, which is eight long, so the count stands at 7.
  for (size_t i = 0; i + 1 < seq.size(); ++i) tapSide(seq[i]);
  EXPECT_EQ(overlay->enteredTaps(), 7);
  tapSide(!seq.back());
  EXPECT_EQ(overlay->enteredTaps(), 0) << "the wrong tap starts nothing";
  // A tap on a button is no background tap.
  tapOn(overlay->shareButton());
  EXPECT_EQ(overlay->enteredTaps(), 0);
  for (bool right : seq) tapSide(right);
  harness.step(2);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Erase player data?");
  EXPECT_EQ(alerts[0].message, "This will clear all saved data and close the game");
  EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Cancel", "OK"}));
  EXPECT_TRUE(fs::exists(harness.documentsDirectory() + "/boxes/settings.box")) << "Cancel keeps every store";
  EXPECT_FALSE(harness.app().quitRequested());
  // A completed order keeps its count of 8 after Cancel, so the ninth tap clears it even though it
  // is the right first side. A new order can start only with the tap after that.
  EXPECT_EQ(overlay->enteredTaps(), 8);
  tapSide(seq[0]);
  EXPECT_EQ(overlay->enteredTaps(), 0) << "the next tap after a complete order only clears";
  // No log line may name a side, or the log would spell out the hidden order.
  for (const auto& line : harness.logLines()) {
    EXPECT_EQ(line.find("left"), std::string::npos) << line;
    EXPECT_EQ(line.find("right"), std::string::npos) << line;
  }
}

TEST_F(StatsTest, EraseOkRemovesTheNineStoresAndEndsTheProgram) {
  for (auto* s : playerData.allStores()) s->save();  // every store has its file
  const std::string boxes = harness.documentsDirectory() + "/boxes/";
  fs::remove(boxes + "videos.box");  // one missing: logged, and the rest go on
  const std::string recording = harness.documentsDirectory() + "/recording_7.json";
  engine::storage::writeFile(recording, "{}");
  openShown();
  for (bool right : stats::kEraseSequence) tapSide(right);
  harness.step(3);
  for (const char* name : stats::kErasedStores)
    EXPECT_FALSE(fs::exists(boxes + name + ".box")) << name;
  EXPECT_TRUE(fs::exists(boxes + "recordings.box")) << "the recordings store stays";
  EXPECT_TRUE(fs::exists(recording));
  // Nine stores are erased: eight files are removed and the missing videos.box gives the one other
  // line.
  EXPECT_EQ(harness.logCount("File removed"), 8);
  EXPECT_EQ(harness.logCount("File does not exist"), 1);
  // The program is only asked to quit, which lets the test go on and look at the files.
  EXPECT_TRUE(harness.app().quitRequested());
}

}  // namespace
