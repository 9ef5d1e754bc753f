// The levelplayer program on small fixture levels (fixtures/): it finds and
// times a plan for a winnable level, says so and fails on one it cannot win
// and on one whose only route needs a frame-perfect release, replays a
// stored plan to the same frame and time, finds a level again once an
// edit has made its stored plan lose, and plays small hardcore runs through
// as one game.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "planFile.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit = -1;
  std::string out;
};

Outcome levelplayer(const std::string& args) {
  Outcome r;
  const std::string command = std::string(LEVELPLAYER_BINARY) + " " + args + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string fixture(const std::string& name) { return std::string(LEVELPLAYER_FIXTURES) + "/" + name + ".json"; }

class LevelPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/levelplayer-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    plans_ = dir;
  }
  void TearDown() override { fs::remove_all(plans_); }
  std::string plans_;
};

TEST_F(LevelPlayer, SearchFindsAPlanOrSaysWhyNot) {
  struct Case {
    const char* level;
    int exit;
    const char* says;
  } cases[] = {
      {"winnable", 0, "level basis: won in"},
      {"unwinnable", 1, "no winning plan found"},
      {"framePerfect", 1, "a release window of 1 frames (launch 1), below stage 1's floor of 6"},
  };
  for (const auto& c : cases) {
    const Outcome r = levelplayer("search 2 --jobs 4 --text " + fixture(c.level));
    EXPECT_EQ(r.exit, c.exit) << c.level << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.level << "\n" << r.out;
    if (std::string(c.level) != "winnable") continue;
    // The time is reported with the par it earns.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("won in ([0-9.]+) s \\(frame ([0-9]+)\\), ([0-9]+) launches")))
        << r.out;
    const double seconds = std::stod(m[1]);
    EXPECT_GT(seconds, 0.3);
    EXPECT_GE(std::stoi(m[3]), 2) << "the end point lies out of the first platform's cone";
    EXPECT_NE(r.out.find("-> par " + planFile::parText(planFile::parFor(seconds)) + " s"), std::string::npos) << r.out;
  }
}

TEST_F(LevelPlayer, AStoredPlanReplaysToTheSameFrameAndTime) {
  const Outcome found = levelplayer("search 2 --jobs 4 --write --plans " + plans_ + " --text " + fixture("winnable"));
  ASSERT_EQ(found.exit, 0) << found.out;
  auto file = planFile::load(planFile::pathOf(plans_, 2));
  ASSERT_TRUE(file && file->basisPlan && file->basisPlan->result);
  const std::string args = "replay 2 --no-windows --plans " + plans_ + " --text " + fixture("winnable");
  const Outcome first = levelplayer(args), second = levelplayer(args);
  EXPECT_EQ(first.exit, 0) << first.out;
  EXPECT_EQ(first.out, second.out);
  char expect[64];
  std::snprintf(expect, sizeof expect, "won, frame %d, %.3f s", file->basisPlan->result->frame,
                file->basisPlan->result->seconds);
  EXPECT_NE(first.out.find(expect), std::string::npos) << first.out;
}

TEST_F(LevelPlayer, AnEditedLevelWhosePlanLosesIsFoundAgain) {
  ASSERT_EQ(levelplayer("search 2 --jobs 4 --write --plans " + plans_ + " --text " + fixture("winnable")).exit, 0);
  // The second platform moves away from where the plan catches it.
  std::ifstream in(fixture("winnable"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "[\"longPlatform\",0,160,-140,", to = "[\"longPlatform\",0,60,-190,";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), to);
  const std::string edited = plans_ + "/edited.json";
  std::ofstream(edited) << text;

  const Outcome lost = levelplayer("replay 2 --no-windows --plans " + plans_ + " --text " + edited);
  EXPECT_EQ(lost.exit, 1) << lost.out;
  EXPECT_NE(lost.out.find("NOT WON"), std::string::npos) << lost.out;
  const Outcome again = levelplayer("search 2 --jobs 4 --write --plans " + plans_ + " --text " + edited);
  EXPECT_EQ(again.exit, 0) << again.out;
  EXPECT_EQ(levelplayer("replay 2 --no-windows --plans " + plans_ + " --text " + edited).exit, 0);
}

}  // namespace

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(LevelPlayer, WritingAPlanPutsItsParIntoTheLevelTextAndNothingElse) {
  const std::string data = plans_ + "/data";
  fs::create_directories(data);
  for (const char* f : {"levelData.json", "worldData.json", "runData.json"})
    fs::copy_file(std::string(TUMBIT_SOURCE_DIR) + "/assets/data/" + f, data + "/" + f);
  // An authored par the rule would not give, so the rewrite shows.
  std::string before = readAll(data + "/levelData.json");
  const std::regex head("\n \\[11,([0-9.]+),");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(before, m, head));
  before.replace(size_t(m.position(1)), size_t(m.length(1)), "42");
  std::ofstream(data + "/levelData.json") << before;

  const Outcome r = levelplayer("search 11 --jobs 4 --write --data " + data + " --plans " + plans_);
  ASSERT_EQ(r.exit, 0) << r.out;
  auto file = planFile::load(planFile::pathOf(plans_, 11));
  ASSERT_TRUE(file && file->par && file->basis);
  EXPECT_DOUBLE_EQ(*file->par, planFile::parFor(*file->basis));
  const std::string after = readAll(data + "/levelData.json");
  ASSERT_TRUE(std::regex_search(after, m, head));
  EXPECT_EQ(m[1].str(), planFile::parText(*file->par));
  // Every other line stays as it was.
  std::string expected = before;
  expected.replace(expected.find("\n [11,42,"), 9, "\n [11," + planFile::parText(*file->par) + ",");
  EXPECT_EQ(after, expected);
}

}  // namespace

