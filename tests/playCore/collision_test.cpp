// The collision dispatcher: every rule of both phases on pairs of stub
// bodies, in the rules' order, both passes, absent hooks, the deferred calls,
// and the real path from the physics world.
#include "playCore/collision.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "playInputFixture.h"

namespace {

using engine::physics::ContactEvent;
using engine::physics::ContactPhase;
using Log = std::vector<std::string>;

// Hook makers that note "<object>.<hook>(<args>)".
struct Notes {
  // Both hook makers capture this object by pointer, so it must outlive each body that carries one
  // of their hooks. The fixture keeps it as a member for the whole test and empties just the log
  // between table rows.
  Log log;
  // The text is copied into the hook, but the name is read from the body at call time. The entry
  // "B.onCrash" therefore shows which body the dispatcher passed, not which one the hook was made
  // for.
  LevelObject::Hook hook(const std::string& what) {
    return [this, what](LevelObject& self) { log.push_back(self.name + "." + what); };
  }
  // The body that receives the call comes first and the other one stands in brackets. A dispatcher
  // that mixed up the two arguments would log "B.teleport(A)" where "A.teleport(B)" is expected.
  LevelObject::ObjectHook withOther(const std::string& what) {
    return [this, what](LevelObject& self, LevelObject& other) {
      log.push_back(self.name + "." + what + "(" + other.name + ")");
    };
  }
};

using Setup = std::function<void(LevelObject& a, LevelObject& b, Notes& n)>;

// One row of the rule table. The setup gives flags and hooks to a fresh pair of bodies, and the
// two logs split the expected calls by when they happen, so a call that comes a frame early or
// late fails the row.
struct Case {
  const char* name;
  ContactPhase phase;
  Setup setup;
  // Compared in exact order when A is the event's first object, and as a sorted list when the two
  // are swapped.
  Log atOnce;      // right after the contact is handled
  // Compared in exact order both ways round, so a new row with several deferred calls would need
  // an order that does not depend on which body comes first.
  Log nextFrame;   // what the deferred calls add one frame later
};

// Tests hand a made-up event straight to the dispatcher, read the log, then step the harness by a
// frame to let deferred calls run. No physics world takes part at this level.
class CollisionTest : public playinput::PlayInputTest {
 protected:
  // Tests outside the table rely on this first call of fresh() for their bodies and dispatcher;
  // the table calls it again for each row and order.
  void SetUp() override {
    PlayInputTest::SetUp();
    fresh();
  }
  // New bodies, a new dispatcher and an empty log.
  void fresh() {
    // A call still queued by the previous row would otherwise run in the next row's step and could
    // write into its log.
    engine::timers::cancelAll();
    a = LevelObject::create();
    a->name = "A";
    b = LevelObject::create();
    b->name = "B";
    dispatcher = collision::create();
    // Emptied after the old bodies and dispatcher are replaced, so anything noted while they go
    // away is dropped too.
    notes.log.clear();
  }
  // Bodies and dispatcher are released while the log their hooks point to still exists, and before
  // the base fixture takes its own setup down.
  void TearDown() override {
    dispatcher.reset();
    a.reset();
    b.reset();
    PlayInputTest::TearDown();
  }
  // The default point uses two different whole numbers: the hooks print coordinates as integers,
  // and a swapped x and y would show up as "34,12".
  ContactEvent event(ContactPhase phase, float x = 12, float y = 34) {
    ContactEvent e;
    e.phase = phase;
    e.object1 = a;
    e.object2 = b;
    e.x = x;
    e.y = y;
    return e;
  }

