// The hero's construction, its reset for a (re)start with the spawn
// timeline, teardown and the small operations. See player.h.
#include "hero/player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/sheet.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "hero/heroInternal.h"
#include "hero/heroLinks.h"

namespace player {
namespace {

// Assembles a hero once, restarts it as often as needed and takes it apart once. create() makes
// the object and build() gives it its parts, hooks and listeners; init() then resets the state and
// queues the spawn timeline. Delayed steps go through later(), which files timers by name so that
// a restart or teardown can drop them together. destroy() sets destroyed_, after which waiting
// steps and further init() calls do nothing. In replay mode velocity is a stored value and not the
// body's, and the request operations pose and launch the hero from a recording.
const char* const kPraiseWords[] = {"AWESOME!", "GREAT!", "GOOD!", "WOOHOO!", "NEAT!",
                                    "RAD!",     "SUPER!", "FAST!", "BOOM!",   "MEGA!"};

// These cap how many pieces can be out at once. Ten sparks cover the largest single burst; the
// dust is shared by the death, launch and puff effects, which ask for up to ten each.
constexpr int kSparkPieces = 10, kDustPieces = 40, kSpeckPieces = 30;

// The colour is looked up once and copied into the callback, so it is just the piece's first
// colour; the effects recolour pieces as they take them. The callback also holds the layer, which
// therefore lives at least as long as the callback.
pool::PoolPtr makePool(int amount, const engine::GroupPtr& layer, const char* colourKey) {
  auto colour = colors::toColor(colorSchemes::get(colourKey));
  return pool::createPool({.amountToPool = amount, .create = [layer, colour] {
                             auto n = internal::newParticle(layer);
                             internal::setFill(n, colour);
                             return n;
                           }});
}

}  // namespace

// ---- construction -------------------------------------------------------------------------

PlayerPtr create(int colorNumber, bool canGrabLater) {
  auto hero = std::make_shared<Player>();
  hero->colorNumber = colorNumber;
  hero->canGrabLater = canGrabLater;
  // Kept out of the constructor because build() calls shared_from_this(), which works only once a
  // shared pointer owns the hero.
  hero->build();
  return hero;
}

// The record's contents are not read: its presence alone decides whether the hero may grab after
// its start, and the colour number is fixed at 1.
LevelObjectPtr build(const ObjectRecord* record) { return create(1, record != nullptr); }

// Runs once per hero, and the order counts: the layers come before the pools and groups made in
// them, and the hero is published as gameVars.player at the end, when its parts exist.
void Player::build() {
  name = "player";
  gameVars.jumpMultiplier = kResetMultiplier;
  gameVars.jumpBaseSpeed = kJumpBaseSpeed;
  gameVars.hasStarted = false;

  // The level's layers; a hero made outside a level uses its private ones
  // so that its effects still have somewhere to go.
  const auto& layers = groups::get();
  // The level's layers are held weakly, so the hero does not keep them alive and backgroundLayer()
  // can tell when they are gone.
  background_ = layers.background;
  details_ = layers.backgroundDetails;
  const auto background = backgroundLayer(), details = detailsLayer();

  // Trail lines get a group of their own, so removing that group at teardown clears whatever lines
  // are left.
  trailLayer = engine::display::newGroup(background);
  trailLayer->name = "trailLayer";
  // With this set, the velocity operations read and write fakeLinVelocity in place of the body's
  // velocity. Testing a level turns it off even when a replay level is chosen.
  replayMode_ = gameVars.currentReplayLevel.has_value() && !gameVars.isTestingLevel;

  inner = engine::display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));
  inner->name = "playerInner";
  // The recorder, the playback driver and the ghost sampler count their
  // frames in listeners made before the hero's own frame step, so each frame
  // the played event and the counters are in place before the hero moves.
  recorder = recorder::create();
  recorder->init();
  if (gameVars.usePlayback) {
    // The level number, 0 if none is set, matters only for a saved recording; the replay of the
    // run just played is found through gameVars.currentReplayLevel.
    playback = playback::create(gameVars.generatedLevel.value_or(0), me());
    playback->init();
  }
  ghostRecorder = ghostRecord::create();
  ghostRecorder->init();
  // Played-back heroes cannot die: the recording decides how the level ends.
  godMode_ = gameVars.usePlayback;

  sparkPool = makePool(kSparkPieces, background, "tracer");
  dustPool = makePool(kDustPieces, background, "lightDust");
  speckPool = makePool(kSpeckPieces, details, "lightDust");

  playerBody = playerBody::create();
  playerBody->setGroup(inner);
  playerBody->status = status;
  playerBody->body = me();

  inbetween = tumbitClone::create(false);
  // Placed in the level's layer and not under the hero, so it does not go with the hero's own
  // node; teardown has to remove it.
  background->insert(inbetween);
  inbetween->setVisible(false);

  if (engine::physics::isStarted()) {
    auto box = engine::physics::FixtureDef::box(2 * kHalfSize, 2 * kHalfSize);
    box.density = 0.75f;
    box.friction = 0.1f;
    box.bounce = 0;
    // Always a sensor: the hero never pushes anything and is held to what
    // it lands on by a pivot joint.
    box.isSensor = true;
    if (auto b = engine::physics::addBody(shared_from_this(), engine::physics::BodyType::dynamicBody, {box}))
      b->setBullet(true);
  } else {
    // The hero carries on without a body, which is why later code tests body before using it.
    engine::log::print("player: no physics world, the hero has no body");
  }

  isPlayer = true;
  canHit = true;
  canBeGrabbed = true;
  influencedByGrav = true;
  influencedByGravRotation = true;
  isInInit = true;
  // Numbers count from 1 and slots from 0: with two players listed the new hero is number 3, the
  // list grows to three and slot 2 holds it.
  num = static_cast<int>(gameVars.players.size()) + 1;
  playerBody->num = *num;
  gameVars.players.resize(*num);
  gameVars.players[*num - 1] = me();

  installHooks();

  if (body) {
    // A strong reference here would let a listener on the hero's own body keep the hero alive.
    PlayerWeak weak = me();
    preCollision_ = body->addPreCollisionListener([weak](engine::physics::PreCollisionEvent& e) {
      auto hero = weak.lock();
      auto other = levelObject::owning(e.object2);
      if (!hero || !other || !other->jumpThrough) return;
      // Contact with a jump-through object is switched off in all cases, during the spawn too. Its
      // hook is called only once the start phase is over and the hero has grabbed something.
      e.enabled = false;
      if (other->onJumpThrough && !hero->isInInit && !hero->notGrabbedYet) levelObject::call(other->onJumpThrough, *other, *hero);
    });
  }

  // The words are translated once here, so a later change of language does not reach a hero that
  // already exists.
  for (const char* word : kPraiseWords) praiseWords_.push_back(languages::get(word));

  if (spriteManager.nanoByteSpritesheet && spriteManager.nanoByteSprites) {
    std::vector<int> frames;
    // Frames missing from the sheet are left out. If none is found punchCrack stays null, so code
    // that uses it has to test it.
    for (const char* f : {"punchCrack01", "punchCrack02", "punchCrack03"})
      if (auto n = spriteManager.nanoByteSprites->getFrameIndex(f)) frames.push_back(*n);
    if (!frames.empty()) {
      engine::display::SpriteSequence crack;
      crack.name = "crack";
      crack.frames = frames;
      crack.time = 100;
      crack.loopCount = 1;
      punchCrack = engine::display::newSprite(background, spriteManager.nanoByteSpritesheet, {crack});
      punchCrack->setFillColor(colors::toColor(colorSchemes::get("playerLayer07")));
      punchCrack->setVisible(false);
    }
  }

  // In other game modes no listener is added, so monitor() is not run from here and frameListener_
  // keeps its starting value.
  if (gameVars.gamemode == "play") {
    PlayerWeak weak = me();
    frameListener_ = engine::enterFrame::add(shared_from_this(), [weak](const engine::frame::FrameInfo&) {
      if (auto hero = weak.lock()) hero->monitor();
    });
  }
  // The hero built last takes this place, even if an earlier one is still alive.
  gameVars.player = me();
}

