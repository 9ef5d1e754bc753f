// The two texts the developer tools send, and the number form they use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "devTools/levelWrites.h"

namespace {

// Sets just the seven slots that each expected level row begins with. Waypoints, their speed and
// links stay unset until a case fills them in.
ObjectRecord object(std::string kind, double rot, Point pos, Point vel, double spin = 0) {
  ObjectRecord r;
  r.kind = std::move(kind);
  r.rotation = rot;
  r.pos = pos;
  r.velocity = vel;
  r.angularVelocity = spin;
  return r;
}

TEST(WireText, NumbersAreWholeOrFourteenDigitsWithoutTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  // 3.7 + 0.1 is stored as about 3.8000000000000003, which fourteen significant digits hide.
  // Digits before the point count too: 123456.789... keeps eight decimals.
  const std::vector<Case> cases = {
      {3.7 + 0.1, "3.8"}, {4.0, "4"}, {-0.0, "0"}, {1.0 / 3.0, "0.33333333333333"}, {-2.5, "-2.5"},
      {99, "99"},         {-1, "-1"}, {1e20, "100000000000000000000"}, {0.000012, "0.000012"},
      {123456.7891234567, "123456.78912346"},
  };
  for (const auto& c : cases) EXPECT_EQ(wireText::number(c.value), c.text) << c.value;
  // A huge whole number is written out in full, not cut to a buffer's size.
  const std::string huge = wireText::number(-1e300);
  // A minus sign and the 301 digits of 1e300.
  EXPECT_EQ(huge.size(), 302u);
  EXPECT_EQ(std::strtod(huge.c_str(), nullptr), -1e300);
}

// Ties go towards positive infinity, so -2.5 gives -2, where std::round would give -3.
TEST(WireText, RoundsHalvesUpward) {
  EXPECT_EQ(wireText::roundWhole(22.5), 23);
  EXPECT_EQ(wireText::roundWhole(-2.5), -2);
  EXPECT_EQ(wireText::roundWhole(-60.5), -60);
}

TEST(WireText, LevelSlotsAsATable) {
  ObjectRecord speedOnly = object("k", 22.5, {40.4, -60.5}, {24.5, 0});
  speedOnly.wayPointSpeed = 1;
  ObjectRecord linksOnly = object("button", 0, {0, 0}, {0, 0});
  linksOnly.linkedTo = std::vector<int>{2, 3};
  ObjectRecord plain = object("longPlatform", -45.2, {10, 20}, {0, -0.4}, 12.5);
  ObjectRecord route = object("mover", 22.5, {0, 0}, {0, 0});
  route.waypoints = std::vector<Waypoint>{{100.25, -50, 22.5}, {0, 0, std::nullopt}};
  route.wayPointSpeed = 4;
  struct Case {
    ObjectRecord record;
    const char* text;
  };
  // Unset slots at the end of a row are dropped, but one before a set slot becomes null, so the
  // speed stays ninth and the links tenth. Rotation, position, velocity and spin are rounded
  // (-60.5 to -60, 12.5 to 13, -0.4 to a plain 0), while waypoints keep their fractions and leave
  // out an unset third value.
  const std::vector<Case> cases = {
      {speedOnly, R"([["k",23,40,-60,25,0,0,null,1]])"},
      {linksOnly, R"([["button",0,0,0,0,0,0,null,null,[2,3]]])"},
      {plain, R"([["longPlatform",-45,10,20,0,0,13]])"},
      {route, R"([["mover",23,0,0,0,0,0,[[100.25,-50,22.5],[0,0]],4]])"},
  };
  for (const auto& c : cases) EXPECT_EQ(wireText::level({c.record}), c.text) << c.record.kind;
  EXPECT_EQ(wireText::level({}), "[]");
  EXPECT_EQ(wireText::level({plain, speedOnly}),
            R"([["longPlatform",-45,10,20,0,0,13],["k",23,40,-60,25,0,0,null,1]])");
}

TEST(WireText, RunTextKeepsNameAndOrder) {
  EXPECT_EQ(wireText::run({"A&B \"x\"", {3, 1, 2}}), R"({"name":"A&B \"x\"","data":[3,1,2]})");
  EXPECT_EQ(wireText::run({"empty", {}}), R"({"name":"empty","data":[]})");
}

}  // namespace