  // Tests that need a body to die reset these handles themselves, so code added to the fixture
  // must allow for either being null.
  LevelObjectPtr a, b;
  collision::DispatcherPtr dispatcher;
  Notes notes;
};

// Sets one flag and no hooks. Rows that expect a hero to react must still give it die, hitPortal
// or grab themselves.
void asHero(LevelObject& o) { o.isPlayer = true; }

// The number in a row's name is the rule it exercises, with E for the rules of an ending contact.
// Where a hook takes more arguments than the makers in Notes cover, the row writes its own and
// captures the log holder by reference; that works because the holder passed in is the fixture's
// member, not a local of the setup.
const Case kCases[] = {
    // ---- began, rule by rule ---------------------------------------------------
    {"1 hero touches onPlayerCollide", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // A alone is the hero and B alone has the hook, so the rule matches one way round and the
       // log holds a single entry.
       asHero(a);
       b.onPlayerCollide = n.hook("onPlayerCollide");
     },
     {"B.onPlayerCollide"}, {}},
    {"2 crasher crashes", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.isCrasher = true;
       b.onCrash = n.hook("onCrash");
     },
     {"B.onCrash"}, {}},
    {"2 crasher against nothing to crash", ContactPhase::began, [](LevelObject& a, LevelObject&, Notes&) { a.isCrasher = true; },
     {}, {}},
    {"3 hitter hits", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.canHit = true;
       // The hook reads the point through the event pointer, so the expected "12,34" also proves
       // that the contact being handled is what gets passed on.
       b.functionOnHit = [&n](LevelObject& self, LevelObject& hitter, const ContactEvent* e) {
         n.log.push_back(self.name + ".functionOnHit(" + hitter.name + " at " + std::to_string(int(e->x)) + "," +
                         std::to_string(int(e->y)) + ")");
       };
     },
     {"B.functionOnHit(A at 12,34)"}, {}},
    {"4 hero reaches an end point a frame later", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // Nothing may be logged at once here. The portal call has to wait for the next frame, which
       // is why it stands in the second list.
       asHero(a);
       a.hitPortal = n.withOther("hitPortal");
       b.isEndPoint = true;
     },
     {}, {"A.hitPortal(B)"}},
    {"4 end point and a hero without hitPortal", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes&) {
       // All flags of the rule match but the hook is unset, so the dispatcher has to pass over it
       // both at once and a frame later.
       asHero(a);
       b.isEndPoint = true;
     },
     {}, {}},
    {"5 onCollide on both sides", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // This hook takes a plain node rather than a level object, because the other side of a
       // contact may be a body without any level flags.
       a.onCollide = [&n](LevelObject& self, engine::Node& o) { n.log.push_back(self.name + ".onCollide(" + o.name + ")"); };
       // Sharing one closure works since both names come from the arguments: called on A it logs
       // "A.onCollide(B)", called on B the reverse.
       b.onCollide = a.onCollide;
     },
     {"A.onCollide(B)", "B.onCollide(A)"}, {}},
    {"6 teleport then use", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // The order of the two log entries is part of the rule: the traveller is moved first, and
       // the teleporter's own reaction follows.
       a.teleport = n.withOther("teleport");
       b.teleporter = true;
       b.use = n.hook("use");
     },
     {"A.teleport(B)", "B.use"}, {}},
    {"6 teleporter without use", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.teleport = n.withOther("teleport");
       b.teleporter = true;
     },
     {"A.teleport(B)"}, {}},
    {"7 drifter meets a killer", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.isDrifter = true;
       a.explode = n.hook("explode");
       b.kills = true;
     },
     {}, {"A.explode"}},
    {"7 drifter meets a platform", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.isDrifter = true;
       a.explode = n.hook("explode");
       // Being something that can be grabbed is enough to blow up a drifter; the row leaves the
       // kill flag off to show that either flag does it.
       b.canBeGrabbed = true;
     },
     {}, {"A.explode"}},
    {"7 drifter meets something harmless", ContactPhase::began,
     [](LevelObject& a, LevelObject&, Notes& n) {
       // The hook is present, so an empty log means the rule looked at B's flags and found neither
       // a killer nor a platform.
       a.isDrifter = true;
       a.explode = n.hook("explode");
     },
     {}, {}},
    {"8 hero touches a follower", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       asHero(a);
       b.explodeOnTouch = n.hook("explodeOnTouch");
     },
     {"B.explodeOnTouch"}, {}},
    {"9 two followers: each twice", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // Both bodies carry the hook, so the rule matches each way round and calls both sides each
       // time: A then B in the first pass, B then A in the second, four calls in all.
       a.explodeOnTouch = n.hook("explodeOnTouch");
       b.explodeOnTouch = n.hook("explodeOnTouch");
     },
     {"A.explodeOnTouch", "B.explodeOnTouch", "B.explodeOnTouch", "A.explodeOnTouch"}, {}},
    {"10 hero dies on a killer, laser flag passed on", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       asHero(a);
       a.die = [&n](LevelObject& self, bool drift, bool fry) {
         // A bool printed through to_string gives 0 or 1, so "A.die(0,1)" reads as drift false and
         // fry true, the latter taken from B's fryPlayer.
         n.log.push_back(self.name + ".die(" + std::to_string(drift) + "," + std::to_string(fry) + ")");
       };
       b.kills = true;
       b.fryPlayer = true;
     },
     {"A.die(0,1)"}, {}},
    {"10 killer and a hero without die", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes&) {
       // A hero without a die hook survives the killer and nothing is called, the same treatment
       // other rules give to an unset hook.
       asHero(a);
       b.kills = true;
     },
     {}, {}},
    {"11 bubble pops on spikes", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.explodeOnSpikes = true;
       a.pop = n.hook("pop");
       b.spikes = true;
     },
     {"A.pop"}, {}},
    {"12 ammunition stops at a big shape", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.isBigIsland = true;
       b.killOnBigIsland = true;
       // The hook sits on the ammunition, not on the big shape it runs into, so the expected entry
       // names B although A carries the shape's flag.
       b.hitBigIsland = n.hook("hitBigIsland");
     },
     {"B.hitBigIsland"}, {}},
    {"13 missile meets a solid", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.isMissile = true;
       a.missileExplode = n.hook("missileExplode");
       b.triggersExplosion = true;
     },
     {"A.missileExplode"}, {}},
    {"14 missile meets a hero", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.isMissile = true;
       a.missileExplode = n.hook("missileExplode");
       asHero(b);
     },
     {"A.missileExplode"}, {}},
    {"13 missile without its hook", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes&) {
       // Explosion needs both the flag and the hook; here the flag alone must lead to no call.
       a.isMissile = true;
       b.triggersExplosion = true;
     },
     {}, {}},
    {"15 hero pushes a console", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       asHero(a);
       b.isConsole = true;
       b.push = n.withOther("push");
     },
     {"B.push(A)"}, {}},
    {"16 a well pulls", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.influencedByGrav = true;
       b.isGrav = true;
       b.inField = n.withOther("inField");
     },
     {"B.inField(A)"}, {}},
    {"17 hero lands a frame later", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // Three flags and a grab hook let A land. A is not marked as a player, so that flag is no
       // condition of this route. The next two rows each leave out one of the three flags and
       // expect no grab.
       a.canGrab = a.canCollideGrab = a.hadFirstGrab = true;
       a.grab = [&n](LevelObject& self, LevelObject& target, Point at) {
         // The point has to survive the wait of one frame: the grab runs after the contact has
         // been handled and still reports 12,34.
         n.log.push_back(self.name + ".grab(" + target.name + " at " + std::to_string(int(at.x)) + "," +
                         std::to_string(int(at.y)) + ")");
       };
       b.canBeGrabbed = true;
     },
     {}, {"A.grab(B at 12,34)"}},
    {"17 no landing before the first grab", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // hadFirstGrab stays false here; everything else matches the landing row.
       a.canGrab = a.canCollideGrab = true;
       a.grab = [&n](LevelObject& s, LevelObject& t, Point) { n.log.push_back(s.name + ".grab(" + t.name + ")"); };
       b.canBeGrabbed = true;
     },
     {}, {}},
    {"17 no landing outside the hero's own search", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // canCollideGrab is the flag left out this time.
       a.canGrab = a.hadFirstGrab = true;
       a.grab = [&n](LevelObject& s, LevelObject& t, Point) { n.log.push_back(s.name + ".grab(" + t.name + ")"); };
       b.canBeGrabbed = true;
     },
     {}, {}},
    {"17 a hero grabs another hero only with playerGrab", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       asHero(a);
       asHero(b);
       // Both heroes get the same flags and hook, so playerGrab, set on A afterwards, is the sole
       // difference. It belongs to the one that grabs: A may take B, while B's grab of A is
       // refused.
       for (LevelObject* o : {&a, &b}) {
         o->canGrab = o->canCollideGrab = o->hadFirstGrab = o->canBeGrabbed = true;
         o->grab = [&n](LevelObject& s, LevelObject& t, Point) { n.log.push_back(s.name + ".grab(" + t.name + ")"); };
       }
       a.playerGrab = true;
     },
     {}, {"A.grab(B)"}},
    {"17 colour grab of the same colour", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       asHero(a);
       // canGrab on A and canBeGrabbed on B are left off on purpose, which shows that matching
       // colours open a separate way to a grab.
       a.canCollideGrab = a.hadFirstGrab = true;
       a.grab = [&n](LevelObject& s, LevelObject& t, Point) { n.log.push_back(s.name + ".grab(" + t.name + ")"); };
       b.autoGrab = true;  // neither has a colour: the same
     },
     {}, {"A.grab(B)"}},
    {"17 colour grab of another colour", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       asHero(a);
       a.canCollideGrab = a.hadFirstGrab = true;
       // With colour 1 here and 2 on the other body the grab is refused, although all else equals
       // the row before.
       a.color = 1;
       a.grab = [&n](LevelObject& s, LevelObject& t, Point) { n.log.push_back(s.name + ".grab(" + t.name + ")"); };
       b.autoGrab = true;
       b.color = 2;
     },
     {}, {}},
    {"several rules of one contact fire in order", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // One contact meets rules 1, 3, 8 and 10 together. The expected log holds all four, so an
       // earlier match does not stop the later ones, and the death comes last.
       asHero(a);
       a.canHit = true;
       a.die = [&n](LevelObject& s, bool, bool) { n.log.push_back(s.name + ".die"); };
       b.onPlayerCollide = n.hook("onPlayerCollide");
       b.functionOnHit = [&n](LevelObject& s, LevelObject&, const ContactEvent*) { n.log.push_back(s.name + ".functionOnHit"); };
       b.explodeOnTouch = n.hook("explodeOnTouch");
       b.kills = true;
     },
     {"B.onPlayerCollide", "B.functionOnHit", "B.explodeOnTouch", "A.die"}, {}},
    {"began rules do not fire when a contact ends", ContactPhase::ended,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // The same flags and hook would log "B.onCrash" on a beginning contact, so the empty log is
       // down to the phase alone.
       a.isCrasher = true;
       b.onCrash = n.hook("onCrash");
       a.onCollide = [&n](LevelObject& s, engine::Node&) { n.log.push_back(s.name + ".onCollide"); };
     },
     {}, {}},
    // ---- ended -----------------------------------------------------------------
    {"E1 hero passes through", ContactPhase::ended,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       asHero(a);
       b.functionOnPassThrough = n.hook("functionOnPassThrough");
     },
     {"B.functionOnPassThrough"}, {}},
    {"E2 a well lets go", ContactPhase::ended,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       a.influencedByGrav = true;
       b.isGrav = true;
       // Given as well so that a mix-up of the two phases would show as "B.inField(A)" instead of
       // passing unseen.
       b.inField = n.withOther("inField");
       b.outOfField = n.withOther("outOfField");
     },
     {"B.outOfField(A)"}, {}},
    {"E3 leaving the warp it came out of", ContactPhase::ended,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       // Both flags start as true and the hook prints them as it finds them. The expected "flags
       // 00" means they are cleared before the hook runs, not after it.
       a.exitWarp = a.noWarp = true;
       a.inWarpFunction = [&n](LevelObject& s, bool t) {
         n.log.push_back(s.name + ".inWarpFunction(" + std::to_string(t) + ") flags " + std::to_string(s.exitWarp) +
                         std::to_string(s.noWarp));
       };
       b.isWarp = true;
     },
     {"A.inWarpFunction(0) flags 00"}, {}},
    {"E1 end rules do not fire when a contact begins", ContactPhase::began,
     [](LevelObject& a, LevelObject& b, Notes& n) {
       asHero(a);
       b.functionOnPassThrough = n.hook("functionOnPassThrough");
     },
     {}, {}},
};