namespace {

// The level's layer while it lives, else the hero's own stand-in, made once.
engine::GroupPtr layerOr(const std::weak_ptr<engine::Group>& level, engine::GroupPtr& own) {
  if (auto layer = level.lock()) return layer;
  if (!own) own = engine::Group::create();
  return own;
}

}  // namespace

// Asked anew for each effect: if the level's layer has gone since the last call, the hero's
// private group takes over and is then kept. The group is stored from a const method, so its field
// has to be mutable.
engine::GroupPtr Player::backgroundLayer() const { return layerOr(background_, ownBackground_); }

engine::GroupPtr Player::detailsLayer() const { return layerOr(details_, ownDetails_); }

void Player::installHooks() {
  // The contract's hooks, each forwarding to the operation of the same name.
  auto as = [](LevelObject& o) -> Player& { return static_cast<Player&>(o); };
  // The qualified names are needed because the hero's own methods hide the base class's hook
  // fields. Each hook gets the object as an argument and captures no hero, so stored hooks form no
  // ownership cycle. The cast is unchecked and relies on the hooks sitting on a Player.
  LevelObject::init = [as](LevelObject& o) { as(o).init(); };
  LevelObject::destroy = [as](LevelObject& o) { as(o).destroy(); };
  LevelObject::pause = [as](LevelObject& o) { as(o).pause(); };
  LevelObject::resume = [as](LevelObject& o) { as(o).resume(); };
  LevelObject::die = [as](LevelObject& o, bool isDrift, bool isLaser) { as(o).die(isDrift, isLaser); };
  LevelObject::hitPortal = [as](LevelObject& o, LevelObject& endPoint) { as(o).hitPortal(endPoint); };
  LevelObject::grab = [as](LevelObject& o, LevelObject& target, Point at) { as(o).grab(target, at); };
  LevelObject::inWarpFunction = [as](LevelObject& o, bool flag) { as(o).inWarpFunction(flag); };
  LevelObject::setGrab = [as](LevelObject& o, bool flag) { as(o).setGrab(flag); };
  LevelObject::jump = [as](LevelObject& o, const JumpEvent& e) { as(o).jump(e); };
  LevelObject::badJump = [as](LevelObject& o) { as(o).badJump(); };
  LevelObject::startDriftTimer = [as](LevelObject& o) { as(o).startDriftTimer(); };
  LevelObject::stopDriftTimer = [as](LevelObject& o) { as(o).stopDriftTimer(); };
  LevelObject::increaseJumpMultiplier = [as](LevelObject& o) { as(o).increaseJumpMultiplier(); };
  LevelObject::getJumpMultiplier = [as](LevelObject& o) { return as(o).getJumpMultiplier(); };
  LevelObject::teleport = [as](LevelObject& o, LevelObject& teleporter) { as(o).teleport(teleporter); };
}

