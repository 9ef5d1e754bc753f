// What the world tells the game about touching bodies.
//
// Contact events (began, ended) are collected while the solver steps and are
// delivered right after the step, in the solver's order, so a handler may do
// anything: remove bodies, make joints, move objects. An event whose body has
// been removed by the time it would be delivered is dropped, and so is every
// later one for that body: a handler never hears of a body after it is gone.
//
// Pre-collision events are the exception: they arrive inside the step, just
// before the solver resolves a (non-sensor) contact, and their one use is to
// switch that contact off for this step (jump-through platforms). Structural
// changes made from them (bodies, joints, poses, type, active) are applied
// after the step.
//
// The solver only pairs bodies of which at least one is dynamic: a
// kinematic or static body never reports contacts with another kinematic or
// static one, sensors included. Sensors report overlaps with anything else,
// other sensors too, and never push.
//
// Elements are numbered from 1 in the order of the fixture list given to
// addBody; every convex piece of a split outline belongs to its outline's
// element.
#pragma once
#include <memory>

#include "engine/core/node.h"

namespace engine::physics {

class Body;
using BodyPtr = std::shared_ptr<Body>;

enum class ContactPhase { began, ended };

struct ContactEvent {
  ContactPhase phase = ContactPhase::began;
  // The two display objects and their bodies. For a per-body listener,
  // object1/body1 is always the listener's own body.
  NodePtr object1, object2;
  BodyPtr body1, body2;
  int element1 = 1, element2 = 1;
  // Average of the contact points, in world (body) coordinates. Where the
  // solver has no points (a sensor is involved, or an ended contact), the
  // midpoint of the two bodies' positions is given and madeUpPoint is set.
  float x = 0, y = 0;
  bool madeUpPoint = false;
};

struct PreCollisionEvent {
  NodePtr object1, object2;
  BodyPtr body1, body2;
  int element1 = 1, element2 = 1;
  float x = 0, y = 0;
  bool madeUpPoint = false;
  // Clear to switch the contact off for the current step only; the solver
  // asks again on the next step.
  bool enabled = true;
};

using ContactFn = std::function<void(const ContactEvent&)>;
using PreCollisionFn = std::function<void(PreCollisionEvent&)>;

}  // namespace engine::physics