namespace {

// A small hardcore run of fixture levels (fixtures/hardcoreRun.json): 2 and
// 3 are won by their searched plans, 2 comes twice, so the run's relay must
// carry each level's plan to a fresh level; 4 is 2 with a spikey in place of
// the platform its plan catches, and 2's plan dies there.
TEST_F(LevelPlayer, AHardcoreRunPlaysItsLevelsInOneGameAndNamesTheLevelThatFails) {
  const std::string text = " --text " + fixture("hardcoreRun") + " --plans " + plans_;
  for (int id : {2, 3}) ASSERT_EQ(levelplayer("search " + std::to_string(id) + " --jobs 4 --write" + text).exit, 0) << id;
  auto two = planFile::load(planFile::pathOf(plans_, 2));
  ASSERT_TRUE(two);
  two->level = 4;
  ASSERT_TRUE(planFile::save(planFile::pathOf(plans_, 4), *two));

  const Outcome won = levelplayer("hardcore 1 --levels 2,3,2" + text);
  EXPECT_EQ(won.exit, 0) << won.out;
  for (const char* row : {"\n1     2     won", "\n2     3     won", "\n3     2     won"})
    EXPECT_NE(won.out.find(row), std::string::npos) << row << "\n" << won.out;
  // The run time is the levels' times added up (the clock stops between levels).
  std::smatch m;
  ASSERT_TRUE(std::regex_search(won.out, m, std::regex("the run ended in ([0-9.]+) s"))) << won.out;
  double sum = 0;
  const std::regex row("\n[123] +[23] +won +([0-9.]+)");
  for (auto it = std::sregex_iterator(won.out.begin(), won.out.end(), row); it != std::sregex_iterator(); ++it)
    sum += std::stod((*it)[1]);
  EXPECT_NEAR(std::stod(m[1]), sum, 0.01) << won.out;

  const Outcome died = levelplayer("hardcore 1 --levels 2,4,3" + text);
  EXPECT_EQ(died.exit, 1) << died.out;
  EXPECT_NE(died.out.find("FAIL hardcore stage 1, place 2, level 4: the hero died"), std::string::npos) << died.out;
  EXPECT_EQ(died.out.find("\n3     3"), std::string::npos) << "nothing is played past a death\n" << died.out;
}

// Level 165 of the game's data lands on a bubble, whose spin is a coin flip
// of the generator the looks draw from: second in a run (built by the relay,
// after level 11's draws) its stored plan still wins, in its time alone.
TEST_F(LevelPlayer, ALevelPlaysInARunAsAlone) {
  auto file = planFile::load(planFile::pathOf(std::string(TUMBIT_SOURCE_DIR) + "/tools/leveldata/plans", 165));
  ASSERT_TRUE(file && file->basisPlan && file->basisPlan->result);
  const Outcome r = levelplayer("hardcore 2 --levels 11,165");
  EXPECT_EQ(r.exit, 0) << r.out;
  char row[64];
  std::snprintf(row, sizeof row, "\n2     165   won      %.3f", file->basisPlan->result->seconds);
  EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
}

}  // namespace

