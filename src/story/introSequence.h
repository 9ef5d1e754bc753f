// introSequence: the older cut-scene object the story began as, kept beside
// introSequenceObject. The catalogue builds none of it (the kind
// "introSequence" builds introSequenceObject). It shows a white aim point,
// brings a level-1 boss in at 5000 ms after init, activates it 2500 ms
// later and swings the aim point at 15000 ms. It once also asked the boss to
// flash its captives, which the boss cannot do; that step is left out. It
// has no destroy and never ends the scene: its timers hold the object
// weakly and stop with it.
#pragma once
#include "boss/boss.h"
#include "engine/display/shapes.h"
#include "levelObjects/levelObject.h"

namespace introSequence {

inline constexpr double kIntroMs = 5000, kActivateMs = 2500, kAimMs = 15000;

class IntroSequence : public LevelObject {
 public:
  engine::display::CircleShapePtr aimPoint;
  boss::BossPtr boss;
  bool started = false;
};

LevelObjectPtr create();

}  // namespace introSequence
