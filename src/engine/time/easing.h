// Easing curves for tweens: progress t in [0, 1] in, eased progress out.
// Every curve maps 0 to exactly 0 and 1 to exactly 1, so a tween ends on its
// target value to the last bit; Back and Elastic overshoot in between.
#pragma once
#include <optional>
#include <string_view>

namespace engine::easing {

enum class Ease {
  linear,
  inQuad, outQuad, inOutQuad, outInQuad,
  inCubic, outCubic, inOutCubic, outInCubic,
  inQuart, outQuart, inOutQuart, outInQuart,
  inQuint, outQuint, inOutQuint, outInQuint,
  inSine, outSine, inOutSine, outInSine,
  inExpo, outExpo, inOutExpo, outInExpo,
  inCirc, outCirc, inOutCirc, outInCirc,
  inBack, outBack, inOutBack, outInBack,
  inElastic, outElastic, inOutElastic, outInElastic,
  inBounce, outBounce, inOutBounce, outInBounce,
  count
};

double apply(Ease e, double t);

// Names as data files spell them ("outBack", "inOutQuad", "linear").
std::optional<Ease> fromName(std::string_view name);
std::string_view name(Ease e);

}  // namespace engine::easing
