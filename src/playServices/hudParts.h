// hudParts: the two helpers every heads-up piece shares, the gui's (playCore/
// gui.h) and the hardcore strip's below it: a one-frame sprite by frame name
// and visibility blinking.
#pragma once
#include <functional>
#include <string_view>

#include "engine/display/sheet.h"
#include "engine/display/sprite.h"

namespace gui {

// A sprite showing one frame of a sheet, looked up by name (a missing name is
// logged once by the display and drawn as a placeholder), tinted with the
// level scheme's colour `colorKey` when one is given.
engine::display::SpritePtr newFrameSprite(const engine::GroupPtr& parent, const engine::display::ImageSheetPtr& sheet,
                                          std::string_view frame, std::string_view colorKey = {});

// Toggles the node's visibility every periodMs, `times` times; the first
// toggle comes one period after the call, and an odd count ends in the
// opposite state. `onStep` (optional) runs after each toggle with the step
// number (1-based). The timer belongs to the node: once the node is gone it
// stops silently. Answers the timer id.
long blink(const engine::NodePtr& node, double periodMs, int times,
           std::function<void(engine::Node&, int step)> onStep = {});

}  // namespace gui
