// tutorialButton: the large "PLAY TUTORIAL" panel that the stage screen shows
// in place of the run tiles while the tutorial is pending.
//
// The panel's bottom edge stands 14 px (twice the button margin) above the
// bottom of the screen; it is the screen width less 28 wide and reaches from
// 14 px below `top` (where the screen's tile area begins) down. It has no
// touch handling of its own: the screen adds it and moves `inner` while the
// panel is pressed.
#pragma once
#include <memory>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"

namespace tutorialButton {

inline constexpr float kInset = 28;

class TutorialButton : public engine::Group {
 public:
  engine::GroupPtr inner;
  engine::display::RectShapePtr panel;
  engine::display::TextPtr label;
};

using TutorialButtonPtr = std::shared_ptr<TutorialButton>;

TutorialButtonPtr create(float top);

}  // namespace tutorialButton
