/*
 * Builds one-frame sprites and blinks nodes by a repeating timer. Both work on nodes the caller
 * places; the timer holds its node weakly.
 */
#include "playServices/hudParts.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"

namespace gui {
namespace display = engine::display;

display::SpritePtr newFrameSprite(const engine::GroupPtr& parent, const display::ImageSheetPtr& sheet,
                                  std::string_view frame, std::string_view colorKey) {
  display::SpriteSequence seq;
  seq.frameNames = {std::string(frame)};
  auto s = std::make_shared<display::Sprite>(sheet, std::vector<display::SpriteSequence>{seq});
  // Without a parent the sprite is returned loose, for the caller to insert.
  if (parent) parent->insert(s);
  s->name = std::string(frame);
  if (!colorKey.empty()) s->setFillColor(colorSchemes::color(colorKey));
  return s;
}

long blink(const engine::NodePtr& node, double periodMs, int times, std::function<void(engine::Node&, int)> onStep) {
  // Nothing to blink starts no timer and answers 0.
  if (!node || times <= 0) return 0;
  std::weak_ptr<engine::Node> weak = node;
  engine::timers::Options o;
  o.iterations = times;
  o.owner = node;
  return engine::timers::performWithDelay(
      periodMs,
      engine::timers::TimerFn([weak, onStep](const engine::timers::TimerEvent& e) {
        auto n = weak.lock();
        if (!n) return;
        n->setVisible(!n->isVisible());
        // The step callback sees the node after its toggle: a visible node is hidden at step 1.
        if (onStep) onStep(*n, e.count);
      }),
      o);
}

}  // namespace gui
