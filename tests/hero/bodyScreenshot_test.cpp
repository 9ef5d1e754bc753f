// The hero's body as the screen shows it, written as a PNG so the look of
// the layers, the glows and the dead limbs can be checked by eye:
//
//   <build>/screenshots/heroBody_320x480.png
//     top row     the body in "stand" and "jump02"
//     middle row  the body in "specialJump01" and "death" (limbs out)
//     bottom      the creature clone in "stand"
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.) Drawn at twice the size on
// the scheme's background, on the offscreen back-end; without a GL driver
// it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/stage.h"
#include "engine/display/pixels.h"
#include "engine/display/shapes.h"
#include "engine/display/texture.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/spriteManager.h"
#include "hero/playerBody.h"
#include "hero/playerClone.h"
#include "support/harness.h"

namespace {

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

constexpr float kScale = 2;

engine::GroupPtr place(float x, float y) {
  auto g = engine::display::newGroup(engine::stage());
  g->setPosition(x, y);
  g->setScale(kScale, kScale);
  return g;
}

TEST(HeroBodyScreenshot, BodyPosesAndTheCloneSideBySide) {
  // 320 x 480 pixels: content scale 1, the sheets' base images.
  support::Harness h({.backend = engine::Backend::offscreen, .width = 320, .height = 480, .seed = 3});
  if (!h.hasDisplay()) GTEST_SKIP() << "no GL driver for the offscreen back-end";
  engine::display::setResourceDirectory(TUMBIT_RESOURCE_DIR);
  spriteManager.init();
  globals::gameSettings = {};
  gameVars = GameVars{};
  gameVars.init();
  colorSchemes::init();
  colorSchemes::setScheme("redBlack01", true);
  gameVars.gamemode = "play";

  auto bg = engine::display::newRect(engine::stage(), 160, 240, 320, 480);
  bg->setFillColor(colorSchemes::color("bg01"));

  struct Pose {
    const char* sequence;
    float x, y;
  };
  const Pose poses[] = {{"stand", 80, 110}, {"jump02", 240, 110}, {"specialJump01", 80, 260}, {"death", 240, 260}};
  std::vector<playerBody::PlayerBodyPtr> bodies;
  for (const Pose& p : poses) {
    auto body = playerBody::create();
    body->setGroup(place(p.x, p.y));
    body->status = std::make_shared<HeroStatus>();
    if (std::string(p.sequence) == "death")
      body->isDead = true;
    else
      body->forceAnimation = p.sequence;
    body->setColor();
    bodies.push_back(body);
  }
  auto clone = playerClone::create();
  clone->setGroup(place(160, 400));

  h.step(4);
  // Still the poses (the bodies pause themselves once the game stops).
  gameVars.isPlaying = false;
  clone->pauseSequence();
  h.step(2);
  ASSERT_EQ(bodies[3]->getSequence(), "death");
  ASSERT_TRUE(bodies[3]->limbs()->isVisible());

  std::filesystem::create_directories(screenshotDir());
  const std::string path = screenshotDir() + "/heroBody_320x480.png";
  ASSERT_TRUE(h.screenshot(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(path));

  // Every figure reached the screen: its centre is not the bare background.
  auto pixels = engine::display::readPixels();
  ASSERT_EQ(pixels.width, 320);
  auto background = pixels.at(4, 4);
  for (auto [x, y] : {std::pair{80, 110}, {240, 110}, {80, 260}, {240, 260}, {160, 400}})
    EXPECT_NE(pixels.at(x, y), background) << x << "," << y;

  for (auto& b : bodies) b->destroy();
  clone->destroy();
  gameVars = GameVars{};
}

}  // namespace
