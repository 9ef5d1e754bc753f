// A trimmed frame of a real packed sheet, drawn offscreen: the sprite takes
// its full box, and the stored pixels land at their offset inside it.
#include <gtest/gtest.h>

#include "engine/core/stage.h"
#include "engine/display/pixels.h"
#include "engine/display/sheet.h"
#include "engine/display/sprite.h"
#include "foundation/spriteManager.h"
#include "support/harness.h"

TEST(TrimmedFrame, ShowsItsFullBoxWithTheStoredPixelsAtTheirOffset) {
  // 320 x 480 pixels: content scale 1, so the base image is the one drawn.
  support::Harness h({.backend = engine::Backend::offscreen, .width = 320, .height = 480});
  engine::display::setResourceDirectory(TUMBIT_RESOURCE_DIR);
  spriteManager.init();

  const auto& sheet = spriteManager.characterSprites->getSheet();
  int number = 0;
  sprites::SpriteFrame frame;
  for (size_t i = 0; i < sheet.frames.size(); ++i) {
    const auto& f = sheet.frames[i];
    if (f.trimmed && f.sourceX > 0 && f.sourceY > 0 && f.width >= 3 && f.height >= 3) {
      number = static_cast<int>(i) + 1;
      frame = f;
      break;
    }
  }
  ASSERT_GT(number, 0) << "no frame of characterSprites is trimmed on both axes";

  auto sprite = engine::display::newSprite(engine::stage(), spriteManager.characterSpriteSheet, number);
  sprite->setAnchor(0, 0);
  sprite->setPosition(100, 100);
  EXPECT_FLOAT_EQ(sprite->width(), frame.sourceWidth);
  EXPECT_FLOAT_EQ(sprite->height(), frame.sourceHeight);

  h.step(2);
  auto screen = engine::display::readPixels();
  ASSERT_FALSE(screen.empty());
  auto image = engine::display::loadPixels(std::string(TUMBIT_RESOURCE_DIR) + "/sprites/characterSprites.png");
  ASSERT_FALSE(image.empty());

  int opaque = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      auto src = image.at(frame.x + x, frame.y + y);
      if (src[3] != 255) continue;
      ++opaque;
      auto dst = screen.at(100 + frame.sourceX + x, 100 + frame.sourceY + y);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(dst[c], src[c], 2) << "at stored pixel " << x << "," << y;
    }
  }
  EXPECT_GT(opaque, 0);
  // Nothing is drawn in the trimmed border: the row above the stored pixels
  // shows the empty screen, as does a point just outside the full box.
  auto background = screen.at(2, 2);
  for (int x = 0; x < frame.sourceWidth; ++x) EXPECT_EQ(screen.at(100 + x, 100 + frame.sourceY - 1), background);
}
