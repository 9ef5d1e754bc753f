// Snapshots, captures and saved pictures.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gl_fixture.h"

using namespace engine;
using namespace engine::display;
using displaytest::GlTest;
using displaytest::Headless;

namespace {

std::string tempFile(const std::string& leaf) {
  return (std::filesystem::temp_directory_path() / ("tumbit_display_" + std::to_string(getpid()) + "_" + leaf)).string();
}

TEST_F(GlTest, SnapshotShowsItsGroupAndRedrawsOnlyWhenInvalidated) {
  auto snap = newSnapshot(nullptr, 100, 100);
  snap->setPosition(160, 240);
  auto r = newRect(snap->group(), 0, 0, 20, 20);  // the snapshot's centre
  r->setFillColor(0, 1, 0);
  Pixels p = frame();
  EXPECT_RGBA(p.at(160, 240), 0, 255, 0, 255);
  EXPECT_RGBA(p.at(130, 240), 0, 0, 0, 255);
  r->setX(-30);  // not shown until invalidated
  EXPECT_RGBA(frame().at(130, 240), 0, 0, 0, 255);
  snap->invalidate();
  p = frame();
  EXPECT_RGBA(p.at(130, 240), 0, 255, 0, 255);
  EXPECT_RGBA(p.at(160, 240), 0, 0, 0, 255);
  snap->setAlpha(0.5f);  // the picture is an image like any other
  EXPECT_RGBA(frame().at(130, 240), 0, 128, 0, 255);
}

TEST_F(GlTest, SavedPngIsTransparentWhereNothingIsDrawn) {
  auto g = newGroup(nullptr);
  newRect(g, 100, 100, 40, 40)->setFillColor(1, 0, 0);
  newRect(g, 200, 200, 40, 40)->setFillColor(0, 0, 1, 0.5f);
  std::string path = tempFile("group.png");
  ASSERT_TRUE(saveNode(g, path));
  Pixels p = loadPixels(path);
  // The group's bounds: (80, 80) to (220, 220).
  ASSERT_EQ(p.width, 140);
  ASSERT_EQ(p.height, 140);
  EXPECT_RGBA(p.at(20, 20), 255, 0, 0, 255);
  EXPECT_RGBA(p.at(120, 120), 0, 0, 255, 128);
  EXPECT_EQ(p.at(120, 20)[3], 0);
  std::filesystem::remove(path);

  std::string screenPath = tempFile("screen.png");
  ASSERT_TRUE(saveScreen(screenPath));
  Pixels s = loadPixels(screenPath);
  ASSERT_EQ(s.width, 320);
  EXPECT_RGBA(s.at(100, 100), 255, 0, 0, 255);
  EXPECT_EQ(s.at(10, 400)[3], 0);  // the background is not part of the picture
  std::filesystem::remove(screenPath);
}

TEST_F(GlTest, NodeOnScreenIsCutToTheScreenWhateverItsBounds) {
  newRect(nullptr, 160, 240, 320, 480)->setFillColor(0, 1, 0);  // not part of the node
  auto g = newGroup(nullptr);
  g->setPosition(10, 0);  // the parent's transform counts
  newRect(g, 0, 0, 40, 40)->setFillColor(1, 0, 0);     // centred on (10, 0): half off screen
  newRect(g, 600, 900, 100, 100)->setFillColor(0, 0, 1);  // far off screen
  std::string path = tempFile("onscreen.png");
  ASSERT_TRUE(saveNodeOnScreen(g, path));
  Pixels p = loadPixels(path);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 480);
  EXPECT_RGBA(p.at(20, 10), 255, 0, 0, 255);
  EXPECT_EQ(p.at(35, 10)[3], 0);  // beside it: the green below is not the node's
  EXPECT_EQ(p.at(20, 25)[3], 0);
  EXPECT_EQ(p.at(200, 300)[3], 0);
  std::filesystem::remove(path);
}

