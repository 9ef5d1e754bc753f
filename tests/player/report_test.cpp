// The headless player's report checks that need no game (tools/player/report.h).
#include "report.h"

#include <gtest/gtest.h>

namespace {

ObjectRecord object(const std::string& kind) {
  ObjectRecord o;
  o.kind = kind;
  return o;
}

// Rows made here share windows of 20 and 20, so the difficulties compared in the order test differ
// through seconds and launches alone.
report::Row row(int stage, int run, int place, int id, double seconds, int launches, bool pickup = false) {
  report::Row r;
  r.stage = stage, r.run = run, r.place = place, r.id = id;
  r.m = {true, seconds, launches, 20, 20};
  r.pickupLevel = pickup;
  return r;
}

// Size words and trailing numbers do not make a new family, but a shared beginning is not enough:
// spikeyTurret is a turret, not spikes. The player and the end point map to an empty family, and
// an unknown kind stands as a family of its own.
TEST(Report, LookAlikeKindsShareAFamily) {
  struct Case {
    const char* kind;
    const char* family;
  } cases[] = {{"shortPlatform", "platform"}, {"xlongPlatform", "platform"}, {"spikey03", "spikes"},
               {"spikey01", "spikes"},        {"bigShape04", "bigShape"},    {"bigShape05m", "bigShape"},
               {"cameraWeight25", "camera"},  {"fixedCamera50", "camera"},   {"handTap3", "sign"},
               {"sign2", "sign"},             {"console07", "console"},      {"player1", ""},
               {"endPoint1", ""},             {"spikeyTurret", "turret"},    {"notAKind", "notAKind"}};
  for (const auto& c : cases) EXPECT_EQ(report::familyOf(c.kind), c.family) << c.kind;
}

// Two tutorial levels and the two runs of stage 1 make 2 + 5 + 5 = 12 rows, with level 25 last at
// index 11. Stage 2 is dropped as a whole, its properly filled run 1 included, because its run 2
// repeats one of stage 1's levels; it leaves a single entry in `skipped`.
TEST(Report, PlayOrderPutsTheTutorialFirstAndSkipsStagesWithoutTheirOwnLevels) {
  WorldRunData world;
  world[1][1].data = {11, 12, 13, 14, 15};
  world[1][2].data = {21, 22, 23, 24, 25};
  world[2][1].data = {301, 302, 303, 304, 305};
  world[2][2].data = {11, 11, 11, 11, 11};  // the filler of an empty run
  std::vector<std::string> skipped;
  const auto rows = report::playOrder(world, {468, 469}, skipped);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].id, 468);
  EXPECT_EQ(rows[0].stage, 0);
  EXPECT_EQ(rows[2].id, 11);
  EXPECT_EQ(rows[11].id, 25);
  EXPECT_EQ(rows[11].run, 2);
  EXPECT_EQ(rows[11].place, 5);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_NE(skipped[0].find("stage 2"), std::string::npos);
}

// The rows are filled in place and in play order, since a family counts as new at its first
// appearance. Level 11 brings platform, its player and end point having no family; level 12 adds
// spikes to the known platform; level 13 has known spikes but both warp and bigShape, hence the
// one problem naming 2 new families.
TEST(Report, ALevelBringsAtMostOneNewFamily) {
  std::vector<report::Row> rows = {row(1, 1, 1, 11, 1, 1), row(1, 1, 2, 12, 1, 1), row(1, 1, 3, 13, 1, 1)};
  std::map<int, ObjectList> levels = {
      {11, {object("player1"), object("longPlatform"), object("endPoint1")}},
      {12, {object("shortPlatform"), object("spikey02")}},
      {13, {object("spikey01"), object("warp"), object("bigShape02")}},
  };
  report::introductions(rows, levels);
  EXPECT_EQ(rows[0].newFamily, "platform");
  EXPECT_TRUE(rows[0].problems.empty());
  EXPECT_EQ(rows[1].newFamily, "spikes");
  EXPECT_TRUE(rows[1].problems.empty());
  ASSERT_EQ(rows[2].problems.size(), 1u);
  EXPECT_NE(rows[2].problems[0].find("2 new families"), std::string::npos);
}

// Run 1 has its one pickup level and is not reported. Run 2 has none and bonus run 11 has one,
// which gives two problems, in run order.
TEST(Report, EachRunOneToTenHasOnePickupLevelAndTheBonusRunNone) {
  std::vector<report::Row> rows = {row(2, 1, 1, 201, 1, 1, true), row(2, 1, 2, 202, 1, 1),
                                   row(2, 2, 1, 206, 1, 1),        row(2, 2, 2, 207, 1, 1),
                                   row(2, 11, 1, 251, 1, 1, true)};
  const auto problems = report::pickupProblems(rows);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("run 2 has 0"), std::string::npos);
  EXPECT_NE(problems[1].find("run 11 has 1"), std::string::npos);
}