// Repeats the needed parts of destroy() and does not call it, because destroy() uses
// shared_from_this(), which throws once the last owner is gone.
Player::~Player() {
  if (frameListener_) engine::enterFrame::remove(frameListener_);
  // A hero dropped without destroy() still takes its pieces out of the
  // level's layers.
  if (!destroyed_) {
    for (auto& p : {sparkPool, dustPool, speckPool})
      if (p) p->destroy();
    for (engine::NodePtr n : {engine::NodePtr(inbetween), engine::NodePtr(punchCrack), engine::NodePtr(trailLayer)})
      if (n) n->removeSelf();
  }
  // After destroy() the list is empty and the three ids are 0, so this matters for a hero that was
  // dropped without it.
  cancelTimers();
  for (auto id : {jumpMultiplierTimer, driftTimer, deathTimer}) engine::timers::cancel(id);
}

// ---- timers ----------------------------------------------------------------------------------

engine::timers::TimerId Player::later(const std::string& name, double ms, std::function<void(Player&)> fn) {
  // Runs fn after ms with the hero as its argument and files the timer under name. Several timers
  // may share a name, as the spawn stages do.
  PlayerWeak weak = me();
  auto id = engine::timers::performWithDelay(
      ms,
      [weak, fn = std::move(fn)] {
        // A destroyed hero may still be held by someone, so being alive is not enough: the flag
        // keeps a late step from touching parts already torn down.
        if (auto hero = weak.lock(); hero && !hero->destroyed_) fn(*hero);
      },
      {.owner = weak});
  auto& list = timers[name];
  // Finished timers are dropped before the new one is added; otherwise the list under a name would
  // grow with each use.
  std::erase_if(list, [](engine::timers::TimerId t) { return !engine::timers::exists(t); });
  list.push_back(id);
  return id;
}

// Covers only timers started through later(). The multiplier, drift and death timers are kept as
// separate ids and have to be cancelled on their own.
void Player::cancelTimers() {
  for (auto& [name, ids] : timers)
    for (auto id : ids) engine::timers::cancel(id);
  timers.clear();
}

// An entry is no proof of a waiting launch, because finished ids stay listed until the next
// later() under that name; each id is therefore checked. find() is used because indexing the map
// would add an entry.
bool Player::launchPending() const {
  auto it = timers.find("jump");
  if (it == timers.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [](auto id) { return engine::timers::exists(id); });
}

// ---- init and the spawn ------------------------------------------------------------------------

