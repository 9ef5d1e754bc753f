// controllerState: what the touch controller (playCore/controller.h)
// publishes of the aim under way, for the parts below it that steer by the
// aim: the drifters, bubbles, the Veskel craft and the torch, besides the
// camera's aim lead and the hero's body. The controller writes both every
// frame; nothing else does.
#pragma once
#include <optional>

namespace controller {

// The launch angle of the current frame (after the assist) while an aim is
// under way; cleared at the start of every frame.
inline std::optional<double> angle;
// Start y minus current y of a touch pull while it lasts.
inline std::optional<double> yDiff;

}  // namespace controller
