// The blocks that move the hero, in play with the real hero: the catalogue
// builds the kinds and the hero ("player1"), the collision dispatcher routes
// the contacts, and the effect bank plays on the null audio back-end so a
// test can ask what is playing.
#pragma once
#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/display/texture.h"
#include "engine/storage/files.h"
#include "foundation/sounds.h"
#include "hero/deathData.h"
#include "hero/heroLinks.h"
#include "hero/player.h"
#include "kindsFixture.h"
#include "playCore/collision.h"
#include "playCore/controller.h"
#include "levelObjects/objectLook.h"
#include "playCore/objectData.h"

namespace kindsTesting {

class RidesTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    colorSchemes::setScheme("redBlack01", true);  // gameVars keeps the scheme's name
    // The platforms the hero waits on never count down under a test.
    globals::gameSettings.platformsDontExplode = true;
    engine::display::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    engine::storage::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    engine::audio::init({engine::audio::Backend::null});
    sounds::reset();
    sounds::init();
    sounds::loadSounds();
    heroLinks::reset();
    deathData::data.reset();
    controller::angle.reset();
    controller::yDiff.reset();
    objectData::init();
    dispatcher = collision::create();
    dispatcher->start();
  }
  void TearDown() override {
    for (auto& o : gameVars.levelObjects)
      if (o) levelObject::call(o->destroy, *o);
    gameVars.levelObjects.clear();
    dispatcher->destroy();
    controller::angle.reset();
    controller::yDiff.reset();
    heroLinks::reset();
    sounds::reset();
    engine::audio::shutdown();
    engine::storage::setResourceDirectory("");
    KindsTest::TearDown();
  }

  // A kind built by the catalogue and placed as the builder would, with its
  // first `init`.
  template <class T = LevelObject>
  std::shared_ptr<T> build(const std::string& kind, double x, double y, double rotation = 0) {
    static const ObjectRecord record{};
    const auto* entry = objectData::find(kind);
    EXPECT_TRUE(entry && entry->build) << kind;
    auto o = entry->build(&record);
    o->kind = kind;
    place(o, x, y);
    o->setRotation(float(rotation));
    o->index = int(gameVars.levelObjects.size()) + 1;
    gameVars.levelObjects.push_back(o);
    if (kind != "player1") levelObject::call(o->init, *o);
    return std::static_pointer_cast<T>(o);
  }

  // The real hero, spawned onto a long platform at (x, y) and past its
  // spawn and the launch window after it (the level has started). A hero
  // that spawns onto nothing drifts to its death.
  player::PlayerPtr spawnHero(double x, double y) {
    start = build("xlongPlatform", x, y + 25);
    auto hero = build<player::Player>("player1", x, y);
    hero->init();
    harness.step();
    hero->setPosition(float(x), float(y));
    harness.runFor(1100);
    EXPECT_TRUE(gameVars.hasStarted);
    EXPECT_EQ(hero->grabbedObject.lock(), start);
    return hero;
  }

  // The hero lands on the object through its own landing.
  void ride(const player::PlayerPtr& hero, const LevelObjectPtr& o) {
    hero->setPosition(o->x(), o->y() + 30);
    harness.step();
    hero->grab(*o, {o->x(), o->y()});
    ASSERT_EQ(hero->grabbedObject.lock(), o);
  }

  // The hero spawned below a new object of the kind at (x, y), then riding it.
  template <class T>
  std::shared_ptr<T> rideNew(const std::string& kind, double x, double y) {
    hero = spawnHero(x, 200);
    auto o = build<T>(kind, x, y);
    ride(hero, o);
    return o;
  }

  static double speedOf(const LevelObject& o) {
    const Point v = o.linearVelocity();
    return std::hypot(v.x, v.y);
  }

  // Whether the effect of that name plays on any channel.
  static bool playing(const std::string& name) {
    const std::string file = "/" + sounds::effectPath(name);
    for (const auto& state : engine::audio::activeChannels())
      if (state.sound.name().ends_with(file)) return true;
    return false;
  }

  collision::DispatcherPtr dispatcher;
  LevelObjectPtr start;  // what the hero spawned onto
  player::PlayerPtr hero;
};

}  // namespace kindsTesting