void Player::init() {
  if (destroyed_) return;
  // Has to come before the new timers are queued. Restarting in the middle of a spawn would
  // otherwise run two timelines at once, and cancelling later would drop the new one.
  cancelTimers();
  notGrabbedYet = true;
  canMakeTracer = true;
  lastGrabbedObject.reset();
  justGrabbed = false;
  // Without this the first trail line after a restart would stretch from the old place to the new
  // one.
  trailPoint_.reset();
  isDead = false;
  stopDriftTimer();

  multiplier_ = kResetMultiplier;
  // A copy for code outside the hero's own state, such as landingKick(), which divides by it.
  gameVars.jumpMultiplier = multiplier_;
  jumpNumber = 1;
  jumpAnimation = "jump01";
  completed = false;
  active_ = true;
  canBeGrabbed = true;

  spawnEffect();

  // Parks the hero far off. The spawn steps read its position when they fire and not now, so the
  // effects appear wherever it has been put by then.
  setPosition(-1000, -1000);
  removeGrabPoint();
  noTeleport = false;
  setLinearVelocity(0, 0);
  gameVars.cameraWeight.reset();
  gameVars.cameraWeightScale.reset();
  // Comes after the reset to zero, so a hero without a start velocity begins at rest.
  if (startVelocity) setLinearVelocity(startVelocity->x, startVelocity->y);

  isInInit = true;
  setVisible(true);
  engine::timers::cancel(jumpMultiplierTimer);
  jumpMultiplierTimer = 0;

  later("init", kInitFlagMs, [](Player& p) { p.isInInit = false; });
  // Takes the value given to create(), so a hero made without grabbing does not gain it from this
  // timer.
  later("init2", kInitGrabMs, [](Player& p) { p.canGrab = p.canGrabLater; });
}

// Queues the spawn stages. The spark, appearance and colour delays all count from this call and
// not from one another; the end of the super jump window counts from the appearance.
void Player::spawnEffect() {
  playerBody->setSpawn();
  playerBody->setVisible(false);

  later("spawn", kSpawnSparkMs, [](Player& p) {
    sounds::play("preJump0" + std::to_string(engine::random::intRange(1, 3)));
    auto lightDust = colors::toColor(colorSchemes::get("lightDust"), 0.9f);
    auto big = engine::display::newRect(p.backgroundLayer(), p.x(), p.y(), 50, 50);
    big->setFillColor(lightDust);
    big->setRotation(float(engine::random::intRange(1, 360)));
    auto small = engine::display::newRect(p.backgroundLayer(), p.x(), p.y(), 20, 20);
    small->setFillColor(lightDust);
    // The small square starts hidden, so the two alternate: the first tick at 30 ms swaps them,
    // the big one goes at 50 ms and the small one blinks on until 150.
    small->setVisible(false);
    internal::flicker(big);
    internal::flicker(small);
    internal::removeLater(big, 50);
    internal::removeLater(small, 150);
    p.sparkBurst(p.x(), p.y());
  });
  later("spawn", kSpawnDoneMs, [](Player& p) {
    p.spawnFlash(false);
    p.playerBody->setVisible(true);
    // build() cleared this flag; it turns true once the hero can be seen, so code that reads it
    // does not take the wait before that as play.
    gameVars.hasStarted = true;
    if (auto torch = gameVars.torch.lock()) levelObject::call(torch->turnOn, *torch);
    heroLinks::flash();
    // Filed under the same name, so a restart also cancels this step while it waits.
    p.later("spawn", kSuperJumpWindowMs, [](Player& q) { q.superJumpWindow_ = false; });
  });
  later("spawn", kSpawnColourMs, [](Player& p) { p.playerBody->setColor(); });
}

// ---- teardown -----------------------------------------------------------------------------------

void Player::destroy() {
  if (destroyed_) return;
  // Set before anything is torn down, so a call that comes back in here from one of the parts
  // returns at once.
  destroyed_ = true;
  // Cleared only if this hero still holds the place: a newer hero may have taken it, and must not
  // be lost when the old one goes.
  if (gameVars.player.lock().get() == this) gameVars.player.reset();
  if (playerBody) playerBody->destroy();
  if (recorder) recorder->destroy();
  if (playback) playback->destroy();
  if (ghostRecorder) ghostRecorder->destroy();
  for (auto& p : {sparkPool, dustPool, speckPool})
    if (p) p->destroy();
  cancelTimers();
  // Goes through pointers so that the stored ids themselves become 0 and the destructor finds
  // nothing left to cancel.
  for (auto* id : {&jumpMultiplierTimer, &deathTimer, &driftTimer}) {
    engine::timers::cancel(*id);
    *id = 0;
  }
  if (grabPoint) grabPoint->remove();
  grabPoint.reset();
  for (engine::NodePtr n : {engine::NodePtr(inbetween), engine::NodePtr(punchCrack), engine::NodePtr(trailLayer)})
    if (n) n->removeSelf();
  if (body && preCollision_) body->removeListener(preCollision_);
  preCollision_ = 0;
  if (frameListener_) engine::enterFrame::remove(frameListener_);
  frameListener_ = 0;
  engine::tweens::cancelAllOf(shared_from_this());
}

