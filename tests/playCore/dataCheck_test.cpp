// The content rules, on the built-in texts and on texts broken one rule at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/json.h"
#include "playCore/dataCheck.h"
#include "playCore/dataParsing.h"
#include "playCore/hardcodedData.h"
#include "playCore/objectKinds.h"

using nlohmann::json;

namespace {

// Runs the data checks over the built-in world, run and level texts, which must pass, and over
// edited copies, which must either name the broken rule or still come through. The fixture decodes
// the texts into JSON trees, a case edits a tree in place, and problems() encodes all three again
// so that the checks see plain text. The trees are shared by the cases of one test, so they have
// to be loaded afresh before each edit. KindsRuleTest adds the family table to the same trees,
// while PlanFixture builds a small world of its own for the introduction plan.
class DataCheckTest : public ::testing::Test {
 public:
  // Besides preparing each test, this is called again inside the case loops to undo the previous
  // case's edit. The log echo goes off first, because broken texts are expected to make the parser
  // log.
  void SetUp() override {
    engine::log::setEcho(false);
    world = *engine::storage::decodeJson(hardcodedData::getWorldData());
    runs = *engine::storage::decodeJson(hardcodedData::getRunData());
    levels = *engine::storage::decodeJson(hardcodedData::getData());
  }
  void TearDown() override { engine::log::setEcho(true); }

  // Encodes on every call, so it always reports on the trees as they stand at that moment.
  std::vector<std::string> problems() {
    return dataCheck::check(engine::storage::encodeJson(world), engine::storage::encodeJson(runs),
                            engine::storage::encodeJson(levels));
  }
  // The object list of a level row of the built-in level text.
  json& objectsOf(int id) { return levels[id - 1][3][0]; }

  // Public, because the case lambdas reach these through a DataCheckTest& from inside a derived
  // test class, where protected access through the base type would not compile.
  json world, runs, levels;
};

// Looks for a fragment, so a case passes even when its edit breaks further rules or the message
// goes on after the quoted part.
bool mentions(const std::vector<std::string>& problems, const std::string& fragment) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& p : v) s += p + "\n";
  return s;
}

TEST_F(DataCheckTest, TheBuiltInTextsKeepEveryRule) {
  auto p = problems();
  EXPECT_TRUE(p.empty()) << joined(p);
}

TEST_F(DataCheckTest, TheBuiltInDataHoldsWhatTheFlowNeeds) {
  // Stage 1: eleven runs of five authored levels, a pickup in each of runs 1-10.
  for (int r = 1; r <= 11; ++r) {
    int pickups = 0;
    for (int p = 1; p <= 5; ++p) {
      // The level id is ten times the run plus the place: run 3, place 2 is level 32, and run 11
      // ends at 115.
      const json& objects = objectsOf(10 * r + p);
      EXPECT_EQ(objects[0][0], "player1");
      for (const auto& o : objects) pickups += o[0] == "gameboy";
      // A par of 99 stands for "no par time", so it may not appear on these levels.
      EXPECT_NE(levels[10 * r + p - 1][1], 99) << "level " << 10 * r + p << " has a par time";
    }
    // Run 11 is left out here: its pickups are counted but not judged.
    if (r <= 10) {
      EXPECT_EQ(pickups, 1) << "run " << r;
    }
  }
  // These five ids lie outside the run pattern above, so they are looked at separately.
  for (int id = 468; id <= 472; ++id) EXPECT_FALSE(objectsOf(id).empty()) << id;
}

