// Pixels of rendered scenes where a fault in geometry, transform, alpha,
// clipping or masking would show.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "engine/display/snapshot.h"
#include "engine/display/tessellate.h"
#include "engine/display/window.h"
#include "gl_fixture.h"

using namespace engine;
using namespace engine::display;
using displaytest::GlTest;
using displaytest::Headless;
using displaytest::Rgba;

namespace {

// Builds small scenes on the stage, renders them offscreen and compares single pixels with colours
// worked out by hand, mostly one just inside an edge and one just outside it. The shape table
// pairs a scene builder with two such probe points; the other tests build their scenes inline.
// Most tests go through frame(), which renders and then reads back, while those about where and
// when a frame is drawn call renderFrame(), readPixels() and present() themselves. The window is
// shared by a whole suite and the fixture does not restore its size, the bar colour, the frame
// target or the draw interval, so a test that changes one of these puts it back before it ends.
struct ShapeCase {
  const char* what;
  std::function<void(const GroupPtr&)> make;
  int inX, inY;    // a pixel the shape covers
  int outX, outY;  // a nearby pixel it must leave alone
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that GlTest already has.
class ShapePixels : public GlTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapePixels, CoversItsAreaAndNothingElse) {
  const ShapeCase& c = GetParam();
  auto layer = newGroup(nullptr);
  c.make(layer);
  Pixels p = frame();
  // Stops here if nothing was read back, because at() below needs an image with pixels in it.
  ASSERT_FALSE(p.empty());
  EXPECT_RGBA(p.at(c.inX, c.inY), 255, 0, 0, 255) << c.what << " inside";
  EXPECT_RGBA(p.at(c.outX, c.outY), 0, 0, 0, 255) << c.what << " outside";
}

// Probe points are absolute pixels, and shapes are placed by their centre unless an anchor is set.
// The first rectangle spans y 40 to 60, so 62 is just below it. The circle's outer probe is 16 off
// on both axes, about 22.6 from the centre and so beyond the radius of 20. The rounded corner
// turns about (90, 140), and (72, 122) is about 25.5 away from that, also beyond 20.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapePixels,
    ::testing::Values(
        ShapeCase{"rect", [](const GroupPtr& g) { newRect(g, 50, 50, 40, 20)->setFillColor(1, 0, 0); }, 50, 50, 50,
                  62},
        ShapeCase{"rect anchored top-left",
                  [](const GroupPtr& g) {
                    // Anchored at its corner the square spans 10 to 30. Were the anchor ignored,
                    // it would span 0 to 20 and cover the outer probe at (8, 8).
                    auto r = newRect(g, 10, 10, 20, 20);
                    r->setAnchor(0, 0);
                    r->setFillColor(1, 0, 0);
                  },
                  12, 12, 8, 8},
        // Inside the bounding box but outside the curve.
        ShapeCase{"circle", [](const GroupPtr& g) { newCircle(g, 150, 50, 20)->setFillColor(1, 0, 0); }, 150, 50,
                  150 + 16, 50 + 16},
        ShapeCase{"rounded rect corner",
                  [](const GroupPtr& g) { newRoundedRect(g, 100, 150, 60, 60, 20)->setFillColor(1, 0, 0); }, 100,
                  150, 72, 122},
        // A "U": the notch between the arms is inside the bounding box.
        ShapeCase{"concave polygon",
                  [](const GroupPtr& g) {
                    // Vertices are relative to (200, 200). The notch runs from x -10 to 10 and y
                    // -30 to 10, so the outer probe at (0, -20) lies in it and the inner one at
                    // (-20, -20) in the left arm. A triangulation that took the outline for convex
                    // would fill the notch.
                    newPolygon(g, 200, 200, std::vector<float>{-30, -30, -10, -30, -10, 10, 10, 10, 10, -30, 30, -30,
                                                               30, 30, -30, 30})
                        ->setFillColor(1, 0, 0);
                  },
                  200 - 20, 200 - 20, 200, 200 - 20},
        ShapeCase{"thick line",
                  [](const GroupPtr& g) {
                    // The stroke is centred on the line: width 6 at y 300 covers 297 to 303, so
                    // 301 is in and 306 is out.
                    auto l = newLine(g, 20, 300, 120, 300);
                    l->setStrokeWidth(6);
                    l->setStrokeColor(1, 0, 0);
                  },
                  70, 301, 70, 306},
        ShapeCase{"polyline corner",
                  [](const GroupPtr& g) {
                    // The inner probe is on the second segment. The outer one, (60, 390), is the
                    // midpoint between the first and the last point, where a line wrongly closed
                    // into a triangle would leave colour.
                    auto l = newLine(g, std::vector<Vec2>{{20, 350}, {100, 350}, {100, 430}});
                    l->setStrokeWidth(4);
                    l->setStrokeColor(1, 0, 0);
                  },
                  100, 390, 60, 390},
        ShapeCase{"stroke outside the fill",
                  [](const GroupPtr& g) {
                    // The left edge is at x 230, so the probe at 229 is red only if the stroke
                    // reaches beyond the shape. The clear fill keeps the centre black.
                    auto r = newRect(g, 250, 400, 40, 40);
                    r->setFillColor(0, 0, 0, 0);
                    r->setStrokeWidth(6);
                    r->setStrokeColor(1, 0, 0);
                  },
                  250 - 21, 400, 250, 400}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and names
      // must be unique. "rect anchored top-left" becomes "rect_anchored_top_left".
      std::string n = info.param.what;
      // The cast to unsigned char matters because isalnum is undefined for negative values, which
      // a plain char can hold.
      for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(GlTest, AlphaMultipliesDownTheTree) {
  auto outer = newGroup(nullptr);
  outer->setAlpha(0.5f);
  auto inner = newGroup(outer);
  inner->setAlpha(0.5f);
  auto r = newRect(inner, 160, 240, 100, 100);
  r->setAlpha(0.5f);
  auto solo = newRect(nullptr, 40, 40, 20, 20);
  solo->setAlpha(0.5f);
  Pixels p = frame();
  EXPECT_RGBA(p.at(160, 240), 32, 32, 32, 255);  // 255 * 0.125 over black
  EXPECT_RGBA(p.at(40, 40), 128, 128, 128, 255);
  // Hiding a group has to hide what it holds, although the rectangle itself is still marked
  // visible.
  outer->setVisible(false);
  EXPECT_RGBA(frame().at(160, 240), 0, 0, 0, 255);
}

// The turned box reaches 20 * sqrt(2), about 28.3, along each axis, so 25 to the right is inside.
// The point (17, 17) is outside, since 17 + 17 = 34 exceeds 28.3, yet it lies within the diamond's
// upright bounding box. Clipping to a plain upright rectangle would therefore paint it white.
TEST_F(GlTest, RotatedContainerClipsToItsTurnedBox) {
  auto c = newContainer(nullptr, 40, 40);
  c->setPosition(160, 240);
  c->setRotation(45);
  newRect(c, 0, 0, 200, 200);  // far larger than the box
  Pixels p = frame();
  EXPECT_RGBA(p.at(160, 240), 255, 255, 255, 255);
  EXPECT_RGBA(p.at(160 + 25, 240), 255, 255, 255, 255);   // inside the diamond's tip
  EXPECT_RGBA(p.at(160 + 17, 240 + 17), 0, 0, 0, 255);    // inside the unturned box only
  EXPECT_RGBA(p.at(160 + 60, 240), 0, 0, 0, 255);
}

// Container a spans 50 to 150. The position of b is relative to a, so its centre is at (140, 140)
// and it spans 90 to 190. Only 90 to 150 is common to both, and the probes at 80 and 170 each fall
// in just one of them.
TEST_F(GlTest, NestedClipsIntersectAndEndWithTheirContainer) {
  auto a = newContainer(nullptr, 100, 100);
  a->setPosition(100, 100);
  auto b = newContainer(a, 100, 100);
  b->setPosition(40, 40);  // overlaps the lower right quarter of a
  newRect(b, 0, 0, 300, 300);
  auto after = newRect(nullptr, 250, 100, 20, 20);  // drawn after both clips ended
  Pixels p = frame();
  EXPECT_RGBA(p.at(120, 120), 255, 255, 255, 255);  // in both
  EXPECT_RGBA(p.at(80, 80), 0, 0, 0, 255);          // in a only
  EXPECT_RGBA(p.at(170, 170), 0, 0, 0, 255);        // in b only
  EXPECT_RGBA(p.at(250, 100), 255, 255, 255, 255);
  // A height of zero has to count as an empty clip, not as no clip at all.
  b->setSize(100, 0);  // a shut container shows nothing
  EXPECT_RGBA(frame().at(120, 120), 0, 0, 0, 255);
}

TEST_F(GlTest, NegativeScaleMirrorsGeometryAndTexture) {
  // Left half red, right half blue.
  std::vector<uint8_t> px(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* q = &px[(y * 8 + x) * 4];
      q[0] = x < 4 ? 255 : 0;
      q[2] = x < 4 ? 0 : 255;
      q[3] = 255;
    }
  // Each texel covers 5 screen pixels, and nearest filtering keeps both halves pure right up to
  // the seam.
  auto tex = Texture::fromPixels(8, 8, px.data(), TextureFilter::nearest, TextureFilter::nearest);
  auto plain = newImageRect(nullptr, tex, 40, 40);
  plain->setPosition(80, 100);
  auto mirrored = newImageRect(nullptr, tex, 40, 40);
  mirrored->setPosition(200, 100);
  // The flip is about the anchor at x 200, so blue lands on the left and red on the right. It also
  // reverses the winding of the triangles, so the probes would notice if they were culled.
  mirrored->setXScale(-1);
  auto g = newGroup(nullptr);
  g->setPosition(160, 300);
  g->setYScale(-1);
  // The child's y of 30 becomes 300 - 30 = 270 on the stage. The probe at 330 is where it would
  // appear if the group's scale were lost.
  newRect(g, 0, 30, 20, 20)->setFillColor(0, 1, 0);  // below the origin, mirrored to above it
  Pixels p = frame();
  EXPECT_RGBA(p.at(70, 100), 255, 0, 0, 255);
  EXPECT_RGBA(p.at(90, 100), 0, 0, 255, 255);
  EXPECT_RGBA(p.at(190, 100), 0, 0, 255, 255);
  EXPECT_RGBA(p.at(210, 100), 255, 0, 0, 255);
  EXPECT_RGBA(p.at(160, 270), 0, 255, 0, 255);
  EXPECT_RGBA(p.at(160, 330), 0, 0, 0, 255);
}

// The rectangle spans y 140 to 340. The centre of row 141 is 1.5 of 200 units down, which leaves
// red near 253 and blue near 2; the limits of 245 and 10 allow for rounding.
TEST_F(GlTest, VerticalGradientRunsTopToBottom) {
  auto r = newRect(nullptr, 160, 240, 100, 200);
  r->setFillGradient({1, 0, 0, 1}, {0, 0, 1, 1});
  Pixels p = frame();
  auto top = p.at(160, 141), mid = p.at(160, 240), bottom = p.at(160, 339);
  EXPECT_GT(top[0], 245);
  EXPECT_LT(top[2], 10);
  EXPECT_GT(bottom[2], 245);
  EXPECT_LT(bottom[0], 10);
  EXPECT_NEAR(mid[0], 128, 4);
  EXPECT_NEAR(mid[2], 128, 4);
}

TEST_F(GlTest, ImageMaskShowsOnlyUnderItsLightPixels) {
  // 40 x 40 mask: left half white, right half black.
  std::vector<uint8_t> px(40 * 40 * 4, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x)
      for (int k = 0; k < 4; ++k) px[(y * 40 + x) * 4 + k] = 255;
  // The right half gets alpha only, so it is opaque black. It must hide what lies below it, which
  // proves that brightness decides and not alpha alone.
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) px[(y * 40 + x) * 4 + 3] = 255;
  auto g = newGroup(nullptr);
  g->setPosition(160, 240);
  // The mask is centred on the group and spans x 140 to 180 and y 220 to 260, with its white half
  // ending at x 160.
  setMask(g, Mask::fromTexture(Texture::fromPixels(40, 40, px.data(), TextureFilter::nearest, TextureFilter::nearest)));
  newRect(g, 0, 0, 100, 100);
  Pixels p = frame();
  EXPECT_RGBA(p.at(150, 240), 255, 255, 255, 255);
  EXPECT_RGBA(p.at(170, 240), 0, 0, 0, 255);
  EXPECT_RGBA(p.at(150, 270), 0, 0, 0, 255);  // outside the mask picture
  g->mask->x = 20;                          // move the mask right by its half
  EXPECT_RGBA(frame().at(170, 240), 255, 255, 255, 255);
  // Without the mask the whole rectangle shows again, including y 270, which the mask picture did
  // not reach.
  setMask(g, nullptr);
  EXPECT_RGBA(frame().at(150, 270), 255, 255, 255, 255);
}

TEST_F(GlTest, ContentFollowsWindowPixelDensity) {
  // handleResize() has to follow each change of size here, as the test itself processes no window
  // events that could report it.
  SDL_SetWindowSize(sdlWindow(), 640, 960);
  handleResize();
  ASSERT_EQ(screen::current().pixelWidth, 640);
  EXPECT_FLOAT_EQ(screen::current().scale, 2);
  // Content 10 to 30 becomes pixels 20 to 60 at scale 2, and each probe is within two pixels of an
  // edge.
  auto r = newRect(nullptr, 10, 10, 20, 20);
  r->setAnchor(0, 0);
  Pixels p = frame();
  EXPECT_EQ(p.width, 640);
  EXPECT_RGBA(p.at(21, 21), 255, 255, 255, 255);
  EXPECT_RGBA(p.at(59, 59), 255, 255, 255, 255);
  EXPECT_RGBA(p.at(61, 61), 0, 0, 0, 255);
  EXPECT_RGBA(p.at(19, 19), 0, 0, 0, 255);
  SDL_SetWindowSize(sdlWindow(), 320, 480);
  handleResize();
}

TEST_F(GlTest, FullScreenSwitchKeepsDrawing) {
  newRect(nullptr, 10, 10, 8, 8);
  setFullscreen(true);
  EXPECT_TRUE(isFullscreen());
  const screen::Metrics& m = screen::current();
  EXPECT_GT(m.pixelWidth, 0);
  Pixels p = frame();
  EXPECT_EQ(p.width, m.pixelWidth);
  setFullscreen(false);
  EXPECT_FALSE(isFullscreen());
  // Sets the size explicitly, so that the tests after this one find the launch size whatever full
  // screen left behind.
  SDL_SetWindowSize(sdlWindow(), 320, 480);
  handleResize();
  EXPECT_EQ(frame().width, 320);
  present();  // copying to the window works whatever the sizes
}

TEST_F(GlTest, AnotherWindowShapeScalesThePictureBetweenPlainBars) {
  // Something far larger than the layout: only its picture part may show.
  newRect(nullptr, 160, 240, 4000, 4000);
  // The scale is the smaller of 960 / 320 = 3 and 480 / 480 = 1. The picture is therefore 320 wide
  // and centred, with bars of (960 - 320) / 2 = 320 on both sides, and it spans x 320 to 640.
  SDL_SetWindowSize(sdlWindow(), 960, 480);
  handleResize();
  const screen::Metrics& m = screen::current();
  EXPECT_EQ(m.contentWidth, 320) << "the layout stays";
  EXPECT_FLOAT_EQ(m.scale, 1);
  // A braced list is evaluated from left to right, so frame() has rendered before screenPixels()
  // is asked. Both ways of reading must show the bars.
  for (const Pixels& p : {frame(), screenPixels()}) {
    ASSERT_EQ(p.width, 960);
    EXPECT_RGBA(p.at(318, 240), 0, 0, 0, 255);  // left bar
    EXPECT_RGBA(p.at(321, 240), 255, 255, 255, 255);
    EXPECT_RGBA(p.at(638, 240), 255, 255, 255, 255);
    EXPECT_RGBA(p.at(641, 240), 0, 0, 0, 255);  // right bar
  }
  setBarColor({0, 0, 1, 1});
  EXPECT_RGBA(frame().at(10, 10), 0, 0, 255, 255);
  setBarColor({0, 0, 0, 1});
  SDL_SetWindowSize(sdlWindow(), 320, 480);
  handleResize();
  EXPECT_RGBA(frame().at(0, 0), 255, 255, 255, 255) << "no bars at the launch shape";
}

TEST(WindowSize, TheDefaultShrinksToTheDisplayKeepingItsAspect) {
  struct Case {
    int usableW, usableH, titleBar, w, h;
  };
  // With 30 rows taken by the title bar, 1040 leaves 1010 and the default fits; 728 leaves 698,
  // and 464 x 696 keeps 2:3 exactly. At 300 x 2000 the width is the limit, giving 300 x 450. A
  // usable size of 0 x 0 leaves the default alone.
  for (Case c : {Case{1920, 1040, 30, 640, 960}, Case{1366, 728, 30, 464, 696}, Case{1280, 600, 0, 400, 600},
                 Case{300, 2000, 30, 300, 450}, Case{0, 0, 30, 640, 960}}) {
    int w = 640, h = 960;
    // Width and height go in as the wished size and are changed in place.
    fitWindowSize(w, h, c.usableW, c.usableH, c.titleBar);
    EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
  }
}

TEST_F(Headless, DrawListBuildsWithoutContext) {
  // The same tree builds without submitting: what the none back-end and the
  // benchmark rely on.
  auto g = newGroup(nullptr);
  for (int i = 0; i < 10; ++i) newRect(g, i * 10.0f, 0, 5, 5);
  newCircle(g, 0, 0, 5);
  DrawList list;
  buildDrawList(*stage(), Affine{}, 1, list);
  // Untextured shapes in plain groups share one batch. Each rectangle brings 4 vertices and the
  // circle one for each rim segment with none at its centre, so the total is 40 plus the segments.
  EXPECT_EQ(list.drawCallCount(), 1);
  EXPECT_EQ(list.vertices().size(), 10u * 4 + tess::circleSegments(5));
}

}  // namespace

