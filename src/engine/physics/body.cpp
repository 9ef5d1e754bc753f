/*
 * Gives game code a handle whose reads and writes go to the solver's body once it exists, and to a
 * stored definition before that. Access drives the life cycle: makeBody(), setPending(),
 * materialise() once the solver is free, then kill() or forget(). After either of those, both
 * sources are gone, so getters fall through to zero or false and setters do nothing. Changes the
 * solver forbids during a step pass through structural(), which runs them at once or queues them.
 * Pixels and degrees are converted here on the way in and out.
 */
#include <utility>

#include "engine/physics/internal.h"

namespace engine::physics {

using detail::Access;
using detail::finite;
using detail::isLocked;
using detail::refuse;
using detail::toB2;

namespace {

b2BodyType toB2Type(BodyType t) {
  switch (t) {
    case BodyType::dynamicBody: return b2_dynamicBody;
    case BodyType::kinematicBody: return b2_kinematicBody;
    case BodyType::staticBody: return b2_staticBody;
  }
  // Reached only if t holds a value outside the three enumerators; static is the fallback.
  return b2_staticBody;
}

BodyType fromB2Type(b2BodyType t) {
  switch (t) {
    case b2_dynamicBody: return BodyType::dynamicBody;
    case b2_kinematicBody: return BodyType::kinematicBody;
    default: return BodyType::staticBody;
  }
}

// Finiteness is tested first because NaN < 0 is false, so a NaN would pass the sign test alone.
// Zero is accepted.
bool validDamping(float d, const char* what) {
  if (!finite(d)) return refuse(what);
  if (d < 0) return refuse(what, "negative");
  return true;
}

// Runs `fn` now, or right after the step when the solver is busy (the calls
// that change the solver's structure are not allowed inside a step).
template <class Fn>
void structural(Body& b, Fn fn) {
  if (!isLocked()) {
    fn(b);
    return;
  }
  // The queue holds the body weakly, so a waiting change does not prolong its life. The isValid()
  // test matters too: a body killed in the meantime may still have owners, but its solver pointer
  // is null and fn would dereference it.
  detail::defer([w = b.weak_from_this(), fn] {
    if (auto s = w.lock(); s && s->isValid()) fn(*s);
  });
}

}  // namespace

// ---- FixtureDef helpers -------------------------------------------------------

FixtureDef FixtureDef::box(float width, float height, float centreX, float centreY, float angleDeg) {
  // The arguments are full sizes and the fields are halves: box(40, 20) stores 20 and 10. A zero
  // width and height stay 0, 0, which asks for the node's own size.
  FixtureDef f;
  f.kind = Kind::box;
  f.halfWidth = width / 2;
  f.halfHeight = height / 2;
  f.centreX = centreX;
  f.centreY = centreY;
  f.angle = angleDeg;
  return f;
}

FixtureDef FixtureDef::circle(float radius, float centreX, float centreY) {
  FixtureDef f;
  f.kind = Kind::circle;
  f.radius = radius;
  f.centreX = centreX;
  f.centreY = centreY;
  return f;
}

FixtureDef FixtureDef::polygon(std::vector<Vec2> points) {
  FixtureDef f;
  f.kind = Kind::polygon;
  f.points = std::move(points);
  return f;
}

// ---- Body ---------------------------------------------------------------------

Body::Body(Key, NodeWeak node) : node_(std::move(node)) {}
Body::~Body() = default;

bool Body::isValid() const { return state_ != State::removed; }

void Body::remove() {
  // kill() resets the node's pointer to this body, which may be the last one; this reference keeps
  // the object alive until the call returns.
  auto keep = shared_from_this();
  Access::kill(*this);
}

BodyType Body::type() const {
  if (b2_) return fromB2Type(b2_->GetType());
  if (pending_) return fromB2Type(pending_->def.type);
  return BodyType::staticBody;
}

void Body::setType(BodyType t) {
  if (pending_) pending_->def.type = toB2Type(t);
  // The lambda fetches the solver body again because it may run after the step. Until then type()
  // still reports the old value; setActive() and setFixedRotation() behave the same way.
  if (b2_) structural(*this, [t](Body& b) { Access::solverBody(b)->SetType(toB2Type(t)); });
}

Vec2 Body::position() const {
  if (b2_) return detail::fromB2(b2_->GetPosition());
  if (pending_) return detail::fromB2(pending_->def.position);
  return {};
}

float Body::angle() const {
  if (b2_) return toDegrees(b2_->GetAngle());
  if (pending_) return toDegrees(pending_->def.angle);
  return 0;
}

Vec2 Body::linearVelocity() const {
  if (b2_) return detail::fromB2(b2_->GetLinearVelocity());
  if (pending_) return detail::fromB2(pending_->def.linearVelocity);
  return {};
}

void Body::setLinearVelocity(float vx, float vy) {
  // One bad component rejects the pair, leaving the previous velocity whole.
  if (!finite(vx, vy)) {
    refuse("linear velocity");
    return;
  }
  if (b2_) b2_->SetLinearVelocity(toB2(vx, vy));
  if (pending_) pending_->def.linearVelocity = toB2(vx, vy);
}

float Body::angularVelocity() const {
  if (b2_) return toDegrees(b2_->GetAngularVelocity());
  if (pending_) return toDegrees(pending_->def.angularVelocity);
  return 0;
}

void Body::setAngularVelocity(float degPerSec) {
  if (!finite(degPerSec)) {
    refuse("angular velocity");
    return;
  }
  if (b2_) b2_->SetAngularVelocity(toRadians(degPerSec));
  if (pending_) pending_->def.angularVelocity = toRadians(degPerSec);
}

float Body::linearDamping() const {
  if (b2_) return b2_->GetLinearDamping();
  if (pending_) return pending_->def.linearDamping;
  return 0;
}

void Body::setLinearDamping(float d) {
  if (!validDamping(d, "linear damping")) return;
  if (b2_) b2_->SetLinearDamping(d);
  if (pending_) pending_->def.linearDamping = d;
}

float Body::angularDamping() const {
  if (b2_) return b2_->GetAngularDamping();
  if (pending_) return pending_->def.angularDamping;
  return 0;
}

void Body::setAngularDamping(float d) {
  if (!validDamping(d, "angular damping")) return;
  if (b2_) b2_->SetAngularDamping(d);
  if (pending_) pending_->def.angularDamping = d;
}

// A removed body also reads 0, the same as a live one with gravity switched off; isValid() tells
// them apart.
float Body::gravityScale() const {
  if (b2_) return b2_->GetGravityScale();
  if (pending_) return pending_->def.gravityScale;
  return 0;
}

void Body::setGravityScale(float s) {
  if (!finite(s)) {
    refuse("gravity scale");
    return;
  }
  if (b2_) b2_->SetGravityScale(s);
  if (pending_) pending_->def.gravityScale = s;
}

// A pending body has no fixtures in the solver to derive a mass from, so it reads 0.
float Body::mass() const { return b2_ ? b2_->GetMass() : 0.0f; }

void Body::applyForce(float fx, float fy, float atX, float atY) {
  if (!finite(fx, fy) || !finite(atX, atY)) {
    refuse("force");
    return;
  }
  // Newtons go to the solver as they are; only the point is in px.
  if (b2_) b2_->ApplyForce({fx, fy}, toB2(atX, atY), true);
}

void Body::applyLinearImpulse(float ix, float iy, float atX, float atY) {
  if (!finite(ix, iy) || !finite(atX, atY)) {
    refuse("impulse");
    return;
  }
  // An impulse changes the velocity at once, while a force is accumulated for the solver to
  // integrate in a step.
  if (b2_) b2_->ApplyLinearImpulse({ix, iy}, toB2(atX, atY), true);
}

void Body::applyTorque(float torque) {
  if (!finite(torque)) {
    refuse("torque");
    return;
  }
  if (b2_) b2_->ApplyTorque(torque, true);
}

bool Body::isAwake() const {
  if (b2_) return b2_->IsAwake();
  if (pending_) return pending_->def.awake;
  return false;
}

// Putting a live body to sleep also zeroes its velocities and accumulated forces. On a pending
// body only the flag changes and the stored velocity stays.
void Body::setAwake(bool v) {
  if (b2_) b2_->SetAwake(v);
  if (pending_) pending_->def.awake = v;
}

bool Body::isActive() const {
  if (b2_) return b2_->IsEnabled();
  if (pending_) return pending_->def.enabled;
  return false;
}

// Enabling or disabling adds or removes the body's collision proxies and contacts, so a live body
// needs the structural() route.
void Body::setActive(bool v) {
  if (pending_) pending_->def.enabled = v;
  if (b2_) structural(*this, [v](Body& b) { Access::solverBody(b)->SetEnabled(v); });
}

bool Body::isSensor() const {
  int n = 0;
  if (b2_) {
    for (const b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext(), ++n)
      if (!f->IsSensor()) return false;
  } else if (pending_) {
    for (auto& f : pending_->fixtures) {
      if (!f.isSensor) return false;
      ++n;
    }
  }
  // Without the count, a body with no fixtures, or a removed one, would pass both loops and claim
  // to be a sensor.
  return n > 0;
}

void Body::setSensor(bool v) {
  // Safe inside a step: the solver only reads the flag when it next
  // updates the contact.
  if (b2_)
    for (b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(v);
  if (pending_)
    for (auto& f : pending_->fixtures) f.isSensor = v;
}

bool Body::isBullet() const {
  if (b2_) return b2_->IsBullet();
  if (pending_) return pending_->def.bullet;
  return false;
}

void Body::setBullet(bool v) {
  if (b2_) b2_->SetBullet(v);
  if (pending_) pending_->def.bullet = v;
}

bool Body::isFixedRotation() const {
  if (b2_) return b2_->IsFixedRotation();
  if (pending_) return pending_->def.fixedRotation;
  return false;
}

void Body::setFixedRotation(bool v) {
  if (pending_) pending_->def.fixedRotation = v;
  // Recomputes the mass, which the solver must not see change mid-step.
  if (b2_) structural(*this, [v](Body& b) { Access::solverBody(b)->SetFixedRotation(v); });
}

bool Body::isSleepingAllowed() const {
  if (b2_) return b2_->IsSleepingAllowed();
  if (pending_) return pending_->def.allowSleep;
  return false;
}

// Forbidding sleep on a live body also wakes it.
void Body::setSleepingAllowed(bool v) {
  if (b2_) b2_->SetSleepingAllowed(v);
  if (pending_) pending_->def.allowSleep = v;
}

ListenerId Body::addCollisionListener(ContactFn fn) {
  // An empty function would throw when called, and a removed body has already dropped its
  // listeners; both get 0 and nothing is stored.
  if (!isValid() || !fn) return 0;
  ListenerId id = detail::nextListenerId();
  collisionListeners_.push_back({id, std::move(fn)});
  return id;
}

ListenerId Body::addPreCollisionListener(PreCollisionFn fn) {
  if (!isValid() || !fn) return 0;
  ListenerId id = detail::nextListenerId();
  preListeners_.push_back({id, std::move(fn)});
  return id;
}

// Both kinds of listener draw ids from the same source, so the caller need not say which kind it
// removes. An unknown id changes nothing.
void Body::removeListener(ListenerId id) {
  std::erase_if(collisionListeners_, [id](const CollisionListener& l) { return l.id == id; });
  std::erase_if(preListeners_, [id](const PreListener& l) { return l.id == id; });
}

// ---- the world's way in ---------------------------------------------------------

namespace detail {

// The new body already counts as valid but has no definition: until setPending() follows, its
// getters return zeros and materialise() skips it.
BodyPtr Access::makeBody(const NodeWeak& node) { return std::make_shared<Body>(Body::Key{}, node); }

// The element count comes separately because a split outline adds several fixtures under one
// element number.
void Access::setPending(Body& b, std::unique_ptr<PendingBody> p, int elements) {
  b.pending_ = std::move(p);
  b.numElements_ = elements;
  b.state_ = Body::State::pending;
}

// Must run outside a step, since the solver cannot create bodies while locked. A repeated call, or
// one with no world, returns early and leaves the state as it was.
void Access::materialise(Body& b) {
  b2World* w = solver();
  if (b.state_ != Body::State::pending || !b.pending_ || !w) return;
  PendingBody& p = *b.pending_;
  // Set before CreateBody(), which copies it. The solver holds this address without owning the
  // Body, so kill() has to zero it.
  p.def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
  b2Body* body = w->CreateBody(&p.def);
  for (auto& f : p.fixtures) {
    b2FixtureDef fd;
    // CreateFixture() clones the shape, which is why the pending definition can be freed below.
    fd.shape = f.isCircle ? static_cast<const b2Shape*>(&f.circle) : static_cast<const b2Shape*>(&f.polygon);
    fd.density = f.density;
    fd.friction = f.friction;
    fd.restitution = f.bounce;
    fd.isSensor = f.isSensor;
    fd.filter = f.filter;
    fd.userData.pointer = static_cast<uintptr_t>(f.element);
    body->CreateFixture(&fd);
  }
  b.b2_ = body;
  b.state_ = Body::State::live;
  // Comes last because p refers into this object.
  b.pending_.reset();
}

void Access::setTransform(Body& b, float x, float y, float deg) {
  if (b.pending_) {
    b.pending_->def.position = toB2(x, y);
    b.pending_->def.angle = toRadians(deg);
  }
  if (!b.b2_) return;
  structural(b, [x, y, deg](Body& s) {
    b2Body* body = s.b2_;
    body->SetTransform(toB2(x, y), toRadians(deg));
    // A moved body must look for new contacts even if it was asleep.
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
  });
}

namespace {
// The node lets go of its body when the body goes, so `node->body` is a
// live body or nothing.
void detachFromNode(Body& b) {
  // The identity test protects a node that has since been given another body: removing the old one
  // must not clear the new.
  if (auto n = b.node(); n && n->body.get() == &b) n->body.reset();
}
}  // namespace

void Access::kill(Body& b) {
  if (b.state_ == Body::State::removed) return;
  auto keep = b.shared_from_this();
  // Marked first, so that a second kill() reached while the listeners and their captures are
  // destroyed returns at once, and changes already queued by structural() are skipped.
  b.state_ = Body::State::removed;
  b.pending_.reset();
  b.collisionListeners_.clear();
  b.preListeners_.clear();
  if (b2Body* body = b.b2_) {
    b.b2_ = nullptr;
    // From here on the solver's callbacks see no owner for this body and
    // ignore it, even while it waits for the end of the step.
    body->GetUserData().pointer = 0;
    // DestroyBody() also destroys the joints attached to the body, so their handles must let go of
    // them beforehand.
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next) {
      if (Joint* j = fromSolver(e->joint)) {
        forget(*j);
        e->joint->GetUserData().pointer = 0;
      }
    }
    if (isLocked()) {
      // The world is looked up again when this runs: if it has gone by then, the solver body went
      // with it and must not be touched.
      defer([body] {
        if (b2World* w = solver()) w->DestroyBody(body);
      });
    } else if (b2World* w = solver()) {
      w->DestroyBody(body);
    }
  }
  detachFromNode(b);
}

// Ends the handle like kill() but leaves the solver body alone, neither destroying it nor clearing
// its user data; that side belongs to the caller. Repeating the call is harmless.
void Access::forget(Body& b) {
  auto keep = b.shared_from_this();
  b.state_ = Body::State::removed;
  b.b2_ = nullptr;
  b.pending_.reset();
  b.collisionListeners_.clear();
  b.preListeners_.clear();
  detachFromNode(b);
}

}  // namespace detail
}  // namespace engine::physics
