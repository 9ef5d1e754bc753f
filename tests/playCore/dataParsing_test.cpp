// Reading the world, run and level texts into records.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "playCore/dataParsing.h"

using nlohmann::json;

namespace {

// Feeds small hand-made JSON texts to the readers of world, run and level data, and checks the
// records that come out, the counts in ParseReport and the lines in the log. The texts are built
// as JSON values and passed in directly; in a world row even the stage, the run and the list of
// level ids are strings. Each list ends in an extra element, since the readers never treat the
// last one as data. Log checks depend on the log being cleared beforehand, which the fixture does
// for each test and the flood test repeats for each reader.
json worldRow(int stage, int run, const std::string& ids, const std::string& name = "", const std::string& color = "c") {
  return {{"id", "x"}, {"world", std::to_string(stage)}, {"level", std::to_string(run)},
          {"color", color}, {"name", name}, {"data", ids}};
}

// A terminator that looks exactly like a real row.
json terminatorLike(const json& row) { return row; }

class ParsingTest : public ::testing::Test {
 protected:
  // The log is shared by the whole program, so it is emptied here; lines from an earlier test
  // could otherwise satisfy a search.
  void SetUp() override {
    engine::log::setEcho(false);
    engine::log::clear();
  }
  void TearDown() override { engine::log::setEcho(true); }
};

// The last elements are well-formed rows on purpose. They must be dropped for their position
// alone, not because they look like an end mark.
TEST_F(ParsingTest, LastElementOfEachTextIsNeverData) {
  json world = json::array({worldRow(1, 1, "[1,2,3,4,5]"), terminatorLike(worldRow(1, 2, "[6,7,8,9,10]"))});
  auto stages = parseWorldData::parse(world);
  ASSERT_EQ(stages.size(), 1u);
  // Run 2 was a complete row, but it stood last.
  EXPECT_EQ(stages[1].count(2), 0u);

  json levels = json::array({json::array({1, 10, -1}), json::array({2, 10, -1})});
  auto parsed = dataParsing::parseLevels(levels);
  EXPECT_EQ(parsed.count(1), 1u);
  EXPECT_EQ(parsed.count(2), 0u);

  json runs = json::array({{{"id", "1"}, {"data", {{"name", "a"}, {"data", {1}}}}},
                           {{"id", "2"}, {"data", {{"name", "b"}, {"data", {2}}}}}});
  auto r = dataParsing::parseRuns(runs);
  // The size is asserted first, so r[0] is not read from an empty list.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].id, "1");
}

TEST_F(ParsingTest, RunsArePaddedToFivePlacesWithLevelEleven) {
  struct Case {
    const char* ids;
    std::vector<int> expected;
  };
  // Padding fills up to five places and never cuts: three ids gain two 11s, none gains five, and
  // seven stay seven. A null inside the list keeps its place and becomes 11, so the ids after it
  // do not move up.
  const Case cases[] = {
      {"[4,5,6]", {4, 5, 6, 11, 11}},
      {"[]", {11, 11, 11, 11, 11}},
      {"[1,null,3]", {1, 11, 3, 11, 11}},
      {"[1,2,3,4,5,6,7]", {1, 2, 3, 4, 5, 6, 7}},  // ids past the fifth stay
  };
  for (const auto& c : cases) {
    // The empty object is the closing element; without it the row under test would itself be last
    // and go unread.
    auto stages = parseWorldData::parse(json::array({worldRow(2, 3, c.ids), json::object()}));
    EXPECT_EQ(stages[2][3].data, c.expected) << c.ids;
  }
}

TEST_F(ParsingTest, ALaterRowForTheSameRunWins) {
  // The later row replaces the earlier one whole. Its two ids are padded to 6, 7, 11, 11, 11 and
  // do not inherit the third to fifth ids of the first row.
  auto stages = parseWorldData::parse(json::array(
      {worldRow(1, 1, "[1,2,3,4,5]", "first", "redBlack01"), worldRow(1, 1, "[6,7]", "second", "blue01"), 0}));
  const WorldRun& run = stages[1][1];
  EXPECT_EQ(run.name, "second");
  EXPECT_EQ(run.color, "blue01");
  EXPECT_EQ(run.data, (std::vector<int>{6, 7, 11, 11, 11}));
}

TEST_F(ParsingTest, HardcoreRunJoinsAllRunsButTheBonusRun) {
  json rows = json::array();
  for (int r = 1; r <= 11; ++r) {
    std::string ids = "[";
    // Ids are ten times the run plus the place, so run 1 holds 11 to 15 and run 11 holds 111 to
    // 115. Each position in the joined list can then be traced back to its run.
    for (int p = 1; p <= 5; ++p) ids += std::to_string(r * 10 + p) + (p < 5 ? "," : "]");
    rows.push_back(worldRow(1, r, ids, "run" + std::to_string(r), r == 1 ? "redBlack01" : "other"));
  }
  rows.push_back(worldRow(2, 1, "[7]", "lonely", "blue01"));  // a stage with one run
  rows.push_back(json::object());
  auto stages = parseWorldData::parse(rows);
  // A separate step that changes the parsed stages in place, so it has to follow parse().
  parseWorldData::appendHardcoreRuns(stages);

  // The new run takes the number after the last one: 12 after eleven runs, 2 in the stage with a
  // single run.
  ASSERT_EQ(stages[1].count(12), 1u);
  const WorldRun& hc = stages[1][12];
  EXPECT_EQ(hc.name, "hardcore");
  EXPECT_EQ(hc.color, "redBlack01");
  // Ten runs of five levels. Index 5 is the first level of run 2, and the final 105 is place 5 of
  // run 10.
  ASSERT_EQ(hc.data.size(), 50u);
  EXPECT_EQ(hc.data.front(), 11);
  EXPECT_EQ(hc.data[5], 21);
  EXPECT_EQ(hc.data.back(), 105);  // run 11 (bonus) is left out

  ASSERT_EQ(stages[2].count(2), 1u);
  EXPECT_EQ(stages[2][2].name, "hardcore");
  // The last run of a stage is the one left out, so a stage with one run has nothing to join. The
  // list stays empty and is not padded with level 11, while the colour still comes from run 1.
  EXPECT_TRUE(stages[2][2].data.empty());
  EXPECT_EQ(stages[2][2].color, "blue01");
}

TEST_F(ParsingTest, LevelFieldsAreTextsInShortestForm) {
  // Covers the three shapes of a row: no fourth element, an empty fourth element, and one that
  // wraps an object list. The ids come as 3, 1, 2 to show that order in the text does not matter.
  json rows = json::array({json::array({3, 3.2, -1}), json::array({1, 99, 2, json::array()}),
                           json::array({2, 12, 5, json::array({json::array({json::array({"shortPlatform", 0, 1, 2})})})}),
                           nullptr});
  auto levels = dataParsing::parseLevels(rows);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[3].time, "3.2");
  // The short text must read back as the same number, so nothing is lost by keeping it as text.
  EXPECT_DOUBLE_EQ(*dataParsing::numberOf(std::string_view(levels[3].time)), 3.2);
  EXPECT_EQ(levels[3].rank, "-1");
  EXPECT_EQ(levels[1].time, "99");
  EXPECT_EQ(levels[1].id, "1");
  EXPECT_TRUE(levels[3].data.empty());  // three elements only
  EXPECT_TRUE(levels[1].data.empty());  // empty fourth element
  ASSERT_EQ(levels[2].data.size(), 1u);
  // Rows in any order come out keyed by numeric id.
  EXPECT_EQ(levels.begin()->first, 1);
}

