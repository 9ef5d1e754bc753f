#include "hero/deadLimbs.h"

#include "engine/display/shapes.h"
#include "foundation/colorSchemes.h"

namespace deadLimbs {
namespace {

inline constexpr float kThickness = 2;

struct Piece {
  float x, y;
  float length;
  bool centred;  // about its centre; otherwise about the middle of its right edge
  float rotation;
  const char* colour;
};

// Front to back.
constexpr Piece kPieces[] = {
    {0, 7, 8, true, 0, "playerLayer01"},            // middle bar
    {-9, 13, 2, false, 135, "playerLayer05"},       // lower left tip
    {-9, 13, 12, false, 135, "playerLayer01"},      // lower left limb
    {9, 13, 2, false, 45, "playerLayer05"},         // lower right tip
    {9, 13, 12, false, 45, "playerLayer01"},        // lower right limb
    {-13, -13, 2, false, -135, "tracer"},           // upper left tip
    {13, -13, 2, false, -45, "tracer"},             // upper right tip
    {-13, -13, 12, false, -135, "playerLayer03"},   // upper left limb
    {13, -13, 12, false, -45, "playerLayer03"},     // upper right limb
};

}  // namespace

DeadLimbsPtr create() {
  auto limbs = std::make_shared<DeadLimbs>();
  limbs->name = "deadLimbs";
  for (const Piece& p : kPieces) {
    auto rect = engine::display::newRect(limbs, 0, 0, p.length, kThickness);
    if (!p.centred) rect->setAnchor(1, 0.5f);
    rect->setPosition(p.x, p.y);
    rect->setRotation(p.rotation);
    rect->setFillColor(colorSchemes::color(p.colour));
    rect->toBack();
  }
  limbs->setVisible(false);
  return limbs;
}

}  // namespace deadLimbs
