/*
 * Lays out a bar of fixed length and then slides a figure along it. create builds the parts about
 * the middle of a child group and ends by calling setMarker, which turns a level number into the
 * fill's width, the positions of figure and tick, and the count's text. Later progress needs only
 * another setMarker call.
 */
#include "frontEnd/hardcoreProgress.h"

#include <algorithm>
#include <string>

#include "engine/display/display_object.h"
#include "frontEnd/uiParts.h"

namespace hardcoreProgress {

namespace display = engine::display;

void HardcoreProgress::setMarker(int n) {
  level_ = n;
  // The cast keeps the fraction from integer division. With length 300, level 17 gives f = 0.34
  // and x = 102 - 150 = -48.
  float f = static_cast<float>(n) / kLevels;
  float x = length_ * f - length_ / 2;
  // At level 0 the fill is hidden instead of being scaled to zero width.
  if (f > 0) {
    fill_->setXScale(f);
    fill_->setVisible(true);
  } else {
    fill_->setVisible(false);
  }
  marker_->setX(x);
  tick_->setX(x);
  if (count_) count_->setText(std::to_string(n) + " / " + std::to_string(kLevels));
}

HardcoreProgressPtr create(float width, bool showCount) {
  auto p = std::make_shared<HardcoreProgress>();
  p->name = "hardcoreProgress";
  p->length_ = std::max(0.f, width - kLengthLess);
  const float L = p->length_;
  p->bar_ = display::newGroup(p);
  // Shifts the middle-based coordinates so that the bar's left end falls on this group's own x =
  // 0.
  p->bar_->setX(L / 2);
  p->track_ = display::newRect(p->bar_, 0, 0, L, 2);
  uiParts::tintUI(p->track_, "button", 0.1f);
  p->fill_ = display::newRect(p->bar_, -L / 2, 0, L, 2);
  p->fill_->setAnchor(0, 0.5f);  // stretches from the bar's left end
  uiParts::tintUI(p->fill_, "button", 0.35f);
  p->tick_ = display::newRect(p->bar_, 0, 0, 2, 2);
  uiParts::tintUI(p->tick_, "button");

  p->marker_ = tumbitClone::create(false);
  p->bar_->insert(p->marker_);
  p->marker_->setUI();
  p->marker_->setAnimation("stand");
  p->marker_->play();
  p->marker_->setScale(kMarkerScale, kMarkerScale);
  // Its feet 10 px above the bar.
  float half = p->marker_->layers().empty() ? 0 : p->marker_->layers().front()->height() * kMarkerScale / 2;
  p->marker_->setY(-kMarkerLift - half);

  if (showCount) {
    p->count_ = uiParts::text(p->bar_, "", "boldNumber", 24, L / 2 + kCountGap, 0, 0, 0.5f);
    uiParts::tintUI(p->count_, "button");
  }
  p->setMarker(0);
  return p;
}

}  // namespace hardcoreProgress
