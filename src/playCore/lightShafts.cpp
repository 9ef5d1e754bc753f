/*
 * Scatters a row of slanted light strips once, then shows those that cross the view as it moves.
 * create fixes each shaft's place, width and alpha at random; update works in the group's own
 * coordinates and builds a shape the first time its shaft comes into view. The frame listener that
 * drives update is added only at full graphics and with a group given, so otherwise the layer
 * holds places but draws nothing by itself.
 */
#include "playCore/lightShafts.h"

#include <cmath>

#include "engine/core/random.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/mathlib.h"

namespace lightShafts {
namespace display = engine::display;

namespace {
constexpr double kMinGap = 800, kMaxGap = 1600;
// The midpoint of the two gap limits, used to turn a distance into a number of shafts: with W at
// 1000, 6 * 1000 / 1200 gives 5.
constexpr double kMeanGap = 1200;
constexpr double kScreensCovered = 6;
constexpr float kSlantDeg = -45;
constexpr int kFullGraphics = 3;
}  // namespace

const std::vector<Kind>& kinds() {
  // The pick is even over the entries, so a kind listed twice, such as 80 wide at factor 1, comes
  // up twice as often. The list is static because create keeps pointers into it while picking.
  static const std::vector<Kind> k = {
      {3, 3.5f, false}, {7, 2.5f, false}, {18, 2, true},  {80, 1, true},   {140, 1, true}, {80, 0.5f, true},
      {140, 1, true},   {80, 1, true},    {140, 2, true}, {300, 1, true},  {300, 2, true},
  };
  return k;
}

ShaftLayerPtr create(const Options& o) {
  auto L = std::make_shared<ShaftLayer>();
  L->options = o;
  L->color = colorSchemes::color("lightShafts");
  std::vector<const Kind*> pool;
  for (auto& k : kinds())
    if (!o.foreground || k.inForeground) pool.push_back(&k);

  int n = static_cast<int>(std::ceil(kScreensCovered * globals::W / kMeanGap));
  std::vector<double> places;
  double p = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0) p += engine::random::intRange(int(kMinGap), int(kMaxGap));
    places.push_back(p);
  }
  // Centres the row on 0: places 0, 1000 and 2200 become -1100, -100 and 1100.
  double shift = places.empty() ? 0 : places.back() / 2;
  for (double place : places) {
    const Kind& k = *pool[size_t(engine::random::intRange(1, int(pool.size())) - 1)];
    L->shafts.push_back({place - shift, k.width, k.alphaFactor * kAlphaUnit});
  }
  if (globals::gameSettings.graphicLevel == kFullGraphics && o.group) {
    std::weak_ptr<ShaftLayer> weak = L;
    L->listener = engine::enterFrame::add(L, [weak](const engine::frame::FrameInfo&) {
      if (auto s = weak.lock()) s->update();
    });
  }
  return L;
}

void ShaftLayer::update() {
  auto group = options.group;
  if (!group || group->isRemoved()) return;
  const double W = globals::W, H = globals::H;
  engine::Vec2 c = group->contentToLocal(float(globals::C.x), float(globals::C.y));
  engine::Vec2 bl = group->contentToLocal(0, float(H));
  engine::Vec2 tr = group->contentToLocal(float(W), 0);
  Point BL{bl.x, bl.y}, TR{tr.x, tr.y};
  // The view's diagonal, turned down onto the horizontal about its bottom-left
  // corner, gives how far right a shaft may start and still cross the view.
  double a = std::ceil(360 - math::angleOf(BL, TR));
  double rightLimit = math::rotateTo(TR, a, BL).x;
  float height = float((gameVars.fixedCamera ? 4 : 3) * W);
  if (shapes.size() < shafts.size()) shapes.resize(shafts.size());

  for (size_t i = 0; i < shafts.size(); ++i) {
    const Shaft& s = shafts[i];
    auto& shape = shapes[i];
    // The start point is turned about the same corner as the diagonal, so its x can be compared
    // with rightLimit. A start exactly on either bound counts as out of view.
    double qx = math::rotateTo({s.p, 0}, 45, BL).x;
    if (!(qx > BL.x && qx < rightLimit)) {
      if (shape) shape->setVisible(false);
      continue;
    }
    // A shape that left the group is made anew. Hidden ones are kept and reused, with the alpha
    // and colour they were given here.
    if (!shape || shape->parent() != group) {
      shape = display::newRect(group, 0, 0, s.width, height);
      shape->setRotation(kSlantDeg);
      shape->setAlpha(s.alpha);
      shape->setFillColor(color);
    }
    // Set every frame because height changes with fixedCamera, between 3 and 4 times W.
    shape->setSize(s.width, height);
    // Where the shaft's line through (p, 0), falling at 45 degrees, reaches
    // the height of the view's centre.
    shape->setPosition(float(s.p + c.y), c.y);
    shape->setVisible(true);
  }
}

int ShaftLayer::drawnCount() const {
  int n = 0;
  for (auto& s : shapes)
    if (s && s->isVisible() && !s->isRemoved()) ++n;
  return n;
}

void ShaftLayer::destroy() {
  // Ends the updates only; shapes already made stay in the group and go when it is cleared.
  engine::enterFrame::remove(listener);
  listener = 0;
}

}  // namespace lightShafts
