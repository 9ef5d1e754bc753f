// The prompts and the camera weight with the real hero: every launch request
// the hero takes, an invalid one included, counts for the prompts and ends
// the camera weight's request; a landing on a linking platform sets it.
#include <gtest/gtest.h>

#include "levelObjects/cameraWeight.h"
#include "levelObjects/directionSigns.h"
#include "levelObjects/handTap.h"
#include "../hero/heroFixture.h"

namespace {

class PromptsWithHero : public HeroLevel {
 protected:
  template <class T>
  std::shared_ptr<T> add(const std::shared_ptr<T>& o, double x, double y) {
    level->insert(o);
    o->setPosition(float(x), float(y));
    o->index = nextIndex++;
    gameVars.levelObjects.push_back(o);
    return o;
  }
};

TEST_F(PromptsWithHero, EveryRequestTheHeroTakesCountsAndEndsTheCameraWeight) {
  auto a = platform(0, 0);
  auto b = platform(0, -100);
  auto weight = add(cameraWeight::create(0.5), 60, -220);
  // As the builder links a record to the weight.
  b->onLandLinked = [w = LevelObjectWeak(weight)](LevelObject&, LevelObject&) {
    if (auto o = w.lock()) levelObject::call(o->triggerLandingEvent, *o);
  };
  auto sign4 = add(directionSigns::create(2, 1, 2), 100, -50);
  auto handTap2 = add(handTap::create(2, 3), -100, -50);
  auto hero = spawnOn(a);
  EXPECT_FALSE(gameVars.cameraWeight);
  EXPECT_FALSE(sign4->isVisible());
  EXPECT_FALSE(handTap2->isVisible());

  ASSERT_TRUE(hero->jump(request(-90)));
  EXPECT_TRUE(sign4->isVisible()) << "shown at the 1st request";
  EXPECT_FALSE(handTap2->isVisible());
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == b; }, 30));
  ASSERT_TRUE(gameVars.cameraWeight) << "the landing on b triggers the weight";
  EXPECT_EQ(gameVars.cameraWeight->x, 60);
  EXPECT_EQ(gameVars.cameraWeight->y, -220);
  EXPECT_EQ(gameVars.cameraWeightScale, 0.5);

  // An invalid request is still a request the hero takes.
  ASSERT_TRUE(hero->jump(request(-90, false, true)));
  EXPECT_FALSE(gameVars.cameraWeight) << "cleared by the request";
  EXPECT_FALSE(gameVars.cameraWeightScale);
  EXPECT_FALSE(sign4->isVisible()) << "hidden at the 2nd";
  EXPECT_TRUE(handTap2->isVisible()) << "shown at the 2nd";
}

}  // namespace