namespace {
// What the window's own framebuffer holds now (before present), top row
// first like readPixels().
Pixels windowPixels() {
  Pixels p;
  // Asks for the size in pixels, which can differ from the window size on a dense display.
  SDL_GL_GetDrawableSize(sdlWindow(), &p.width, &p.height);
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  std::vector<uint8_t> rows(p.rgba.size());
  // Framebuffer 0 is the window's own. It stays bound when this function returns.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const size_t stride = static_cast<size_t>(p.width) * 4;
  // OpenGL returns the bottom row first, so row y is taken from height - 1 - y; of 480 rows, row 0
  // comes from row 479.
  for (int y = 0; y < p.height; ++y)
    std::copy_n(rows.data() + (p.height - 1 - y) * stride, stride, p.rgba.data() + y * stride);
  return p;
}
}  // namespace

TEST_F(GlTest, AFrameKeptInTheTargetIsReadWithoutDrawingItAgain) {
  newRect(nullptr, 160, 240, 100, 100)->setFillColor(1, 0, 0);
  for (bool keep : {false, true}) {
    setDrawIntoFrameTarget(keep);
    renderFrame();
    EXPECT_EQ(lastFrameDrawnIntoWindow(), !keep);
    const long drawn = drawCallsTotal();
    EXPECT_RGBA(readPixels().at(160, 240), 255, 0, 0, 255);
    // The counter stands still only when the frame was kept in the target. Otherwise the window
    // received it and the read has to draw the stage once more.
    EXPECT_EQ(drawCallsTotal() == drawn, keep) << (keep ? "read as drawn" : "drawn again for the read");
    present();
  }
  setDrawIntoFrameTarget(false);
}

