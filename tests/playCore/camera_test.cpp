// The camera: position and zoom after N frames for a fixed target, with a
// weight, an override and a fixed camera, the leads, the pause screen, the
// tracker, the end-point punch, the level-end zoom-out and the layers.
#include "playCore/camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "playCore/controller.h"
#include "playServices/effects.h"
#include "playCore/generateLevel.h"
#include "playInputFixture.h"

namespace {

namespace ph = engine::physics;

// n steps of an eased value from e0 towards a fixed goal at rate r.
double eased(double e0, double goal, double r, int n) { return goal + (e0 - goal) * std::pow(1 - r, n); }

// Starts each test with a hero at (100, 50) but without a camera. Tests set up gameVars first
// where the camera has to find it, and then call make().
class CameraTest : public playinput::PlayInputTest {
 protected:
  // Passes the harness options through so that a derived fixture can choose another frame rate.
  explicit CameraTest(const support::HarnessOptions& o = {}) : PlayInputTest(o) {}
  void SetUp() override {
    PlayInputTest::SetUp();
    h = makeHero(100, 50);
  }
  // The camera goes before the base fixture is torn down. A test may have dropped it already,
  // hence the null check.
  void TearDown() override {
    if (cam) cam->destroy();
    cam.reset();
    PlayInputTest::TearDown();
  }
  // Replaces any camera made earlier. Some tests have already destroyed theirs by then, so
  // destroy() must bear being called twice. init() is what places the new camera on its starting
  // point.
  void make(const camera::Options& o = {}) {
    if (cam) cam->destroy();
    cam = camera::create(o);
    cam->init();
  }