// The server may send id, par time and rank as numbers or as texts of
// numbers: both read alike, and only what is neither counts as unset.
TEST_F(ParsingTest, LevelNumbersReadAlikeAsNumbersAndAsTexts) {
  struct Case {
    const char* name;
    json id, time, rank;
    std::string wantTime, wantRank;
    bool repaired;
  };
  // "3.70" and " 7 " become "3.7" and "7", so equal numbers end as equal texts. A par of 99 and a
  // rank of -1 are the unset values: given outright they are ordinary input, but put in place of a
  // word or a null they count as a repair.
  const Case cases[] = {
      {"numbers", 7, 3.7, 2, "3.7", "2", false},
      {"texts", "7", "3.7", "2", "3.7", "2", false},
      {"texts with spaces and zeros", " 7 ", "3.70", "-1", "3.7", "-1", false},
      {"unset in texts", "7", "99", "-1", "99", "-1", false},
      {"words", 7, "fast", "top", "99", "-1", true},
      {"missing", 7, nullptr, nullptr, "99", "-1", true},
  };
  for (const auto& c : cases) {
    ParseReport r;
    auto levels = dataParsing::parseLevels(json::array({json::array({c.id, c.time, c.rank}), nullptr}), &r);
    ASSERT_EQ(levels.count(7), 1u) << c.name;
    EXPECT_EQ(levels[7].id, "7") << c.name;
    EXPECT_EQ(levels[7].time, c.wantTime) << c.name;
    EXPECT_EQ(levels[7].rank, c.wantRank) << c.name;
    // A bad par or rank costs only that field, not the row. The closing null is not counted as
    // skipped either.
    EXPECT_EQ(r.skippedRows, 0) << c.name;
    EXPECT_EQ(r.clean(), !c.repaired) << c.name << ": only what is no number is repaired";
  }
}

