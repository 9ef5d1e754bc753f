// Sharing a run's result: the texts and the pictures for each kind of run,
// the file name, and what the share sink is handed. The fixture runs
// without GL, so saving a picture fails here: that path is checked too
// (nothing shared, a log line, nothing left on the screen). The saved PNG
// itself is checked in the real program (resultsProgram_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/stage.h"
#include "engine/platform/share.h"
#include "engine/storage/files.h"
#include "foundation/helperFunctions.h"
#include "foundation/playerData.h"
#include "results/share.h"
#include "resultsFixture.h"

namespace {

class ShareTest : public resultstest::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    sink = std::make_shared<engine::platform::RecordingShareSink>();
    engine::platform::setShareSink(sink);
  }
  void TearDown() override {
    engine::platform::setShareSink(nullptr);
    ResultsTest::TearDown();
  }
  bool logged(const std::string& part) const {
    const auto& lines = harness.logLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::shared_ptr<engine::platform::RecordingShareSink> sink;
};

TEST_F(ShareTest, EachKindOfResultHasItsTextAndPicture) {
  struct Case {
    const char* what;
    bool hardcore, aced;
    std::optional<std::string> time;
    std::string text, headline, runLine, resultLine;
    bool badge;
  };
  const std::vector<Case> cases = {
      {"aced", false, true, "01:23:45", "I just ACED stage 2 - run 7 in 01:23:45 #tumbit", "BOOM!", "STAGE 2 - RUN 7",
       "ACED!", true},
      {"not aced", false, false, "01:23:45", "I just completed stage 2 - run 7 in 01:23:45 #tumbit", "BOOM!",
       "STAGE 2 - RUN 7", "COMPLETED!", false},
      {"hardcore", true, false, "01:23:45", "I just completed stage 2 - HARDCORE in 01:23:45 #tumbit", "BOOM!",
       "STAGE 2 HARDCORE", "COMPLETED!", false},
      {"a death", false, true, std::nullopt, "I keep dying trying to complete stage 2, run 7 #tumbit", "DEAD!!",
       "STAGE 2 - RUN 7", "1,234 attempts", false},
  };
  playerData.deaths.set("world2run7", 1234);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gameVars.hardcoreMode = c.hardcore;
    EXPECT_EQ(share::resultText(2, 7, c.hardcore, c.aced, c.time), c.text);
    auto g = shareGraphic::create({.stage = 2, .run = 7, .aced = c.aced, .score = c.time}, engine::stage());
    EXPECT_EQ(g->headline->text(), c.headline);
    EXPECT_EQ(g->runLine->text(), c.runLine);
    EXPECT_EQ(g->resultLine->text(), c.resultLine);
    EXPECT_EQ(g->badge != nullptr, c.badge);
    // The big headline stands clear above the run line.
    EXPECT_LE(g->headline->y() + g->headline->height(), g->runLine->y());
    EXPECT_LT(g->runLine->y(), g->resultLine->y());
    g->removeSelf();
  }
  EXPECT_EQ(share::resultText(2, 7, false, true, "01:23:45"),
            share::resultText(2, 7, false, true, helperFunctions::formatTime(83450)));
}

TEST_F(ShareTest, TheSheetGetsTheFileTheMessageAndTheLink) {
  const std::string first = share::shareFileName();
  harness.step();
  EXPECT_EQ(share::shareFileName(), first) << "two shares in one second: one name";
  EXPECT_TRUE(first.ends_with(".png"));

  int completed = 0;
  ASSERT_TRUE(share::openShareSheet("123.png", "My #tumbit stats", [&] { ++completed; }));
  ASSERT_EQ(sink->requests.size(), 1u);
  const auto& r = sink->requests[0];
  EXPECT_EQ(r.image, std::filesystem::path(engine::storage::documentsDirectory()) / "123.png");
  EXPECT_EQ(r.message, "My #tumbit stats");
  EXPECT_EQ(r.link, globals::game.webAddress) << "the setting, not a built-in link";
  harness.step(2);
  EXPECT_EQ(completed, 1);

  // A sheet that never reports never completes.
  sink->reports = false;
  share::openShareSheet("123.png", "x", [&] { ++completed; });
  harness.step(5);
  EXPECT_EQ(completed, 1);
}

// Where the sink keeps the share in a folder of its own (the desktop's),
// that copy is the one picture: the one in the documents folder goes once
// the sink has its copy, and a line on the screen says where the share
// went. A sink that fails keeps ours.
TEST_F(ShareTest, AFolderSinksCopyIsTheOnePictureAndTheScreenSaysWhereItWent) {
  engine::platform::setShareSink(std::make_shared<engine::platform::FolderShareSink>());
  const std::filesystem::path docs = engine::storage::documentsDirectory();
  ASSERT_TRUE(engine::storage::writeFile((docs / "123.png").string(), "picture"));
  ASSERT_TRUE(share::openShareSheet("123.png", "My #tumbit stats"));
  harness.step(2);
  EXPECT_FALSE(std::filesystem::exists(docs / "123.png")) << "no second copy";
  int copies = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(docs / "shared"))
    if (f.path().filename() == "123.png") ++copies;
  EXPECT_EQ(copies, 1) << "the share's own copy";
  engine::NodePtr note;
  for (const auto& n : engine::stage()->children())
    if (n->name == share::kNoteName) note = n;
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  harness.runFor(4000);
  EXPECT_EQ(note->parent(), nullptr) << "the line goes after a while";

  // Nothing to copy: the sink refuses, and no line shows.
  harness.runFor(1000);  // another second, another share folder
  EXPECT_FALSE(share::openShareSheet("gone.png", "x"));
  harness.step(2);
  for (const auto& n : engine::stage()->children()) EXPECT_NE(n->name, share::kNoteName);
}

TEST(ShareNote, TheLineNamesTheFolderWithTheHomeFolderAsATilde) {
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(share::whereItWentText("/home/player/.local/share/tumbit/shared/1767000000"),
            "SAVED IN ~/.local/share/tumbit/shared/1767000000");
  EXPECT_EQ(share::whereItWentText("/data/tumbit/shared/1"), "SAVED IN /data/tumbit/shared/1");
  EXPECT_EQ(share::whereItWentText("/home/playerTwo/shared/1"), "SAVED IN /home/playerTwo/shared/1");
  if (home)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST_F(ShareTest, APictureThatCannotBeSavedSharesNothingAndLeavesTheScreenAsItWas) {
  const int before = engine::stage()->numChildren();
  share::showDialog(std::string("01:23:45"), true);
  EXPECT_TRUE(sink->requests.empty());
  EXPECT_TRUE(logged("could not be saved"));
  EXPECT_EQ(engine::stage()->numChildren(), before);
}

}  // namespace