TEST_F(CollisionTest, RulesTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both orders of the world's report give the same reactions: the rules
    // run with the bodies each way round.
    for (bool swapped : {false, true}) {
      // Flags, hooks and queued calls from the first order would carry over into the second, so
      // each order starts from new bodies.
      fresh();
      c.setup(*a, *b, notes);
      ContactEvent e = event(c.phase);
      if (swapped) {
        // The event's objects are swapped, not the fixture's bodies. A and B keep their names and
        // roles, and the expected texts stay valid.
        std::swap(e.object1, e.object2);
      }
      dispatcher->handle(e);
      // A copy, because the same log goes on growing during the step below.
      Log once = notes.log;
      harness.step(1);
      // The tail past the first entries is what the frame added. In the end point row the first
      // log is empty, so the tail is the single entry "A.hitPortal(B)".
      Log later(notes.log.begin() + static_cast<long>(once.size()), notes.log.end());
      if (!swapped) {
        EXPECT_EQ(once, c.atOnce);
      } else {
        // Swapped, the passes come the other way round; the set is the same.
        Log x = once, y = c.atOnce;
        // Sorting drops the order but keeps repeats, so the row with two followers must still show
        // each name twice.
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        EXPECT_EQ(x, y) << "swapped";
      }
      EXPECT_EQ(later, c.nextFrame) << (swapped ? "swapped" : "");
    }
  }
}

