// The level backdrop: a screen-sized gradient, flat when gradients are off.
#include "playCore/levelBackground.h"

#include "hudFixture.h"

namespace {
using hudtest::HudTest;
using hudtest::sameColor;

// SetUp has chosen redBlack01, and colorSchemes::color reads the current scheme, so the expected
// colours need no scheme name here.
TEST_F(HudTest, BackdropFillsTheScreenWithTheSchemeGradient) {
  auto b = levelBackground::create();
  b->setGroup(groups::get().mainBackground);
  b->setColor();
  EXPECT_EQ(b->rect->parent(), groups::get().mainBackground);
  EXPECT_FLOAT_EQ(b->rect->width(), float(globals::W));
  EXPECT_FLOAT_EQ(b->rect->height(), float(globals::H));
  EXPECT_FLOAT_EQ(b->rect->x(), float(globals::C.x));
  ASSERT_TRUE(b->rect->hasGradient());
  EXPECT_TRUE(sameColor(b->rect->fillColor(), colorSchemes::color("bgLayer01")));
  EXPECT_TRUE(sameColor(b->rect->gradientBottom(), colorSchemes::color("bgLayer02")));

  // The expected colour is looked up under the scheme's own name, so the check does not lean on
  // which scheme is current.
  colorSchemes::setScheme("pinkPurple01", true);  // a replay switches schemes
  b->setColor();
  EXPECT_TRUE(sameColor(b->rect->gradientBottom(), colors::toColor(colorSchemes::get("bgLayer02", "pinkPurple01"))));

  // The same setColor call now has to drop the gradient that the earlier calls set.
  globals::graphics.gradientBackgrounds = false;
  b->setColor();
  EXPECT_FALSE(b->rect->hasGradient());
  EXPECT_TRUE(sameColor(b->rect->fillColor(), colorSchemes::color("bgLayer01")));
  b->destroy();
  EXPECT_EQ(groups::get().mainBackground->numChildren(), 0);
}

TEST_F(HudTest, BackdropGrowsOnAndroid) {
  // The flag goes up before create, because the scale is read right after it with no other call
  // between. SetUp leaves desktop on too, so android wins when both are set.
  globals::Platform.android = true;
  auto b = levelBackground::create();
  EXPECT_FLOAT_EQ(b->rect->xScale(), 1.2f);
  EXPECT_FLOAT_EQ(b->rect->yScale(), 1.2f);
}

}  // namespace
