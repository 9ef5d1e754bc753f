// Text: measured size, lines, alignment, fonts, the size adjuster chain,
// and glyphs actually reaching the screen.
#include "gl_fixture.h"

using namespace engine;
using namespace engine::display;
using displaytest::GlTest;
using displaytest::Headless;

namespace {

// Size adjusters are shared by the whole process, and those added below hold references to a
// test's local variables. Clearing them after each test keeps them from being called once those
// locals are gone.
class TextTest : public Headless {
 protected:
  void TearDown() override {
    clearTextSizeAdjusters();
    Headless::TearDown();
  }
};

TEST_F(TextTest, SizeGrowsWithTheStringAndWithLines) {
  TextSize one = measureText("Hello", "DejaVu Sans", 20);
  TextSize longer = measureText("Hello, world", "DejaVu Sans", 20);
  TextSize twoLines = measureText("Hello\nworld!!", "DejaVu Sans", 20);
  TextSize bigger = measureText("Hello", "DejaVu Sans", 40);
  ASSERT_GT(one.width, 0);
  EXPECT_GT(longer.width, one.width);
  EXPECT_FLOAT_EQ(longer.height, one.height);
  // The factor is 1.8 rather than 2 because line spacing need not equal the height of a single
  // line.
  EXPECT_GT(twoLines.height, 1.8f * one.height);
  EXPECT_NEAR(twoLines.width, measureText("world!!", "DejaVu Sans", 20).width, 0.01);  // widest line
  // Double the font size should double the width, but glyph advances need not scale exactly, hence
  // the slack of 2 units.
  EXPECT_NEAR(bigger.width, 2 * one.width, 2);
  EXPECT_EQ(measureText("", "DejaVu Sans", 20).width, 0);
}

TEST_F(TextTest, NodeSizeFollowsEditsAndAnchorsUseIt) {
  auto t = newText(nullptr, "ab", 100, 100, "DejaVu Sans", 16);
  float w = t->width();
  t->setText("abab");
  EXPECT_GT(t->width(), 1.9f * w);
  t->setText("ab\nab\nab");
  EXPECT_EQ(t->numLines(), 3);
  engine::Rect b = t->contentBounds();
  // The edits changed the size but not the position, so the bounds must be worked out from the new
  // width and height to stay centred on (100, 100).
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 100, 0.01);  // centred on its position
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 100, 0.01);
  t->setBoxWidth(200);
  // A box width replaces the measured width of the text as the node's width.
  EXPECT_FLOAT_EQ(t->width(), 200);
}

TEST_F(TextTest, AdjustersRunNewestFirstOnThePositionalFormOnly) {
  std::vector<std::string> order;
  addTextSizeAdjuster([&](const TextCall& c) {
    order.push_back("older");
    // Only system fonts are scaled; other fonts get their size back unchanged, which is why the
    // named font below stays at 100.
    return c.font.system ? std::floor(c.size * 0.85f) : c.size;
  });
  int newer = addTextSizeAdjuster([&](const TextCall& c) {
    order.push_back("newer");
    return c.font.system ? std::floor(c.size * 0.65f) : c.size;
  });
  auto sys = newText(nullptr, "x", 0, 0, Font::systemFont(), 100);
  EXPECT_EQ(sys->fontSize(), std::floor(std::floor(100 * 0.65f) * 0.85f));  // 65, then 55
  // This is checked before any other text is created, because further positional calls could add
  // more entries to the list.
  EXPECT_EQ(order, (std::vector<std::string>{"newer", "older"}));
  auto named = newText(nullptr, "x", 0, 0, "DejaVu Sans", 100);
  EXPECT_EQ(named->fontSize(), 100);
  TextOptions o;
  o.text = "x";
  o.font = Font::systemFont();
  o.fontSize = 100;
  EXPECT_EQ(newText(nullptr, o)->fontSize(), 100);  // the options form is not adjusted
  // With the newer adjuster gone only the older one applies, giving 100 * 0.85 = 85. The bold
  // system font counts as a system font too.
  removeTextSizeAdjuster(newer);
  EXPECT_EQ(newText(nullptr, "x", 0, 0, Font::systemFontBold(), 100)->fontSize(), 85);
}