TEST_F(GlTest, WithADrawIntervalOneFrameInNIsDrawnAndAReadShowsTheStageAsItIsNow) {
  auto rect = newRect(nullptr, 160, 240, 100, 100);
  rect->setFillColor(1, 0, 0);
  setFrameDrawInterval(3);
  std::vector<bool> drawn;
  for (int i = 0; i < 7; ++i) {
    renderFrame();
    drawn.push_back(lastFrameDrawCalls() > 0);
    present();
  }
  // Frames 0, 3 and 6 are drawn. Ending the loop just after a drawn frame matters, because the
  // next two are then certain to be skipped.
  EXPECT_EQ(drawn, (std::vector<bool>{true, false, false, true, false, false, true}));
  // The next frame is not drawn: a read draws the stage as it is now, once.
  rect->setFillColor(0, 0, 1);
  renderFrame();
  ASSERT_EQ(lastFrameDrawCalls(), 0);
  const long before = drawCallsTotal();
  EXPECT_RGBA(readPixels().at(160, 240), 0, 0, 255, 255);
  const long afterFirstRead = drawCallsTotal();
  EXPECT_GT(afterFirstRead, before) << "drawn for the read";
  EXPECT_RGBA(readPixels().at(160, 240), 0, 0, 255, 255);
  EXPECT_EQ(drawCallsTotal(), afterFirstRead) << "read twice, drawn once";
  present();
  // With the interval still at 3 the next frame would be skipped too, so the first pass of this
  // loop already shows that the setting took effect.
  setFrameDrawInterval(1);
  for (int i = 0; i < 2; ++i) {
    renderFrame();
    EXPECT_GT(lastFrameDrawCalls(), 0) << "every frame again";
    present();
  }
}