TEST_F(ParsingTest, ObjectFieldsInTextOrder) {
  // Kind, rotation, x, y, two velocity fields, angular velocity, waypoints, waypoint speed, links.
  // A waypoint may carry a third number, which stays unset when absent.
  json obj = json::array({"longPlatform", 45, 10.5, -20, 3, 4, 90,
                          json::array({json::array({100, 0}), json::array({100, 50, 180})}), 2, json::array({3, 1})});
  std::string why;
  auto r = dataParsing::parseObject(obj, &why);
  ASSERT_TRUE(r) << why;
  EXPECT_EQ(r->kind, "longPlatform");
  EXPECT_EQ(r->rotation, 45);
  EXPECT_EQ(r->pos, (Point{10.5, -20}));
  EXPECT_EQ(r->velocity, (Point{3, 4}));
  EXPECT_EQ(r->angularVelocity, 90);
  ASSERT_TRUE(r->waypoints);
  EXPECT_EQ(*r->waypoints, (std::vector<Waypoint>{{100, 0, std::nullopt}, {100, 50, 180}}));
  EXPECT_EQ(r->wayPointSpeed, 2);
  // The links keep the order of the text and are not sorted.
  EXPECT_EQ(r->linkedTo, (std::vector<int>{3, 1}));

  // The row ends before the links field and holds nulls for the waypoints and their speed. Null
  // and absent must both read as unset, not as an empty list or zero.
  auto bare = dataParsing::parseObject(json::array({"gameboy", 0, 1, 2, 0, 0, 0, nullptr, nullptr}));
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->waypoints);
  EXPECT_FALSE(bare->wayPointSpeed);
  EXPECT_FALSE(bare->linkedTo);
}

TEST_F(ParsingTest, RunsSortByNumericIdAndCollectTheirLevels) {
  // As texts these ids would sort "10", "100", "9"; as numbers they give 9, 10, 100. The row with
  // the id "end" is the closing element and never becomes a run.
  json rows = json::array({{{"id", "10"}, {"data", {{"name", "ten"}, {"data", {5, 6}}}}},
                           {{"id", "9"}, {"data", {{"name", "nine"}, {"data", {7}}}}},
                           {{"id", "100"}},  // a run without content
                           {{"id", "end"}}});
  auto runs = dataParsing::parseRuns(rows);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].id, "9");
  EXPECT_EQ(runs[1].id, "10");
  EXPECT_EQ(runs[2].id, "100");
  // A run without content is kept with its data unset, and levelsInRuns has to pass over it.
  EXPECT_FALSE(runs[2].data);
  EXPECT_EQ(dataParsing::levelsInRuns(runs), (std::set<int>{5, 6, 7}));
}

// Whatever a text holds, reading it never throws: bad rows are left out
// with a log line, and the rest is read.
TEST_F(ParsingTest, MalformedRowsAreSkippedAndLogged) {
  struct Case {
    const char* name;
    json rows;
    int read, skipped;
  };
  // The counts leave out the closing 0. One word among the ids drops the whole row, unlike a null,
  // which only becomes level 11. A text that is no list gives neither rows nor skips.
  const Case world[] = {
      {"row not an object", json::array({1, worldRow(1, 1, "[1]"), 0}), 1, 1},
      {"stage as words", json::array({worldRow(1, 1, "[1]"), json{{"world", "one"}, {"level", "1"}, {"data", "[]"}}, 0}), 1, 1},
      {"data not JSON", json::array({worldRow(1, 1, "[1,"), 0}), 0, 1},
      {"data with a word", json::array({worldRow(1, 1, "[1,\"x\"]"), 0}), 0, 1},
      {"not a list", json::object(), 0, 0},
  };
  for (const auto& c : world) {
    ParseReport r;
    EXPECT_NO_THROW(parseWorldData::parse(c.rows, &r)) << c.name;
    EXPECT_EQ(r.rows, c.read) << c.name;
    EXPECT_EQ(r.skippedRows, c.skipped) << c.name;
  }
  // An id has to be a whole number from 1 up, whether it comes as a number or as text. Without a
  // usable id the row has no key, so it is skipped and not repaired.
  const Case levels[] = {
      {"row not a list", json::array({"level", json::array({1, 10, -1}), 0}), 1, 1},
      {"id a word", json::array({json::array({"two", 10, -1}), 0}), 0, 1},
      {"id a fraction in a text", json::array({json::array({"2.5", 10, -1}), 0}), 0, 1},
      {"id zero", json::array({json::array({0, 10, -1}), 0}), 0, 1},
      {"fractional id", json::array({json::array({1.5, 10, -1}), 0}), 0, 1},
  };
  for (const auto& c : levels) {
    ParseReport r;
    EXPECT_NO_THROW(dataParsing::parseLevels(c.rows, &r)) << c.name;
    EXPECT_EQ(r.rows, c.read) << c.name;
    EXPECT_EQ(r.skippedRows, c.skipped) << c.name;
  }
  // Rows are counted from 1 in the log. Nothing clears the log between the cases, so a line from
  // any of them will do.
  EXPECT_TRUE(engine::log::contains("World text: row 1 skipped"));
  EXPECT_TRUE(engine::log::contains("Level text: row 1 skipped"));
}

