// introSequenceObject: the intro story, told by one level object of the
// story level (catalogue kind "introSequence"). It has no rules and nothing
// collides with it; it is all pictures and sound on a fixed timeline.
//
// create (when the builder builds the level) makes: the object's hidden
// circle and sensor body; a new screen-effects object in gameVars.fx with the
// story flash installed as its introFlash (the boss's flashes use it); the
// hidden flash rectangle in `gui`; the story music on channel 4 (not with
// music off, debugMusicOff or in the editor); the four background console
// platforms with their working Tumbit in the parallax layers; the living
// room (both guys, the floor, the console and its flickering power light)
// at the back of `gui`; and the black cover above it.
//
// init (the builder calls it about 10 ms after the build; it acts once)
// makes the three workers, the boss and its aim point, the escaping Tumbit,
// the captions, the alarm text and the video border, takes the level's
// camera tracker (the last one) and schedules introTimeline: 32 steps over
// 56013 ms, each an independent timer from init that checks `alive` when it
// fires. The last step calls gameVars.nextScene (the story scene's exit).
//
// destroy (with the level) destroys what lies outside the level's layers
// (the background platforms, both guys, the video border, the escaping
// Tumbit, the boss), stops the power light's flicker, takes introFlash off
// the effects object, removes the flash rectangle and clears `alive`, so
// every step still scheduled does nothing.
//
// The reveal has a scale factor for five spikes; any further spikes keep
// their size (factor 1).
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "boss/boss.h"
#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "frontEnd/videoBorder.h"
#include "hero/tumbitClone.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/platform.h"
#include "story/guy.h"
#include "story/introTumbit.h"

namespace introSequenceObject {

// ---- tunables ---------------------------------------------------------------------
inline constexpr double kEndMs = 56013;  // the last step: nextScene
inline constexpr double kCameraShortening = 10;  // every camera move is this much shorter
inline constexpr double kCoverDelayMs = 50, kCoverFadeMs = 2500;
inline constexpr double kFlashShowMs = 30;
inline constexpr double kBurstSwapMs = 30;
inline constexpr int kBurstSwaps = 20;
inline constexpr double kBurstBigMs = 100, kBurstSmallMs = 150;
inline constexpr double kPopMs = 100;
inline constexpr double kTextBlinkMs = 40;
inline constexpr int kTextBlinks = 52;
inline constexpr int kLooks = 100;
inline constexpr double kLookMinMs = 200, kLookMaxMs = 500;
inline constexpr std::array<double, 5> kSpikeScales = {0.6, 1, 1.5, 2, 2};
inline constexpr float kRoomScale = 2, kRoomZoom = 80;
inline constexpr double kRoomZoomX = 2800, kRoomZoomY = -4000;
inline const Point kBossAt{40, -150};
inline const Point kAimAt{-200, 50};
inline const std::array<Point, 3> kWorkersAt = {Point{-180, 37}, Point{-150, 37}, Point{-70, 37}};

// The reveal's extra scale of the n-th spikes object (1-based): 1 past the table.
double spikeScale(int n);

// One of the four console platforms behind the level.
struct BackgroundPlatform {
  engine::GroupPtr wrapper;
  platform::PlatformPtr platform;
  std::vector<tumbitClone::TumbitClonePtr> workers;
};

struct Worker {
  tumbitClone::TumbitClonePtr figure;
  engine::display::TextPtr alert;  // the "!"
  Point rest;
};

class IntroSequenceObject : public LevelObject {
 public:
  bool alive = true;
  bool started = false;  // init ran
  double initTime = 0;
  engine::display::RectShapePtr flashRect;
  std::vector<BackgroundPlatform> backgroundPlatforms;
  engine::GroupPtr livingRoomView;
  engine::display::RectShapePtr roomBlack, roomFloor, cover;
  std::array<guy::GuyPtr, 2> guys;
  engine::GroupPtr powerLight;
  engine::enterFrame::Id flicker = 0;
  std::vector<Worker> workers;
  engine::display::CircleShapePtr aimPoint;
  boss::BossPtr boss;
  introTumbit::IntroTumbitPtr escapee;
  LevelObjectWeak tracker;
  videoBorder::VideoBorderPtr border;
  std::array<engine::display::TextPtr, 4> captions;
  engine::display::TextPtr alarm;
  int musicChannel = 0;  // 4 while the story music plays

  // The story flash (also the effects object's introFlash).
  void storyFlash();
  // A flickering pair of squares at a point of the level's background layer.
  void squareBurst(Point at);
  // The tracker to (x, y) at `scale`, over nominal - 10 ms.
  void cameraMove(double x, double y, double scale, double nominalMs,
                  engine::tweens::Ease easing = engine::tweens::Ease::inOutQuad);
  void jump(size_t worker, double delayMs);
  void showText(size_t worker);
  void popBackgroundWorkers();
  void revealSpikes();
  void lookAround();
  void stopFlicker();

  // Runs fn ms after init while the object is alive.
  void at(double ms, std::function<void(IntroSequenceObject&)> fn);
};
using IntroSequenceObjectPtr = std::shared_ptr<IntroSequenceObject>;

LevelObjectPtr create();

// The 32 steps: step number and time after init, in order.
struct Step {
  int number;
  double timeMs;
};
const std::vector<Step>& introTimeline();

// The level objects with a flag, in list order (gameVars.levelObjects).
std::vector<LevelObjectPtr> objectsWith(bool LevelObject::*flag);

}  // namespace introSequenceObject