TEST_F(GlTest, AFrameWithoutFilterGoesStraightToTheWindowAsTheTargetWouldShowIt) {
  // Clips, a mask, a gradient and a mirrored picture: everything the
  // window's own stencil and the turned projection take part in.
  auto c = newContainer(nullptr, 120, 120);
  c->setPosition(100, 140);
  c->setRotation(30);
  newRect(c, 0, 0, 300, 300)->setFillGradient({1, 0, 0, 1}, {0, 0, 1, 1});
  auto tex = displaytest::checker(4, 4, {255, 255, 0, 255}, {0, 128, 255, 255}, TextureFilter::nearest);
  auto img = newImageRect(nullptr, tex, 64, 48);
  img->setPosition(230, 330);
  img->setXScale(-1);
  img->setRotation(-20);
  std::vector<uint8_t> px(32 * 32 * 4, 255);
  auto g = newGroup(nullptr);
  g->setPosition(90, 380);
  setMask(g, Mask::fromTexture(Texture::fromPixels(32, 32, px.data(), TextureFilter::nearest, TextureFilter::nearest)));
  newCircle(g, 0, 0, 30)->setFillColor(0, 1, 0);

  renderFrame();
  // Had the frame gone through the target, the comparison below would say nothing about drawing
  // into the window.
  ASSERT_TRUE(lastFrameDrawnIntoWindow());
  // The window has to be read first, since readPixels() draws again.
  Pixels window = windowPixels();
  Pixels target = readPixels();  // drawn again off-window for the pixels
  ASSERT_EQ(window.width, target.width);
  ASSERT_EQ(window.height, target.height);
  // Turned upside down for the window, an edge that passes exactly through
  // pixel centres may fall on the other side; nothing else may differ.
  int differing = 0;
  for (int y = 0; y < target.height; ++y)
    for (int x = 0; x < target.width; ++x)
      if (!displaytest::near(window.at(x, y), target.at(x, y))) ++differing;
  // The limit is below 0.07 percent of the 153600 pixels, too few to hide a lost shape or clip.
  EXPECT_LT(differing, 100) << "of " << target.width * target.height;
  // This is the centre of the gradient, half red and half blue. The next probe is the centre of
  // the circle, well inside the all-white mask.
  EXPECT_RGBA(window.at(100, 140), 128, 0, 128, 255);
  EXPECT_RGBA(window.at(90, 380), 0, 255, 0, 255);
  present();
}

