// Image sheets and sprites: trimmed frames, filters, scale variants,
// sequence timing on the virtual clock, events, absent frames, batching.
#include <SDL.h>

#include <filesystem>

#include "engine/core/frame.h"
#include "gl_fixture.h"

using namespace engine;
using namespace engine::display;
using displaytest::GlTest;
using displaytest::Headless;
using displaytest::Rgba;
using displaytest::checker;

namespace {

// Checks how sheets choose their picture file, place trimmed frames, time sequences, deliver
// events and draw. The headless tests use sheets that are only a frame table and move the virtual
// clock with step(), one display frame of about 16.67 ms at a time, so their timings are exact.
// The GL tests build textures in memory or write small PNG files, load them and probe pixels.
// Sprite events reach a listener only when dispatchSpriteEvents() or the installed frame hook
// runs, so tests of events alternate delivery with clock steps.
constexpr double kFrameMs = 1000.0 / 60;

// A picture of w x h cells of 8 x 8 pixels, each cell one colour.
std::vector<uint8_t> cells(int cols, int rows, int cellPx, const std::vector<Rgba>& colours) {
  int w = cols * cellPx, h = rows * cellPx;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Colours are listed row by row and there must be at least cols * rows of them. With two
      // columns of 8-pixel cells, pixel (9, 0) falls in cell 0 * 2 + 1 = 1.
      const Rgba& c = colours[static_cast<size_t>((y / cellPx) * cols + x / cellPx)];
      for (int k = 0; k < 4; ++k) px[(static_cast<size_t>(y) * w + x) * 4 + k] = c[k];
    }
  return px;
}

// The process id keeps test programs running side by side apart, and the leaf does so for tests
// within one. The caller removes the directory.
std::string tempDir(const std::string& leaf) {
  auto d = std::filesystem::temp_directory_path() / ("tumbit_display_" + std::to_string(getpid()) + "_" + leaf);
  std::filesystem::create_directories(d);
  return d.string();
}

// The bytes must be w * h * 4, top row first. The result is passed on so that a test can stop when
// its input could not be written.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  Pixels p;
  p.width = w;
  p.height = h;
  p.rgba = rgba;
  return savePng(p, path);
}

// Four 8 x 8 frames in a row at x 0, 8, 16 and 24. Sprites count frames from 1, so "a" is frame 1.
SheetOptions fourFrames() {
  SheetOptions o;
  for (int i = 0; i < 4; ++i) o.frames.push_back({i * 8, 0, 8, 8});
  o.names = {"a", "b", "c", "d"};
  o.sheetContentWidth = 32;
  o.sheetContentHeight = 8;
  return o;
}

// Advances in single display frames, not in one jump, as a running program would. The rounding of
// 1000 / 60 adds up on the way, and a change due at 100 ms must still fall on the sixth step.
void step(int frames) {
  for (int i = 0; i < frames; ++i) clock::advance(kFrameMs);
}

// ---- scale variants ---------------------------------------------------------

TEST(ImageVariants, SuffixFollowsContentScale) {
  // The switch to "@2x" comes slightly below 1.5: 1.49 still takes the base file while 1.4988 does
  // not. The switch to "@4x" has no such margin at 2.99.
  struct {
    float scale;
    const char* suffix;
  } table[] = {{0.5f, ""}, {1, ""}, {1.49f, ""}, {1.4988f, "@2x"}, {1.5f, "@2x"}, {2, "@2x"}, {2.99f, "@2x"}, {3, "@4x"}, {4, "@4x"}};
  for (const auto& c : table) EXPECT_EQ(imageSuffixForScale(c.scale), c.suffix) << c.scale;
  EXPECT_EQ(withSuffix("sprites/characterSprites.png", "@2x"), "sprites/characterSprites@2x.png");
  // Only a dot in the last path part starts an extension. The one in "dir.v2" must not attract the
  // suffix.
  EXPECT_EQ(withSuffix("dir.v2/noext", "@4x"), "dir.v2/noext@4x");
}

