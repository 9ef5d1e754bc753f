/*
 * Creates a random set of bands and, each frame, slides the steps of those in view and rewrites
 * their polygons. All bands of a layer share one step shape drawn at creation, while place,
 * direction and speed differ per band. The frame listener calls update, which turns the screen's
 * corners into layer coordinates, moves and wraps each step, then has bandOutline produce the
 * points to draw. bands and shapes run in parallel by index.
 */
#include "playCore/movingBackground.h"

#include <cmath>

#include "engine/core/random.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"

namespace movingBackground {
namespace display = engine::display;

namespace {
constexpr double kSpan = 5000;         // layer units the bands cover vertically
constexpr double kViewSlack = 100;     // layer units above and below the view still moved
constexpr double kSideMargin = 100;    // content px past each side, times sze
constexpr double kThickness = 5;       // times sze
constexpr int kFullGraphics = 3;

// Gives -1 or 1 but never 0, so a band always has a direction to move in and a side for its step.
int coin() { return engine::random::intRange(0, 1) == 0 ? -1 : 1; }
}  // namespace

std::vector<engine::Vec2> bandOutline(const Band& b, double leftX, double rightX, double h, double s, double sze) {
  double len = b.x2 - b.x;
  double y = b.y, yStep = b.y + h * b.yDir;
  auto P = [](double x, double y) { return engine::Vec2{float(x), float(y)}; };
  std::vector<engine::Vec2> pts;
  pts.reserve(12);
  // First edge: the step's flanks rise at 45 degrees and are widened by the slant.
  pts.push_back(P(leftX - 2 * len, y));
  // With x = 0, x2 = 100, h = 20, s = 5 and yDir = -1, this edge turns at (-5, y), (15, y - 20),
  // (105, y - 20) and (125, y).
  pts.push_back(P(b.x - s, y));
  pts.push_back(P(b.x + h - s, yStep));
  pts.push_back(P(b.x2 + s, yStep));
  pts.push_back(P(b.x2 + h + s, y));
  pts.push_back(P(rightX + 2 * len, y));
  // Second edge: the same without the slant, moved by the thickness, backwards.
  double d = -kThickness * sze * b.yDir;
  pts.push_back(P(rightX + 2 * len, y + d));
  pts.push_back(P(b.x2 + h, y + d));
  pts.push_back(P(b.x2, yStep + d));
  pts.push_back(P(b.x + h, yStep + d));
  pts.push_back(P(b.x, y + d));
  pts.push_back(P(leftX - 2 * len, y + d));
  return pts;
}

BandLayerPtr create(const Options& o) {
  auto L = std::make_shared<BandLayer>();
  L->options = o;
  auto& R = engine::random::intRange;
  double S = R(10, 30), T = R(5, 200), Ls = R(50, 1000);
  L->stepHeight = S * o.sze;
  L->slant = T * o.sze;
  L->stepLength = Ls * o.sze;
  // Keeps the division below from running by zero when the screen height is not set.
  const double H = globals::H > 0 ? globals::H : 1;
  // One band per screen height: a height of 320 gives 5000 / 320 = 15.6, rounded up to 16 bands.
  int n = static_cast<int>(std::ceil(kSpan / H));
  L->bands.reserve(size_t(n));
  for (int i = 1; i <= n; ++i) {
    Band b;
    b.y = -kSpan / 2 + o.offset + i * H + R(-50, 50);
    b.x = R(-200, 200);
    b.x2 = b.x + L->stepLength;
    b.xDir = coin();
    b.yDir = coin();
    b.speed = R(2, 7) * o.sze;
    L->bands.push_back(b);
  }
  if (globals::gameSettings.graphicLevel == kFullGraphics && o.group) {
    // The listener holds the layer weakly; a strong pointer here would let the layer's own
    // callback keep it alive.
    std::weak_ptr<BandLayer> weak = L;
    L->listener = engine::enterFrame::add(L, [weak](const engine::frame::FrameInfo&) {
      if (auto s = weak.lock()) s->update();
    });
  }
  return L;
}

void BandLayer::update() {
  if (!gameVars.isPlaying) return;
  auto group = options.group;
  if (!group || group->isRemoved()) return;
  const double sze = options.sze;
  const double m = kSideMargin * sze;
  // Converting on every frame makes culling and wrapping follow the layer as the camera moves it.
  engine::Vec2 BL = group->contentToLocal(float(-m), float(globals::H));
  engine::Vec2 TR = group->contentToLocal(float(globals::W + m), 0);
  if (shapes.size() < bands.size()) shapes.resize(bands.size());
  const auto fill = colorSchemes::color(options.color, float(options.alpha));

  for (size_t i = 0; i < bands.size(); ++i) {
    Band& b = bands[i];
    auto& shape = shapes[i];
    // Bands outside the view are hidden and not moved, so they resume from the same x when they
    // come back.
    if (!(b.y > TR.y - kViewSlack && b.y < BL.y + kViewSlack)) {
      if (shape) shape->setVisible(false);
      continue;
    }
    // Taken before the move so that wrapping can restore both ends with the same distance between
    // them.
    double len = b.x2 - b.x;
    b.x += b.xDir * b.speed;
    b.x2 += b.xDir * b.speed;
    // With the view from -100 to 600 and a length of 200, a step reaching x = 601 restarts at -300
    // to -100. Its right end then equals the left side, so the strict test below does not send it
    // back.
    if (b.x > TR.x) {
      b.x = BL.x - len;
      b.x2 = BL.x;
    }
    if (b.x2 < BL.x) {
      b.x = TR.x;
      b.x2 = TR.x + len;
    }
    auto pts = bandOutline(b, BL.x, TR.x, stepHeight, slant, sze);
    // The polygon is placed by the centre of its bounds, which changes as the step moves, so the
    // bounds are measured again for each redraw and before the points are moved away.
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (auto& p : pts) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    // A shape that was never made, or is no longer in this group, is replaced; otherwise the
    // existing one is rewritten.
    if (!shape || shape->parent() != group) {
      shape = display::newPolygon(group, (x0 + x1) / 2, (y0 + y1) / 2, std::move(pts));
    } else {
      shape->setVertices(std::move(pts));
      shape->setPosition((x0 + x1) / 2, (y0 + y1) / 2);
    }
    shape->setFillColor(fill);
    shape->setVisible(true);
  }
}

int BandLayer::drawnCount() const {
  int n = 0;
  for (auto& s : shapes)
    if (s && s->isVisible() && !s->isRemoved()) ++n;
  return n;
}

void BandLayer::destroy() {
  engine::enterFrame::remove(listener);
  listener = 0;
}

}  // namespace movingBackground