TEST_F(CollisionTest, E3ClearsTheWarpFlagsEvenWithoutTheHook) {
  a->exitWarp = a->noWarp = true;
  b->isWarp = true;
  // A has no inWarpFunction here, so clearing the flags cannot depend on the hook being set.
  dispatcher->handle(event(ContactPhase::ended));
  EXPECT_FALSE(a->exitWarp);
  EXPECT_FALSE(a->noWarp);
}

TEST_F(CollisionTest, AHeroOnAKillerItCanGrabDiesAtOnceAndGrabsAFrameLater) {
  asHero(*a);
  a->canGrab = a->canCollideGrab = a->hadFirstGrab = true;
  a->die = [this](LevelObject&, bool, bool) { notes.log.push_back("die"); };
  a->grab = [this](LevelObject&, LevelObject&, Point) { notes.log.push_back("grab"); };
  // One body serves as killer and platform, so a single contact meets the death rule and the
  // landing rule. Death does not call off the grab that was queued with it.
  b->kills = b->canBeGrabbed = true;
  dispatcher->handle(event(ContactPhase::began));
  EXPECT_EQ(notes.log, Log{"die"});
  harness.step(1);
  EXPECT_EQ(notes.log, (Log{"die", "grab"}));
}

TEST_F(CollisionTest, FlagsAreReadWhenEachRuleIsTested) {
  // A crash that makes the hero's killer harmless spares the hero.
  asHero(*a);
  a->isCrasher = true;
  a->die = [this](LevelObject&, bool, bool) { notes.log.push_back("die"); };
  b->kills = true;
  // The crash rule comes before the death rule and turns the kill flag off in between. Copying the
  // flags at the start of handling would let the hero die and break this test.
  b->onCrash = [this](LevelObject& self) {
    self.kills = false;
    notes.log.push_back("crash");
  };
  dispatcher->handle(event(ContactPhase::began));
  EXPECT_EQ(notes.log, Log{"crash"});
}