// Run 1 falls in column 1, run 3 in column 2, and run 11 is the bonus run. From stage 2 on, a
// column may not fall even slightly, while stage 1 tolerates a small dip such as 5.20 to 5.00. A
// stage has to open strictly between the first and last columns of the stage before it; the bonus
// run does not count as that stage's end.
TEST(Report, DifficultyRisesOverStagesColumnsAndBonusRuns) {
  struct Case {
    const char* what;
    // The difficulties quoted in the messages fit half the seconds plus the launches plus 1.2 for
    // the shared windows. So 2 s and 3 launches give 1 + 3 + 1.2 = 5.20, and 1.6 s with 3 launches
    // gives 5.00. In the cases of stage openings, stage 2 runs from 3.70 to 6.70: an opening at
    // 5.20 passes, while 9.70 and 2.45 are reported.
    std::vector<report::Row> rows;
    std::string problem;  // "" when the order holds
  } cases[] = {
      {"rising", {row(1, 1, 1, 11, 1, 2), row(2, 1, 1, 201, 2, 3), row(2, 3, 1, 211, 3, 3), row(2, 11, 1, 251, 4, 5)}, ""},
      {"stage 2 below stage 1", {row(1, 1, 1, 11, 4, 5), row(2, 1, 1, 201, 1, 2)}, "not above stage 1"},
      {"a column falls", {row(2, 1, 1, 201, 4, 5), row(2, 3, 1, 211, 1, 2)}, "column 2's"},
      {"bonus not above", {row(2, 1, 1, 201, 4, 5), row(2, 11, 1, 251, 1, 2)}, "bonus run"},
      {"stage 1's bonus run easier than a run", {row(1, 1, 1, 11, 4, 5), row(1, 11, 1, 111, 1, 2)},
       "stage 1's bonus run"},
      {"stage 1's columns fall", {row(1, 1, 1, 11, 4, 5), row(1, 3, 1, 31, 1, 2)}, "stage 1 column 2's"},
      {"a later column a little below the one before", {row(2, 1, 1, 201, 2, 3), row(2, 3, 1, 211, 1.6, 3)},
       "stage 2 column 2's mean difficulty 5.00 is below column 1's 5.20"},
      {"stage 1's lessons may dip a little", {row(1, 1, 1, 11, 2, 3), row(1, 3, 1, 31, 1.6, 3)}, ""},
      {"bonus easier than run 10",
       {row(2, 1, 1, 201, 1, 1), row(2, 9, 1, 241, 2, 4), row(2, 10, 1, 246, 4, 6), row(2, 11, 1, 251, 3, 4)},
       "stage 2's bonus run (6.70) is not above its run 10 (9.20)"},
      {"each stage opening between the last one's first and last columns",
       {row(2, 1, 1, 201, 1, 2), row(2, 9, 1, 241, 3, 4), row(2, 11, 1, 251, 4, 5), row(3, 1, 1, 301, 2, 3),
        row(3, 9, 1, 341, 4, 6), row(3, 11, 1, 351, 5, 7)},
       ""},
      {"a stage opening above where the last one ended",
       {row(2, 1, 1, 201, 1, 2), row(2, 9, 1, 241, 3, 4), row(2, 11, 1, 251, 4, 5), row(3, 1, 1, 301, 5, 6),
        row(3, 9, 1, 341, 5, 7), row(3, 11, 1, 351, 6, 8)},
       "stage 3 opens (9.70) at or above where stage 2 ended (6.70)"},
      {"a stage opening below where the last one began",
       {row(2, 1, 1, 201, 1, 2), row(2, 9, 1, 241, 3, 4), row(2, 11, 1, 251, 4, 5), row(3, 1, 1, 301, 0.5, 1),
        row(3, 9, 1, 341, 4, 6), row(3, 11, 1, 351, 5, 7)},
       "stage 3 opens (2.45) at or below where stage 2 began (3.70)"},
  };
  for (const auto& c : cases) {
    const auto problems = report::orderProblems(c.rows);
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
    } else {
      // Exactly one problem is required, so a broken rule must not set off a second report for the
      // same rows.
      ASSERT_EQ(problems.size(), 1u) << c.what;
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.what << ": " << problems[0];
    }
  }
}

// A level that introduces a family leaves an idle hero 2 s to see it; the
// others, and a level not measured, are not held to it.
TEST(Report, AnIdleHeroLivesTwoSecondsWhereAFamilyIsIntroduced) {
  // The limit itself passes: 1.99 s is a problem and 2.0 s is not. A negative time means not
  // measured and must not be taken for a time below 2 s. With no new family even 0.35 s is
  // accepted.
  struct Case {
    const char* family;
    double idle;
    bool problem;
  } cases[] = {{"homing", 0.35, true}, {"homing", 1.99, true}, {"homing", 2.0, false}, {"homing", -1, false},
               {"", 0.35, false}};
  for (const auto& c : cases) {
    report::Row r = row(4, 2, 1, 354, 0.9, 2);
    r.newFamily = c.family;
    r.idleSeconds = c.idle;
    const auto p = report::firstEncounterProblem(r);
    EXPECT_EQ(bool(p), c.problem) << c.family << " " << c.idle;
    if (p) {
      EXPECT_NE(p->find("introduces homing"), std::string::npos) << *p;
    }
  }
}

TEST(Report, NarrowWindowsAddToTheDifficulty) {
  // The two measures differ in their last two values, the windows, and in nothing else; cutting
  // both from 30 to 3 must add more than 5 to the difficulty.
  const report::Measure wide{true, 2, 3, 30, 30}, narrow{true, 2, 3, 3, 3};
  EXPECT_GT(report::difficulty(narrow), report::difficulty(wide) + 5);
  EXPECT_GT(report::difficulty({true, 2, 4, 30, 30}), report::difficulty(wide));
  // Both floors are higher for 1 than for 5; the test fixes the direction and not the values.
  EXPECT_GT(report::angleFloor(1), report::angleFloor(5));
  EXPECT_GT(report::frameFloor(1), report::frameFloor(5));
}

}  // namespace