namespace {

// The game's own levels at graphics level 1's 30 fps, the tutorial's tap
// lessons with taps alone, and an idle hero on the levels that introduce a
// family.
class RealLevels : public LevelPlayer {
 protected:
  std::string gamePlans() const { return std::string(TUMBIT_SOURCE_DIR) + "/tools/leveldata/plans"; }
  // A copy of the game's data folder, with `from` replaced by `to` in its
  // levelData.json.
  std::string dataWith(const std::string& from, const std::string& to) {
    const std::string data = plans_ + "/data";
    fs::create_directories(data);
    for (const char* f : {"levelData.json", "worldData.json", "runData.json"})
      fs::copy_file(std::string(TUMBIT_SOURCE_DIR) + "/assets/data/" + f, data + "/" + f,
                    fs::copy_options::overwrite_existing);
    std::string text = readAll(data + "/levelData.json");
    const auto at = text.find(from);
    if (at == std::string::npos) return "";
    text.replace(at, from.size(), to);
    std::ofstream(data + "/levelData.json") << text;
    return data;
  }
};

// Level 472 ("TAP FAST!!"): its plan of taps wins at 60 fps, and at 30 fps
// (a physics step twice as long) the chain climbs otherwise: there it wins
// with the plan the file keeps for 30 fps, within the par.
TEST_F(RealLevels, ALevelWinsAt30FpsWithThePlanItKeepsForIt) {
  auto file = planFile::load(planFile::pathOf(gamePlans(), 472));
  ASSERT_TRUE(file && file->basisPlan && file->basisPlan30 && file->par);
  planFile::File only60 = *file;
  only60.basisPlan30.reset();
  const std::string path60 = plans_ + "/472.txt";
  ASSERT_TRUE(planFile::save(path60, only60));

  const Outcome at60 = levelplayer("replay 472 --no-windows"), lost = levelplayer("replay 472 --fps 30 --plan " + path60);
  EXPECT_EQ(at60.exit, 0) << at60.out;
  EXPECT_EQ(lost.exit, 1) << "the 60 fps plan at 30 fps\n" << lost.out;
  const Outcome won = levelplayer("replay 472 --fps 30");
  ASSERT_EQ(won.exit, 0) << won.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(won.out, m, std::regex("basis30 plan: won, frame [0-9]+, ([0-9.]+) s"))) << won.out;
  EXPECT_LE(std::stod(m[1]), *file->par) << won.out;
}

// A search afresh keeps the stored 30 fps plan where it still wins and the
// search there finds none: with a budget of three candidates level 472's
// basis is found at 60 fps, and nothing at 30.
TEST_F(RealLevels, AFreshSearchKeepsTheStored30FpsPlanThatStillWins) {
  auto file = planFile::load(planFile::pathOf(gamePlans(), 472));
  ASSERT_TRUE(file && file->basisPlan30 && file->basisPlan30->result);
  const Outcome none = levelplayer("search 472 --jobs 2 --budget 3 --plans " + plans_);
  EXPECT_EQ(none.exit, 1) << none.out;
  EXPECT_NE(none.out.find("FAIL: no plan wins it at 30 fps"), std::string::npos) << none.out;

  const Outcome kept = levelplayer("search 472 --jobs 2 --budget 3 --plans " + gamePlans());
  EXPECT_EQ(kept.exit, 0) << kept.out;
  EXPECT_NE(kept.out.find("the stored 30 fps basis plan wins faster than the search found; kept"), std::string::npos)
      << kept.out;
  char won[80];
  std::snprintf(won, sizeof won, "basis at 30 fps: won in %.3f s", file->basisPlan30->result->seconds);
  EXPECT_NE(kept.out.find(won), std::string::npos) << kept.out;
}

// The tap lessons are proved with taps alone, so their plans and pars are
// the taps'; a drag lesson keeps to drags.
TEST_F(RealLevels, TheTutorialsLessonsAreWonWithTheirOwnInputAlone) {
  for (int id : {468, 469, 470, 471, 472}) {
    auto file = planFile::load(planFile::pathOf(gamePlans(), id));
    ASSERT_TRUE(file && file->basisPlan) << id;
    const bool taps = id >= 471;
    for (const auto& l : file->basisPlan->launches) EXPECT_EQ(l.tap, taps) << "level " << id;
  }
  const Outcome r = levelplayer("search 472 --jobs 4 --plans " + plans_);
  EXPECT_EQ(r.exit, 0) << r.out;
  EXPECT_NE(r.out.find("level basis: won in"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("narrowest window taps/"), std::string::npos) << r.out;
}

// Level 354 introduces the homing launcher. With the launcher back where
// it stood in plain sight of the start, an idle hero is shot within half a
// second and the check fails the level; as the game has it, the start is in
// cover.
TEST_F(RealLevels, TheCheckHoldsAnIntroductionToTwoSecondsOfAnIdleHero) {
  const Outcome kept = levelplayer("check 354 --plans " + gamePlans());
  EXPECT_EQ(kept.exit, 0) << kept.out;
  EXPECT_NE(kept.out.find("NEW homing"), std::string::npos) << kept.out;

  const std::string data = dataWith("[\"homing\",90,290,220,", "[\"homing\",90,290,-420,");
  ASSERT_FALSE(data.empty()) << "level 354's launcher is no longer where this test expects it";
  const Outcome shot = levelplayer("check 354 --data " + data + " --plans " + gamePlans());
  EXPECT_EQ(shot.exit, 1) << shot.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(shot.out, m, std::regex("introduces homing, and a hero left idle dies after ([0-9.]+) s")))
      << shot.out;
  EXPECT_LT(std::stod(m[1]), 1.0) << shot.out;
}

}  // namespace