TEST(ImageVariants, PicksTheBestExistingFileAndFallsBack) {
  std::string dir = tempDir("variants");
  std::vector<uint8_t> px(4 * 4 * 4, 255);
  ASSERT_TRUE(writePng(dir + "/a.png", 4, 4, px));
  ASSERT_TRUE(writePng(dir + "/a@2x.png", 4, 4, px));
  // Names are looked up in this directory, but the paths returned stay relative to it.
  setResourceDirectory(dir);
  EXPECT_EQ(pickImageVariant("a.png", 1).path, "a.png");
  EXPECT_EQ(pickImageVariant("a.png", 1.5f).factor, 2);
  // No "@4x" file: the "@2x" one is the next best.
  ImageVariant v = pickImageVariant("a.png", 3);
  EXPECT_EQ(v.path, "a@2x.png");
  EXPECT_EQ(v.factor, 2);
  // When no candidate exists the plain name comes back, so the name asked for is the one that a
  // later load reports.
  EXPECT_EQ(pickImageVariant("missing.png", 4).path, "missing.png");
  setResourceDirectory("");
  std::filesystem::remove_all(dir);
}

// ---- sizes without GL ------------------------------------------------------------

TEST_F(Headless, TrimmedFrameSizesAndAnchorUseTheFullBox) {
  SheetOptions o;
  // The first frame stores 8 x 8 pixels that sit at offset (4, 2) in a box of 16 x 12. Centred on
  // 100 the box spans x 92 to 108 and starts at y 94; the stored pixels alone would give 96 to
  // 104.
  o.frames = {{0, 0, 8, 8, true, 4, 2, 16, 12}, {8, 0, 8, 8}};
  o.sheetContentWidth = 16;
  o.sheetContentHeight = 8;
  auto sheet = ImageSheet::tableOnly(o);
  auto s = newSprite(nullptr, sheet, 1);
  s->setPosition(100, 100);
  EXPECT_EQ(s->width(), 16);
  EXPECT_EQ(s->height(), 12);
  engine::Rect b = s->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 92);
  EXPECT_FLOAT_EQ(b.yMin, 94);
  EXPECT_FLOAT_EQ(b.xMax, 108);
  auto img = newImage(nullptr, sheet, 2);
  EXPECT_EQ(img->width(), 8);
}

// ---- sequence timing --------------------------------------------------------------

TEST_F(Headless, SequenceTimingIsExactOnTheVirtualClock) {
  SpriteSequence q;
  q.name = "walk";
  q.frames = {1, 2, 3, 4};
  q.time = 400;  // 100 ms a frame: 6 display frames at 60 fps
  q.loopCount = 2;
  auto s = newSprite(nullptr, ImageSheet::tableOnly(fourFrames()), {q});
  EXPECT_EQ(s->frame(), 1);
  EXPECT_FALSE(s->isPlaying());
  s->play();
  // Frame counts are totals since play(). One pass of 400 ms takes 24 frames, so 24 is back at
  // frame 1, and 48 is the end of the second pass, where the sprite stops and stays on its last
  // frame.
  struct {
    int afterFrames;
    int frame;
    bool playing;
  } table[] = {{5, 1, true}, {6, 2, true}, {17, 3, true}, {18, 4, true}, {24, 1, true}, {47, 4, true}, {48, 4, false},
               {90, 4, false}};
  int at = 0;
  for (const auto& c : table) {
    // Steps only the difference, for example 17 - 6 = 11, because the table holds totals.
    step(c.afterFrames - at);
    at = c.afterFrames;
    EXPECT_EQ(s->frame(), c.frame) << "after " << c.afterFrames << " frames";
    EXPECT_EQ(s->isPlaying(), c.playing) << "after " << c.afterFrames << " frames";
  }
  s->play();  // an ended sequence starts over
  EXPECT_EQ(s->frame(), 1);
  step(6);
  EXPECT_EQ(s->frame(), 2);
}

TEST_F(Headless, PauseSetFrameAndSetSequence) {
  SpriteSequence a;
  a.name = "a";
  a.frames = {1, 1, 2};  // a repeat holds frame 1 twice as long
  a.time = 300;
  SpriteSequence b;
  b.name = "b";
  b.start = 3;
  b.count = 2;  // one frame per display frame
  auto s = newSprite(nullptr, ImageSheet::tableOnly(fourFrames()), {a, b});
  s->play();
  step(6);
  EXPECT_EQ(s->frame(), 2);
  // frame() is the place in the sequence and sheetFrame() the number in the sheet. Place 2 of {1,
  // 1, 2} shows sheet frame 1.
  EXPECT_EQ(s->sheetFrame(), 1);
  s->pause();
  // A whole second passes while paused. None of it may count, so after play() the next change is
  // still six frames away.
  step(60);
  EXPECT_EQ(s->frame(), 2);
  s->play();
  step(6);
  EXPECT_EQ(s->sheetFrame(), 2);
  step(6);
  EXPECT_EQ(s->frame(), 1);  // loops for ever
  // The chosen frame gets its full 100 ms, and the wrap to frame 1 comes six steps later.
  s->setFrame(3);
  EXPECT_EQ(s->frame(), 3);
  step(6);
  EXPECT_EQ(s->frame(), 1);
  // Changing the sequence stops playback and shows its first frame, here sheet frame 3, until
  // play() is called.
  s->setSequence("b");
  EXPECT_EQ(s->sequence(), "b");
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->sheetFrame(), 3);
  s->play();
  step(1);
  EXPECT_EQ(s->sheetFrame(), 4);
  // An unknown name is logged and leaves the current sequence in place.
  s->setSequence("nope");
  EXPECT_EQ(s->sequence(), "b");
  EXPECT_TRUE(log::contains("no sequence \"nope\""));
}