TEST_F(DataCheckTest, EachBrokenRuleIsReported) {
  struct Case {
    const char* name;
    std::function<void(DataCheckTest&)> breakIt;
    const char* expected;
  };
  // The indexes count from 0 and the messages from 1. World row 12 is stage 2 run 2, since stage 1
  // takes rows 0 to 10 and stage 2 run 1 takes row 11. The short level text loses two rows but
  // keeps its last one, because the final element of a text is never read as data; cutting the end
  // off entirely would turn a real level into that closing element. Level 12 starts with five
  // objects, so anything pushed onto it is reported as object 6.
  const std::vector<Case> cases = {
      {"a gap in the level ids", [](DataCheckTest& t) { t.levels.erase(t.levels.begin() + 2); }, "level 3: missing"},
      {"a level text that stops before the last credits level",
       [](DataCheckTest& t) { t.levels.erase(t.levels.end() - 3, t.levels.end() - 1); },
       "level text: the ids end at 491, short of 493"},
      {"a stage short of a run", [](DataCheckTest& t) { t.world.erase(t.world.begin() + 12); }, "stage 2 run 2: missing"},
      {"a run of six levels",
       [](DataCheckTest& t) { t.world[0]["data"] = "[11,12,13,14,15,16]"; }, "more than five levels"},
      {"an undefined colour scheme", [](DataCheckTest& t) { t.world[3]["color"] = "plaid07"; },
       "colour scheme \"plaid07\" is not defined"},
      {"an empty filler level", [](DataCheckTest& t) { t.levels[10] = json::array({11, 3, -1}); },
       "level 11: 0 heroes"},
      {"an unknown kind",
       [](DataCheckTest& t) { t.objectsOf(12).push_back(json::array({"flyingToaster", 0, 0, 0})); },
       "level 12 object 6: unknown kind \"flyingToaster\""},
      {"two heroes", [](DataCheckTest& t) { t.objectsOf(13).push_back(t.objectsOf(13)[0]); }, "level 13: 2 heroes"},
      {"no end point",
       [](DataCheckTest& t) {
         // Every end point goes, not just the first, so the count in the message is exactly 0.
         auto& o = t.objectsOf(14);
         o.erase(std::remove_if(o.begin(), o.end(), [](const json& x) { return x[0] == "endPoint1"; }), o.end());
       },
       "level 14: 0 end points"},
      {"the hero not first",
       [](DataCheckTest& t) { std::swap(t.objectsOf(15)[0], t.objectsOf(15)[1]); }, "the hero is not the first object"},
      {"a zero-length waypoint leg",
       [](DataCheckTest& t) {
         // Index 1 is object 2 in the messages. Field 7 holds the waypoints; two equal points in a
         // row make the second leg, from (50, 0) to (50, 0), the one without length.
         auto& p = t.objectsOf(21)[1];
         p[7] = json::array({json::array({50, 0}), json::array({50, 0})});
       },
       "level 21 object 2: waypoint 2 is a leg of zero length"},
      {"a waypoint on the start point",
       [](DataCheckTest& t) {
         // Fields 2 and 3 are the object's own position. Waypoints are given in level coordinates,
         // so a first waypoint equal to the start leaves nothing to travel on leg 1.
         auto& p = t.objectsOf(21)[1];
         p[7] = json::array({json::array({p[2], p[3]})});
       },
       "waypoint 1 is a leg of zero length"},
      {"a link outside the level",
       [](DataCheckTest& t) {
         // Links are field 9, so the row is filled up with nulls to nine fields before the list is
         // pushed. This relies on the row having no links yet; otherwise the list would land one
         // field too far.
         auto& p = t.objectsOf(22)[1];
         while (p.size() < 9) p.push_back(nullptr);
         p.push_back(json::array({2, 40}));
       },
       "linkedTo 40 lies outside the level"},
      {"a lone warp",
       [](DataCheckTest& t) { t.objectsOf(12).push_back(json::array({"warp", 0, 300, 300})); },
       "level 12: one warp"},
      {"a homing launcher turned away from rotation 90",
       [](DataCheckTest& t) { t.objectsOf(324)[3][1] = 0; },
       "level 324 object 4: a homing launcher stands at rotation 90, not 0"},
      {"a tutorial level missing its par", [](DataCheckTest& t) { t.levels[467][1] = 99; }, "level 468: no par time"},
      {"a developer run naming a missing level",
       [](DataCheckTest& t) { t.runs[0]["data"]["data"].push_back(9999); }, "lists level 9999, which does not exist"},
      {"a row the parser leaves out", [](DataCheckTest& t) { t.levels[40][0] = "forty-one"; }, "Level text: row 41 skipped"},
      {"a level text that is no list", [](DataCheckTest& t) { t.levels = json::object(); }, "not a JSON list"},
      {"a level of thousands of objects",
       [](DataCheckTest& t) {
         // The last object is copied before the loop, because push_back may move the array's
         // storage and a reference into it would dangle. The loop ends one above the limit: 200
         // are allowed, 201 are reported.
         auto& o = t.objectsOf(12);
         const json platform = o.back();
         while (o.size() <= dataParsing::kMaxObjectsPerLevel) o.push_back(platform);
       },
       "level 12: too large: 201 objects"},
      {"an object on thousands of waypoints",
       [](DataCheckTest& t) {
         // The loop includes its upper bound, which gives 17 waypoints against a limit of 16. The
         // points (0, 0), (1, 1), (2, 2) and so on all differ, so no two neighbours in the list
         // form a leg of zero length.
         json route = json::array();
         for (int i = 0; i <= int(dataParsing::kMaxWaypointsPerObject); ++i) route.push_back(json::array({i, i}));
         t.objectsOf(21)[1][7] = route;
       },
       "level 21: too large: object 2 has 17 waypoints"},
      {"objects piled on one spot",
       [](DataCheckTest& t) {
         // Adds exactly the permitted 48 at one spot. The platform at (170, -110) is only 50 px
         // away and counts too, which takes the total over the limit.
         for (size_t i = 0; i < dataParsing::kMaxObjectsAtOneSpot; ++i)
           t.objectsOf(12).push_back(json::array({"spikey02", 0, 170, -60}));
       },
       "bodies within 200 px (itself and big shapes included), more than 48"},
      {"big shapes, which take every spot",
       [](DataCheckTest& t) {
         // The shapes stand 5000 px apart, so closeness cannot be what trips the rule: big shapes
         // are limited by number alone. Counting from 0 up to and including 48 makes 49.
         auto& o = t.objectsOf(12);
         for (size_t i = 0; i <= dataParsing::kMaxObjectsAtOneSpot; ++i)
           o.push_back(json::array({"bigShape02", 0, 5000.0 * double(i), 9000}));
       },
       "level 12: too large: 49 big shapes"},
      // The authoring rules, on played levels (12: platforms at (0, 0),
      // (170, -110), (340, 0), the end point at (520, -120)).
      {"a minecart without waypoints",
       [](DataCheckTest& t) { t.objectsOf(12).push_back(json::array({"longMinecart", 0, 700, 300})); },
       "level 12 object 6: a minecart without waypoints never moves"},
      {"a link to a plain platform",
       [](DataCheckTest& t) {
         // Links count objects from 1, as the messages do: the 3 pushed below is the platform at
         // index 2.
         auto& p = t.objectsOf(12)[1];
         while (p.size() < 9) p.push_back(nullptr);
         p.push_back(json::array({3}));
       },
       "level 12 object 2: linked to object 3 (\"longPlatform\"), which takes no links"},
      {"a Veskel craft with the end point behind it",
       [](DataCheckTest& t) { t.objectsOf(12).push_back(json::array({"veskel", 0, 900, -120})); },
       "the end point lies behind it"},
      {"a warp over a platform",
       [](DataCheckTest& t) {
         // Warps are added in pairs, since a single one would break the lone-warp rule as well.
         // The first lies 30 px across and 10 px down from the platform at (170, -110); the second
         // is far from everything.
         t.objectsOf(12).push_back(json::array({"warp", 0, 200, -100}));
         t.objectsOf(12).push_back(json::array({"warp", 0, 900, 600}));
       },
       "level 12 object 6: the warp touches object 3 (\"longPlatform\")"},
      {"a warp by the end point, which it would swallow",
       [](DataCheckTest& t) {
         // Straight in line with the end point at (520, -120) and 110 px from it, which still
         // counts as touching.
         t.objectsOf(12).push_back(json::array({"warp", 0, 520, -230}));
         t.objectsOf(12).push_back(json::array({"warp", 0, 900, 600}));
       },
       "level 12 object 6: the warp touches object 5 (\"endPoint1\")"},
      {"a rocket on a spike",
       [](DataCheckTest& t) {
         // The spike goes in first and becomes object 6, so the rocket 30 px away is object 7.
         // Swapping the two lines would swap the numbers in the message.
         t.objectsOf(12).push_back(json::array({"spikey02", 0, 700, 300}));
         t.objectsOf(12).push_back(json::array({"rocket", 90, 700, 330}));
       },
       "level 12 object 7: the rocket touches object 6"},
      {"a drifter against a platform's end",
       [](DataCheckTest& t) { t.objectsOf(12).push_back(json::array({"drifter", 0, 375, 20})); },
       "level 12 object 6: the drifter touches object 4"},
      {"the hero floating free",
       [](DataCheckTest& t) { t.objectsOf(13)[0] = json::array({"player1", 0, 0, -300, 0, 0, 0}); },
       "level 13: the hero starts out of reach"},
      {"the hero flying past everything",
       [](DataCheckTest& t) { t.objectsOf(13)[0] = json::array({"player1", 0, 0, -300, 0, -200, 0}); },
       "level 13: the hero starts out of reach"},
  };
  for (const auto& c : cases) {
    // Restores the trees that the previous case changed; without it the faults would pile up and a
    // case could pass on an older edit.
    SetUp();
    c.breakIt(*this);
    auto p = problems();
    EXPECT_TRUE(mentions(p, c.expected)) << c.name << ":\n" << joined(p);
  }
}

