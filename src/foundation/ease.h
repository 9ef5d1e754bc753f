// Eased values: a target (`actual`) and a current value (`eased`) that moves
// towards it by a fraction of the remaining difference each time its owner
// steps it, once per frame. The camera, the stick aim, the hero's body, the
// boss's parts and most smooth motion run on these.
#pragma once
#include <optional>

namespace ease {

class EasedValue {
 public:
  double actual = 1;
  double eased = 1;

  EasedValue() = default;
  explicit EasedValue(std::optional<double> initial, bool isAngle = false)
      : actual(initial.value_or(1)), eased(initial.value_or(1)), isAngle_(isAngle) {}

  // One step. rate is the fraction covered per step at 60 fps (doubled at
  // 30 fps, capped at 1); the multiplier counts only when useMultiplier is set.
  double getEased(double rate, std::optional<double> multiplier = std::nullopt, bool useMultiplier = false);
  bool isAngle() const { return isAngle_; }

 private:
  bool isAngle_ = false;
};

// create(initial, isAngle): no initial value starts at 1; 0 is a value.
inline EasedValue create(std::optional<double> initial = std::nullopt, bool isAngle = false) {
  return EasedValue(initial, isAngle);
}

}  // namespace ease
