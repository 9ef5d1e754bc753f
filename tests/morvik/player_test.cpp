// The square: its launch along the drag, the recoil on the piece it leaves,
// the jump timer, one joint at a time, the contact rules both ways round,
// and the camera's lead.
#include "morvik/morvik_control.h"
#include "morvik/morvik_player.h"
#include "fixture.h"

namespace morviktest {
namespace {

using namespace morvik;

class Square : public MorvikTest {
 protected:
  void SetUp() override {
    MorvikTest::SetUp();
    groups::init();
    engine::physics::start();
    // Far apart, so no contact of the physics world takes part.
    level = buildLevel({{.kind = "bluePlayer", .canGrab = true},
                        {.kind = "girder", .pos = {0, 200}},
                        {.kind = "girder", .pos = {200, 0}},
                        {.kind = "blueEndPoint", .pos = {-200, 0}},
                        {.kind = "redEndPoint", .pos = {-200, -200}},
                        {.kind = "deathBrick", .pos = {200, 200}}});
    level->setGroup(groups::layers.background);
    h.step(1);  // the bodies reach the solver
    player = morvik::gameVars.active_player();
    ASSERT_TRUE(player);
    gameLogic.restart = [this] { ++restarts; };
  }
  void TearDown() override {
    level->destroy();
    MorvikTest::TearDown();
  }
  PiecePtr piece(size_t i) const { return level->pieces()[i]; }

  LevelPtr level;
  PlayerPtr player;
  int restarts = 0;
};

TEST_F(Square, LaunchesAlongTheDragWithItsOwnVelocityAndPushesThePieceItLeaves) {
  struct Case {
    double drag, launch, recoil;
  };
  for (auto c : {Case{100, 200, 2.5}, Case{150, 200, 2.5}, Case{30, 60, 0.75}}) {
    auto girder = piece(1);
    player->init();
    player->lastGrabbedObject.reset();
    player->grab(girder);
    ASSERT_TRUE(player->grabPoint);
    player->body->setLinearVelocity(10, -5);  // moving with what it holds
    player->jump(jumpRequestFor({100, 100}, {100 + c.drag * 0.6, 100 + c.drag * 0.8}));
    EXPECT_FALSE(player->grabPoint);  // the joint goes at once
    h.step(1);                        // +16.7 ms: the launch
    auto v = player->body->linearVelocity();
    EXPECT_NEAR(v.x, 10 + c.launch * 0.6, 0.01) << c.drag;
    EXPECT_NEAR(v.y, -5 + c.launch * 0.8, 0.01) << c.drag;
    ASSERT_TRUE(player->lastRecoil);
    EXPECT_NEAR(player->lastRecoil->x, -c.recoil * 0.6, 1e-9) << c.drag;
    EXPECT_NEAR(player->lastRecoil->y, -c.recoil * 0.8, 1e-9) << c.drag;
    EXPECT_EQ(player->lastGrabbedObject.lock(), girder);
    EXPECT_TRUE(player->grabbedObject.expired());
  }
}

TEST_F(Square, AJumpThatCatchesNothingRestartsOnceAfter5000ms) {
  player->endLifeTimer();  // only the jump timer counts here
  player->grab(piece(1));
  player->jump(jumpRequestFor({0, 0}, {50, 0}));
  h.runFor(4950);
  EXPECT_EQ(restarts, 0);
  h.runFor(100);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(h.logCount("Jump timer"), 1);
  h.runFor(6000);
  EXPECT_EQ(h.logCount("Jump timer"), 1);
}

TEST_F(Square, ASecondGrabLeavesOneJoint) {
  player->grab(piece(1));
  player->setGrab(true);
  player->grab(piece(2));
  h.step(1);
  EXPECT_EQ(engine::physics::jointCount(), 1);
  EXPECT_EQ(player->grabbedObject.lock(), piece(2));
}

TEST_F(Square, ContactsBothWaysRound) {
  auto rules = std::make_shared<collision::Rules>(level);
  rules->start();
  auto own = piece(3), other = piece(4), deadly = piece(5);

  // The own end point is caught without canGrab, counts home and removes the bar.
  player->canGrab = false;
  rules->began(own, player);  // the end point first: both orders are tried
  h.step(1);
  EXPECT_EQ(player->grabbedObject.lock(), own);
  EXPECT_EQ(morvik::gameVars.playersHome, 1);
  EXPECT_FALSE(player->lifeBar);

  // Jumping off counts -1; it is not caught again as the last piece left...
  player->jump(jumpRequestFor({0, 0}, {0, 40}));
  EXPECT_EQ(morvik::gameVars.playersHome, 0);
  h.step(2);
  rules->began(player, own);
  h.step(1);
  EXPECT_TRUE(player->grabbedObject.expired());
  EXPECT_EQ(morvik::gameVars.playersHome, 0);

  // ...another colour's end point is a plain grab...
  player->setGrab(true);
  rules->began(player, other);
  h.step(1);
  EXPECT_EQ(player->grabbedObject.lock(), other);
  EXPECT_EQ(morvik::gameVars.playersHome, 0);

  // ...after leaving that one, the own end point counts home again (+1).
  player->jump(jumpRequestFor({0, 0}, {0, 40}));
  h.step(2);
  rules->began(own, player);
  h.step(1);
  EXPECT_EQ(morvik::gameVars.playersHome, 1);

  // A deadly brick restarts.
  EXPECT_EQ(restarts, 0);
  rules->began(deadly, player);
  EXPECT_EQ(restarts, 1);
  rules->destroy();
}

TEST_F(Square, AGrabScheduledBeforeTheLevelWentDoesNothing) {
  auto rules = std::make_shared<collision::Rules>(level);
  rules->start();
  player->setGrab(true);
  rules->began(player, piece(1));
  level->destroy();
  h.step(1);
  EXPECT_TRUE(player->grabbedObject.expired());
  rules->destroy();
}

TEST(MorvikCamera, LeadsBySpeedUpTo400px) {
  struct Case {
    double speed, lead;
  };
  for (auto c : {Case{0, 0}, Case{150, 150}, Case{500, 400}}) {
    auto t = camera::lookAheadTarget({10, 20}, {c.speed * 0.6, -c.speed * 0.8});
    EXPECT_NEAR(t.x, 10 + c.lead * 0.6, 1e-9) << c.speed;
    EXPECT_NEAR(t.y, 20 - c.lead * 0.8, 1e-9) << c.speed;
  }
}

}  // namespace
}  // namespace morviktest