// The counterpart to the broken cases: layouts close to the forbidden ones that must raise no
// problem at all, so that the rules do not grow too strict.
TEST_F(DataCheckTest, TheAuthoringRulesLetDesignedLayoutsThrough) {
  struct Case {
    const char* name;
    std::function<void(DataCheckTest&)> edit;
  };
  // The hero starts 300 px from the platform at (0, 0), as in the broken case, but a vertical
  // speed of +250 carries it towards the platform, where -200 carried it away.
  const std::vector<Case> cases = {
      {"the hero flying at its first catch",
       [](DataCheckTest& t) { t.objectsOf(12)[0] = json::array({"player1", 0, 0, -300, 0, 250, 0}); }},
      {"a rocket and a drifter a hair clear of a platform",
       [](DataCheckTest& t) {
         // The rocket keeps 26 px from the centre of the platform at (170, -110), and the drifter
         // stands 85 px to its side at the same height.
         t.objectsOf(12).push_back(json::array({"rocket", 0, 170, -136}));
         t.objectsOf(12).push_back(json::array({"drifter", 0, 255, -110}));
       }},
      {"two warps in open space",
       [](DataCheckTest& t) {
         // 90 px from the platform at (170, -110), where the warp in the broken case lay almost on
         // top of it.
         t.objectsOf(12).push_back(json::array({"warp", 0, 170, -200}));
         t.objectsOf(12).push_back(json::array({"warp", 0, 800, -200}));
       }},
      {"a platform linked to a triggered block and a camera weight",
       [](DataCheckTest& t) {
         // The two targets are pushed first and become objects 6 and 7. Only then is the reference
         // to the platform taken, because a push onto the list can invalidate references to its
         // elements.
         auto& o = t.objectsOf(12);
         o.push_back(json::array({"onTrigger", 0, 700, -300}));
         o.push_back(json::array({"cameraWeight50", 0, 700, -500}));
         auto& p = o[1];
         while (p.size() < 9) p.push_back(nullptr);
         p.push_back(json::array({6, 7}));
       }},
      {"a Veskel craft with the end point ahead", [](DataCheckTest& t) {
         // The craft is at x 300 and the end point at x 520, so the goal is ahead. At x 900, as in
         // the broken case, it would be behind.
         t.objectsOf(12).push_back(json::array({"veskel", 0, 300, -300}));
       }},
  };
  for (const auto& c : cases) {
    SetUp();
    c.edit(*this);
    auto p = problems();
    // Stricter than the fragment search above: an edit that breaks some unrelated rule fails here
    // too.
    EXPECT_TRUE(p.empty()) << c.name << ":\n" << joined(p);
  }
}

