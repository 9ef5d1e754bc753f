// grav: the gravity field, a spiked object with a wide circular sensor
// (radius 75) and no `kills`. Built on the spikes base (spikes.h) with the
// field look. No catalogue kind builds it and no level holds one; it is
// complete all the same.
//
// `inField` (collision dispatcher, rule "influencedByGrav meets isGrav"):
// 1 ms after a pulled body starts touching the field, a touch joint ties it
// to the field's position of that moment (frequency 0.7, damping ratio 0:
// an undamped spring), and the body's drift timer restarts. `outOfField`:
// 1 ms after the contact ends the joint goes and the drift timer restarts
// again. The joints are made and removed outside the contact report.
//
// The joint keeps the physics engine's default maximum force, 1000 times
// the body's mass (in newtons). The spring pulls at most about 48 times the
// mass at the rim (2.5 m at 0.7 Hz), so the cap never bites: the field acts
// as the plain spring it is meant to be.
//
// Every frame from `laserInit`: a pulled body with influencedByGravRotation
// (the hero) faces along its velocity, and whatever has `die` within 40 px
// of the centre dies (a plain death). A body removed while tied takes its
// joint with it (the physics world removes a body's joints).
#pragma once
#include <memory>
#include <vector>

#include "levelObjects/spikes.h"

namespace grav {

inline constexpr float kFrequency = 0.7f, kDampingRatio = 0;
inline constexpr double kKillRadius = 40;

class Field : public spikes::Spikes {
 public:
  std::vector<LevelObjectWeak> joinedObjects;
  engine::enterFrame::Id stepListener = 0;

  void step();
};
using FieldPtr = std::shared_ptr<Field>;

FieldPtr create();

}  // namespace grav