TEST_F(CollisionTest, DeferredCallsSkipGoneObjectsAndLostHooks) {
  a->canGrab = a->canCollideGrab = a->hadFirstGrab = true;
  a->grab = [this](LevelObject&, LevelObject&, Point) { notes.log.push_back("grab"); };
  a->isDrifter = true;
  a->explode = [this](LevelObject&) { notes.log.push_back("explode"); };
  // This flag suits the landing rule and the drifter rule alike, so the one contact below queues
  // both a grab and an explosion.
  b->canBeGrabbed = true;
  dispatcher->handle(event(ContactPhase::began));
  // The hooks are taken away after the contact but before the frame, so a deferred call has to
  // look the hook up again when it runs instead of holding a copy.
  a->grab = nullptr;     // the hero stopped searching
  a->explode = nullptr;  // the drifter already blew up
  harness.step(1);
  EXPECT_TRUE(notes.log.empty());

  a->grab = [this](LevelObject&, LevelObject&, Point) { notes.log.push_back("grab"); };
  dispatcher->handle(event(ContactPhase::began));
  // Drops the test's own handle after the event is gone. If the queued call kept the platform
  // alive, the grab would run and be logged.
  b.reset();  // the platform is gone before the grab would run
  harness.step(1);
  EXPECT_TRUE(notes.log.empty());
}

