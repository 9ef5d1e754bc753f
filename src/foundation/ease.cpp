/*
 * Moves an eased value one step towards its target, taking the short way round for angles.
 */
#include "foundation/ease.h"

#include <algorithm>

#include "foundation/globals.h"
#include "foundation/helperFunctions.h"

namespace ease {

double EasedValue::getEased(double rate, std::optional<double> multiplier, bool useMultiplier) {
  double diff = actual - eased;
  if (isAngle_)
    diff = helperFunctions::smallestAngleDiff(helperFunctions::absAngle(actual), helperFunctions::absAngle(eased));
  double fraction = rate;
  if (useMultiplier && multiplier) fraction *= *multiplier;
  if (globals::fps == 30) fraction *= 2;
  // Capped so a step never overshoots: 0.6 doubled at 30 fps gives 1.2, then 1.
  fraction = std::min(fraction, 1.0);
  eased += diff * fraction;
  return eased;
}

}  // namespace ease
