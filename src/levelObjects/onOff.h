// onOff: a block of the Long platform's size that is not always there. It
// materialises (its solid look grows in over 150 ms, then it is grabbable
// and, outside the editor, solid) and dematerialises (the reverse, ending
// not grabbable and a sensor). Its body is a heavy sensor box.
//
//   "onOff"                       outline shown; the hero flying through it
//                                 hides the outline ("onOff" sound) and, as
//                                 the contact ends, materialises it for good
//   "onTrigger"                   fill only; a landing on an object linked to
//                                 it materialises it, leaving it dematerialises
//   "onTriggerEnabled"            as "onTrigger", but starts materialised
//                                 (grabbable, its body still a sensor)
//   "onTriggerHidden"             as "onTrigger", but nothing shows at first
//   "onTriggerEnabledFlyThrough"  an outline the hero flies through
//                                 (`jumpThrough`, never grabbable); passing
//                                 triggers its own linked objects
//
// The outline's top and bottom hide the moment the hero touches (or lands
// on) the block, its sides 100 ms later; a triggered materialise shows the
// whole outline again. State and outline survive a restart in place: `init`
// only sends the block to the back and resets the fly-through kind.
#pragma once
#include <array>
#include <string>

#include "engine/display/shapes.h"
#include "engine/time/tweens.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/platform.h"

namespace onOff {

inline constexpr double kDensity = 9999;
inline constexpr double kAngularDamping = 10;
inline constexpr double kMaterialiseMs = 150;
inline constexpr double kSidesLaterMs = 100;
inline constexpr double kFlyThroughResetMs = 10;
inline constexpr float kAbsentScale = 0.5f, kAbsentAlpha = 0.01f;
inline constexpr float kOutlineGap = 4, kOutlineWidth = 2;
inline constexpr float kShadeInset = 8, kShadeAlpha = 0.1f;

struct Options {
  bool triggered = false, enabled = false, flyThrough = false, hidden = false;
};

class OnOff : public LevelObject {
 public:
  Options kind;
  double W = 0, H = 0;  // half the Long platform's frame
  engine::GroupPtr look;
  engine::display::RectShapePtr fill, shade;
  // top, bottom, left, right
  std::array<engine::display::LineShapePtr, 4> outline;
  platform::PlatformPtr solid;  // the body-less platform look
  bool materialised = false;
  engine::tweens::TweenId growth = 0;
};
using OnOffPtr = std::shared_ptr<OnOff>;

// The size is not used: every block is the Long platform's size.
OnOffPtr create(const std::string& size, const Options& options = {});

void materialise(OnOff& block);
void dematerialise(OnOff& block);

}  // namespace onOff
