/*
 * Calls the free helper functions with fixed input and compares the results: time and number
 * texts, angles, bounds, random draws, flat coordinate lists, vectors, on-screen checks and JSON
 * loading. Most cases are plain calls, but some work through state shared by the whole program:
 * startAt, the random seed, the screen size in globals, the stage, the log and the resource
 * folder. startAt, the stage and the resource folder are put back at the end of their tests, while
 * the seed and the screen size stay as last set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/storage/files.h"

#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"

using namespace helperFunctions;

TEST(HelperFunctions, TimeTexts) {
  struct Case {
    double ms;
    const char* minutes;
    const char* hours;
  };
  // The first text is minutes:seconds:hundredths, the second hours:minutes:seconds, and both cut
  // off rather than round: 83456 ms is 1 min 23 s and 456 ms, which shows as 45 hundredths.
  // Minutes do not wrap at 60 in the first form, so 100 minutes read 100:00:00 there and 01:40:00
  // in the second.
  const Case cases[] = {
      {0, "00:00:00", "00:00:00"},
      {999, "00:00:99", "00:00:00"},
      {83456, "01:23:45", "00:01:23"},
      {100 * 60000.0, "100:00:00", "01:40:00"},
      {3723000, "62:03:00", "01:02:03"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(formatTime(c.ms), c.minutes) << c.ms;
    EXPECT_EQ(formatHourTime(c.ms), c.hours) << c.ms;
  }
  // With startAt set, formatTime counts down from it: 1000 - 250 leaves 750 ms, shown as 75
  // hundredths. The reset below is needed because the value would otherwise apply to later calls.
  startAt = 1000;
  EXPECT_EQ(formatTime(250), "00:00:75");
  startAt.reset();
  // Garbage in, a text out, never a cast beyond int.
  EXPECT_EQ(formatTime(std::nan("")), "00:00:00");
  // rfind from position 0 can match only at the start, so this tests the prefix: the leading field
  // stops at 999999999 and the rest of the text is left open.
  EXPECT_EQ(formatTime(1e300).rfind("999999999:", 0), 0u) << formatTime(1e300);
  EXPECT_EQ(formatHourTime(-1e300).rfind("-999999999:", 0), 0u) << formatHourTime(-1e300);
}

TEST(HelperFunctions, Angles) {
  struct Case {
    double in, out;
  };
  for (auto c : {Case{0, 0}, Case{360, 0}, Case{720, 0}, Case{-90, 270}, Case{725, 5}, Case{-720, 0}, Case{359.5, 359.5}})
    EXPECT_DOUBLE_EQ(absAngle(c.in), c.out) << c.in;

  // The result is first minus second, turned the short way round: 10 - 350 is -340, and a full
  // turn more gives 20. At exactly half a turn both ways are equally short, and the sign of the
  // plain subtraction stays.
  EXPECT_EQ(smallestAngleDiff(10, 350), 20);
  EXPECT_EQ(smallestAngleDiff(350, 10), -20);
  EXPECT_EQ(smallestAngleDiff(180, 0), 180);
  EXPECT_EQ(smallestAngleDiff(0, 180), -180);

  Point p = getPower(90, 10);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 10, 1e-9);
}

TEST(HelperFunctions, Bounds) {
  // The arguments are value, maximum, minimum: 5 is cut to 3 and then raised to 4. Either limit
  // can be left out, the maximum by passing nullopt.
  EXPECT_EQ(minMax(5, 3, 4), 4);  // the minimum wins
  EXPECT_EQ(minMax(5), 5);
  EXPECT_EQ(minMax(5, 3), 3);
  EXPECT_EQ(minMax(1, std::nullopt, 2), 2);
  EXPECT_EQ(maximise(12, 0, 10), 10);
  EXPECT_EQ(setMinAndMax(5e9), 999999999);
  EXPECT_EQ(setMinAndMax(5, {.max = 4, .min = 0}), 4);
  EXPECT_DOUBLE_EQ(getAverage({1, 2, 6}), 3);
  EXPECT_TRUE(isEven(2));
  EXPECT_TRUE(isEven(-4));
  // In C++ -3 % 2 is -1, so a parity check that compares the remainder with 1 would go wrong here.
  EXPECT_FALSE(isEven(-3));
  EXPECT_FALSE(isEven(2.5));
}

TEST(HelperFunctions, ChanceAtItsLimits) {
  engine::random::seed(7);
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(percentChance(0));
    EXPECT_TRUE(percentChance(100));
  }
}

TEST(HelperFunctions, SpreadNumbersStayInTheirOwnRange) {
  // The redraw must use the caller's range, never a wider one.
  engine::random::seed(3);
  // Six numbers 4 apart need a span of 5 * 4 = 20, which is exactly -10 to 10, so nearly every
  // draw clashes and has to be repeated. That is why only the count and the range are checked
  // here.
  for (int round = 0; round < 50; ++round) {
    auto nums = getRandomNumbersWithMinDistance(6, 4, 10);
    ASSERT_EQ(nums.size(), 6u);
    for (int n : nums) {
      EXPECT_GE(n, -10);
      EXPECT_LE(n, 10);
    }
  }
  // With room to spare, the numbers keep their distance.
  engine::random::seed(5);
  auto wide = getRandomNumbersWithMinDistance(3, 5, 1000);
  EXPECT_GE(std::abs(wide[0] - wide[1]), 5);
}

TEST(HelperFunctions, FlatPolygons) {
  // The centre is that of the bounding box, x 0 to 10 and y 0 to 20. The mean of the three corners
  // would be about 6.67, 6.67 instead.
  Point c = getCenterOfPolygon({0, 0, 10, 0, 10, 20, 99});  // trailing odd number ignored
  EXPECT_EQ(c, (Point{5, 10}));
  EXPECT_EQ(convertPolyToCoorsList({1, 2, 3, 4, 5}).size(), 2u);
  // The centre 5, 10 is subtracted from each point, so the first corner 0, 0 becomes -5, -10. A
  // centre passed in replaces the computed one, as the next check shows.
  EXPECT_EQ(correctPolygonCenterPoint({0, 0, 10, 0, 10, 20}), (FlatList{-5, -10, 5, -10, 5, 10}));
  EXPECT_EQ(correctPolygonCenterPoint({2, 2}, Point{1, 1}), (FlatList{1, 1}));
}

TEST(HelperFunctions, Lists) {
  std::vector<int> v{1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(reverseTable(v), (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
  // Positions count from 1: the 9 goes in at place 2, ahead of the old second element.
  EXPECT_EQ(insertAtIndex(std::vector<int>{1, 2, 3}, 2, 9), (std::vector<int>{1, 9, 2, 3}));
  // Keeps the elements at places 3 and 6; the 7 left over at the end does not complete a step and
  // is dropped.
  EXPECT_EQ(quantised(v, 3), (std::vector<int>{3, 6}));
  EXPECT_EQ(joinArrays<int>({{1}, {}, {2, 3}}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(array_concat<int>(1, std::vector<int>{2, 3}, 4, std::vector<int>{}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(array_concat<int>().empty());
  auto copy = copyTable(v);
  copy[0] = 9;
  EXPECT_EQ(v[0], 1) << "a copy, not the table itself";
  EXPECT_TRUE(shuffle(std::vector<int>{}).empty());
  auto s = shuffle(v);
  std::sort(s.begin(), s.end());
  EXPECT_EQ(s, v);  // same elements, and the input is untouched
  EXPECT_EQ(v[0], 1);
}

TEST(HelperFunctions, NumberTexts) {
  EXPECT_EQ(zeroBasedNumber(7), "07");
  EXPECT_EQ(zeroBasedNumber(0), "00");
  EXPECT_EQ(zeroBasedNumber(10), "10");
  // The last two digits decide before the last one does: 11, 12, 13, 111 and 112 take th, while 21
  // and 101 follow their final 1.
  const std::pair<int, const char*> ords[] = {{1, "1st"},   {2, "2nd"},    {3, "3rd"},    {4, "4th"},
                                              {11, "11th"}, {12, "12th"},  {13, "13th"},  {21, "21st"},
                                              {22, "22nd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}};
  for (auto& [n, text] : ords) EXPECT_EQ(ordinal_numbers(n), text);
  EXPECT_EQ(comma_value(-1234), "-1,234");
  EXPECT_EQ(comma_value(999), "999");
  EXPECT_EQ(comma_value(1234.5), "1,234.5");
  EXPECT_EQ(comma_value(1234567), "1,234,567");
  EXPECT_EQ(addCharacterSpaces("abc"), " a b c ");
}

TEST(HelperFunctions, IsOnScreenNeedsALiveObjectStrictlyInside) {
  engine::resetStage();
  globals::W = 321;
  globals::H = 481;
  auto g = engine::Group::create();
  engine::stage()->insert(g);
  auto n = engine::Group::create();
  g->insert(n);
  n->setPosition(10, 10);
  EXPECT_TRUE(isOnScreen(n));
  n->setPosition(0, 10);  // exactly on the edge
  EXPECT_FALSE(isOnScreen(n));
  // Moving the parent must count: n's own x is 10 again, but on the screen it lies at 10 - 20 =
  // -10.
  g->setPosition(-20, 0);
  n->setPosition(10, 10);
  EXPECT_FALSE(isOnScreen(n));
  g->setPosition(0, 0);
  // The local pointer still keeps n alive after this, so the check that follows is about being off
  // the stage, not about a freed object.
  n->removeSelf();
  EXPECT_FALSE(isOnScreen(n));
  EXPECT_FALSE(isOnScreen(nullptr));
  removeIfPossible(n);  // already removed: nothing happens
  removeIfPossible(nullptr);
  engine::resetStage();
}

TEST(HelperFunctions, LoadTableReadsResourcesAndReportsMissingFiles) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("tumbit_load_" + std::to_string(::getpid()));
  fs::create_directories(dir / "backgrounds");
  std::ofstream(dir / "backgrounds/background1.json") << R"({"shapes": [1, 2, 3]})";
  std::ofstream(dir / "broken.json") << "{not json";
  auto before = engine::storage::resourceDirectory();
  engine::storage::setResourceDirectory(dir.string());
  engine::log::clear();

  auto t = loadTable("backgrounds/background1.json");
  ASSERT_TRUE(t);
  EXPECT_EQ((*t)["shapes"].size(), 3u);
  EXPECT_FALSE(loadTable("backgrounds/background9.json"));
  EXPECT_TRUE(engine::log::contains("backgrounds/background9.json\tfile not found"));
  EXPECT_FALSE(loadTable("broken.json"));
  EXPECT_FALSE(loadTable("../escape.json"));  // never outside the resource folder
  // A pipe in a shape's or level text's place is refused, not waited on.
  ASSERT_EQ(::mkfifo((dir / "shape.json").c_str(), 0644), 0);
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // does here. The file type therefore has to be checked before any read, or this test would hang.
  EXPECT_FALSE(loadTable("shape.json"));
  EXPECT_TRUE(engine::log::contains("shape.json\tnot a regular file"));

  engine::storage::setResourceDirectory(before);
  fs::remove_all(dir);
}