TEST_F(TextTest, FontsResolveByNameWithAFallback) {
  EXPECT_NE(fontFile("DejaVu Sans Mono").find("DejaVuSansMono.ttf"), std::string::npos);
  EXPECT_NE(fontFile(Font::systemFontBold()).find("DejaVuSans-Bold.ttf"), std::string::npos);
  std::string fallback = fontFile("DejaVu Sans");
  EXPECT_EQ(fontFile("NoSuchFace"), fallback);
  // The name is looked up a second time so that the count below proves the missing font is logged
  // once, not at each lookup.
  fontFile("NoSuchFace");
  EXPECT_EQ(log::count("NoSuchFace"), 1);
  // Registering ties a name of the game's choice to a font file, and later lookups by that name
  // give the same file.
  registerFont("GameFace", fontFile("DejaVu Serif"));
  EXPECT_EQ(fontFile("GameFace"), fontFile("DejaVu Serif"));
  // Monospace digits: a different font changes the measured width.
  EXPECT_NE(measureText("iiii", "DejaVu Sans Mono", 20).width, measureText("iiii", "DejaVu Sans", 20).width);
}

class TextPixels : public GlTest {};

// Columns that hold any lit pixel in the row band [y0, y1).
std::pair<int, int> litColumns(const Pixels& p, int y0, int y1) {
  // Both stay -1 when the band is dark, which callers can test for. Only the red channel is read,
  // so the text must be drawn in a colour with enough red.
  int first = -1, last = -1;
  for (int x = 0; x < p.width; ++x)
    for (int y = y0; y < y1; ++y)
      if (p.at(x, y)[0] > 100) {
        // One lit pixel settles a column, so the scan moves on to the next. The first hit fixes
        // the left edge, while each later column overwrites the right one.
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST_F(TextPixels, GlyphsDrawInTheFillColourWithinTheMeasuredBox) {
  TextOptions o;
  o.text = "HHHH";
  o.font = "DejaVu Sans";
  o.fontSize = 30;
  auto t = newText(nullptr, o);
  // With the anchor at the top left the measured box starts exactly at (50, 100), so pixel columns
  // can be compared with it directly.
  t->setAnchor(0, 0);
  t->setPosition(50, 100);
  t->setFillColor(1, 0, 0);
  Pixels p = frame();
  auto [first, last] = litColumns(p, 100, 100 + static_cast<int>(t->height()));
  ASSERT_GE(first, 0) << "no glyph pixels";
  EXPECT_GE(first, 50);
  EXPECT_LE(last, 50 + static_cast<int>(std::ceil(t->width())));
  // Being inside the box is not enough, as a single glyph would be too; four wide letters must
  // span more than 80% of the measured width.
  EXPECT_GT(last - first, t->width() * 0.8f);
  // Lit pixels are red only.
  bool onlyRed = true;
  for (int x = first; x <= last; ++x)
    for (int y = 100; y < 140; ++y) {
      auto c = p.at(x, y);
      if (c[1] > 5 || c[2] > 5) onlyRed = false;
    }
  EXPECT_TRUE(onlyRed);
  EXPECT_EQ(lastFrameDrawCalls(), 1);
}

TEST_F(TextPixels, AlignmentMovesShortLinesInsideTheBox) {
  TextOptions o;
  o.text = "HHHHHHHH\nHH";
  o.font = "DejaVu Sans";
  o.fontSize = 20;
  auto check = [&](TextAlign a) {
    // The text from the previous alignment must go first, or its pixels would be counted along
    // with the new ones.
    engine::resetStage();
    o.align = a;
    auto t = newText(nullptr, o);
    t->setAnchor(0, 0);
    t->setPosition(20, 100);
    Pixels p = frame();
    int lineH = static_cast<int>(t->height() / 2);
    // Each line takes half the height. The bands stop 2 pixels short of the boundary and start 2
    // past it, so that pixels of one line are not counted in the other.
    auto wide = litColumns(p, 100, 100 + lineH - 2);
    auto shortLine = litColumns(p, 100 + lineH + 2, 100 + 2 * lineH);
    return std::make_pair(wide, shortLine);
  };
  auto [lw, ls] = check(TextAlign::left);
  auto [cw, cs] = check(TextAlign::center);
  auto [rw, rs] = check(TextAlign::right);
  EXPECT_NEAR(ls.first, lw.first, 2);
  EXPECT_NEAR(rs.second, rw.second, 2);
  // Centring is judged by midpoints, since the short line's edges differ from the wide line's on
  // both sides.
  EXPECT_NEAR((cs.first + cs.second) / 2.0, (cw.first + cw.second) / 2.0, 2);
  EXPECT_EQ(lw, cw);  // the widest line does not move
}

TEST_F(TextPixels, ManyTextsShareOneDrawCall) {
  // The texts sit 15 units apart from y = 10 to y = 445, so all 30 are on the 480 unit high
  // screen. Their strings differ, so one draw call means that glyphs of separate nodes are batched
  // together.
  for (int i = 0; i < 30; ++i) newText(nullptr, "score " + std::to_string(i * 37), 160, 10 + i * 15.0f, "DejaVu Sans", 12);
  frame();
  EXPECT_EQ(lastFrameDrawCalls(), 1);
}

}  // namespace
