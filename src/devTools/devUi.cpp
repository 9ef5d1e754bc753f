/*
 * Supplies the touch handling and the plain shapes that developer screens are put together from.
 * pressable is the core: it turns raw touch phases into a press and a release, and control lays a
 * rectangle and a label on top of it. blocker and background are both full-screen rectangles, but
 * only blocker listens for touches.
 */
#include "devTools/devUi.h"

#include "engine/input/touch.h"
#include "foundation/colors.h"
#include "foundation/globals.h"
#include "foundation/languages.h"

namespace devUi {

namespace display = engine::display;

void pressable(const engine::NodePtr& node, std::function<void()> onPress, std::function<void()> onRelease) {
  // The node owns this listener, so a strong pointer here would make the node keep itself alive.
  std::weak_ptr<engine::Node> weak = node;
  // Shared between the calls and any copies of the listener, so the end of a touch sees what its
  // beginning stored.
  auto began = std::make_shared<bool>(false);
  node->addTouchListener([weak, began, onPress, onRelease](engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return true;
    if (e.phase == engine::TouchPhase::began) {
      *began = true;
      // With the focus held, the later phases of this touch come here even when the finger has
      // slid off the node.
      engine::input::setFocus(self, e.id);
      if (onPress) onPress();
    } else if (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled) {
      engine::input::setFocus(nullptr, e.id);
      // A cancelled touch gives up the focus but does not act, and neither does one that began
      // elsewhere and only ended here. The flag is cleared before the action runs, since the
      // action may remove the node.
      const bool act = *began && e.phase == engine::TouchPhase::ended;
      *began = false;
      // The action may remove the whole screen: copy it first.
      if (act && onRelease) {
        auto fn = onRelease;
        fn();
      }
    }
    return true;
  });
}

ControlPtr control(const engine::GroupPtr& parent, const std::string& text, float x, float y, float w, float h,
                   float fontSize, std::function<void()> onRelease) {
  auto c = std::make_shared<Control>();
  c->name = "control:" + text;
  if (parent) parent->insert(c);
  c->setPosition(x, y);
  c->rect = display::newRect(c, 0, 0, w, h);
  c->rect->setFillColor(colors::toColor(colors::panelBackground()));
  c->text = label(c, text, 0, 0, fontSize);
  // Kept as a field and read at the moment of release, so a caller can replace the action after
  // the control is made.
  c->onRelease = std::move(onRelease);
  std::weak_ptr<Control> weak = c;
  pressable(
      c->rect, nullptr, [weak] {
        auto self = weak.lock();
        if (self && self->onRelease) {
          auto fn = self->onRelease;
          fn();
        }
      });
  return c;
}

std::shared_ptr<display::Text> label(const engine::GroupPtr& parent, const std::string& text, float x, float y,
                                     float size, bool bold) {
  display::TextOptions o;
  o.text = text;
  o.x = x;
  o.y = y;
  o.font = display::Font(bold ? languages::font.bold : languages::font.light);
  o.fontSize = size;
  o.align = display::TextAlign::center;
  auto t = display::newText(parent, o);
  t->name = text;
  return t;
}

std::shared_ptr<display::RectShape> blocker(const engine::GroupPtr& parent, float alpha) {
  auto r = display::newRect(parent, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  r->setFillColor(0, 0, 0, 1);
  r->setAlpha(alpha);
  if (alpha <= 0) r->setVisible(false);
  // Needed for alpha 0, where the rectangle is invisible but must still receive touches.
  r->setHitTestable(true);
  r->addTouchListener([](engine::TouchEvent&) { return true; });
  // Taps are delivered separately from touches, so both need a listener that swallows them.
  r->addTapListener([](engine::TapEvent&) { return true; });
  return r;
}

// Nothing here moves the rectangle to the back: a screen has to create it before its other pieces.
std::shared_ptr<display::RectShape> background(const engine::GroupPtr& parent, float r, float g, float b) {
  auto rect = display::newRect(parent, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  rect->setFillColor(r, g, b, 1);
  return rect;
}

}  // namespace devUi