TEST_F(CollisionTest, OnlyTheLatestEndPointCallCanBeCancelled) {
  asHero(*a);
  int portals = 0;
  a->hitPortal = [&](LevelObject&, LevelObject&) { ++portals; };
  b->isEndPoint = true;
  dispatcher->handle(event(ContactPhase::began));
  auto first = dispatcher->portalTimer();
  // The second contact queues a second call and its key replaces the first one. The dispatcher
  // then has no way to reach the first.
  dispatcher->handle(event(ContactPhase::began));
  EXPECT_NE(dispatcher->portalTimer(), first);
  dispatcher->destroy();
  // Of the two queued calls destroy() cancels the second; the first still runs in this step, which
  // gives a count of 1 rather than 0 or 2.
  harness.step(2);
  EXPECT_EQ(portals, 1) << "the first call was forgotten, not cancelled";
}

TEST_F(CollisionTest, TheEndPointKeyClearsWhenItsCallRuns) {
  asHero(*a);
  a->hitPortal = [](LevelObject&, LevelObject&) {};
  b->isEndPoint = true;
  dispatcher->handle(event(ContactPhase::began));
  EXPECT_NE(dispatcher->portalTimer(), 0);
  harness.step(1);
  // Zero stands for no call waiting, so the key has to be reset once the call has run.
  EXPECT_EQ(dispatcher->portalTimer(), 0);
}

TEST_F(CollisionTest, HooksMayRemoveEitherObject) {
  auto holder = engine::Group::create();
  engine::stage()->insert(holder);
  holder->insert(a);
  holder->insert(b);
  LevelObjectWeak wa = a, wb = b;
  a->isCrasher = true;
  // The hook takes both bodies out of their parent while the dispatcher is still working on them.
  // It also undoes the ring in which the group owns B, B owns this hook and the hook owns the
  // group.
  b->onCrash = [holder](LevelObject&) { holder->removeAll(); };
  b->onCollide = [this](LevelObject&, engine::Node&) { notes.log.push_back("collide"); };
  ContactEvent e = event(ContactPhase::began);
  // From here the group and the event are the owners, and once the crash hook has emptied the
  // group the event alone keeps both bodies alive for the later rules.
  a.reset();
  b.reset();
  dispatcher->handle(e);
  EXPECT_EQ(notes.log, Log{"collide"}) << "rules after the crash still ran on the living object";
  // Letting go of the event must end both bodies; if either lived on, something in the dispatcher
  // would still be holding it.
  e = {};
  EXPECT_TRUE(wa.expired());
  EXPECT_TRUE(wb.expired());
}

TEST_F(CollisionTest, ABareBodyTakesPartWithEveryFlagOff) {
  auto bare = engine::Group::create();
  bare->name = "bare";
  a->onCollide = [this](LevelObject&, engine::Node& o) { notes.log.push_back("collide " + o.name); };
  a->isCrasher = true;
  ContactEvent e = event(ContactPhase::began);
  // A plain group has none of the level flags or hooks. The crash rule must find nothing to call
  // on it, while A's onCollide still receives it as a node.
  e.object2 = bare;
  dispatcher->handle(e);
  EXPECT_EQ(notes.log, Log{"collide bare"});
}

// ---- the real path --------------------------------------------------------------

class CollisionWorldTest : public CollisionTest {
 protected:
  // Adds a running physics world to the fixture. Tests here create real bodies and call the
  // dispatcher's start(), so contacts come from the world instead of event().
  void SetUp() override {
    CollisionTest::SetUp();
    engine::physics::start();
    level = engine::Group::create();
    engine::stage()->insert(level);
  }
  void TearDown() override {
    // The world stops first, before the bodies and the dispatcher are released.
    engine::physics::stop();
    CollisionTest::TearDown();
  }
  engine::GroupPtr level;
};

