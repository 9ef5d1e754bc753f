// The sprite manager: the nine sheets, their units and image sheets, the
// load order's texture filters, and the frame tables handed to the display
// module. Headless: the image sheets hold their tables and no texture.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/screen.h"
#include "engine/display/sheet.h"
#include "engine/display/texture.h"
#include "foundation/spriteManager.h"
#include "sprites/objectSprites.h"
#include "sprites/pellwickSplash.h"
#include "sprites/uiNumberSprites.h"

namespace {

using engine::display::TextureFilter;

class SpriteManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::display::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    engine::screen::set(engine::screen::compute(320, 480));
    spriteManager.init();
  }
};

struct Loaded {
  const char* name;
  const sprites::SpriteSheetModule* SpriteManager::*unit;
  SpriteManager::ImageSheetPtr SpriteManager::*sheet;
  TextureFilter filter;
};

const Loaded kLoaded[] = {
    {"gameUiSprites", &SpriteManager::gameUiSprites, &SpriteManager::gameUiSpritesheet, TextureFilter::linear},
    {"uiGameSprites", &SpriteManager::uiGameSprites, &SpriteManager::uiGameSpritesheet, TextureFilter::linear},
    {"characterSprites", &SpriteManager::characterSprites, &SpriteManager::characterSpriteSheet,
     TextureFilter::nearest},
    {"playerSprites", &SpriteManager::playerSprites, &SpriteManager::playerSpritesheet, TextureFilter::nearest},
    {"nanoByteSprites", &SpriteManager::nanoByteSprites, &SpriteManager::nanoByteSpritesheet,
     TextureFilter::nearest},
    {"objectSprites", &SpriteManager::objectSprites, &SpriteManager::objectSpritesheet, TextureFilter::nearest},
    {"uiNumberSprites", &SpriteManager::uiNumberSprites, &SpriteManager::uiNumberSpritesheet,
     TextureFilter::nearest},
    {"signsAmbientSprites", &SpriteManager::signsAmbientSprites, &SpriteManager::signsAmbientSpritesheet,
     TextureFilter::nearest},
    {"consoleSprites", &SpriteManager::consoleSprites, &SpriteManager::consoleSpritesheet, TextureFilter::nearest},
};

TEST_F(SpriteManagerTest, HoldsEveryLoadedSheetWithItsFilter) {
  EXPECT_TRUE(spriteManager.isLoaded());
  for (const Loaded& l : kLoaded) {
    SCOPED_TRACE(l.name);
    const sprites::SpriteSheetModule* unit = spriteManager.*l.unit;
    const auto& sheet = spriteManager.*l.sheet;
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(unit->unitName(), l.name);
    EXPECT_EQ(sheet->frameCount(), unit->frameCount());
    EXPECT_EQ(sheet->imagePath(), "sprites/" + std::string(l.name) + ".png");
    EXPECT_EQ(sheet->magnifyFilter(), l.filter);
    EXPECT_EQ(sheet->minifyFilter(), l.filter);
    // Headless: the table is there, the picture is not read.
    EXPECT_EQ(sheet->texture(), nullptr);
  }
  // Whatever loads after start-up is sampled nearest.
  EXPECT_EQ(engine::display::defaultMagnifyFilter(), TextureFilter::nearest);
  EXPECT_EQ(engine::display::defaultMinifyFilter(), TextureFilter::nearest);
}

// Level objects measure frames through the manager's unit: it is the
// generated instance itself, and the image sheet carries the same table.
TEST_F(SpriteManagerTest, ImageSheetsCarryTheUnitsFrameTables) {
  EXPECT_EQ(spriteManager.objectSprites, &sprites::objectSprites);
  const auto& sheet = *spriteManager.objectSpritesheet;
  const sprites::SpriteSheetModule& unit = *spriteManager.objectSprites;
  int trimmed = 0;
  for (int n = 1; n <= unit.frameCount(); ++n) {
    const sprites::SpriteFrame& u = *unit.frame(n);
    const engine::display::SheetFrame* d = sheet.frame(n);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->x, u.x);
    EXPECT_EQ(d->y, u.y);
    EXPECT_EQ(d->width, u.width);
    EXPECT_EQ(d->height, u.height);
    EXPECT_EQ(d->trimmed, u.trimmed);
    EXPECT_EQ(d->fullWidth(), u.fullWidth());
    EXPECT_EQ(d->fullHeight(), u.fullHeight());
    if (u.trimmed) {
      ++trimmed;
      EXPECT_EQ(d->sourceX, u.sourceX);
      EXPECT_EQ(d->sourceY, u.sourceY);
    }
    EXPECT_EQ(sheet.frameName(n), unit.frameName(n));
    EXPECT_EQ(sheet.frameIndex(unit.frameName(n)), n);
  }
  EXPECT_GT(trimmed, 0);
  // Measuring as the level objects do.
  auto n = spriteManager.objectSprites->getFrameIndex("platformLongLayer01");
  ASSERT_TRUE(n);
  EXPECT_EQ(spriteManager.objectSprites->getSheet().frames[*n - 1].width, 120);
  EXPECT_EQ(spriteManager.uiNumberSprites->getFrameIndex("numberDots"), 11);
}

TEST_F(SpriteManagerTest, InitTwiceKeepsTheSameSheets) {
  auto before = spriteManager.playerSpritesheet;
  spriteManager.init();
  EXPECT_EQ(spriteManager.playerSpritesheet, before);
}

// The splash scene makes its own sheet the same way, after switching the
// default to linear; on a dense screen the @2x or @4x picture is chosen and
// the table stays in base units.
TEST_F(SpriteManagerTest, SplashSheetAndScaledPictures) {
  engine::display::setDefaultTextureFilter(TextureFilter::linear, TextureFilter::linear);
  auto splash = SpriteManager::makeImageSheet(sprites::pellwickSplash);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->magnifyFilter(), TextureFilter::linear);
  EXPECT_EQ(splash->frameIndex("1"), 1);
  EXPECT_EQ(splash->imagePath(), "sprites/splash/pellwickSplash.png");

  struct Case {
    int pixelWidth, pixelHeight;
    const char* path;
    int factor;
  };
  for (const Case& c : {Case{320, 480, "sprites/uiNumberSprites.png", 1},
                        Case{640, 960, "sprites/uiNumberSprites@2x.png", 2},
                        Case{1280, 1920, "sprites/uiNumberSprites@4x.png", 4}}) {
    engine::screen::set(engine::screen::compute(c.pixelWidth, c.pixelHeight));
    auto s = SpriteManager::makeImageSheet(sprites::uiNumberSprites);
    EXPECT_EQ(s->imagePath(), c.path);
    EXPECT_EQ(s->imageFactor(), c.factor);
    EXPECT_EQ(s->frame(1)->width, 8);  // always base units
  }
  engine::screen::set(engine::screen::compute(320, 480));
  engine::display::setDefaultTextureFilter(TextureFilter::nearest, TextureFilter::nearest);
}

}  // namespace
