// hardcoreProgress: the thin bar on which a small standing Tumbit marks how
// far into the fifty levels of a hardcore run the player has come, with an
// optional count ("17 / 50").
//
// Who calls it: the run strip (with the count, shown while run 12 is
// selected) and the game-over overlay of a hardcore run (without, its width
// the screen's centre x).
//
// The group is placed by its left edge. The bar is L = width - 75 long and
// runs from -L/2 to +L/2 about its middle; the marker is a six-layer
// creature figure at half size in interface colours, standing and playing,
// 10 px above the bar.
#pragma once
#include <memory>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "hero/tumbitClone.h"

namespace hardcoreProgress {

inline constexpr float kLengthLess = 75;
inline constexpr int kLevels = 50;
inline constexpr float kMarkerScale = 0.5f, kMarkerLift = 10, kCountGap = 20;

class HardcoreProgress : public engine::Group {
 public:
  void setMarker(int n);

  float length() const { return length_; }
  int level() const { return level_; }
  const engine::GroupPtr& bar() const { return bar_; }
  const engine::display::RectShapePtr& track() const { return track_; }
  const engine::display::RectShapePtr& fill() const { return fill_; }
  const engine::display::RectShapePtr& tick() const { return tick_; }
  const tumbitClone::TumbitClonePtr& marker() const { return marker_; }
  const engine::display::TextPtr& count() const { return count_; }

 private:
  friend std::shared_ptr<HardcoreProgress> create(float, bool);
  float length_ = 0;
  int level_ = 0;
  engine::GroupPtr bar_;
  engine::display::RectShapePtr track_, fill_, tick_;
  tumbitClone::TumbitClonePtr marker_;
  engine::display::TextPtr count_;
};

using HardcoreProgressPtr = std::shared_ptr<HardcoreProgress>;

// Already set to 0.
HardcoreProgressPtr create(float width, bool showCount);

}  // namespace hardcoreProgress
