// The stage-screen pieces laid out as the screen would show them, written as
// PNG pictures so anyone can look at them:
//
//   <build>/screenshots/stagePieces_320x480.png   a phone: run 2 selected,
//                                                 the hardcore tile locked
//   <build>/screenshots/stagePieces_854x480.png   a desktop window: the open
//                                                 hardcore run selected, its bar
//   <build>/screenshots/unlockBanner_<size>.png   a track banner over them
//
// Open and locked run tiles, the hardcore tile, the run strip with its music
// widget, creature and result icons, and both figures above the header band.
// (TUMBIT_SCREENSHOT_DIR overrides the folder.) It runs on the offscreen
// back-end; without a GL driver it is skipped. Besides the pictures it checks
// that the pieces really reached the screen.
#include <cstdlib>
#include <filesystem>

#include "engine/core/screen.h"
#include "engine/display/pixels.h"
#include "engine/display/shapes.h"
#include "frontEnd/hardcoreChunk.h"
#include "frontEnd/runButton.h"
#include "frontEnd/runStrip.h"
#include "frontEnd/unlocked.h"
#include "frontEndFixture.h"
#include "hero/endTumbit.h"
#include "hero/tumbitClone.h"

namespace {

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

struct Shot {
  const char* size;
  int pixelWidth, pixelHeight;
  bool hardcoreSelected;
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.size; }

class PiecesScreenshot : public frontendtest::FrontEndTest, public ::testing::WithParamInterface<Shot> {
 public:
  PiecesScreenshot()
      : FrontEndTest({.backend = engine::Backend::offscreen,
                      .width = GetParam().pixelWidth,
                      .height = GetParam().pixelHeight,
                      .seed = 7}) {}

 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    globals::updateScreen();
  }

  std::array<int, 3> pixel(const engine::display::Pixels& p, float cx, float cy) const {
    int px = int(cx * p.width / engine::screen::current().contentWidth);
    int py = int(cy * p.height / engine::screen::current().contentHeight);
    auto c = p.at(px, py);
    return {c[0], c[1], c[2]};
  }
};