  LevelObjectPtr h;
  camera::CameraPtr cam;
};

// A held hero makes the zoom ease towards 0.6 at 0.05 a frame while the centre is on hold. After
// 40 frames it is 0.6 + 0.4 * 0.95^40, about 0.651, and the drawn scale is 0.85 of that, about
// 0.554.
TEST_F(CameraTest, AFixedTargetHoldsThirtyFramesAndZoomsOutWhileHolding) {
  makeHeld(h);
  make();
  harness.step(40);
  EXPECT_NEAR(cam->centre().x, 100, 1e-9);
  EXPECT_NEAR(cam->centre().y, 50, 1e-9);
  double zoom = eased(1, 0.6, 0.05, 40);
  EXPECT_NEAR(cam->zoom(), zoom, 1e-9);
  EXPECT_NEAR(cam->scale(), zoom * 0.85, 1e-9) << "a desktop draws at 0.85";
  auto& L = groups::get();
  EXPECT_NEAR(L.camera->xScale(), zoom * 0.85, 1e-6);
  EXPECT_NEAR(L.stageCamera->x(), -100 * zoom * 0.85, 1e-3);
  EXPECT_NEAR(L.stageCamera->y(), -50 * zoom * 0.85, 1e-3);
  // The parallax layers move by only part of the camera's way, 0.75 and 0.85, while the foreground
  // moves by all of it. These three are offset from the screen centre, unlike stageCamera, whose
  // offset is the bare camera position times the scale.
  EXPECT_NEAR(L.parallax1->x(), globals::C.x - 0.75 * 100 * zoom * 0.85, 1e-3);
  EXPECT_NEAR(L.parallax2->y(), globals::C.y - 0.85 * 50 * zoom * 0.85, 1e-3);
  EXPECT_NEAR(L.foreground->x(), globals::C.x - 100 * zoom * 0.85, 1e-3);
  EXPECT_NEAR(L.parallax1->xScale(), zoom * 0.85, 1e-6);
  // The hero's level point lands at the screen centre.
  engine::Vec2 onScreen = h->localToContent(0, 0);
  EXPECT_NEAR(onScreen.x, globals::C.x, 1e-3);
  EXPECT_NEAR(onScreen.y, globals::C.y, 1e-3);
}

TEST_F(CameraTest, InFlightTheZoomGoesTo1Point2FromTheSixthFrame) {
  make();
  harness.step(5);
  EXPECT_DOUBLE_EQ(cam->zoom(), 1) << "no step before the count passes 5";
  harness.step(10);
  // Frames 6 to 15 make ten steps: 1.2 - 0.2 * 0.95^10 is about 1.080.
  EXPECT_NEAR(cam->zoom(), eased(1, 1.2, 0.05, 10), 1e-9);
}

// Two easings run in a row: the smoothed target follows the weight at 0.1 a frame from the start,
// and the centre follows the smoothed target at 0.05 once the hold is over. After 30 frames the
// smoothed target is near 291.5 while the centre is still at 100.
TEST_F(CameraTest, AWeightDrawsTheViewAfterTheHold) {
  make();
  gameVars.cameraWeight = Point{300, 50};
  harness.step(30);
  EXPECT_NEAR(cam->centre().x, 100, 1e-9) << "held for 30 frames";
  double smoothed30 = eased(100, 300, 0.1, 30);
  EXPECT_NEAR(cam->smoothedTarget().x, smoothed30, 1e-9);
  harness.step(1);
  double smoothed31 = eased(100, 300, 0.1, 31);
  // The centre's first step uses the target already smoothed in the same frame, about 292.4, and
  // lands near 109.6.
  EXPECT_NEAR(cam->centre().x, 100 + 0.05 * (smoothed31 - 100), 1e-9);
  harness.step(400);
  EXPECT_NEAR(cam->centre().x, 300, 0.01);
  EXPECT_NEAR(cam->centre().y, 50, 0.01);
}

TEST_F(CameraTest, AWeightScaleSetsTheZoom) {
  makeHeld(h);
  gameVars.cameraWeightScale = 0.5;
  make();
  harness.step(300);
  // Each frame the hold's step (towards 0.6) comes first and the weight's
  // (towards 0.5) second, so the zoom settles where the two balance.
  double z = (0.95 * 0.05 * 0.6 + 0.05 * 0.5) / (1 - 0.95 * 0.95);
  // 0.0535 / 0.0975 is about 0.5487, a little nearer to 0.5 than to 0.6 because the weight's step
  // has the last word in each frame.
  EXPECT_NEAR(cam->zoom(), z, 1e-6);
  EXPECT_LT(cam->zoom(), 0.55);
}

// Later kinds of request beat earlier ones. None is withdrawn along the way, so each change of
// target shows precedence and not a fallback.
TEST_F(CameraTest, RequestsWinInOrderWeightOverrideFixed) {
  auto ov = std::make_shared<CameraOverride>();
  ov->setPosition(-200, 100);
  groups::get().background->insert(ov);
  gameVars.cameraOverride = ov;
  make();
  gameVars.cameraWeight = Point{300, 0};
  harness.step(1);
  EXPECT_NEAR(cam->target().x, 300, 1e-9);
  // Until now the override was registered but inactive, and the weight won. Being set in gameVars
  // is not enough.
  ov->isActive = true;
  harness.step(1);
  EXPECT_NEAR(cam->target().x, -200, 1e-9);
  EXPECT_NEAR(cam->target().y, 100, 1e-9);
  gameVars.fixedCamera = Point{7, 8};
  harness.step(1);
  EXPECT_NEAR(cam->target().x, 7, 1e-9);
  harness.step(600);
  EXPECT_NEAR(cam->centre().x, 7, 0.01);
  EXPECT_NEAR(cam->centre().y, 8, 0.01);
}

// A fixed scale skips the zoom easing and is fully there after one frame: 0.7 * 0.85 = 0.595. The
// fixed point still gets the aim lead, here 0.2 * 206 = 41.2 on the first frame.
TEST_F(CameraTest, AFixedScaleIsTakenAsIsAndTheAimLeadStillMovesTheView) {
  gameVars.fixedCamera = Point{0, 0};
  gameVars.fixedCameraScale = 0.7;
  make();
  harness.step(1);
  EXPECT_NEAR(cam->scale(), 0.7 * 0.85, 1e-9);
  controller::angle = 0;
  gameVars.arrowLength = 60;
  harness.step(1);
  EXPECT_NEAR(cam->target().x, 0.2 * 206, 1e-9);
}

// One frame covers a fifth of the way to the full lead, hence the factor 0.2. Lengths 32 and 33
// sit on either side of the jump: 3.1 * 32 = 99.2 stays, 3.1 * 33 = 102.3 becomes 206. Length 0
// still leads by 3.1, as a length of 1 would.
TEST_F(CameraTest, AimLeadLengths) {
  struct Case {
    double arrow;
    double lead;
  };
  // 3.1 x the target distance; above 100 it jumps to 206.
  for (const Case& c : {Case{32, 99.2}, Case{33, 206}, Case{72, 206}, Case{24, 74.4}, Case{0, 3.1}}) {
    SCOPED_TRACE(c.arrow);
    // A new camera for each case, because the lead eases on from its previous value and the
    // expected numbers start from zero.
    make();
    controller::angle = 90;  // down
    gameVars.arrowLength = c.arrow;
    harness.step(1);
    EXPECT_NEAR(cam->aimLead().y, 0.2 * c.lead, 1e-9);
    EXPECT_NEAR(cam->target().y, 50 + 0.2 * c.lead, 1e-9);
    cam->destroy();
  }
}

TEST_F(CameraTest, AimLeadCountsAFifthUnderAWeightAndDoublesOnADrifter) {
  make();
  controller::angle = 0;
  gameVars.arrowLength = 40;
  gameVars.cameraWeight = Point{0, 0};
  harness.step(1);
  EXPECT_NEAR(cam->target().x, 0.2 * 0.2 * 206, 1e-9);

  gameVars.cameraWeight.reset();
  h->onDrifter = true;
  make();
  harness.step(1);
  EXPECT_NEAR(cam->aimLead().x, 0.2 * 412, 1e-9);
}

// The lead keeps its value while there is no angle but is left out of the target, which falls back
// to the hero's own x.
TEST_F(CameraTest, WithoutAnAimTheLeadStandsStill) {
  make();
  controller::angle = 0;
  gameVars.arrowLength = 40;
  harness.step(3);
  Point lead = cam->aimLead();
  controller::angle.reset();
  harness.step(5);
  EXPECT_DOUBLE_EQ(cam->aimLead().x, lead.x);
  EXPECT_NEAR(cam->target().x, 100, 1e-9) << "and does not count";
}

// This lead is not eased but complete after one frame. Half of 300, doubled, would be 300; the
// usual cap holds it to 200, and extraCameraSpeed lets the whole 300 through.
TEST_F(CameraTest, TheSpeedLeadIsHalfTheSpeedCappedAndDoubled) {
  ph::start();
  ph::addBody(h, ph::BodyType::dynamicBody, {ph::FixtureDef::circle(8)});
  h->setLinearVelocity(300, 0);
  ph::pause();  // the hero keeps its speed where it is
  make();
  harness.step(1);
  EXPECT_NEAR(cam->target().x - h->x(), 200, 1e-3);
  gameVars.extraCameraSpeed = true;
  harness.step(1);
  EXPECT_NEAR(cam->target().x - h->x(), 300, 1e-3);
  ph::stop();
}

TEST_F(CameraTest, TheVeskelOffsetIsClearedByEveryNewCamera) {
  gameVars.insideVESKEL = true;
  make();
  EXPECT_FALSE(gameVars.insideVESKEL);
  // Set again after make(), which has just cleared it. The offset moves the target 400 to the
  // right, and one smoothing step takes a tenth of that: 140.
  gameVars.insideVESKEL = true;
  harness.step(1);
  EXPECT_NEAR(cam->smoothedTarget().x, 100 + 0.1 * 400, 1e-9);
}

TEST_F(CameraTest, ATapLaunchCatchesUpFaster) {
  make();
  gameVars.cameraWeight = Point{200, 50};
  h->superJump = true;
  harness.step(1);
  double once = 100 + 0.1 * 100;
  EXPECT_NEAR(cam->smoothedTarget().x, once + 0.8 * (200 - once), 1e-9);
}

TEST_F(CameraTest, ThePauseScreenZoomsOutAndLeavesTheTargetStill) {
  make();
  controller::angle = 0;
  gameVars.arrowLength = 40;
  gameVars.cameraWeight = Point{200, 50};
  // Long enough to pass the 30-frame hold, so the centre is already moving when the pause begins.
  harness.step(40);
  Point smoothed = cam->smoothedTarget();
  Point lead = cam->aimLead();
  double zoom = cam->zoom();
  Point centre = cam->centre();
  gameVars.pauseAnimations = true;
  gameVars.pauseMenu = true;
  harness.step(1);
  EXPECT_DOUBLE_EQ(cam->smoothedTarget().x, smoothed.x);
  EXPECT_DOUBLE_EQ(cam->aimLead().x, lead.x);
  // The pause screen zooms towards 0.4 at 0.1 a frame, twice the usual rate.
  EXPECT_NEAR(cam->zoom(), zoom + 0.1 * (0.4 - zoom), 1e-9);
  EXPECT_NEAR(cam->centre().x, centre.x + 0.05 * (smoothed.x - centre.x), 1e-9) << "the centre still eases";

  gameVars.pauseMenu = false;  // paused objects without the pause screen: the view stands
  centre = cam->centre();
  harness.step(1);
  EXPECT_DOUBLE_EQ(cam->centre().x, centre.x);
}

// The tracker carries position and zoom in one object: its y scale is the zoom, its x scale
// multiplies the position on both axes. The layer offset of -80 thus does not depend on the drawn
// scale of 0.425. The hero is moved far off to show that it has no say.
TEST_F(CameraTest, ATrackerDrivesTheViewInsteadOfTheHero) {
  auto t = LevelObject::create();
  t->isCameraTracker = true;
  t->setPosition(40, 30);
  t->setScale(2, 0.5);
  gameVars.levelObjects = {t};
  make();
  controller::angle = 0;
  gameVars.arrowLength = 60;
  h->setPosition(500, 500);
  harness.step(2);
  EXPECT_EQ(cam->followed(), t);
  EXPECT_NEAR(cam->scale(), 0.5 * 0.85, 1e-9) << "the tracker's y scale is the zoom";
  EXPECT_NEAR(groups::get().stageCamera->x(), -40 * 2, 1e-4) << "position x its x scale";
  EXPECT_NEAR(groups::get().stageCamera->y(), -30 * 2, 1e-4);
  EXPECT_DOUBLE_EQ(cam->aimLead().x, 0) << "no aim lead with a tracker";
  gameVars.levelObjects.clear();
}

TEST_F(CameraTest, TheStartMarkerCountsOnlyWithoutAHero) {
  auto marker = LevelObject::create();
  marker->isCameraStart = true;
  marker->setPosition(-50, -60);
  gameVars.levelObjects = {marker};
  make();
  EXPECT_NEAR(cam->centre().x, 100, 1e-9) << "init puts it on the hero";
  cam->destroy();

  // The players list decides here, not the object: h still exists, but the camera no longer finds
  // a hero and starts on the marker, with the full hold of 30.
  gameVars.players.clear();
  make();
  EXPECT_NEAR(cam->centre().x, -50, 1e-9);
  EXPECT_EQ(cam->hold(), 30);
  gameVars.levelObjects.clear();
}

TEST_F(CameraTest, AtTheEndPointTheViewStaysOnItTenPercentCloser) {
  auto ep = LevelObject::create();
  ep->isEndPoint = true;
  ep->setPosition(150, 20);
  groups::get().background->insert(ep);
  gameVars.endPoint = ep;
  gameVars.fixedCameraScale = 0.5;
  make();
  h->punchCam = true;
  h->completedPos = Point{150, 20};
  harness.step(1);
  // 0.85 * 1.1 = 0.935. The fixed scale of 0.5, had it counted, would have halved that.
  EXPECT_NEAR(cam->scale(), 1 * 0.85 * 1.1, 1e-9) << "a fixed scale counts 1 at the punch";
  harness.step(100);
  EXPECT_NEAR(cam->centre().x, 150, 1e-3);
  EXPECT_NEAR(cam->centre().y, 20, 1e-3);
}

TEST_F(CameraTest, AnEndPointOnScreenPullsTheTargetAQuarterOfTheWay) {
  auto ep = LevelObject::create();
  ep->setPosition(0, 0);
  groups::get().background->insert(ep);  // at the screen centre: on screen
  gameVars.endPoint = ep;
  make();
  harness.step(1);
  // A quarter of the way from the hero at (100, 50) to the end point at (0, 0) is (75, 37.5).
  EXPECT_NEAR(cam->target().x, 100 + 0.25 * (0 - 100), 1e-9);
  EXPECT_NEAR(cam->target().y, 50 + 0.25 * (0 - 50), 1e-9);
}

// Checked on the first frame, before flight starts to change the zoom from 1. Replay multiplies
// the usual scale by 0.75, while wide puts 0.3 in place of the zoom.
TEST_F(CameraTest, ZoomFactorsOfReplayAndWideViews) {
  make({.replay = true});
  harness.step(1);
  EXPECT_NEAR(cam->scale(), 1 * 0.85 * 0.75, 1e-9);
  cam->destroy();
  make({.wide = true});
  harness.step(1);
  EXPECT_NEAR(cam->scale(), 0.3 * 0.85, 1e-9);
}

// After 300 frames the held zoom has settled at 0.6, so any later change of scale comes from
// zoomOut() alone. The scale goes from 0.51 to 0.255.
TEST_F(CameraTest, TheLevelEndZoomOutHalvesTheViewAfterSixHundredMs) {
  makeHeld(h);
  make();
  harness.step(300);
  double settled = cam->scale();
  cam->zoomOut();
  harness.runFor(550);
  EXPECT_NEAR(cam->scale(), settled, 1e-6) << "factor 1 until 600 ms";
  harness.runFor(5200);
  EXPECT_NEAR(cam->scale(), settled * 0.5, 1e-6);
}

TEST_F(CameraTest, ResetCameraIsInstalledAndRemoved) {
  make();
  harness.step(1);
  ASSERT_TRUE(gameLogic.resetCamera);
  // The hook jumps to the origin at once, without easing. destroy() empties it, so callers have to
  // test it before the call.
  gameLogic.resetCamera();
  EXPECT_DOUBLE_EQ(cam->centre().x, 0);
  EXPECT_DOUBLE_EQ(cam->centre().y, 0);
  cam->destroy();
  EXPECT_FALSE(gameLogic.resetCamera);
}

// Dropping the last shared pointer without destroy() must free the camera: neither the frame
// updates nor the hook may keep it alive.
TEST_F(CameraTest, ADroppedCameraCallsNothing) {
  make();
  harness.step(1);
  // Copied while the camera is alive, so that it can be called after the camera is gone.
  auto reset = gameLogic.resetCamera;
  std::weak_ptr<camera::Camera> weak = cam;
  cam.reset();
  harness.step(2);
  EXPECT_TRUE(weak.expired());
  reset();  // a stale copy of the hook: does nothing
  h.reset();
  gameVars.players.clear();
  make();
  harness.step(2);  // nothing to follow: the layers stay
}

// The second shake starts two frames into the first, when the layer may be displaced. It must not
// take that position for the resting one, or the layer would end up shifted for good.
TEST_F(CameraTest, TwoShakesInQuickSuccessionLeaveNoLastingOffset) {
  make();
  harness.step(5);
  auto camLayer = groups::get().camera;
  // Read before the first shake, as the reference for the end of the test. It is the layer's own x
  // and y, which the ongoing zoom does not change.
  Point rest{camLayer->x(), camLayer->y()};
  auto fx = effects::create();
  fx->shakeScreen(3, 5);
  harness.step(2);
  fx->shakeScreen(3, 5);
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    harness.step(1);
    moved = moved || camLayer->x() != rest.x || camLayer->y() != rest.y;
  }
  EXPECT_TRUE(moved);
  EXPECT_FLOAT_EQ(camLayer->x(), float(rest.x));
  EXPECT_FLOAT_EQ(camLayer->y(), float(rest.y));
  fx->destroy();
}

// Runs the same fixture with a harness at 30 frames per second.
class Camera30Test : public CameraTest {
 protected:
  Camera30Test() : CameraTest(playinput::atFps(30)) {}
};

TEST_F(Camera30Test, RatesAreDoubledAtThirtyFramesPerSecond) {
  makeHeld(h);
  make();
  harness.step(20);
  // 0.6 + 0.4 * 0.9^20 is about 0.649, close to the 0.651 that 40 frames at the rate of 0.05 give:
  // half the frames at twice the rate look nearly the same.
  EXPECT_NEAR(cam->zoom(), eased(1, 0.6, 0.1, 20), 1e-9);
}

}  // namespace
