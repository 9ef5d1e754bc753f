// The levelplayer program on small fixture levels (fixtures/): it finds and
// times a plan for a winnable level, says so and fails on one it cannot win
// and on one whose only route needs a frame-perfect release, replays a
// stored plan to the same frame and time, and finds a level again once an
// edit has made its stored plan lose.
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