TEST_F(Headless, BounceGoesThereAndBack) {
  SpriteSequence q;
  q.frames = {1, 2, 3};
  q.time = 300;
  q.loopDirection = LoopDirection::bounce;
  q.loopCount = 1;
  auto s = newSprite(nullptr, ImageSheet::tableOnly(fourFrames()), {q});
  s->play();
  std::vector<int> seen;
  // Each frame is noted before stepping, so the list starts with frame 1 at time zero. The time of
  // 300 covers the three frames one way, 100 ms each; the turning frame is not repeated, so there
  // and back makes five frames and ends after 500 ms.
  for (int i = 0; i < 5; ++i) {
    seen.push_back(s->frame());
    step(6);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1}));
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(Headless, EventsArriveInOrderAndSurviveRemoval) {
  SpriteSequence q;
  q.frames = {1, 2};
  q.time = 200;
  q.loopCount = 2;
  auto s = newSprite(nullptr, ImageSheet::tableOnly(fourFrames()), {q});
  std::vector<std::string> got;
  s->setListener([&](const SpriteEvent& e) {
    // Indexed by the numeric value of the phase, so the order here must match the enum.
    static const char* names[] = {"began", "next", "loop", "ended"};
    got.push_back(std::string(names[static_cast<int>(e.phase)]) + std::to_string(e.frame));
    // The sprite is removed from inside its own callback, so delivery must cope with the list of
    // sprites changing under it. The event holds its target weakly and has to be locked first.
    if (e.phase == SpritePhase::ended)
      if (auto t = e.target.lock()) t->removeSelf();
  });
  s->play();
  std::weak_ptr<Sprite> weak = s;
  s.reset();  // only the stage holds it now
  // Two passes of 200 ms need 24 frames; 40 leave room to show that nothing follows "ended".
  for (int i = 0; i < 40; ++i) {
    dispatchSpriteEvents();
    step(1);
  }
  // The wrap into the second pass is reported as "loop" in place of "next", and "ended" carries
  // the frame the sprite stopped on.
  EXPECT_EQ(got, (std::vector<std::string>{"began1", "next2", "loop1", "next2", "ended2"}));
  EXPECT_TRUE(weak.expired());
  dispatchSpriteEvents();  // a dead sprite is skipped
}

TEST_F(Headless, InstalledHookDeliversEventsAtEnterFrame) {
  SpriteSequence q;
  q.frames = {1, 2};
  // Two frames of one display frame each, so the sequence ends well within the four rounds below.
  q.time = 2 * kFrameMs;
  q.loopCount = 1;
  auto s = newSprite(nullptr, ImageSheet::tableOnly(fourFrames()), {q});
  int ended = 0;
  s->setListener([&](const SpriteEvent& e) { ended += e.phase == SpritePhase::ended; });
  install();
  install();  // installing again replaces the hook, never doubles it
  s->play();
  frame::FrameInfo info;
  for (int i = 0; i < 4; ++i) {
    step(1);
    frame::run(frame::Phase::enterFrame, info);
    dispatchSpriteEvents();  // the render phase delivering again changes nothing
  }
  EXPECT_EQ(ended, 1);
  // Takes the hook away again, so that it does not run in later tests.
  frame::clearAll();
}

TEST_F(Headless, AbsentFrameIsReportedOnceByName) {
  SpriteSequence q;
  q.frameNames = {"a", "noSuchFrame"};
  auto sheet = ImageSheet::tableOnly(fourFrames(), "testSheet");
  for (int i = 0; i < 3; ++i) newSprite(nullptr, sheet, {q});
  // Three sprites ask for the same missing name but one message is logged. The count starts at
  // zero because the fixture clears the log.
  EXPECT_EQ(log::count("noSuchFrame"), 1);
  auto byNumber = newSprite(nullptr, sheet, 9);
  EXPECT_EQ(log::count("number 9"), 1);
  EXPECT_EQ(byNumber->width(), 16);  // placeholder size
}