TEST_P(PiecesScreenshot, WritesThePiecesLaidOut) {
  const Shot& shot = GetParam();
  if (!harness.hasDisplay()) GTEST_SKIP() << "no GL driver for the offscreen back-end";
  namespace display = engine::display;
  gameVars.activeWorld = 1;
  colorSchemes::setSchemeUI("stage01", true);
  playerData.settings.set("hardcore1", shot.hardcoreSelected ? 50 : 17);
  playerData.settings.set("currentTrack", 11);
  playerData.settings.set("unlockedTracks", 11);
  playerData.pars.set("world1run2", true);

  const float W = float(globals::W), H = float(globals::H);
  const float left = float(globals::SA.TL.x), top = float(globals::SA.TL.y);
  const float sw = float(globals::SA.W), bottom = float(globals::B);
  auto screen = display::newGroup(nullptr);
  uiParts::tintUI(display::newRect(screen, W / 2, H / 2, W, H), "bg01");

  // Header band and stats strip, as the stage screen draws them.
  const float bandTop = top + 60;
  auto band = display::newRect(screen, W / 2, bandTop + 50, W, 100);
  band->setFillGradient(uiParts::ui("bgLayer01"), uiParts::ui("bgLayer02"));
  uiParts::tintUI(display::newRect(screen, W / 2, bandTop + 100 + 17.5f, W, 35), "statsStrip");

  // Both figures above the band.
  auto figure = tumbitClone::create();
  screen->insert(figure);
  figure->setPosition(float(globals::SA.C.x) - 40, top + 32);
  figure->setAnimation("stand");
  figure->play();
  auto celebrating = endTumbit::create(true);
  screen->insert(celebrating);
  celebrating->setPosition(float(globals::SA.C.x) + 40, top + 38);

  // Tiles: five columns of two, the fifth holding run 9 and the hardcore tile.
  const float areaTop = bandTop + 135 + 10, areaW = sw - 20, areaH = bottom - (bandTop + 135) - 30;
  const float colW = areaW / 5, tileW = colW * 0.8f, tileH = areaH * 0.45f;
  std::vector<runButton::RunButtonPtr> tiles;
  for (int run = 1; run <= 9; ++run) {
    int col = (run + 1) / 2;
    bool locked = run > 4;
    runButton::Options o{.num = run, .w = tileW, .h = tileH, .locked = locked, .worldNumber = 1};
    if (run <= 3) o.time = "00:12:34";
    o.gameboy = run == 1;
    auto t = runButton::create(o);
    screen->insert(t);
    t->setPosition(left + 10 + colW * (float(col) - 0.5f), areaTop + (run % 2 ? 0.05f : 0.55f) * areaH + tileH / 2);
    t->select(!shot.hardcoreSelected && run == 2);
    t->timesClicked = t->isSelected() ? 1 : 0;
    tiles.push_back(t);
  }
  // The stage screen covers the closed columns.
  for (int col = 3; col <= 5; ++col) {
    auto cover = display::newRect(screen, left + 10 + colW * (float(col) - 0.5f), areaTop + areaH / 2, colW * 0.9f,
                                  areaH * 0.5f);
    uiParts::tintUI(cover, "bg01", 0.6f);
    if (col == 5) cover->setVisible(false);
  }
  auto hardcore = hardcoreChunk::create(left + 10 + colW * 4 + colW * 0.1f, areaTop, colW, areaH,
                                        shot.hardcoreSelected);
  screen->insert(hardcore);
  hardcore->select(shot.hardcoreSelected);

  // The strip of the selected run.
  auto strip = runStrip::create({.stage = 1});
  screen->insert(strip);
  strip->title->setText(shot.hardcoreSelected ? "HARDCORE" : "RUN 2");
  strip->bestTime->setText(shot.hardcoreSelected ? "--:--:--" : "00:12:34");
  strip->friendsRank->setText("3rd");
  strip->globalRank->loading();
  strip->deathsText->setText("12");
  strip->layoutStats();
  strip->setIcon(strip->completeIcon, true);
  strip->setIcon(strip->parIcon, !shot.hardcoreSelected);
  strip->setIcon(strip->pickupIcon, false);
  strip->hardcoreBar->setVisible(shot.hardcoreSelected);
  strip->hardcoreBar->setMarker(shot.hardcoreSelected ? 50 : 17);
  strip->playButton->navigationSelect();

  harness.runFor(500);
  std::filesystem::create_directories(screenshotDir());
  const std::string path = screenshotDir() + "/stagePieces_" + shot.size + ".png";
  ASSERT_TRUE(harness.screenshot(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(path));

  auto pixels = display::readPixels();
  ASSERT_GT(pixels.width, 0);
  // The PLAY button's fill stands out from the band behind it.
  auto play = strip->playButton->localToContent(-40, 0);
  auto fill = colors::toColor(colorSchemes::getUI("playButtonFill"));
  auto at = pixel(pixels, play.x, play.y);
  EXPECT_NEAR(at[0], fill.r * 255, 12);
  EXPECT_NEAR(at[1], fill.g * 255, 12);
  EXPECT_NEAR(at[2], fill.b * 255, 12);
  // Something of the figures is drawn above the band.
  auto sky = pixel(pixels, 2, top + 4);
  int differing = 0;
  for (float x = float(globals::SA.C.x) - 60; x < float(globals::SA.C.x) + 60; x += 1)
    if (pixel(pixels, x, top + 30) != sky) ++differing;
  EXPECT_GT(differing, 10);

  // A track banner over the pieces, with its texts shown.
  auto banner = unlocked::show({.kind = unlocked::Kind::track});
  harness.runFor(130);
  ASSERT_TRUE(banner->texts()->isVisible());
  const std::string bannerPath = screenshotDir() + "/unlockBanner_" + shot.size + ".png";
  ASSERT_TRUE(harness.screenshot(bannerPath)) << bannerPath;
  auto shown = display::readPixels();
  auto line = banner->line1()->contentBounds();
  int brightest = 0;
  for (float x = line.xMin; x < line.xMax; x += 1) {
    auto c = pixel(shown, x, (line.yMin + line.yMax) / 2);
    brightest = std::max(brightest, c[0] + c[1] + c[2]);
  }
  EXPECT_GT(brightest, 600);  // white text on black
  strip->destroy();
  celebrating->destroy();
}

INSTANTIATE_TEST_SUITE_P(Screens, PiecesScreenshot,
                         ::testing::Values(Shot{"320x480", 640, 960, false}, Shot{"854x480", 1280, 720, true}),
                         [](const auto& info) { return std::string("at") + info.param.size; });

}  // namespace