TEST_F(CollisionWorldTest, AHeroFlyingIntoAPlatformLandsAtTheContactPoint) {
  namespace ph = engine::physics;
  asHero(*a);
  a->canGrab = a->canCollideGrab = a->hadFirstGrab = true;
  // Empty until the grab runs, so it serves both as the stop condition of the loop and as the
  // recorded point.
  std::optional<Point> at;
  a->grab = [&](LevelObject&, LevelObject& t, Point p) {
    EXPECT_EQ(&t, b.get());
    at = p;
  };
  b->canBeGrabbed = true;
  level->insert(a);
  level->insert(b);
  a->setPosition(100, 100);
  b->setPosition(100, 200);
  ph::addBody(a, ph::BodyType::dynamicBody, {ph::FixtureDef::circle(10)});
  // The box is 20 high around y = 200, so its top face lies at 190. The circle's lowest edge
  // starts at 110, which leaves 80 px to fall before they touch.
  ph::addBody(b, ph::BodyType::staticBody, {ph::FixtureDef::box(100, 20)});
  a->setLinearVelocity(0, 600);
  dispatcher->start();
  ASSERT_TRUE(harness.stepUntil([&] { return at.has_value(); }, 60));
  EXPECT_NEAR(at->y, 190, 3) << "on the platform's top face";
  EXPECT_NEAR(at->x, 100, 3);
}

TEST_F(CollisionWorldTest, AnEndPointSensorGetsAMadeUpPointAndDestroyStopsEverything) {
  namespace ph = engine::physics;
  asHero(*a);
  a->canHit = true;
  std::optional<Point> hitAt;
  int portals = 0;
  a->hitPortal = [&](LevelObject&, LevelObject&) { ++portals; };
  b->isEndPoint = true;
  b->functionOnHit = [&](LevelObject&, LevelObject&, const ContactEvent* e) {
    // A sensor overlap has no real touching point, so the event must say that its coordinates were
    // made up.
    EXPECT_TRUE(e->madeUpPoint);
    hitAt = Point{e->x, e->y};
  };
  level->insert(a);
  level->insert(b);
  a->setPosition(100, 100);
  // With centres at y = 100 and 104 the midpoint is 102, the value checked below.
  b->setPosition(100, 104);  // overlapping from the start
  ph::addBody(a, ph::BodyType::dynamicBody, {ph::FixtureDef::circle(10)});
  auto sensor = ph::FixtureDef::circle(20);
  sensor.isSensor = true;
  ph::addBody(b, ph::BodyType::staticBody, {sensor});
  dispatcher->start();
  harness.step(2);
  ASSERT_TRUE(hitAt);
  EXPECT_NEAR(hitAt->y, 102, 0.5) << "the midpoint of the two bodies";
  // The hit is reported at once but the portal call is deferred, hence one more frame before
  // counting.
  harness.step(1);
  EXPECT_EQ(portals, 1);

  dispatcher->destroy();
  // A contact has to end before a new one can begin, so without this trip away the check below
  // would prove nothing.
  b->setPosition(400, 400);  // end the contact, then touch again
  harness.step(2);
  b->setPosition(100, 104);
  harness.step(3);
  EXPECT_EQ(portals, 1) << "a destroyed dispatcher hears nothing";
}

TEST_F(CollisionWorldTest, ADroppedDispatcherCallsNothing) {
  namespace ph = engine::physics;
  int crashes = 0;
  a->isCrasher = true;
  b->onCrash = [&](LevelObject&) { ++crashes; };
  level->insert(a);
  level->insert(b);
  a->setPosition(100, 100);
  // The centres are 5 px apart and both radii are 10, so the bodies overlap and a living
  // dispatcher would report a crash.
  b->setPosition(100, 105);
  ph::addBody(a, ph::BodyType::dynamicBody, {ph::FixtureDef::circle(10)});
  ph::addBody(b, ph::BodyType::staticBody, {ph::FixtureDef::circle(10)});
  dispatcher->start();
  // No destroy() comes before this. What start() set up must neither keep the dispatcher alive nor
  // call into it once it has gone.
  dispatcher.reset();  // the scene went without its teardown
  harness.step(3);
  EXPECT_EQ(crashes, 0);
}

}  // namespace