// ---- drawing ---------------------------------------------------------------------

TEST_F(GlTest, TrimmedFrameDrawsAtItsOffsetInsideTheFullBox) {
  auto px = cells(2, 1, 8, {{255, 0, 0, 255}, {0, 0, 255, 255}});
  SheetOptions o;
  o.frames = {{0, 0, 8, 8, true, 4, 2, 16, 12}, {8, 0, 8, 8}};
  o.sheetContentWidth = 16;
  o.sheetContentHeight = 8;
  auto sheet = ImageSheet::fromTexture(
      Texture::fromPixels(16, 8, px.data(), TextureFilter::nearest, TextureFilter::nearest), o);
  // With the anchor at the corner of the box, the stored pixels cover x 104 to 112 and y 102 to
  // 110, and the rest of the box stays clear.
  auto s = newSprite(nullptr, sheet, 1);
  s->setAnchor(0, 0);
  s->setPosition(100, 100);
  // Doubling the box doubles the offset as well, to (8, 4). The red square then covers x 208 to
  // 224 and y 104 to 120.
  auto big = newImageRect(nullptr, sheet, 1, 32, 24);  // the box scaled by 2
  big->setAnchor(0, 0);
  big->setPosition(200, 100);
  Pixels p = frame();
  EXPECT_RGBA(p.at(101, 101), 0, 0, 0, 255);  // in the box, left of the stored pixels
  EXPECT_RGBA(p.at(104, 102), 255, 0, 0, 255);
  EXPECT_RGBA(p.at(111, 109), 255, 0, 0, 255);
  EXPECT_RGBA(p.at(112, 110), 0, 0, 0, 255);
  EXPECT_RGBA(p.at(207, 103), 0, 0, 0, 255);
  EXPECT_RGBA(p.at(208, 104), 255, 0, 0, 255);
  EXPECT_RGBA(p.at(223, 119), 255, 0, 0, 255);
  EXPECT_RGBA(p.at(224, 120), 0, 0, 0, 255);
}

TEST_F(GlTest, DefaultFilterIsTakenWhenTheSheetLoads) {
  std::string dir = tempDir("filters");
  // 2 x 2 pixels: red, blue / blue, red.
  auto px = cells(2, 2, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}});
  ASSERT_TRUE(writePng(dir + "/c.png", 2, 2, px));
  SheetOptions o;
  o.frames = {{0, 0, 2, 2}};
  o.sheetContentWidth = o.sheetContentHeight = 2;
  setDefaultTextureFilter(TextureFilter::nearest, TextureFilter::nearest);
  // Both loads name the same file, so a texture shared by path alone would give one of the sheets
  // the wrong filter.
  auto sharp = ImageSheet::load(dir + "/c.png", o);
  setDefaultTextureFilter(TextureFilter::linear, TextureFilter::linear);
  auto soft = ImageSheet::load(dir + "/c.png", o);
  EXPECT_EQ(sharp->magnifyFilter(), TextureFilter::nearest);
  auto a = newImageRect(nullptr, sharp, 1, 40, 40);
  a->setPosition(100, 100);
  auto b = newImageRect(nullptr, soft, 1, 40, 40);
  b->setPosition(200, 100);
  Pixels p = frame();
  EXPECT_RGBA(p.at(100, 100), 255, 0, 0, 255);  // nearest: a pure cell at the centre
  EXPECT_RGBA(p.at(85, 85), 255, 0, 0, 255);
  // At the centre two red and two blue cells meet, which gives about half of each. The pixel's
  // centre is half a pixel off the crossing, hence the wider tolerance.
  auto mid = p.at(200, 100);  // linear: the four cells blend
  EXPECT_NEAR(mid[0], 128, 12);
  EXPECT_NEAR(mid[2], 128, 12);
  std::filesystem::remove_all(dir);
}