namespace {
// Opens an offscreen landscape window of 854 x 480 and reads its layout.
engine::screen::Metrics launchedAt(bool fullscreen) {
  // The options describe a launch, so a window left from before must be closed first.
  engine::display::closeWindow();
  engine::display::WindowOptions o;
  o.offscreen = true;
  o.width = 854;
  o.height = 480;
  o.landscape = true;
  o.fullscreen = fullscreen;
  if (!engine::display::openWindow(o)) return {};
  return engine::screen::current();
}
// Compares content, pixels, scale and picture placement together, since equal content alone could
// still be drawn at another size or place.
void expectSameLayout(const engine::screen::Metrics& a, const engine::screen::Metrics& b, const char* what) {
  EXPECT_EQ(a.contentWidth, b.contentWidth) << what;
  EXPECT_EQ(a.contentHeight, b.contentHeight) << what;
  EXPECT_EQ(a.pixelWidth, b.pixelWidth) << what;
  EXPECT_EQ(a.pixelHeight, b.pixelHeight) << what;
  EXPECT_FLOAT_EQ(a.scale, b.scale) << what;
  EXPECT_FLOAT_EQ(a.pictureWidth, b.pictureWidth) << what;
  EXPECT_FLOAT_EQ(a.pictureHeight, b.pictureHeight) << what;
  EXPECT_FLOAT_EQ(a.originX, b.originX) << what;
  EXPECT_FLOAT_EQ(a.originY, b.originY) << what;
}
}  // namespace

