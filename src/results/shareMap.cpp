/*
 * Builds a five-box result strip in one pass and returns it unattached. Each box gets all the
 * sprites it could need up front, all but the frame hidden, so the scores only switch visibility,
 * recolour a fill or move the shared arrows. Creation order decides the stacking, and centring
 * comes last because it measures the finished group.
 */
#include "results/shareMap.h"

#include <string>

#include "foundation/colorSchemes.h"
#include "foundation/spriteManager.h"
#include "playCore/gui.h"

namespace shareMap {
namespace {

namespace display = engine::display;

// The anchor is the middle of the left edge, so x is where the sprite begins and y is its vertical
// middle.
display::SpritePtr mark(const engine::GroupPtr& g, std::string_view frame, float x, float y, std::string_view colour,
                        bool hidden) {
  auto s = gui::newFrameSprite(g, spriteManager.gameUiSpritesheet, frame, colour);
  s->setAnchor(0, 0.5f);
  s->setPosition(x, y);
  s->setVisible(!hidden);
  return s;
}

}  // namespace

ShareMapPtr create(const Params& params) {
  auto strip = std::make_shared<ShareMap>();
  strip->name = "shareMap";
  strip->inner = display::newGroup(strip);
  for (int i = 1; i <= kBoxes; ++i) {
    Box& b = strip->boxes[size_t(i - 1)];
    const float x = kFirstBoxX + kBoxGap * float(i - 1);
    b.fill = mark(strip->inner, "progressBoxBg", x + kFillX, kRowY, "bgLayer01", true);
    b.frame = mark(strip->inner, i == kBoxes ? "progressBoxEnd" : "progressBox", x, kRowY, "gameUi", false);
    b.levelMarker = mark(strip->inner, "progressLevelMarker", x + kMarkerX, kRowY, "gameUi", true);
    b.x = mark(strip->inner, "progressX", x + kXX, kRowY, "gameUi", true);
    b.parMarker = mark(strip->inner, "progressLevelMarkerPar", x + kParX, kRowY, "gameUi", true);
  }
  strip->arrows = mark(strip->inner, "progressArrows", kFirstBoxX + kArrowsX, kArrowsY, "gameUi", true);

  for (size_t i = 0; i < params.score.size() && i < size_t(kBoxes); ++i) {
    Box& b = strip->boxes[i];
    switch (params.score[i]) {
      case 1:
        b.fill->setVisible(true);
        b.levelMarker->setVisible(true);
        break;
      case 2:
        b.fill->setFillColor(colorSchemes::color("mapParBg"));
        b.fill->setVisible(true);
        b.parMarker->setVisible(true);
        break;
      case -1:
        b.x->setVisible(true);
        // With -1 as the third score, i is 2, the arrows go to 10 + 44 + 6 = 60 and arrowsOn is 3.
        // Several -1 entries each show their X, but the last one keeps the arrows.
        strip->arrows->setPosition(kFirstBoxX + kBoxGap * float(i) + kArrowsX, kArrowsY);
        strip->arrows->setVisible(true);
        strip->arrowsOn = int(i) + 1;
        break;
      default:
        break;
    }
  }

  // Anchored at its centre: the boxes' own bounds centred on the origin.
  const auto bounds = strip->inner->localBounds();
  if (!bounds.empty())
    strip->inner->setPosition(-(bounds.xMin + bounds.xMax) / 2, -(bounds.yMin + bounds.yMax) / 2);
  return strip;
}

}  // namespace shareMap
