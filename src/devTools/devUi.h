// devUi: the few pieces every developer screen is made of. They are driven
// by touch only: no back key, no controller map.
//
//   control   a w x h rectangle in the panel colour with a bold label; it
//             acts when a touch that began on it ends (anywhere: it holds
//             the focus meanwhile) and swallows its touches.
//   label     a bold or light text at a point.
//   blocker   a full-screen rectangle that takes every touch, so nothing
//             below can be used.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"

namespace devUi {

inline constexpr float kSquare = 40;

struct Control : engine::Group {
  std::shared_ptr<engine::display::RectShape> rect;
  std::shared_ptr<engine::display::Text> text;
  std::function<void()> onRelease;
  bool pressed = false;
};
using ControlPtr = std::shared_ptr<Control>;

// Centred at (x, y).
ControlPtr control(const engine::GroupPtr& parent, const std::string& label, float x, float y, float w = kSquare,
                   float h = kSquare, float fontSize = 30, std::function<void()> onRelease = {});

std::shared_ptr<engine::display::Text> label(const engine::GroupPtr& parent, const std::string& text, float x,
                                             float y, float size, bool bold = true);

// Full screen, black at `alpha` (0: not drawn), swallowing every touch.
std::shared_ptr<engine::display::RectShape> blocker(const engine::GroupPtr& parent, float alpha);

// A full-screen rectangle in a colour, under everything of the screen.
std::shared_ptr<engine::display::RectShape> background(const engine::GroupPtr& parent, float r, float g, float b);

// Makes `node` act like a developer piece: a touch that begins on it takes
// the focus (and calls onPress), its end releases it and calls onRelease.
// Every phase is swallowed.
void pressable(const engine::NodePtr& node, std::function<void()> onPress, std::function<void()> onRelease);

}  // namespace devUi
