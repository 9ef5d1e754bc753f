// The tile grid of background drawings and its wrapping as the camera moves.
#include "playCore/backgroundManager.h"

#include "hudFixture.h"

namespace {
using hudtest::HudTest;

class BackgroundManagerTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    backgroundData::init();
  }
  // A screen of w x h content px as the globals see it.
  void screen(double w, double h) {
    globals::W = w;
    globals::H = h;
    globals::C = {w / 2, h / 2};
  }
  // A layer whose origin is the screen centre, as parallax1 at rest.
  engine::GroupPtr centredLayer() {
    auto l = engine::Group::create();
    engine::stage()->insert(l);
    l->setPosition(float(globals::C.x), float(globals::C.y));
    return l;
  }
  static float colX(const backgroundManager::TileGrid& g, int c) { return g.tiles[size_t(c)][0]->x(); }
  static float rowY(const backgroundManager::TileGrid& g, int r) { return g.tiles[0][size_t(r)]->y(); }
};

TEST_F(BackgroundManagerTest, CoversTwoAndAHalfScreensFromCentredOrigin) {
  screen(570, 321);
  auto g = backgroundManager::create();
  EXPECT_EQ(g->edges.columns, 4);
  EXPECT_EQ(g->edges.rows, 4);
  int tiles = 0;
  for (auto& col : g->tiles) tiles += int(col.size());
  EXPECT_EQ(tiles, 16);
  EXPECT_EQ(g->numChildren(), 16);
  EXPECT_FLOAT_EQ(g->x(), -1.25f * 570);
  EXPECT_FLOAT_EQ(g->y(), -1.25f * 321);
  EXPECT_FLOAT_EQ(g->alpha(), 0.2f);
  EXPECT_FLOAT_EQ(colX(*g, 0), 640);
  EXPECT_FLOAT_EQ(rowY(*g, 3), 4 * 320);
  g->destroy();
  EXPECT_EQ(g->numChildren(), 0);
}

TEST_F(BackgroundManagerTest, FirstFrameBringsTheFarColumnAndRowToTheNearSide) {
  screen(570, 321);
  auto layer = centredLayer();
  auto g = backgroundManager::create();
  layer->insert(g);
  harness.step();
  // The top-left tile's centre started inside the screen.
  EXPECT_FLOAT_EQ(colX(*g, 3), 0);
  EXPECT_FLOAT_EQ(rowY(*g, 3), 0);
  EXPECT_EQ(g->edges.left, 3);
  EXPECT_EQ(g->edges.right, 2);
  EXPECT_EQ(g->edges.top, 3);
  EXPECT_EQ(g->edges.bottom, 2);
}

TEST_F(BackgroundManagerTest, AfterACameraJumpTheGridCatchesUpAndCoversTheView) {
  auto layer = centredLayer();
  auto g = backgroundManager::create();
  layer->insert(g);
  harness.step(5);
  layer->translate(-3000, 2000);  // the camera flew right and up
  auto covers = [&] {
    auto& t = g->tiles;
    engine::Vec2 a = t[size_t(g->edges.left)][size_t(g->edges.top)]->localToContent(0, 0);
    engine::Vec2 b = t[size_t(g->edges.right)][size_t(g->edges.bottom)]->localToContent(0, 0);
    return a.x <= -10 && a.y <= -10 && b.x >= globals::W + 10 && b.y >= globals::H + 10;
  };
  harness.step();
  EXPECT_FALSE(covers());  // one move per side per frame
  EXPECT_TRUE(harness.stepUntil(covers, 20));
  // Wrapping only moves tiles: none is made or lost.
  EXPECT_EQ(g->numChildren(), g->edges.columns * g->edges.rows);
}

TEST_F(BackgroundManagerTest, WithBackgroundObjectsOffTheGridIsEmptyAndNeverWraps) {
  globals::graphics.backgroundObjects = false;
  auto layer = centredLayer();
  auto g = backgroundManager::create();
  layer->insert(g);
  harness.step(3);
  EXPECT_EQ(g->numChildren(), 0);
  EXPECT_FLOAT_EQ(g->alpha(), 0.2f);
}

TEST_F(BackgroundManagerTest, TilesKeepTheSchemeTheyWereMadeIn) {
  screen(570, 321);
  auto g = backgroundManager::create();
  colorSchemes::setScheme("greenBlack01", true);
  // Pure white and black parts were drawn in redBlack01's backdrop colour.
  bool found = false;
  auto red = colorSchemes::get("bgLayer01", "redBlack01");
  for (auto& col : g->tiles)
    for (auto& t : col)
      for (auto& s : t->inner->children())
        if (auto d = std::dynamic_pointer_cast<engine::display::DisplayObject>(s))
          found = found || hudtest::sameColor(d->fillColor(), colors::toColor(red));
  EXPECT_TRUE(found);
}

}  // namespace
