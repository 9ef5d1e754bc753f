// The layout check itself, on small trees of real display nodes, and on the
// stage screen laid out in the portrait content the game no longer uses
// (320 x 480), where the faults players saw must be found.
#include <gtest/gtest.h>

#include "engine/app/scenes.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "support/harness.h"
#include "support/layoutCheck.h"

namespace {

namespace display = engine::display;
using support::layout::check;

class LayoutCheck : public ::testing::Test {
 protected:
  void SetUp() override { globals::updateScreen(); }
  support::Harness harness{{.width = 854, .height = 480, .landscape = true}};
  engine::GroupPtr root = display::newGroup(nullptr);
  display::TextPtr text(const char* s, float x, float y, const engine::GroupPtr& parent = nullptr) {
    return display::newText(parent ? parent : root, s, x, y, display::Font::systemFont(), 16);
  }
};

TEST_F(LayoutCheck, FindsTextsOverEachOtherAndTextsCutByTheEdge) {
  text("STAGE 1", 400, 30);
  text(":75%", 420, 32);
  text("HANK YOU", 2, 200);  // "THANK YOU" whose start is off the left edge
  const auto faults = check();
  ASSERT_EQ(faults.size(), 2u) << support::layout::describe(faults);
  EXPECT_NE(faults[0].find("\"HANK YOU\""), std::string::npos);
  EXPECT_NE(faults[0].find("cut by the screen's edge"), std::string::npos);
  EXPECT_NE(faults[1].find("\"STAGE 1\""), std::string::npos);
  EXPECT_NE(faults[1].find("overlaps \":75%\""), std::string::npos);
}

TEST_F(LayoutCheck, LeavesAloneWhatAPlayerSeesRight) {
  auto b = menuButtons::create({.sprite = "buttonMenu"});
  root->insert(b);
  b->setPosition(100, 100);
  text("PLAY", 0, 0, b);                       // a button's own label
  text("SHADOW", 300, 100);
  text("SHADOW", 301, 101);                    // and its shadow copy
  text("PARKED", -500, 100);                   // wholly off screen
  text("UNDER", 600, 300);
  auto panel = display::newRect(root, 600, 300, 200, 100);  // an overlay's panel over it
  panel->setFillColor(0, 0, 0, 1);
  text("OVER", 600, 300);
  auto hidden = text("HIDDEN", 100, 140);
  hidden->setVisible(false);
  EXPECT_EQ(check(), std::vector<std::string>{});
  // A text of the screen over another button is a fault.
  text("LABEL", 100, 112);
  const auto faults = check();
  ASSERT_EQ(faults.size(), 1u) << support::layout::describe(faults);
  EXPECT_NE(faults[0].find("\"LABEL\""), std::string::npos);
}

}  // namespace
