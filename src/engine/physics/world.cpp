/*
 * Runs the solver world and carries data between it and the game. Requests become records held by
 * the world; their solver objects are made at once, or queued with defer() while the solver is
 * locked. step() lets the solver run, applies the queue, copies poses to nodes and then hands the
 * collected contacts to the listeners. Everything hangs off one Globals object, whose generation
 * number tells work meant for an earlier world from work for the present one. Ray casts and debug
 * drawing only read the solver and answer in pixels.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/log_quota.h"
#include "engine/physics/decompose.h"
#include "engine/physics/internal.h"

namespace engine::physics {

using detail::Access;
using detail::finite;
using detail::refuse;
using detail::toB2;

namespace {

// Exactly one of the two functions is set, by whichever add function made the entry; callGlobal
// skips entries whose picked function is empty.
struct GlobalListener {
  ListenerId id;
  ContactFn contact;
  PreCollisionFn pre;
};

// A contact copied out of the solver, with its point already in px. The shared handles keep both
// body records alive until delivery, even if a body is removed in between.
struct QueuedContact {
  ContactPhase phase;
  BodyPtr a, b;
  int elementA, elementB;
  float x, y;
  bool madeUp;
};

// Work put off until the solver has returned, stamped with the generation in which it was asked
// for.
struct Deferred {
  long generation;
  std::function<void()> fn;
};

// The solver's callbacks land here. Nothing in them changes the world's
// structure: begin and end are queued for after the step, and pre-collision
// may only switch the contact off.
class WorldState : public b2ContactListener, public b2DestructionListener {
 public:
  WorldState() : solver(b2Vec2(0, 0)) {
    solver.SetContactListener(this);
    solver.SetDestructionListener(this);
    b2BodyDef gd;
    // The ground keeps an empty user pointer, so the callbacks see a body without an owner and
    // ignore its contacts.
    ground = solver.CreateBody(&gd);
  }

  void BeginContact(b2Contact* c) override { enqueue(c, ContactPhase::began); }
  void EndContact(b2Contact* c) override { enqueue(c, ContactPhase::ended); }
  void PreSolve(b2Contact* c, const b2Manifold*) override;
  // The solver calls this when destroying a body takes its joints along. Forgetting the record
  // here drops its pointer before that becomes stale. A joint ended through kill has a null user
  // pointer by then and is passed over.
  void SayGoodbye(b2Joint* j) override {
    if (Joint* r = Access::fromSolver(j)) Access::forget(*r);
  }
  void SayGoodbye(b2Fixture*) override {}

  void enqueue(b2Contact* c, ContactPhase phase);

  b2World solver;
  b2Body* ground = nullptr;
  bool paused = false;
  int velocityIterations = 8, positionIterations = 3;
  bool timeBased = false;
  double fixedStep = 0;          // frame-based: 0 means 1 / fps
  double maxTimeStep = 1.0 / 15;  // time-based cap
  frame::HookId hook = 0;
  // The solver's user data holds raw pointers to these records, so the handles here keep them
  // alive while the solver can still report them.
  std::vector<BodyPtr> bodies;
  std::vector<JointPtr> joints;
  std::vector<QueuedContact> queue;
};

// Outlives each world: listeners, the id counter and the draw mode carry over from stop() to the
// next start().
struct Globals {
  std::unique_ptr<WorldState> world;
  long generation = 0;  // bumps at every start and stop; stale deferred work is dropped
  std::vector<GlobalListener> listeners;
  ListenerId nextId = 1;
  std::vector<Deferred> deferred;
  // Covers more than the solver's own lock: it stays set while deferred work runs and contacts are
  // delivered, when bodies may be changed but another step may not begin.
  bool inStep = false;
  DrawMode drawMode = DrawMode::normal;
  // One per kind of refusal, a few dozen at most.
  std::map<std::string, log::Quota> refusals;
};

Globals& g() {
  static Globals s;
  return s;
}

// Midpoint of the two bodies: the point reported where the solver has none.
void bodiesMidpoint(const b2Body* a, const b2Body* b, float& x, float& y) {
  b2Vec2 m = 0.5f * (a->GetPosition() + b->GetPosition());
  x = toPixels(m.x);
  y = toPixels(m.y);
}

// Averages the solver's contact points: two at x = 60 and x = 90 px are reported as 75. Sensors
// produce no points, and shapes that have parted have none left, so these get the bodies' midpoint
// and are flagged as made up.
void contactPoint(b2Contact* c, float& x, float& y, bool& madeUp) {
  const b2Manifold* m = c->GetManifold();
  bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
  if (!sensor && m->pointCount > 0) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    b2Vec2 sum(0, 0);
    for (int i = 0; i < m->pointCount; ++i) sum += wm.points[i];
    sum *= 1.0f / static_cast<float>(m->pointCount);
    x = toPixels(sum.x);
    y = toPixels(sum.y);
    madeUp = false;
    return;
  }
  bodiesMidpoint(c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody(), x, y);
  madeUp = true;
}

// The fixture's user data holds the element number itself, not an address. Pieces cut from one
// outline share a number.
int elementOf(b2Fixture* f) { return static_cast<int>(f->GetUserData().pointer); }

void WorldState::enqueue(b2Contact* c, ContactPhase phase) {
  Body* a = Access::fromSolver(c->GetFixtureA()->GetBody());
  Body* b = Access::fromSolver(c->GetFixtureB()->GetBody());
  // No owner: the ground, or a body already removed (whose end contacts the
  // solver reports while it destroys it).
  if (!a || !b || !a->isValid() || !b->isValid()) return;
  QueuedContact q{phase, a->shared_from_this(), b->shared_from_this(), elementOf(c->GetFixtureA()),
                  elementOf(c->GetFixtureB()), 0, 0, false};
  // Read now, because the solver may change or recycle the contact before delivery.
  contactPoint(c, q.x, q.y, q.madeUp);
  queue.push_back(std::move(q));
}

// Turns the event round so that a body's own listeners find their body as side 1. The contact
// point is the same from both sides and stays.
template <class Event>
void swapSides(Event& e) {
  std::swap(e.object1, e.object2);
  std::swap(e.body1, e.body2);
  std::swap(e.element1, e.element2);
}

bool bothValid(const BodyPtr& a, const BodyPtr& b) { return a->isValid() && b->isValid(); }

// Calls every global listener that is still installed, stopping as soon as
// either body is gone. Listeners may add or remove listeners meanwhile.
template <class Event, class Pick>
void callGlobal(Event& e, Pick pick) {
  // Ids are collected first because a listener may change the vector and so invalidate iterators.
  // One added during this event is not called for it; one removed before its turn is skipped by
  // the lookup below.
  std::vector<ListenerId> ids;
  for (auto& l : g().listeners)
    if (pick(l)) ids.push_back(l.id);
  for (ListenerId id : ids) {
    if (!bothValid(e.body1, e.body2)) return;
    auto& ls = g().listeners;
    auto it = std::find_if(ls.begin(), ls.end(), [id](const GlobalListener& l) { return l.id == id; });
    if (it == ls.end()) continue;
    auto fn = pick(*it);  // local copy: the listener may remove itself
    fn(e);
  }
}

// Calls the listeners of e.body1 only, so for the other body the caller swaps the sides first. The
// list is passed as an accessor and fetched again before each call, since a listener may have
// altered it.
template <class Event, class List>
void callBody(Event& e, const List& (*list)(const Body&)) {
  std::vector<ListenerId> ids;
  for (auto& l : list(*e.body1)) ids.push_back(l.id);
  for (ListenerId id : ids) {
    if (!bothValid(e.body1, e.body2)) return;
    auto& ls = list(*e.body1);
    auto it = std::find_if(ls.begin(), ls.end(), [id](const auto& l) { return l.id == id; });
    if (it == ls.end()) continue;
    auto fn = it->fn;
    fn(e);
  }
}

// Runs inside the solver's step for touching, non-sensor contacts, before they are resolved. Body
// 1's listeners are asked first, then body 2's with the sides swapped, then the global ones. One
// group leaving its event disabled is enough to switch the contact off. Within a group the
// listeners share one event, so a later one can undo an earlier one's choice.
void WorldState::PreSolve(b2Contact* c, const b2Manifold*) {
  Body* a = Access::fromSolver(c->GetFixtureA()->GetBody());
  Body* b = Access::fromSolver(c->GetFixtureB()->GetBody());
  if (!a || !b || !a->isValid() || !b->isValid()) return;
  bool anyGlobal = std::any_of(g().listeners.begin(), g().listeners.end(), [](auto& l) { return bool(l.pre); });
  // Leaves before an event is built, as this is called for each such contact in each step and
  // often nobody listens.
  if (!anyGlobal && !a->hasPreCollisionListeners() && !b->hasPreCollisionListeners()) return;

  PreCollisionEvent e;
  e.object1 = a->node();
  e.object2 = b->node();
  if (!e.object1 || !e.object2) return;  // a dead node's body goes at the next step
  e.body1 = a->shared_from_this();
  e.body2 = b->shared_from_this();
  e.element1 = elementOf(c->GetFixtureA());
  e.element2 = elementOf(c->GetFixtureB());
  contactPoint(c, e.x, e.y, e.madeUpPoint);

  bool enabled = true;
  if (a->hasPreCollisionListeners()) {
    // Each body's group works on its own copy, so what it writes does not leak into the event the
    // next group sees.
    PreCollisionEvent mine = e;
    callBody(mine, &Access::preListeners);
    enabled = enabled && mine.enabled;
  }
  if (b->hasPreCollisionListeners() && bothValid(e.body1, e.body2)) {
    PreCollisionEvent mine = e;
    swapSides(mine);
    callBody(mine, &Access::preListeners);
    enabled = enabled && mine.enabled;
  }
  if (anyGlobal && bothValid(e.body1, e.body2)) {
    callGlobal(e, [](const GlobalListener& l) { return l.pre; });
    enabled = enabled && e.enabled;
  }
  // Holds for this step only: the solver enables the contact again at its next update, so a
  // listener must refuse it each time.
  if (!enabled) c->SetEnabled(false);
}

// Runs the work in the order it was asked for, so a body requested before its joint exists when
// the joint is made. The outer loop picks up work that was queued by work run here.
void runDeferred() {
  auto& s = g();
  while (!s.deferred.empty()) {
    // Moved out first, because a function that defers more would otherwise grow the vector being
    // walked.
    auto batch = std::move(s.deferred);
    s.deferred.clear();
    for (auto& d : batch)
      if (d.generation == s.generation && s.world) d.fn();
  }
}

// Takes the queue by value, so a handler that stops the world does not pull it away mid-loop. Each
// contact goes to body 1's listeners, then to body 2's with the sides swapped, then to the global
// ones.
void deliver(std::vector<QueuedContact> queue) {
  for (auto& q : queue) {
    // An earlier handler may have removed one of the bodies. Its remaining contacts are dropped,
    // ended ones included, so game code can't count on an end for every beginning.
    if (!bothValid(q.a, q.b)) continue;
    ContactEvent e;
    e.phase = q.phase;
    e.object1 = q.a->node();
    e.object2 = q.b->node();
    if (!e.object1 || !e.object2) continue;
    e.body1 = q.a;
    e.body2 = q.b;
    e.element1 = q.elementA;
    e.element2 = q.elementB;
    e.x = q.x;
    e.y = q.y;
    e.madeUpPoint = q.madeUp;
    if (q.a->hasCollisionListeners()) callBody(e, &Access::collisionListeners);
    if (q.b->hasCollisionListeners() && bothValid(q.a, q.b)) {
      ContactEvent mine = e;
      swapSides(mine);
      callBody(mine, &Access::collisionListeners);
    }
    if (bothValid(q.a, q.b)) callGlobal(e, [](const GlobalListener& l) { return l.contact; });
  }
}

void syncNodes(WorldState& w) {
  // The old value is put back at the end rather than false, so that a nested use doesn't clear the
  // flag for its caller.
  bool was = Node::syncingFromPhysics;
  Node::syncingFromPhysics = true;
  for (auto& b : w.bodies) {
    b2Body* sb = Access::solverBody(*b);
    // Static bodies are not moved by the solver, so their nodes are left as they are. Pending and
    // removed bodies have no solver body to read.
    if (!sb || sb->GetType() == b2_staticBody) continue;
    auto n = b->node();
    if (!n) continue;
    const b2Vec2& p = sb->GetPosition();
    n->setPosition(toPixels(p.x), toPixels(p.y));
    n->setRotation(toDegrees(sb->GetAngle()));
  }
  Node::syncingFromPhysics = was;
}

// Game code wrote x, y or rotation of a node with a body.
void onNodeWrite(Node& n) {
  BodyPtr b = n.body;
  if (!b || !b->isValid() || !g().world) return;
  // All three values are checked whichever one was written, since the whole pose is passed on
  // together.
  if (!finite(n.x(), n.y()) || !finite(n.rotation())) {
    refuse("position or rotation");
    // Put the node back where its body is, so the bad number goes no further.
    Vec2 p = b->position();
    bool was = Node::syncingFromPhysics;
    Node::syncingFromPhysics = true;
    n.setPosition(p.x, p.y);
    n.setRotation(b->angle());
    Node::syncingFromPhysics = was;
    return;
  }
  Access::setTransform(*b, n.x(), n.y(), n.rotation());
}

// Checks one element, converts it to metres and radians and appends the result to out. A circle or
// box adds one fixture, a polygon one per convex piece. On a refusal it returns false with out
// unchanged, so the body's other elements still go in.
bool prepareFixture(const FixtureDef& f, int element, const Node& node, std::vector<detail::PreparedFixture>& out) {
  char what[64];
  // The number is part of the refusal text, so each element number has its own log quota.
  std::snprintf(what, sizeof what, "element %d", element);
  if (!finite(f.density) || !finite(f.friction) || !finite(f.bounce) || !finite(f.centreX, f.centreY) ||
      !finite(f.angle))
    return refuse(what);
  if (f.density < 0 || f.friction < 0 || f.bounce < 0) return refuse(what, "negative density, friction or bounce");

  detail::PreparedFixture base;
  base.density = f.density;
  base.friction = f.friction;
  base.bounce = f.bounce;
  base.isSensor = f.isSensor;
  base.filter.categoryBits = f.categoryBits;
  base.filter.maskBits = f.maskBits;
  base.filter.groupIndex = f.groupIndex;
  base.element = element;

  switch (f.kind) {
    case FixtureDef::Kind::circle: {
      if (!finite(f.radius) || f.radius <= 0) return refuse(what, "radius not a finite number above 0");
      base.isCircle = true;
      base.circle.m_p = toB2(f.centreX, f.centreY);
      base.circle.m_radius = toMetres(f.radius);
      out.push_back(base);
      return true;
    }
    case FixtureDef::Kind::box: {
      float hw = f.halfWidth, hh = f.halfHeight;
      // Both halves at zero ask for the node's size: a 60 by 40 px node gives 30 and 20. A single
      // zero is not filled in and fails the check below.
      if (hw == 0 && hh == 0) {
        hw = node.width() / 2;
        hh = node.height() / 2;
      }
      // The limit is on half sizes, so a box is at least 0.1 px across each way. A node without a
      // size ends up here too.
      if (!finite(hw, hh) || hw < 0.05f || hh < 0.05f) return refuse(what, "box size not a finite number above 0");
      base.polygon.SetAsBox(toMetres(hw), toMetres(hh), toB2(f.centreX, f.centreY), toRadians(f.angle));
      out.push_back(base);
      return true;
    }
    case FixtureDef::Kind::polygon: {
      for (auto& p : f.points)
        if (!finite(p.x, p.y)) return refuse(what);
      // The solver's own vertex limit is passed on, which is what lets each piece fit the fixed
      // array below.
      auto pieces = decompose(f.points, b2_maxPolygonVertices);
      if (pieces.empty()) return refuse(what, "outline has no area");
      for (auto& piece : pieces) {
        b2Vec2 v[b2_maxPolygonVertices];
        int n = static_cast<int>(piece.size());
        for (int i = 0; i < n; ++i) v[i] = toB2(piece[i].x, piece[i].y);
        // Each piece copies the shared settings, element number included, so contacts name the
        // outline and not the piece.
        detail::PreparedFixture pf = base;
        pf.polygon.Set(v, n);
        out.push_back(pf);
      }
      return true;
    }
  }
  return false;
}

const char* drawModeName(DrawMode m) {
  switch (m) {
    case DrawMode::hybrid: return "hybrid";
    case DrawMode::debug: return "debug";
    default: return "normal";
  }
}

}  // namespace

// ---- shared with body.cpp and joint.cpp -------------------------------------------

namespace detail {

bool refuse(const char* what, const char* why) {
  // An object can repeat a refused call every frame: the first few are
  // logged, the rest counted, and stop() says how many.
  constexpr size_t kKinds = 32;  // "element <n>" names many; past these, one kind for the rest
  auto& refusals = g().refusals;
  std::string kind = std::string(what) + " refused: " + why;
  // Once 32 texts are known, a new one falls into a single shared entry, so the map stops at 33
  // entries.
  if (refusals.size() >= kKinds && !refusals.count(kind)) kind = "more elements and calls refused";
  // The quota is built on a text's first refusal and found again by that text afterwards.
  auto& quota = refusals.try_emplace(kind, "physics: " + kind, 3).first->second;
  quota.printf("physics: %s", kind.c_str());
  return false;
}

// Null when stopped. The pointer holds only until stop(), so it should be fetched anew for each
// use.
b2World* solver() { return g().world ? &g().world->solver : nullptr; }
b2Body* groundBody() { return g().world ? g().world->ground : nullptr; }
// True only during the solver's own step. Contact handlers run after it and find the world
// unlocked.
bool isLocked() { return g().world && g().world->solver.IsLocked(); }
void defer(std::function<void()> fn) { g().deferred.push_back({g().generation, std::move(fn)}); }
ListenerId nextListenerId() { return g().nextId++; }

// Needs a started world and does not check for one: addBody has done so by then. The same goes for
// registerJoint.
void registerBody(const BodyPtr& b) { g().world->bodies.push_back(b); }
void registerJoint(const JointPtr& j) { g().world->joints.push_back(j); }

}  // namespace detail

// ---- lifecycle ----------------------------------------------------------------------

void start() {
  auto& s = g();
  if (s.world) return;
  s.world = std::make_unique<WorldState>();
  ++s.generation;
  Node::onTransformWrite = &onNodeWrite;
  // Looks the world up on each frame instead of capturing it, since it may have been stopped by
  // then.
  s.world->hook = frame::add(frame::Phase::physics, [](const frame::FrameInfo& info) {
    auto& w = g().world;
    if (w && !w->paused) step(stepLengthFor(info));
  });
}

void stop() {
  auto& s = g();
  if (!s.world) return;
  if (detail::isLocked()) {
    // The solver is on the stack: tear it down once it has returned.
    detail::defer([] { stop(); });
    return;
  }
  // The world leaves the globals before anything is torn down, so code that runs meanwhile finds
  // it stopped. The new generation makes leftover items of a batch that runDeferred is working
  // through expire.
  std::unique_ptr<WorldState> w = std::move(s.world);
  ++s.generation;
  for (auto& [kind, quota] : s.refusals) quota.finish();
  s.refusals.clear();
  s.deferred.clear();
  frame::remove(w->hook);
  // Game code may hold handles for longer than the world lives. Marking the records first leaves
  // them invalid, with no pointer into the destroyed solver.
  for (auto& j : w->joints) Access::forget(*j);
  for (auto& b : w->bodies) Access::forget(*b);
  w.reset();
  if (Node::onTransformWrite == &onNodeWrite) Node::onTransformWrite = nullptr;
}

// Only the frame hook looks at this flag; a direct call to step() still advances a paused world.
void pause() {
  if (g().world) g().world->paused = true;
}
void resume() {
  if (g().world) g().world->paused = false;
}
bool isStarted() { return g().world != nullptr; }
bool isPaused() { return g().world && g().world->paused; }

void setGravity(float gx, float gy) {
  if (!finite(gx, gy)) {
    refuse("gravity");
    return;
  }
  // Passed on without conversion, as gravity is already in metres. With no world the value is
  // dropped, and a later start() begins at zero again.
  if (g().world) g().world->solver.SetGravity({gx, gy});
}

Vec2 gravity() {
  if (!g().world) return {};
  b2Vec2 v = g().world->solver.GetGravity();
  return {v.x, v.y};
}

void setVelocityIterations(int n) {
  if (n < 1) {
    refuse("velocity iterations", "below 1");
    return;
  }
  if (g().world) g().world->velocityIterations = n;
}

void setPositionIterations(int n) {
  if (n < 1) {
    refuse("position iterations", "below 1");
    return;
  }
  if (g().world) g().world->positionIterations = n;
}

// Without a world this and the next function answer with the defaults a new one would have.
int velocityIterations() { return g().world ? g().world->velocityIterations : 8; }
int positionIterations() { return g().world ? g().world->positionIterations : 3; }

void setFrameBased(double stepSeconds) {
  if (!std::isfinite(stepSeconds) || stepSeconds < 0) {
    refuse("frame step", "not a finite number of at least 0");
    return;
  }
  if (auto& w = g().world) {
    w->timeBased = false;
    w->fixedStep = stepSeconds;
  }
}

void setTimeBased(double maxStepSeconds) {
  if (!std::isfinite(maxStepSeconds) || maxStepSeconds <= 0) {
    refuse("time step cap", "not a finite number above 0");
    return;
  }
  if (auto& w = g().world) {
    w->timeBased = true;
    w->maxTimeStep = maxStepSeconds;
  }
}

bool isTimeBased() { return g().world && g().world->timeBased; }

// Time-based, a 200 ms frame under the default cap gives 1/15 s, and a negative or non-finite
// duration gives 0. Frame-based, 60 fps gives 1/60 s unless a fixed length was set.
double stepLengthFor(const frame::FrameInfo& info) {
  auto& w = g().world;
  if (!w) return 0;
  if (w->timeBased) {
    double s = std::isfinite(info.deltaMs) ? info.deltaMs / 1000.0 : 0.0;
    return std::clamp(s, 0.0, w->maxTimeStep);
  }
  if (w->fixedStep > 0) return w->fixedStep;
  // The lower bound of 1 prevents a division by zero when the rate is reported as 0.
  return 1.0 / std::max(info.fps, 1);
}

void step(double seconds) {
  auto& s = g();
  if (!s.world) return;
  if (!std::isfinite(seconds) || seconds < 0) {
    refuse("step length", "not a finite number of at least 0");
    return;
  }
  // Reached when a contact handler calls step(). A nested run would move bodies and deliver new
  // contacts in the middle of the current delivery.
  if (s.inStep) {
    refuse("step", "already stepping (called from a contact handler)");
    return;
  }
  s.inStep = true;
  // Kept to notice a stop() and start() during this step, after which the queue belongs to another
  // world.
  long gen = s.generation;

  // 1. Bodies whose node has died.
  for (auto& b : std::vector<BodyPtr>(s.world->bodies))
    if (b->isValid() && !b->node()) Access::kill(*b);

  // 2. The solver's step; 3. what was asked for inside it.
  if (seconds > 0)
    s.world->solver.Step(static_cast<float>(seconds), s.world->velocityIterations, s.world->positionIterations);
  // Also runs after a zero-length step, which skips only the solver. A deferred stop() takes
  // effect here, which is why the world is tested again below.
  runDeferred();

  // 4. Poses to nodes, so contact handlers read objects where they now are.
  if (s.world) {
    // Records of removed bodies leave the list here, after the deferred work. Until then they stay
    // in it as invalid entries, while handles in game code keep the record itself alive.
    std::erase_if(s.world->bodies, [](const BodyPtr& b) { return !b->isValid(); });
    std::erase_if(s.world->joints, [](const JointPtr& j) { return !j->isValid(); });
    syncNodes(*s.world);
  }

  // 5. Contacts. Handlers may stop the world (and even start a new one).
  if (s.world && s.generation == gen) {
    // Moved out so that contacts reported while handlers change bodies go into a fresh queue, to
    // be delivered by the next step.
    std::vector<QueuedContact> queue = std::move(s.world->queue);
    s.world->queue.clear();
    deliver(std::move(queue));
  }
  s.inStep = false;
}

// ---- bodies --------------------------------------------------------------------------

BodyPtr addBody(const NodePtr& node, BodyType type, const std::vector<FixtureDef>& fixtures) {
  auto& s = g();
  if (!s.world) {
    refuse("body", "the world is not started");
    return nullptr;
  }
  if (!node) {
    refuse("body", "no display object");
    return nullptr;
  }
  // A leftover handle to a removed body does not count, so a node can get a new body after its old
  // one is gone.
  if (node->body && node->body->isValid()) {
    refuse("body", "the display object already has one");
    return nullptr;
  }
  if (!finite(node->x(), node->y()) || !finite(node->rotation())) {
    refuse("body", "position or rotation not a finite number");
    return nullptr;
  }

  // The definition is always built in full first, so a body asked for during the solver's step is
  // made from the pose and elements given at the call.
  auto pending = std::make_unique<detail::PendingBody>();
  switch (type) {
    case BodyType::dynamicBody: pending->def.type = b2_dynamicBody; break;
    case BodyType::kinematicBody: pending->def.type = b2_kinematicBody; break;
    case BodyType::staticBody: pending->def.type = b2_staticBody; break;
  }
  pending->def.position = toB2(node->x(), node->y());
  pending->def.angle = toRadians(node->rotation());

  int elements = 0;
  if (fixtures.empty()) {
    prepareFixture(FixtureDef{}, 1, *node, pending->fixtures);
    elements = 1;
  } else {
    // A refused element still uses up its number: if the second of three is refused, the others
    // stay 1 and 3. A body whose elements are all refused is still made, without fixtures.
    for (auto& f : fixtures) prepareFixture(f, ++elements, *node, pending->fixtures);
  }

  BodyPtr body = Access::makeBody(node);
  Access::setPending(*body, std::move(pending), elements);
  // Registered before it is made real, so a pending body already counts in bodyCount().
  detail::registerBody(body);
  node->body = body;
  if (detail::isLocked()) {
    detail::defer([w = BodyWeak(body)] {
      if (auto b = w.lock()) Access::materialise(*b);
    });
  } else {
    Access::materialise(*body);
  }
  return body;
}

void removeBody(Node& node) {
  // The local handle keeps the body alive while it is removed and the node lets go of it.
  if (BodyPtr b = node.body) {
    b->remove();
    node.body.reset();
  }
}

void removeBody(const NodePtr& node) {
  if (node) removeBody(*node);
}

int bodyCount() {
  if (!g().world) return 0;
  // Counts only valid records, because removed ones stay in the list until the next step clears
  // them.
  return static_cast<int>(std::count_if(g().world->bodies.begin(), g().world->bodies.end(),
                                        [](const BodyPtr& b) { return b->isValid(); }));
}

// ---- joints ----------------------------------------------------------------------------

namespace {
// Registers the joint, then makes its solver part now or right after the step. If a body vanishes
// before the deferred call, materialise ends the joint, so the returned handle can turn invalid
// without remove().
template <class J>
void startJoint(const std::shared_ptr<J>& j) {
  detail::registerJoint(j);
  if (detail::isLocked()) {
    detail::defer([w = std::weak_ptr<J>(j)] {
      if (auto p = w.lock()) Access::materialise(*p);
    });
  } else {
    Access::materialise(*j);
  }
}
}  // namespace

TouchJointPtr newTouchJoint(const BodyPtr& body, const TouchJointDef& def) {
  if (!g().world) {
    refuse("touch joint", "the world is not started");
    return nullptr;
  }
  if (!body || !body->isValid()) {
    refuse("touch joint", "no valid body");
    return nullptr;
  }
  // A negative maxForce is let through, unlike in setMaxForce, because materialise replaces 0 or
  // less by a force based on the mass.
  if (!finite(def.anchorX, def.anchorY) || (def.target && !finite(def.target->x, def.target->y)) ||
      !finite(def.maxForce) || !finite(def.frequency) || !finite(def.dampingRatio)) {
    refuse("touch joint");
    return nullptr;
  }
  if (def.frequency < 0 || def.dampingRatio < 0) {
    refuse("touch joint", "negative frequency or damping");
    return nullptr;
  }
  auto j = std::make_shared<TouchJoint>(Access::touchKey());
  Access::initTouch(*j, body, def);
  startJoint(j);
  return j;
}

PivotJointPtr newPivotJoint(const BodyPtr& body1, const BodyPtr& body2, float anchorX, float anchorY) {
  if (!g().world) {
    refuse("pivot joint", "the world is not started");
    return nullptr;
  }
  // The solver requires the two ends of a joint to be different bodies.
  if (!body1 || !body2 || !body1->isValid() || !body2->isValid() || body1 == body2) {
    refuse("pivot joint", "needs two different valid bodies");
    return nullptr;
  }
  if (!finite(anchorX, anchorY)) {
    refuse("pivot joint");
    return nullptr;
  }
  auto j = std::make_shared<PivotJoint>(Access::pivotKey());
  Access::initPivot(*j, body1, body2, anchorX, anchorY);
  startJoint(j);
  return j;
}

int jointCount() {
  if (!g().world) return 0;
  return static_cast<int>(std::count_if(g().world->joints.begin(), g().world->joints.end(),
                                        [](const JointPtr& j) { return j->isValid(); }));
}

// ---- listeners -------------------------------------------------------------------------

ListenerId addCollisionListener(ContactFn fn) {
  // Ids start at 1, so the 0 returned for an empty function matches no listener.
  if (!fn) return 0;
  ListenerId id = detail::nextListenerId();
  g().listeners.push_back({id, std::move(fn), {}});
  return id;
}

ListenerId addPreCollisionListener(PreCollisionFn fn) {
  if (!fn) return 0;
  ListenerId id = detail::nextListenerId();
  g().listeners.push_back({id, {}, std::move(fn)});
  return id;
}

void removeListener(ListenerId id) {
  std::erase_if(g().listeners, [id](const GlobalListener& l) { return l.id == id; });
}

// The id counter is not reset, so an old id can't remove a listener added later. Listeners held by
// bodies stay.
void removeAllListeners() { g().listeners.clear(); }

// ---- ray casts -------------------------------------------------------------------------

namespace {

// Gathers what a ray meets. The value ReportFixture returns steers the solver: -1 ignores the
// fixture, a fraction shortens the ray to that point, and 1 goes on at full length. Fixtures
// arrive in no particular order, so nearness is worked out here.
class RayCollector : public b2RayCastCallback {
 public:
  RayCollector(bool all, const Body* exclude, b2Vec2 start) : all_(all), exclude_(exclude), start_(start) {}

  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Body* b = Access::fromSolver(f->GetBody());
    if (!b || b == exclude_ || !b->isValid()) return -1;
    int element = elementOf(f);
    if (startsInside(f->GetBody(), element)) return -1;
    Hit h{b, element, point, normal, fraction};
    if (!all_) {
      // Overwriting is enough: after a hit at 0.8 the ray ends there, so a later report can't lie
      // farther away.
      closest_ = h;
      return fraction;  // clip: only nearer hits from now on
    }
    // A body with several fixtures is reported once for each of them; only its smallest fraction
    // is kept.
    auto it = std::find_if(nearest_.begin(), nearest_.end(), [b](const Hit& o) { return o.body == b; });
    if (it == nearest_.end()) nearest_.push_back(h);
    else if (fraction < it->fraction) *it = h;
    return 1;
  }

  std::vector<RayHit> results() const {
    std::vector<RayHit> out;
    if (!all_) {
      if (closest_) out.push_back(toHit(*closest_));
      return out;
    }
    for (auto& h : nearest_) out.push_back(toHit(h));
    // Sorted by distance; bodies at equal fractions keep the order in which they were met.
    std::stable_sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });
    return out;
  }

 private:
  struct Hit {
    Body* body;
    int element;
    b2Vec2 point, normal;
    float fraction;
  };

  // A ray that starts inside an element looks outwards from it: it does not
  // hit that element, nor another convex piece of the same outline.
  bool startsInside(b2Body* body, int element) {
    // Remembered per body and element, since the ray can meet several pieces of one outline and
    // the answer is the same for all.
    auto key = std::make_pair(body, element);
    if (auto it = inside_.find(key); it != inside_.end()) return it->second;
    bool in = false;
    for (b2Fixture* f = body->GetFixtureList(); f && !in; f = f->GetNext())
      if (elementOf(f) == element && f->TestPoint(start_)) in = true;
    inside_[key] = in;
    return in;
  }

  static RayHit toHit(const Hit& h) {
    RayHit r;
    // Turns the raw pointer used during the cast into a handle that the caller can keep.
    r.body = h.body->shared_from_this();
    r.object = h.body->node();
    r.element = h.element;
    r.x = toPixels(h.point.x);
    r.y = toPixels(h.point.y);
    r.normalX = h.normal.x;
    r.normalY = h.normal.y;
    r.fraction = h.fraction;
    return r;
  }

  bool all_;
  const Body* exclude_;
  b2Vec2 start_;
  std::optional<Hit> closest_;
  std::vector<Hit> nearest_;  // one per body, in the order first met
  std::map<std::pair<b2Body*, int>, bool> inside_;
};

std::vector<RayHit> castRay(bool all, float x1, float y1, float x2, float y2, const Body* exclude) {
  if (!g().world) return {};
  if (!finite(x1, y1) || !finite(x2, y2)) {
    refuse("ray cast");
    return {};
  }
  b2Vec2 a = toB2(x1, y1), b = toB2(x2, y2);
  // The solver's tree asserts on an empty ray.
  if ((b - a).LengthSquared() <= 0) {
    refuse("ray cast", "zero length");
    return {};
  }
  RayCollector rc(all, exclude, a);
  g().world->solver.RayCast(&rc, a, b);
  return rc.results();
}

}  // namespace

std::optional<RayHit> rayCastClosest(float x1, float y1, float x2, float y2, const Body* exclude) {
  auto hits = castRay(false, x1, y1, x2, y2, exclude);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RayHit> rayCastAll(float x1, float y1, float x2, float y2, const Body* exclude) {
  return castRay(true, x1, y1, x2, y2, exclude);
}

// Mirrors the unit direction d with d - 2(d·n)n, so the hit's normal must have length 1. From (0,
// 0) to a hit at (30, 40) with normal (0, -1), d is (0.6, 0.8), the dot product -0.8 and the
// result (0.6, -0.8).
Reflection reflectRay(float startX, float startY, const RayHit& hit) {
  Reflection r{hit.x, hit.y, 0, 0};
  float dx = hit.x - startX, dy = hit.y - startY;
  float l = std::sqrt(dx * dx + dy * dy);
  // A start on the hit point has no direction, so it stays (0, 0), which callers must expect.
  // Written as a negation so that NaN ends here too.
  if (!(l > 0) || !std::isfinite(l)) return r;
  dx /= l;
  dy /= l;
  float dot = dx * hit.normalX + dy * hit.normalY;
  r.dirX = dx - 2 * dot * hit.normalX;
  r.dirY = dy - 2 * dot * hit.normalY;
  return r;
}

// ---- debug drawing ---------------------------------------------------------------------

void setDrawMode(DrawMode m) { g().drawMode = m; }

void setDrawMode(std::string_view name) {
  // Compares against drawModeName, so a mode's name is written in one place only.
  for (DrawMode m : {DrawMode::normal, DrawMode::hybrid, DrawMode::debug}) {
    if (name == drawModeName(m)) {
      g().drawMode = m;
      return;
    }
  }
  // The length is given because a string_view need not end in a zero byte.
  log::printf("physics: unknown draw mode \"%.*s\", drawing normally", static_cast<int>(name.size()), name.data());
  g().drawMode = DrawMode::normal;
}

DrawMode drawMode() { return g().drawMode; }

std::vector<DebugSegment> debugSegments() {
  std::vector<DebugSegment> out;
  auto& s = g();
  if (!s.world || s.drawMode == DrawMode::normal) return out;
  auto add = [&out](b2Vec2 a, b2Vec2 b, DebugKind k) {
    out.push_back({toPixels(a.x), toPixels(a.y), toPixels(b.x), toPixels(b.y), k});
  };
  for (auto& body : s.world->bodies) {
    b2Body* sb = Access::solverBody(*body);
    if (!sb || !sb->IsEnabled()) continue;
    // Only a dynamic body can show as sleeping; static and kinematic ones keep their own kind. A
    // sensor fixture overrides the body's kind below.
    DebugKind kind = DebugKind::dynamicBody;
    if (sb->GetType() == b2_staticBody) kind = DebugKind::staticBody;
    else if (sb->GetType() == b2_kinematicBody) kind = DebugKind::kinematicBody;
    else if (!sb->IsAwake()) kind = DebugKind::sleeping;
    const b2Transform& xf = sb->GetTransform();
    for (b2Fixture* f = sb->GetFixtureList(); f; f = f->GetNext()) {
      DebugKind k = f->IsSensor() ? DebugKind::sensor : kind;
      if (f->GetType() == b2Shape::e_circle) {
        auto* c = static_cast<b2CircleShape*>(f->GetShape());
        b2Vec2 centre = b2Mul(xf, c->m_p);
        constexpr int kSides = 16;
        // The sides start from the world's x axis, not the body's, so the outline looks the same
        // at any angle and only the radius line turns.
        b2Vec2 prev = centre + c->m_radius * b2Vec2(1, 0);
        for (int i = 1; i <= kSides; ++i) {
          float t = 2 * pi * static_cast<float>(i) / kSides;
          b2Vec2 p = centre + c->m_radius * b2Vec2(std::cos(t), std::sin(t));
          add(prev, p, k);
          prev = p;
        }
        add(centre, centre + c->m_radius * xf.q.GetXAxis(), k);
      } else if (f->GetType() == b2Shape::e_polygon) {
        auto* p = static_cast<b2PolygonShape*>(f->GetShape());
        // The remainder joins the last corner to the first: with 4 corners, i = 3 connects to 0.
        for (int i = 0; i < p->m_count; ++i)
          add(b2Mul(xf, p->m_vertices[i]), b2Mul(xf, p->m_vertices[(i + 1) % p->m_count]), k);
      }
    }
  }
  // For a touch joint the line runs from the target to the hold point, so its length shows how far
  // the body lags. A pivot joint's two points normally coincide.
  for (auto& j : s.world->joints)
    if (b2Joint* sj = Access::solverJoint(*j)) add(sj->GetAnchorA(), sj->GetAnchorB(), DebugKind::joint);
  return out;
}

}  // namespace engine::physics