// On a screen of two pixels per content unit a node's picture has twice its
// content size at pixel resolution and its content size at content
// resolution; both show the same thing in the same place.
TEST_F(GlTest, ANodeIsSavedAtPixelOrContentResolution) {
  engine::screen::set(engine::screen::compute(640, 960));
  ASSERT_FLOAT_EQ(engine::screen::current().scale, 2);
  auto g = newGroup(nullptr);
  newRect(g, 50, 50, 60, 40)->setFillColor(1, 0, 0);
  newRect(g, 90, 50, 20, 40)->setFillColor(0, 0, 1);  // the right-hand quarter
  struct Case {
    Resolution resolution;
    int scale;
  };
  for (const Case& c : {Case{Resolution::pixel, 2}, Case{Resolution::content, 1}}) {
    SCOPED_TRACE(c.scale);
    const std::string path = tempFile("resolution.png");
    ASSERT_TRUE(saveNode(g, path, c.resolution));
    Pixels p = loadPixels(path);
    // The group's bounds: (20, 30) to (100, 70), 80 by 40 content units.
    EXPECT_EQ(p.width, 80 * c.scale);
    EXPECT_EQ(p.height, 40 * c.scale);
    EXPECT_RGBA(p.at(10 * c.scale, 20 * c.scale), 255, 0, 0, 255);
    EXPECT_RGBA(p.at(75 * c.scale, 20 * c.scale), 0, 0, 255, 255);
    std::filesystem::remove(path);
  }
  engine::screen::set(engine::screen::compute(320, 480));
}

TEST_F(GlTest, JpegIsWrittenAndReadable) {
  newRect(nullptr, 160, 240, 320, 480)->setFillColor(1, 1, 0);
  std::string path = tempFile("screen.jpg");
  ASSERT_TRUE(saveScreen(path));
  Pixels p = loadPixels(path);
  ASSERT_EQ(p.width, 320);
  auto c = p.at(160, 240);
  EXPECT_GT(c[0], 240);
  EXPECT_GT(c[1], 240);
  EXPECT_LT(c[2], 20);
  std::filesystem::remove(path);
}

TEST_F(GlTest, CapturedGroupIsUsableAsAnImage) {
  auto g = newGroup(nullptr);
  newRect(g, 50, 50, 20, 20)->setFillColor(1, 0, 1);
  auto tex = captureNode(g);
  ASSERT_TRUE(tex);
  EXPECT_FLOAT_EQ(tex->contentWidth(), 20);
  g->removeSelf();
  auto img = newImage(nullptr, tex, 200, 300);
  EXPECT_FLOAT_EQ(img->width(), 20);
  Pixels p = frame();
  EXPECT_RGBA(p.at(200, 300), 255, 0, 255, 255);
  EXPECT_RGBA(p.at(50, 50), 0, 0, 0, 255);
}

TEST_F(GlTest, OnlyRegularFilesAreDecodedAsPictures) {
  const std::string png = tempFile("real.png"), link = tempFile("link.png"), pipe = tempFile("pipe.png"),
                    folder = tempFile("folder.png");
  Pixels red{2, 2, std::vector<uint8_t>(16, 255)};
  ASSERT_TRUE(savePng(red, png));
  std::filesystem::remove(link);
  std::filesystem::create_symlink(png, link);
  ::unlink(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::filesystem::create_directories(folder);
  EXPECT_EQ(loadPixels(link).width, 2) << "a link to a picture is followed";
  EXPECT_TRUE(Texture::load(link));
  // The image decoder would wait on the pipe for a writer for ever.
  for (const auto& p : {pipe, folder}) {
    engine::log::clear();
    EXPECT_TRUE(loadPixels(p).empty()) << p;
    EXPECT_FALSE(Texture::load(p)) << p;
    EXPECT_EQ(engine::log::count("cannot load image \"" + p + "\""), 2) << p;
  }
  EXPECT_TRUE(engine::log::contains("Is a directory"));
  for (const auto& p : {png, link, pipe}) ::unlink(p.c_str());
  std::filesystem::remove(folder);
}

TEST_F(Headless, WithoutGlPicturesAreRefusedNotCrashed) {
  auto g = newGroup(nullptr);
  newRect(g, 10, 10, 10, 10);
  EXPECT_FALSE(captureNode(g));
  EXPECT_FALSE(saveScreen(tempFile("never.png")));
  EXPECT_FALSE(saveNodeOnScreen(g, tempFile("never.jpg")));
  auto snap = newSnapshot(nullptr, 50, 40);
  EXPECT_FALSE(snap->redraw());
  EXPECT_EQ(snap->width(), 50);
  EXPECT_TRUE(readPixels().empty());
}

}  // namespace