// The kinds rule: every placeable kind (a family of look-alikes counting as
// one) in some played level, the cut-scene kinds in the story level only.
class KindsRuleTest : public DataCheckTest {
 public:
  // The family table is read from the source tree, not from the program. A file that cannot be
  // opened raises no error here and just leaves the text empty.
  void SetUp() override {
    DataCheckTest::SetUp();
    std::ifstream in(std::string(TUMBIT_SOURCE_DIR) + "/tools/leveldata/families.tsv");
    std::stringstream text;
    text << in.rdbuf();
    families = text.str();
  }
  std::vector<std::string> kindProblems() {
    return dataCheck::checkKinds(engine::storage::encodeJson(world), engine::storage::encodeJson(levels), families);
  }
  // Takes every object of the given kinds out of every level.
  void removeEverywhere(std::initializer_list<const char*> kinds) {
    for (auto& row : levels) {
      // Skips rows without an object list, such as three-field rows and the closing element. The
      // empty-list test matters because indexing [0] on an empty JSON array would insert a null.
      if (!row.is_array() || row.size() < 4 || !row[3].is_array() || row[3].empty()) continue;
      auto& o = row[3][0];
      o.erase(std::remove_if(o.begin(), o.end(),
                             [&](const json& x) {
                               return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return x[0] == k; });
                             }),
              o.end());
    }
  }
  std::string families;
};