// A text that breaks every row names the first few and counts the rest, in
// each of the three readers.
TEST_F(ParsingTest, AFloodOfBadRowsLogsAFewAndACount) {
  // Far more than the few rows that get a line each, so logging every one would show at once in
  // the counts below.
  constexpr int kRows = 20000;
  json world = json::array(), levels = json::array(), runs = json::array();
  for (int i = 0; i < kRows; ++i) {
    world.push_back(i);
    levels.push_back(json::array({"no id"}));
    runs.push_back(json{{"id", "x"}});
  }
  // Adds the closing element to all three texts, so that all 20000 bad rows are read as data and
  // the skip count comes out exact.
  for (json* text : {&world, &levels, &runs}) text->push_back(0);
  struct Case {
    const char* what;
    std::function<int()> parse;  // rows skipped
  };
  const Case cases[] = {
      {"World text", [&] { ParseReport r; parseWorldData::parse(world, &r); return r.skippedRows; }},
      {"Level text", [&] { ParseReport r; dataParsing::parseLevels(levels, &r); return r.skippedRows; }},
      {"Run text", [&] { ParseReport r; dataParsing::parseRuns(runs, &r); return r.skippedRows; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each reader, as lines() and the counts below must hold this reader's output
    // only.
    engine::log::clear();
    EXPECT_EQ(c.parse(), kRows) << "every row still counts as skipped";
    EXPECT_EQ(engine::log::count("row 1 skipped"), 1);
    // Five lines for rows and one summary, all starting with the name of the text, make 6. The
    // summary covers the rest: 20000 - 5 = 19995.
    EXPECT_EQ(engine::log::count(c.what), 6) << "five rows named and one count";
    EXPECT_EQ(engine::log::lines().back(), std::string(c.what) + ": 19995 more like these not shown");
  }
}

TEST_F(ParsingTest, AnUnreadableObjectKeepsItsPlace) {
  // Objects are linked by their place in this list, so dropping the second would shift the numbers
  // of all that follow. A blank record with an empty kind holds the place instead.
  json objects = json::array({json::array({"shortPlatform", 0, 0, 0}), json::array({42, 0, 0, 0}),
                              json::array({"longPlatform", 0, "x", 0}), json::array({"endPoint1", 0, 5, 5})});
  json rows = json::array({json::array({1, 10, -1, json::array({objects})}), 0});
  ParseReport r;
  auto levels = dataParsing::parseLevels(rows, &r);
  ASSERT_EQ(levels[1].data.size(), 4u);
  EXPECT_EQ(levels[1].data[1].kind, "");
  EXPECT_EQ(levels[1].data[2].kind, "");
  EXPECT_EQ(levels[1].data[3].kind, "endPoint1");
  // One repair for each blank record. The row itself counts as read, but the report is no longer
  // clean.
  EXPECT_EQ(r.repairs, 2);
  EXPECT_FALSE(r.clean());
  EXPECT_TRUE(engine::log::contains("Level text: level 1 object 2 not read (no kind name)"));
  EXPECT_TRUE(engine::log::contains("Level text: level 1 object 3 not read (position is not two numbers)"));
}

// The whole text has to be a number, with spaces around it allowed. "12a" is refused rather than
// read as 12, and "nan" is refused although common number parsers accept it.
TEST_F(ParsingTest, NumbersFromTextAsTheGameReadsThem) {
  EXPECT_EQ(dataParsing::numberOf(std::string_view("3.2")), 3.2);
  EXPECT_EQ(dataParsing::numberOf(std::string_view(" 12 ")), 12);
  EXPECT_EQ(dataParsing::numberOf(std::string_view("-1")), -1);
  EXPECT_FALSE(dataParsing::numberOf(std::string_view("")));
  EXPECT_FALSE(dataParsing::numberOf(std::string_view("12a")));
  EXPECT_FALSE(dataParsing::numberOf(std::string_view("nan")));
}

}  // namespace