TEST_F(GlTest, ScaledVariantIsAddressedThroughTheBaseTable) {
  std::string dir = tempDir("scaled");
  // Base picture: red | blue. The "@2x" one is twice the size and green | white,
  // so the picture drawn tells which file was used.
  ASSERT_TRUE(writePng(dir + "/s.png", 16, 8, cells(2, 1, 8, {{255, 0, 0, 255}, {0, 0, 255, 255}})));
  ASSERT_TRUE(writePng(dir + "/s@2x.png", 32, 16, cells(2, 1, 16, {{0, 255, 0, 255}, {255, 255, 255, 255}})));
  // The size must change before the sheet loads, because the scale at that moment decides which
  // file is taken.
  SDL_SetWindowSize(sdlWindow(), 640, 960);
  handleResize();
  ASSERT_FLOAT_EQ(screen::current().scale, 2);
  SheetOptions o;
  // The table is written in base units, so frame 2 at x 8 means pixels 16 to 32 of the larger
  // picture, which are white. Using 8 to 16 unscaled would show green, and the base file would
  // show blue.
  o.frames = {{0, 0, 8, 8}, {8, 0, 8, 8}};
  o.sheetContentWidth = 16;
  o.sheetContentHeight = 8;
  auto sheet = ImageSheet::load(dir + "/s.png", o);
  EXPECT_EQ(sheet->imageFactor(), 2);
  auto s = newSprite(nullptr, sheet, 2);
  s->setAnchor(0, 0);
  s->setPosition(10, 10);  // 8 x 8 content = 16 x 16 pixels at (20, 20)
  Pixels p = frame();
  EXPECT_RGBA(p.at(21, 21), 255, 255, 255, 255);
  EXPECT_RGBA(p.at(35, 35), 255, 255, 255, 255);
  EXPECT_RGBA(p.at(37, 37), 0, 0, 0, 255);
  SDL_SetWindowSize(sdlWindow(), 320, 480);
  handleResize();
  std::filesystem::remove_all(dir);
}

TEST_F(GlTest, AbsentFrameShowsAPlaceholder) {
  auto sheet = ImageSheet::fromTexture(checker(1, 8, {255, 255, 255, 255}, {255, 255, 255, 255},
                                               TextureFilter::nearest),
                                       fourFrames(), "placeholders");
  // The table has four frames, so 42 is absent. The sheet is plain white, so magenta can only come
  // from the placeholder.
  auto s = newSprite(nullptr, sheet, 42);
  s->setPosition(100, 100);
  EXPECT_RGBA(frame().at(100, 100), 255, 0, 255, 255);
}

TEST_F(GlTest, TintMultipliesSprites) {
  auto sheet = ImageSheet::fromTexture(checker(4, 8, {255, 255, 255, 255}, {128, 128, 128, 255},
                                               TextureFilter::nearest),
                                       fourFrames());
  auto s = newSprite(nullptr, sheet, 1);  // frame 1 is a white cell
  s->setPosition(100, 100);
  s->setFillColor(1, 0.5f, 0);
  EXPECT_RGBA(frame().at(100, 100), 255, 128, 0, 255);
}

TEST_F(GlTest, ManySpritesOfOneSheetBatchIntoOneDrawCall) {
  auto tex = checker(4, 8, {255, 255, 255, 255}, {0, 255, 0, 255}, TextureFilter::nearest);
  auto sheet = ImageSheet::fromTexture(tex, fourFrames());
  auto other = ImageSheet::fromTexture(checker(4, 8, {255, 0, 0, 255}, {0, 0, 0, 255}, TextureFilter::nearest),
                                       fourFrames());
  auto layer = newGroup(nullptr);
  // Places and rotations differ, so one draw call is possible only if the vertices are transformed
  // before they join the batch. The sequences all run at the same sheet frames but need not do so
  // for batching.
  for (int i = 0; i < 500; ++i) {
    SpriteSequence q;
    q.frames = {1, 2, 3, 4};
    q.time = 100;
    auto s = newSprite(layer, sheet, {q});
    s->setPosition(static_cast<float>(i % 300), static_cast<float>(i / 2));
    s->setRotation(static_cast<float>(i));
    s->play();
    if (i % 50 == 0) newRect(layer, 10, 10, 5, 5);  // untextured shapes join the batch
  }
  frame();
  EXPECT_EQ(lastFrameDrawCalls(), 1);
  // Alternating sheets cannot share a texture: one call each.
  auto mixed = newGroup(nullptr);
  // The first sprite uses the other sheet, so it cannot join the batch of the 500 before it.
  // Starting with the same sheet would give 10 calls in all and not 11.
  for (int i = 0; i < 10; ++i) newSprite(mixed, i % 2 ? sheet : other, 1);
  frame();
  EXPECT_EQ(lastFrameDrawCalls(), 1 + 10);
}

}  // namespace