TEST_F(KindsRuleTest, TheBuiltInLevelsHoldEveryPlaceableKind) {
  // Catches a table that could not be read, before its absence shows up as a confusing list of
  // kind problems.
  ASSERT_FALSE(families.empty());
  auto p = kindProblems();
  EXPECT_TRUE(p.empty()) << joined(p);
}

TEST_F(KindsRuleTest, AWorldMissingAKindFailsWithALineNamingIt) {
  removeEverywhere({"torch"});
  auto p = kindProblems();
  // The built-in levels give no problems, so removing one kind must give exactly one. The
  // assertion stops the test before p[0] could be read from an empty list.
  ASSERT_EQ(p.size(), 1u) << joined(p);
  EXPECT_EQ(p[0], "family \"torch\" (torch): in no played level");
}

TEST_F(KindsRuleTest, OneMemberOfAFamilyAnswersForTheRest) {
  // One long glass in a stage 1 level is all that is left of the six glass kinds.
  removeEverywhere({"longGlass", "shortGlass", "longGlassOneSide", "shortGlassOneSine", "longGlassHeavy", "shortGlassHeavy"});
  // Level 12 belongs to stage 1 run 1, so this single object is enough to answer for all six
  // kinds.
  objectsOf(12).push_back(json::array({"longGlass", 0, 900, 900, 0, 0, 0, nullptr, nullptr}));
  auto p = kindProblems();
  EXPECT_FALSE(mentions(p, "glass")) << joined(p);
  // Takes off only the glass just pushed. No kind of the family is left now, and the same check
  // must turn round.
  objectsOf(12).erase(objectsOf(12).end() - 1);
  EXPECT_TRUE(mentions(kindProblems(), "family \"glass\" (longGlass, shortGlass, longGlassOneSide")) << joined(kindProblems());
}

TEST_F(KindsRuleTest, ACutSceneKindOutsideTheStoryLevelIsReported) {
  // The kind itself is known; what breaks the rule is the level it stands in.
  objectsOf(12).push_back(json::array({"cameraTracker", 0, 0, 0, 0, 0, 0, nullptr, nullptr}));
  auto p = kindProblems();
  EXPECT_TRUE(mentions(p, "level 12: \"cameraTracker\" belongs to the story level only")) << joined(p);
}

TEST_F(DataCheckTest, TextsThatAreNotJsonAreReportedNotThrown) {
  // An unfinished list and a bare word both fail to decode. Both must be named by the same call,
  // so the first failure may not end the check. The run text in the middle is valid JSON.
  auto p = dataCheck::check("[", "{}", "nonsense");
  EXPECT_TRUE(mentions(p, "world text: not JSON"));
  EXPECT_TRUE(mentions(p, "level text: not JSON"));
}

}  // namespace

namespace {

// A small world for the introduction plan: stage 1 with runs 1 and 11 of
// five levels each (ids 1-5 and 6-10), every other run empty.
struct PlanFixture {
  json world = json::array();
  json levels = json::array();
  std::string families, plan;