// A launch in full screen is laid out for the window it would leave, as a
// switch to full screen later is: the same content and the same picture;
// switching back gives the window's own layout again.
TEST(FullScreen, ALaunchInFullScreenAndASwitchLaterShowTheSamePicture) {
  // Copies are kept by value because the current metrics change with each launch and switch that
  // follows. GL is asked about only after this first launch has tried to open a window.
  const auto windowed = launchedAt(false);
  if (!engine::display::hasGL()) GTEST_SKIP() << "no GL context could be made (offscreen Mesa missing?)";
  EXPECT_EQ(windowed.contentWidth, 854);
  engine::display::setFullscreen(true);
  const auto switched = engine::screen::current();
  EXPECT_TRUE(engine::display::isFullscreen());
  const auto launched = launchedAt(true);
  EXPECT_TRUE(engine::display::isFullscreen());
  expectSameLayout(launched, switched, "launch vs switch");
  EXPECT_EQ(launched.contentWidth, 854) << "the window's content, not the display's";
  // This leaves a window that was launched in full screen, so its layout has to come from the
  // requested 854 x 480 and not from an earlier windowed state.
  engine::display::setFullscreen(false);
  EXPECT_FALSE(engine::display::isFullscreen());
  expectSameLayout(engine::screen::current(), windowed, "switched back");
  // No fixture stands behind this test, so it closes the window itself.
  engine::display::closeWindow();
}