// ---- small operations ------------------------------------------------------------------------------

void Player::setLinearVelocity(double vx, double vy) {
  // The body's own velocity is left as it was; getLinearVelocity() returns the stored one, so
  // trails still see a moving hero.
  if (replayMode_) {
    fakeLinVelocity = {vx, vy};
    return;
  }
  LevelObject::setLinearVelocity(vx, vy);
}

Point Player::getLinearVelocity() const { return replayMode_ ? fakeLinVelocity : LevelObject::linearVelocity(); }

// Switching off also releases what the hero holds, while switching on gives back the ability and
// grabs nothing. inWarpFunction() changes canGrab without releasing.
void Player::setGrab(bool flag) {
  canGrab = flag;
  playerGrab = flag;
  if (!flag) endGrab();
}

void Player::endGrab() { removeGrabPoint(); }

void Player::pause() {
  if (playerBody) playerBody->pause();
}

void Player::resume() {
  if (playerBody) playerBody->resume();
}

void Player::setBodyVisible(bool flag) {
  if (playerBody) playerBody->setVisible(flag);
}

std::string Player::getSequence() const { return playerBody ? playerBody->getSequence() : std::string(); }

void Player::setSequence(const std::string& seq) {
  if (playerBody) playerBody->setSequence(seq);
}

void Player::squat() {
  if (playerBody) playerBody->squat();
}

void Player::requestSquat() {
  // Stays set until requestJump() clears it, so the request outlasts this one call.
  gameVars.forceSquat = true;
  squat();
}

void Player::landing() { setSequence("spin"); }

void Player::requestPos(const PoseCache& pose) {
  setPosition(float(pose.x), float(pose.y));
  setRotation(float(pose.rotation));
  // Held objects that travel with the hero get the same pose, or they would stay behind as the
  // recording moves it. Others stay where they are.
  if (auto held = grabbedObject.lock(); held && (held->isDrifter || held->movesWithRider)) {
    held->setPosition(float(pose.x), float(pose.y));
    held->setRotation(float(pose.rotation));
  }
}

void Player::requestJump(const JumpEvent& event, const PoseCache& pose, std::optional<int> grabIndex) {
  gameVars.forceSquat = false;
  // A launch the held object makes itself (a blast gate's) is recorded like
  // any other, and the played-back hero makes it again on its own when it
  // lands there: its recorded copy only names the landing that follows.
  if (autoLaunched_) {
    // The pose and the launch are ignored here, because applying them would launch the hero a
    // second time. Without an index the earlier one stays.
    if (grabIndex) nextGrabIndex = grabIndex;
    return;
  }
  // The pose is set before the launch, so the flight starts from the recorded place and not from
  // where the hero had drifted.
  setPosition(float(pose.x), float(pose.y));
  setRotation(float(pose.rotation));
  jump(event);
  // Written after jump(), so the recorded index stands whatever the launch did to the field.
  if (grabIndex) nextGrabIndex = grabIndex;
}

// Grabbing and trail lines are off while the flag is on and come back when it goes off. The last
// grabbed object is forgotten on entry and on exit alike.
void Player::inWarpFunction(bool flag) {
  inWarp_ = flag;
  canGrab = !flag;
  canMakeTracer = !flag;
  lastGrabbedObject.reset();
}

void Player::teleport(LevelObject& teleporter) {
  if (isDead || noTeleport) return;
  // Stays set after the move, so further calls, such as one from the teleporter the hero comes out
  // at, are ignored until it is cleared, as init() does.
  noTeleport = true;
  sounds::play("transportImpact0" + std::to_string(engine::random::intRange(1, 3)));
  LevelObjectWeak from = teleporter.self();
  later("teleport", 10, [from](Player& p) {
    auto source = from.lock();
    if (!source) return;
    LevelObjectPtr nearest;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& o : gameVars.levelObjects) {
      // The source has to be left out: at distance 0 it would win over any other.
      if (!o || o == source || !o->teleporter) continue;
      double d = std::hypot(o->x() - source->x(), o->y() - source->y());
      // The strict comparison keeps the first of two equally near teleporters. With others at 300
      // and 120 the one at 120 wins.
      if (d < best) {
        best = d;
        nearest = o;
      }
    }
    // Only the position changes, so the hero keeps its velocity. With no other teleporter it stays
    // where it is.
    if (nearest) p.setPosition(nearest->x(), nearest->y());
  });
}

}  // namespace player