  // The order matters: the levels are laid down in id order, then the closing row, and only then
  // are levels 2 and 3 written over. The result has to satisfy every plan rule, because each
  // broken case starts from it.
  PlanFixture() {
    for (int s = 1; s <= 5; ++s)
      for (int r = 1; r <= 11; ++r) {
        // The ids travel as text inside the JSON row, which is how world rows hold them.
        std::string ids = "[]";
        if (s == 1 && r == 1) ids = "[1,2,3,4,5]";
        if (s == 1 && r == 11) ids = "[6,7,8,9,10]";
        world.push_back({{"id", "1"}, {"world", std::to_string(s)}, {"level", std::to_string(r)},
                         {"color", "redBlack01"}, {"name", "R"}, {"data", ids}});
      }
    // Closing element of the world text; without it stage 5 run 11 would be dropped as the last
    // row.
    world.push_back({{"id", "0"}});
    // Level 11 belongs to no run's list. It is the filler that short and empty runs are padded
    // with, so it has to exist.
    for (int id = 1; id <= 11; ++id) level(id, {"longPlatform"});
    levels.push_back(json::array({0, 0, 0}));
    for (const auto& k : objectKinds::all()) {
      // Each kind is a family of its own name, apart from the two platforms, which share one, and
      // the hero and end point, which get other names.
      std::string f(k.name);
      if (f == "shortPlatform" || f == "longPlatform") f = "platform";
      if (f == "player1") f = "hero";
      if (f == "endPoint1") f = "endPoint";
      families += std::string(k.name) + "\t" + f + "\n";
    }
    // Tab-separated columns, the run written as stage:run. Level 1 brings three families together
    // and still passes.
    plan = "# family\trun\tlevel\twhy\nhero\t1:1\t1\tx\nendPoint\t1:1\t1\tx\nplatform\t1:1\t1\tx\n";
    plan += "gameboy\t1:1\t2\tx\nspinner\t1:1\t3\tx\n";
    level(2, {"longPlatform", "gameboy"});
    // The short platform is not new here, as its family already appeared with the long one in
    // level 1. Only the spinner counts.
    level(3, {"shortPlatform", "spinner"});
  }
  // Level id holds the hero, the given kinds and the end point.
  void level(int id, std::vector<std::string> kinds) {
    // The hero comes first and the end point last, with the given kinds in between, so the
    // hero-first order holds for any list.
    json objects = json::array({json::array({"player1", 0, 0, -18})});
    for (const auto& k : kinds) objects.push_back(json::array({k, 0, 0, 0}));
    objects.push_back(json::array({"endPoint1", 0, 200, -100}));
    json row = json::array({id, 5, -1, json::array({objects})});
    // Replaces an existing row or appends the next one. Appending fits only when id is one more
    // than the current size; once the closing row is in, ids 1 to 11 replace and 12 would
    // overwrite that row.
    if (size_t(id) <= levels.size())
      levels[id - 1] = row;
    else
      levels.push_back(row);
  }
  std::vector<std::string> problems() const {
    return dataCheck::checkIntroductions(engine::storage::encodeJson(world), engine::storage::encodeJson(levels),
                                         families, plan);
  }
};

TEST(IntroductionPlan, HoldsForAPlanThatMatchesThePlayOrder) {
  // These tests have no fixture, so they switch the echo themselves. EXPECT carries on after a
  // failure, which lets the line that switches it back still run.
  engine::log::setEcho(false);
  auto p = PlanFixture().problems();
  EXPECT_TRUE(p.empty()) << joined(p);
  engine::log::setEcho(true);
}

TEST(IntroductionPlan, EachBrokenRuleIsReported) {
  engine::log::setEcho(false);
  struct Case {
    const char* name;
    std::function<void(PlanFixture&)> breakIt;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"two new families in one level",
       [](PlanFixture& f) {
         // Two warps are one family, so the count is 2 with the spinner. The added plan row puts
         // the warp at this very level, leaving the number of new families as the fault.
         f.level(3, {"spinner", "warp", "warp"});
         f.plan += "warp\t1:1\t3\tx\n";
       },
       "level 3 (1:1): brings 2 new families at once (spinner, warp)"},
      {"a family that first shows up before its planned level",
       [](PlanFixture& f) { f.level(2, {"longPlatform", "gameboy", "spinner"}); },
       "level 2 (1:1): brings spinner, which the plan puts at 1:1 level 3"},
      {"a family the plan leaves out",
       [](PlanFixture& f) { f.level(4, {"bubble"}); }, "level 4 (1:1): brings bubble, which the plan does not list"},
      {"a planned family no level holds",
       [](PlanFixture& f) { f.plan += "rocket\t3:2\t140\tx\n"; }, "rocket is planned at 3:2 level 140"},
      {"a family listed twice", [](PlanFixture& f) { f.plan += "spinner\t1:1\t3\tagain\n"; }, "spinner is listed twice"},
      {"a row that names no family", [](PlanFixture& f) { f.plan += "toaster\t1:1\t4\tx\n"; }, "\"toaster\" is no family"},
      {"a kind without a family",
       [](PlanFixture& f) { f.families.erase(0, f.families.find('\n') + 1); }, "kind \"player1\" has no family"},
      {"a run without its pickup",
       [](PlanFixture& f) { f.level(2, {"longPlatform"}); },
       "stage 1 run 1: 0 pickups (1 wanted)"},
      {"a pickup in the bonus run",
       [](PlanFixture& f) { f.level(7, {"longPlatform", "gameboy"}); }, "stage 1 run 11: 1 pickups (0 wanted)"},
  };
  for (const auto& c : cases) {
    // A new fixture for each case, so no edit reaches the next one.
    PlanFixture f;
    c.breakIt(f);
    auto p = f.problems();
    EXPECT_TRUE(mentions(p, c.expected)) << c.name << ":\n" << joined(p);
  }
  engine::log::setEcho(true);
}

}  // namespace
