/*
 * Plays the story as a timed script on one level object. create() builds what has to stand before
 * the script starts: the flash rectangle, the music, the background platforms and the living room.
 * init() adds the workers, the boss, the captions and the camera tracker, then queues one timer
 * for each row of the steps() table. The rows share no state but the IntroSequenceObject passed to
 * them, and at() drops a callback once that object is gone or no longer alive. destroy() removes
 * the parts and clears `alive`, which silences the timers still waiting.
 */
#include "story/introSequenceObject.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "playServices/effects.h"
#include "playCore/gui.h"

namespace introSequenceObject {
namespace {

namespace display = engine::display;
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using engine::Prop;
using tweens::Ease;

// The alpha used here for "faded out" in place of 0: captions start at it, and the cover and the
// living room fade to it.
constexpr float kRest = 0.01f;
constexpr float kCircleRadius = 20;
constexpr float kBurstBig = 125, kBurstSmall = 50, kBurstAlpha = 0.5f;
constexpr float kPopSize = 125, kPopAlpha = 0.5f;
constexpr float kCaptionSize = 25, kAlarmSize = 18;
constexpr int kAlertMin = 18, kAlertMax = 22;
constexpr float kAlertRaise = 20;
// Both jump offsets are subtracted from the figure's resting y, so they are distances from the
// ground and not positions.
constexpr float kJumpStart = 5, kJumpHeight = 25;
constexpr double kJumpMs = 60;
constexpr double kLightBlinkMs = 500;
constexpr int kLightBlinks = 50;

display::Color scheme(const char* key, float alpha = 1) { return colors::toColor(colorSchemes::get(key), alpha); }

bool isEditor() { return gameVars.gamemode == "editor"; }

// On Android the full-screen rectangles are drawn 1.2 times as large in both directions.
float androidScale() { return globals::Platform.android ? 1.2f : 1.0f; }

// x and y are in the parent's coordinates: callers pass the screen centre for the GUI layer, but
// 0, 0 for the living room, whose group already sits at the centre.
display::RectShapePtr screenRect(const engine::GroupPtr& parent, float x, float y) {
  auto r = display::newRect(parent, x, y, float(globals::W), float(globals::H));
  r->setScale(androidScale(), androidScale());
  return r;
}

void randomSound(const char* family) {
  // The family name carries the leading zero, so "yelp0" with a draw of 2 plays "yelp02". A new
  // family needs the numbers 1 to 3.
  sounds::play(std::string(family) + std::to_string(engine::random::intRange(1, 3)));
}

// The story music: off with music off, debugMusicOff or in the editor.
int playMusic() {
  // Returns 0 when no track is started, otherwise the channel that play() reports.
  const auto& s = globals::gameSettings;
  if (s.debugMusicOff || isEditor() || !s.musicOn) return 0;
  // Our music is built as OGG on every platform.
  const std::string ext = ".ogg";
  std::string path;
  if (s.hqMusic) {
    // If the lookup finds no path, the bare file name is handed to loadStream, and a failed load
    // then ends in the null check below.
    auto doc = engine::storage::pathFor("intro" + ext, engine::storage::Root::documents);
    path = doc ? *doc : "intro" + ext;
  } else {
    auto res = engine::storage::pathFor(sounds::musicPath("intro"), engine::storage::Root::resource);
    path = res ? *res : sounds::musicPath("intro");
  }
  // The old track has to be disposed of before its handle is overwritten, since nothing here could
  // reach it afterwards.
  if (sounds::musicTrack) engine::audio::dispose(sounds::musicTrack);
  sounds::musicTrack = engine::audio::loadStream(path);
  if (!sounds::musicTrack) return 0;
  engine::audio::PlayOptions o;
  o.channel = sounds::kStoryChannel;
  o.loops = 0;
  return engine::audio::play(sounds::musicTrack, o).channel;
}

// One distant platform with its workers. `parallax1` chooses between the two parallax layers.
// Worker points are relative to the wrapper and shrink with it: (-20, -22) at scale 0.4 ends up at
// (-8, -8.8) from the wrapper's position.
struct BackgroundRow {
  bool parallax1;
  Point at;
  float scale, alpha;
  const char* size;
  int layout;
  std::vector<Point> workers;
};
const BackgroundRow kBackgroundRows[] = {
    {true, {-300, -30}, 0.4f, 0.6f, "Long", 3, {{-20, -22}, {10, -22}}},
    {false, {-430, 20}, 0.3f, 0.5f, "Short", 4, {{-10, -22}}},
    {false, {60, 30}, 0.3f, 0.6f, "Short", 1, {{-10, -22}}},
    {true, {190, -10}, 0.3f, 0.5f, "Long", 8, {{-10, -22}}},
};

struct CaptionRow {
  const char* text;
  double x, y;  // plus the screen centre's negative
  const char* colour;  // nullptr: white
};
// The steps pick captions by index, so reordering the rows changes which line appears when. init()
// reads one row for each entry of o.captions, so there must be at least that many rows here.
const CaptionRow kCaptions[] = {
    {"INSIDE EVERY MACHINE...", -150, -100, nullptr},
    {"...The Tumbit keep games playing", -100, -70, nullptr},
    {"All was well, until...", -75, 100, "playerLayer05"},
    {"But there is hope...", -150, -120, nullptr},
};

// A creature figure playing `animation` after a random delay.
tumbitClone::TumbitClonePtr workingFigure(const engine::GroupPtr& parent, Point at, const char* animation,
                                          double delayMs) {
  auto f = tumbitClone::create();
  parent->insert(f);
  f->setPosition(float(at.x), float(at.y));
  f->setAnimation(animation);
  // The callback holds the figure weakly; a strong pointer would keep a removed figure alive until
  // the timer let go of it.
  std::weak_ptr<tumbitClone::TumbitClone> w = f;
  timers::performWithDelay(delayMs, [w] {
    if (auto t = w.lock()) t->play();
  }, {.owner = f});
  return f;
}

void fade(const engine::NodePtr& node, float to, double ms, double delay = 0) {
  // A null node is ignored, so steps may fade captions or a room that were never built because
  // their layer was absent.
  if (node) tweens::to(node, {{Prop::alpha, to}}, {.time = ms, .delay = delay});
}

// The steps of the timeline, by time after init.
struct TimedStep {
  int number;
  double timeMs;
  // A plain function pointer, so the table's lambdas cannot capture anything and must reach all
  // scene state through the object they are given.
  void (*run)(IntroSequenceObject&);
};

void caption(IntroSequenceObject& o, size_t i, float to, double ms, double delay = 0) {
  fade(o.captions[i], to, ms, delay);
}

// The table is built on first use and lives on from then. Some rows repeat their own time in the
// body to queue follow-ups, such as 21002 + 500 in step 9; when such a row is moved, both numbers
// have to change.
const std::vector<TimedStep>& steps() {
  static const std::vector<TimedStep> table = {
      {1, 1,
       [](IntroSequenceObject& o) {
         if (auto t = o.tracker.lock()) {
           t->setPosition(-250, 0);
           t->setScale(0.4f, 0.4f);
         }
       }},
      {2, 2,
       [](IntroSequenceObject& o) {
         // init() left the room 50 to the right of the centre. This slide back ends at 2502 ms,
         // half a second before step 3 starts to zoom the same view.
         if (o.livingRoomView)
           tweens::to(o.livingRoomView, {{Prop::x, float(globals::C.x)}}, {.time = 2500, .easing = Ease::outQuad});
       }},
      {3, 3002,
       [](IntroSequenceObject& o) {
         if (!o.livingRoomView) return;
         const auto& c = globals::C;
         tweens::to(o.livingRoomView,
                    {{Prop::x, float(c.x + kRoomZoomX)},
                     {Prop::y, float(c.y + kRoomZoomY)},
                     {Prop::xScale, kRoomZoom},
                     {Prop::yScale, kRoomZoom}},
                    {.time = 750, .easing = Ease::inExpo});
         // The fade waits 550 ms, so it runs from 3552 to 4052 and overlaps the last 200 ms of the
         // zoom, which ends at 3752.
         fade(o.livingRoomView, kRest, 500, 550);
       }},
      {4, 3502, [](IntroSequenceObject& o) { o.cameraMove(-50, 0, 1, 20000, Ease::outQuad); }},
      {5, 10002, [](IntroSequenceObject& o) { caption(o, 0, 1, 1000); }},
      {6, 13002,
       [](IntroSequenceObject& o) {
         caption(o, 0, kRest, 1000);
         caption(o, 1, 1, 1000);
       }},
      {7, 17002, [](IntroSequenceObject& o) { caption(o, 1, kRest, 1000); }},
      {8, 19002, [](IntroSequenceObject& o) { caption(o, 2, 1, 2000); }},
      {9, 21002,
       [](IntroSequenceObject& o) {
         o.storyFlash();
         o.at(21002 + 500, [](IntroSequenceObject& s) { s.storyFlash(); });
         // Turns round what init() did with setConsoleGood. The background platforms are held in
         // their own list and are switched by the second loop.
         for (const auto& c : objectsWith(&LevelObject::hasConsole)) levelObject::call(c->setConsoleBad, *c);
         for (auto& b : o.backgroundPlatforms)
           if (b.platform) levelObject::call(b.platform->setConsoleBad, *b.platform);
       }},
      {10, 21002, [](IntroSequenceObject& o) { caption(o, 2, kRest, 2000, 1300); }},
      {11, 23502, [](IntroSequenceObject& o) { o.cameraMove(40, -120, 1, 4000); }},
      {12, 23503,
       [](IntroSequenceObject& o) {
         if (o.boss) o.boss->particleIntro();
         // Worker 2 is the one built with the "stand" animation and reacts before the others. The
         // size check covers the case where no background layer existed and no workers were built.
         if (o.workers.size() > 2 && o.workers[2].figure) {
           o.workers[2].figure->setAnimation("looking");
           o.workers[2].figure->play();
         }
         o.showText(2);
         o.storyFlash();
       }},
      {13, 25503, [](IntroSequenceObject& o) { if (o.boss) o.boss->intro(); }},
      {14, 28003, [](IntroSequenceObject& o) { if (o.boss) o.boss->activate(); }},
      {15, 28013, [](IntroSequenceObject& o) { o.cameraMove(-50, -80, 0.7, 7400); }},
      {16, 32013,
       [](IntroSequenceObject& o) {
         // Only workers 0 and 1 change here, as worker 2 has been looking since step 12. The
         // alerts, however, blink for all of them.
         for (size_t i = 0; i < o.workers.size() && i < 2; ++i) {
           if (!o.workers[i].figure) continue;
           o.workers[i].figure->setAnimation("looking");
           o.workers[i].figure->play();
         }
         for (size_t i = 0; i < o.workers.size(); ++i) o.showText(i);
         // Delays of 1, 50 and 100 ms stagger the jumps, so the three figures do not leave the
         // ground together.
         o.jump(0, 1);
         o.jump(1, 50);
         o.jump(2, 100);
         if (o.alarm) gui::blink(o.alarm, kTextBlinkMs, kTextBlinks);
       }},
      {17, 32513,
       [](IntroSequenceObject& o) {
         // The offsets are added to the step's own time: flashes come at 32613, 33513, 34263,
         // 34413 and 35313 ms. Step 20 uses the same pattern from 36013.
         for (double t : {100, 1000, 1750, 1900, 2800})
           o.at(32513 + t, [](IntroSequenceObject& s) { s.storyFlash(); });
       }},
      {18, 33013,
       [](IntroSequenceObject& o) {
         if (!o.aimPoint) return;
         std::weak_ptr<display::CircleShape> w = o.aimPoint;
         // The boss was given this point as its target in init(), so what moves here is the
         // target. It goes out and back in two seconds, ending near 35013 ms.
         tweens::to(o.aimPoint, {{Prop::x, -50}}, {.time = 1000, .easing = Ease::outQuad, .onComplete = [w] {
                      if (auto a = w.lock()) tweens::to(a, {{Prop::x, -200}}, {.time = 1000, .easing = Ease::inQuad});
                    }});
       }},
      {19, 36013,
       [](IntroSequenceObject& o) {
         if (o.boss) o.boss->cough();
         o.cameraMove(-50, -80, 0.55, 300);
         o.storyFlash();
       }},
      {20, 36013,
       [](IntroSequenceObject& o) {
         for (double t : {500, 1000, 1750, 1900, 2800})
           o.at(36013 + t, [](IntroSequenceObject& s) { s.storyFlash(); });
       }},
      {21, 36013,
       [](IntroSequenceObject& o) {
         if (o.boss) o.boss->captureTumbits();
         o.storyFlash();
         for (auto& w : o.workers) {
           if (!w.figure) continue;
           // The figures are hidden, not removed, so their entries stay valid. They share the
           // background layer with the burst, so their x and y can be passed on unchanged.
           w.figure->setVisible(false);
           o.squareBurst({w.figure->x(), w.figure->y()});
         }
         o.popBackgroundWorkers();
         randomSound("yelp0");
         o.cameraMove(-120, -100, 0.6, 10000);
       }},
      {22, 38013,
       [](IntroSequenceObject& o) {
         o.revealSpikes();
         if (o.boss) o.boss->cough();
         o.storyFlash();
       }},
      {23, 38513, [](IntroSequenceObject& o) { o.lookAround(); }},
      {24, 39013, [](IntroSequenceObject& o) { if (o.boss) o.boss->leave(); }},
      {25, 42013, [](IntroSequenceObject& o) { caption(o, 3, 1, 2000); }},
      {26, 44013,
       [](IntroSequenceObject& o) {
         if (o.escapee) o.escapee->blastOut();
         // The fade-in from step 25 ends at 44013 ms; the 1000 ms delay keeps the line fully shown
         // until 45013, and it is gone at 47013.
         caption(o, 3, kRest, 2000, 1000);
       }},
      {27, 48013, [](IntroSequenceObject& o) { o.cameraMove(-50, 0, 0.2, 2000, Ease::inQuad); }},
      {28, 49013,
       [](IntroSequenceObject& o) {
         for (auto& g : o.guys)
           if (g) g->shock();
         if (!o.livingRoomView) return;
         const auto& c = globals::C;
         // A tween still running on the view would go on writing position, scale or alpha against
         // the new ones. The view is then put exactly where step 3 left it, and the zoom is played
         // backwards.
         tweens::cancelAllOf(o.livingRoomView);
         o.livingRoomView->setPosition(float(c.x + kRoomZoomX), float(c.y + kRoomZoomY));
         o.livingRoomView->setScale(kRoomZoom, kRoomZoom);
         fade(o.livingRoomView, 1, 1250);
         tweens::to(o.livingRoomView,
                    {{Prop::x, float(c.x)}, {Prop::y, float(c.y)}, {Prop::xScale, kRoomScale}, {Prop::yScale, kRoomScale}},
                    {.time = 1500, .easing = Ease::inOutSine});
       }},
      {29, 51013,
       [](IntroSequenceObject& o) {
         // The per-frame flicker has to come off first, so that it no longer writes to the light
         // when the blinking takes over.
         o.stopFlicker();
         if (!o.powerLight) return;
         o.powerLight->setVisible(false);
         gui::blink(o.powerLight, kLightBlinkMs, kLightBlinks);
       }},
      {30, 52013,
       [](IntroSequenceObject& o) {
         for (auto& g : o.guys)
           if (g) g->cry();
       }},
      {31, 55013,
       [](IntroSequenceObject&) {
         engine::audio::fadeOut(sounds::kStoryChannel, 1000);
         auto gui = groups::get().gui;
         if (!gui) return;
         // The screen goes black from 55013 to 56013 ms, over the same second in which the music
         // fades out.
         auto black = screenRect(gui, float(globals::C.x), float(globals::C.y));
         black->setFillColor(0, 0, 0);
         black->setAlpha(kRest);
         fade(black, 1, 1000);
       }},
      {32, kEndMs,
       [](IntroSequenceObject& o) {
         if (o.boss) o.boss->destroy();
         // The callback is copied before the call, so it can replace gameVars.nextScene while it
         // runs without destroying the function being executed.
         auto next = gameVars.nextScene;
         if (next) next();
       }},
  };
  return table;
}

}  // namespace

// n counts from 1: 1 reads kSpikeScales[0]. Zero, a negative number or one past the table gives 1,
// which leaves a spike's size unchanged.
double spikeScale(int n) { return n >= 1 && n <= int(kSpikeScales.size()) ? kSpikeScales[size_t(n - 1)] : 1; }

// Selects by a pointer to a bool member, so one function serves consoles, spikes and trackers. The
// result is a separate list of strong pointers in levelObjects order, so a hook called while
// walking it may change gameVars.levelObjects.
std::vector<LevelObjectPtr> objectsWith(bool LevelObject::*flag) {
  std::vector<LevelObjectPtr> out;
  for (const auto& o : gameVars.levelObjects)
    if (o && (*o).*flag) out.push_back(o);
  return out;
}

// Copies the number and time of each row but not its function, so a caller can read the schedule
// without being able to run a step.
const std::vector<Step>& introTimeline() {
  static const std::vector<Step> list = [] {
    std::vector<Step> l;
    for (const auto& s : steps()) l.push_back({s.number, s.timeMs});
    return l;
  }();
  return list;
}

// Runs fn at `ms` after init, not after this call. If step 9 runs 40 ms late, at 21042, its
// follow-up for 21502 waits 460 ms and still lands on time. initTime must be set before the first
// call.
void IntroSequenceObject::at(double ms, std::function<void(IntroSequenceObject&)> fn) {
  std::weak_ptr<IntroSequenceObject> weak = std::static_pointer_cast<IntroSequenceObject>(self());
  // Counted from init, so a late frame delays a step without delaying later ones.
  timers::performWithDelay(initTime + ms - engine::clock::now(), [weak, fn = std::move(fn)] {
    // The timer has no owner, so it can fire after destroy(); this test is what turns such a late
    // call into nothing.
    if (auto o = weak.lock(); o && o->alive) fn(*o);
  });
}

// Shows the full-screen rectangle briefly, shakes the screen and plays a sound. The steps call it
// directly and the effects object reaches it through the introFlash hook. Without a GUI layer
// there is no rectangle, but the shake and the sound still happen.
void IntroSequenceObject::storyFlash() {
  if (!alive) return;
  if (flashRect) {
    // A draw of 1 gives "warp", 2 or 3 gives "lightDust". The alpha below lies between 0.5 and
    // 0.9: a draw of 7 gives 0.7.
    flashRect->setFillColor(scheme(engine::random::intRange(1, 3) == 1 ? "warp" : "lightDust"));
    flashRect->setAlpha(float(engine::random::intRange(5, 9)) / 10);
    flashRect->setVisible(true);
    std::weak_ptr<display::RectShape> w = flashRect;
    timers::performWithDelay(kFlashShowMs, [w] {
      if (auto r = w.lock()) r->setVisible(false);
    }, {.owner = flashRect});
  }
  if (auto fx = gameVars.fx) fx->shakeScreen();
  randomSound("electric0");
}

void IntroSequenceObject::squareBurst(Point p) {
  auto layer = groups::get().background;
  if (!layer) return;
  auto big = display::newRect(layer, float(p.x), float(p.y), kBurstBig, kBurstBig);
  auto small = display::newRect(layer, float(p.x), float(p.y), kBurstSmall, kBurstSmall);
  for (const auto& r : {big, small}) {
    r->setFillColor(scheme("spikeyLayer01"));
    r->setAlpha(kBurstAlpha);
    r->setRotation(float(engine::random::intRange(1, 360)));
  }
  // The big square starts shown and the small one hidden. The swap timer flips both at once, so
  // they alternate while both exist.
  small->setVisible(false);
  // The two removal timers run separately, so one square may be gone while the swap timer is still
  // going; lock() then skips it.
  std::weak_ptr<display::RectShape> wb = big, ws = small;
  timers::performWithDelay(kBurstSwapMs, [wb, ws] {
    for (const auto& w : {wb, ws})
      if (auto r = w.lock()) r->setVisible(!r->isVisible());
  }, {.iterations = kBurstSwaps, .owner = small});
  timers::performWithDelay(kBurstBigMs, [wb] {
    if (auto r = wb.lock()) r->removeSelf();
  }, {.owner = big});
  timers::performWithDelay(kBurstSmallMs, [ws] {
    if (auto r = ws.lock()) r->removeSelf();
  }, {.owner = small});
}

// Moves the level's camera tracker, which the camera follows, to an absolute position and scale.
// kCameraShortening is taken off the time given, so it must stay below the shortest move in the
// table, 300 ms in step 19.
void IntroSequenceObject::cameraMove(double x, double y, double scale, double nominalMs, Ease easing) {
  auto t = tracker.lock();
  if (!t) return;
  tweens::to(t, {{Prop::x, float(x)}, {Prop::y, float(y)}, {Prop::xScale, float(scale)}, {Prop::yScale, float(scale)}},
             {.time = nominalMs - kCameraShortening, .easing = easing});
}

void IntroSequenceObject::jump(size_t i, double delayMs) {
  if (i >= workers.size() || !workers[i].figure) return;
  std::weak_ptr<tumbitClone::TumbitClone> w = workers[i].figure;
  // The way down returns to the stored resting y and not to the figure's current one, so repeated
  // jumps cannot drift.
  const float restY = float(workers[i].rest.y);
  // at() expects a time since init, so the time already passed is added to the delay. At 32013 ms
  // with a delay of 50 this asks for 32063, which is a wait of 50 ms.
  at(engine::clock::now() - initTime + delayMs, [w, restY](IntroSequenceObject&) {
    auto f = w.lock();
    if (!f) return;
    randomSound("yelp0");
    f->setAnimation("jump01");
    f->play();
    f->setY(restY - kJumpStart);
    // The figure is first set 5 off the ground, rises to 25 in 60 ms and falls back in 60 more,
    // about 120 ms in all. The landing puts it in the "looking" animation.
    tweens::to(f, {{Prop::y, restY - kJumpHeight}}, {.time = kJumpMs, .easing = Ease::outQuad, .onComplete = [w, restY] {
                 auto g = w.lock();
                 if (!g) return;
                 g->setAnimation("looking");
                 g->play();
                 tweens::to(g, {{Prop::y, restY}}, {.time = kJumpMs, .easing = Ease::inQuad});
               }});
  });
}

void IntroSequenceObject::showText(size_t i) {
  // An index past the end is ignored, so steps can name a worker without checking that it was
  // built.
  if (i < workers.size() && workers[i].alert) gui::blink(workers[i].alert, kTextBlinkMs, kTextBlinks);
}

void IntroSequenceObject::popBackgroundWorkers() {
  for (auto& b : backgroundPlatforms) {
    for (auto& f : b.workers) {
      if (!f || !b.wrapper) continue;
      f->setVisible(false);
      // The square goes into the wrapper, where the worker's own coordinates apply. It also takes
      // the wrapper's scale: 125 at scale 0.4 covers 50.
      auto square = display::newRect(b.wrapper, f->x(), f->y(), kPopSize, kPopSize);
      square->setFillColor(scheme("spikeyLayer01"));
      square->setAlpha(kPopAlpha);
      square->setRotation(float(engine::random::intRange(1, 360)));
      std::weak_ptr<display::RectShape> w = square;
      timers::performWithDelay(kPopMs, [w] {
        if (auto s = w.lock()) s->removeSelf();
      }, {.owner = square});
    }
  }
}

void IntroSequenceObject::revealSpikes() {
  int n = 0;
  for (const auto& s : objectsWith(&LevelObject::isSpikes)) {
    // Counted up before use because spikeScale() numbers from 1. The numbering follows the order
    // of gameVars.levelObjects, so that order decides which spike gets which size.
    ++n;
    squareBurst({s->x(), s->y()});
    s->setVisible(true);
    const float f = float(spikeScale(n));
    // The factor multiplies the scale the spike already has, so its proportions are kept. A second
    // call would enlarge or shrink it again.
    s->setScale(s->xScale() * f, s->yScale() * f);
    levelObject::call(s->openEyes, *s);
  }
}

void IntroSequenceObject::lookAround() {
  for (const auto& s : objectsWith(&LevelObject::isSpikes)) {
    LevelObjectWeak ws = s;
    std::weak_ptr<IntroSequenceObject> me = std::static_pointer_cast<IntroSequenceObject>(self());
    // Drawn once for each spike and then used for all its turns, so a spike keeps a steady rhythm
    // while the spikes differ from one another.
    const double period = engine::random::intRange(int(kLookMinMs), int(kLookMaxMs));
    timers::performWithDelay(period, [ws, me] {
      auto o = me.lock();
      auto sp = ws.lock();
      if (!o || !o->alive || !sp) return;
      if (sp->lookAtAngle) {
        // The hook is copied before it is called, so it stays valid even if the call replaces the
        // spike's own.
        auto hook = sp->lookAtAngle;
        hook(*sp, double(engine::random::intRange(1, 360)));
      }
    }, {.iterations = kLooks, .owner = s});
  }
}

void IntroSequenceObject::stopFlicker() {
  // Zero stands for "no callback", which lets step 29 and destroy() both call this in either
  // order.
  if (flicker) engine::enterFrame::remove(flicker);
  flicker = 0;
}

// ---- create -------------------------------------------------------------------------

namespace {

void buildBackgroundPlatforms(IntroSequenceObject& o) {
  auto& layers = groups::get();
  for (const auto& row : kBackgroundRows) {
    auto layer = row.parallax1 ? layers.parallax1 : layers.parallax2;
    if (!layer) continue;
    BackgroundPlatform b;
    b.wrapper = engine::Group::create();
    layer->insert(b.wrapper);
    b.platform = platform::create(row.size, false, false, false, row.layout);
    b.wrapper->insert(b.platform);
    levelObject::call(b.platform->setConsoleGood, *b.platform);
    // Random starts of 1 to 400 ms keep the distant workers from moving in step.
    for (const auto& p : row.workers)
      b.workers.push_back(workingFigure(b.wrapper, p, "working", engine::random::intRange(1, 400)));
    b.wrapper->setScale(row.scale, row.scale);
    b.wrapper->setAlpha(row.alpha);
    b.wrapper->setPosition(float(row.at.x), float(row.at.y));
    o.backgroundPlatforms.push_back(std::move(b));
  }
}

void buildLivingRoom(IntroSequenceObject& o) {
  auto gui = groups::get().gui;
  if (!gui) return;
  const auto& c = globals::C;
  o.livingRoomView = engine::Group::create();
  gui->insert(o.livingRoomView);
  // The room goes behind what the GUI layer already holds, including the flash rectangle made
  // earlier in create().
  o.livingRoomView->toBack();
  o.livingRoomView->setPosition(float(c.x), float(c.y));
  o.livingRoomView->setScale(kRoomScale, kRoomScale);
  o.roomBlack = screenRect(o.livingRoomView, 0, 0);
  o.roomBlack->setFillColor(0, 0, 0);
  // The floor reaches up past the guys' faces, so it lies behind them: drawn
  // over them it would hide their eyes and tears.
  o.roomFloor = display::newRect(o.livingRoomView, 0, 200, float(globals::W), float(globals::H));
  o.roomFloor->setFillColor(0.102f, 0.102f, 0.102f);
  o.guys[0] = guy::create(1);
  o.guys[1] = guy::create(2);
  o.guys[0]->setPosition(-50, 100);
  o.guys[1]->setPosition(50, 100);
  o.livingRoomView->insert(o.guys[0]);
  o.livingRoomView->insert(o.guys[1]);
  // Before `::` the compiler looks only for namespaces and types, so gui:: still names the
  // namespace although a local variable is called gui.
  auto cable = gui::newFrameSprite(o.livingRoomView, spriteManager.consoleSpritesheet, "cable");
  cable->setPosition(90, 50);
  auto front = gui::newFrameSprite(o.livingRoomView, spriteManager.consoleSpritesheet, "nesFront");
  front->setPosition(0, 35);
  o.powerLight = engine::Group::create();
  o.livingRoomView->insert(o.powerLight);
  o.powerLight->setPosition(-35.5f, 49.5f);
  // Three red squares on the same centre make a glow: a solid core of 8.5 by 8 with fainter ones
  // of alpha 0.2 and 0.1 around it.
  const struct {
    float w, h, alpha;
  } squares[] = {{8.5f, 8, 1}, {13.5f, 13, 0.2f}, {18.5f, 18, 0.1f}};
  for (const auto& s : squares) {
    auto r = display::newRect(o.powerLight, 0, 0, s.w, s.h);
    r->setFillColor(1, 0, 0);
    r->setAlpha(s.alpha);
  }
  std::weak_ptr<engine::Group> light = o.powerLight;
  o.flicker = engine::enterFrame::add(o.powerLight, [light](const engine::frame::FrameInfo&) {
    // Sets the group's alpha to 0.8, 0.9 or 1 on each frame, so the three squares flicker as one
    // light.
    if (auto l = light.lock()) l->setAlpha(float(engine::random::intRange(8, 10)) / 10);
  });
  // Placed in the GUI layer and not in the room, so the zoom does not move it. It is added after
  // the room and starts fully black; init() fades it.
  o.cover = screenRect(gui, float(c.x), float(c.y));
  o.cover->setFillColor(0, 0, 0);
  // In the editor the black surfaces would hide the level being worked on.
  if (isEditor()) {
    o.roomBlack->setVisible(false);
    o.roomFloor->setVisible(false);
    o.cover->setVisible(false);
  }
}

void buildWorkers(IntroSequenceObject& o) {
  auto layer = groups::get().background;
  if (!layer) return;
  // One start delay for each worker, so that the animations are out of step. kWorkersAt must not
  // grow past three entries without more values here.
  const double starts[3] = {100, 1, 60};
  for (size_t i = 0; i < kWorkersAt.size(); ++i) {
    Worker w;
    w.rest = kWorkersAt[i];
    w.figure = workingFigure(layer, w.rest, i == 2 ? "stand" : "working", starts[i]);
    w.alert = display::newText(layer, "!", float(w.rest.x), float(w.rest.y - kAlertRaise),
                               display::Font(languages::font.bold), float(engine::random::intRange(kAlertMin, kAlertMax)));
    w.alert->setFillColor(scheme("lightDust"));
    // Hidden until showText() makes it blink in step 12 or 16.
    w.alert->setVisible(false);
    o.workers.push_back(std::move(w));
  }
}

void init(IntroSequenceObject& o) {
  if (o.started || !o.alive) return;
  o.started = true;
  // Taken before anything is queued, because at() measures its delays from this moment.
  o.initTime = engine::clock::now();
  auto& layers = groups::get();
  const auto& c = globals::C;
  // 1.
  if (o.cover) fade(o.cover, kRest, kCoverFadeMs, kCoverDelayMs);
  // 2.
  buildWorkers(o);
  if (layers.background) {
    o.aimPoint = display::newCircle(layers.background, float(kAimAt.x), float(kAimAt.y), 10);
    o.aimPoint->setVisible(false);
    o.boss = boss::create(1);
    layers.background->insert(o.boss);
    o.boss->setPosition(float(kBossAt.x), float(kBossAt.y));
    o.boss->setTarget(std::static_pointer_cast<engine::Node>(o.aimPoint));
    o.boss->showTumbit(false);
    o.boss->hide();
    o.escapee = introTumbit::create({kBossAt.x - 100, kBossAt.y + 30}, kBossAt);
    layers.background->insert(o.escapee);
  }
  // With several trackers in the level the last one wins. The pointer is weak, so cameraMove()
  // does nothing once the tracker is gone.
  for (const auto& t : objectsWith(&LevelObject::isCameraTracker)) o.tracker = t;
  for (const auto& k : objectsWith(&LevelObject::hasConsole)) levelObject::call(k->setConsoleGood, *k);
  if (layers.gui) {
    o.border = videoBorder::create();
    layers.gui->insert(o.border);
  }
  if (layers.foreground) {
    for (size_t i = 0; i < o.captions.size(); ++i) {
      const auto& row = kCaptions[i];
      o.captions[i] = display::newText(layers.foreground, languages::get(row.text), float(row.x - c.x),
                                       float(row.y - c.y), display::Font(languages::font.bold), kCaptionSize);
      o.captions[i]->setFillColor(row.colour ? scheme(row.colour) : display::Color{1, 1, 1, 1});
      o.captions[i]->setAlpha(kRest);
    }
  }
  if (layers.background) {
    o.alarm = display::newText(layers.background, languages::get("A VIRUS!!"), -10, 22,
                               display::Font(languages::font.bold), kAlarmSize);
    o.alarm->setFillColor(scheme("playerLayer05"));
    o.alarm->setVisible(false);
  }
  if (o.livingRoomView) o.livingRoomView->setX(float(c.x + 50));
  // 3. Every step is its own timer from init.
  for (const auto& s : steps()) {
    auto run = s.run;
    o.at(s.timeMs, [run](IntroSequenceObject& self) { run(self); });
  }
}

void destroy(IntroSequenceObject& o) {
  if (!o.alive) return;
  for (auto& b : o.backgroundPlatforms) {
    if (b.platform) levelObject::call(b.platform->destroy, *b.platform);
    if (b.wrapper) b.wrapper->removeSelf();
  }
  o.backgroundPlatforms.clear();
  for (auto& g : o.guys)
    if (g) g->destroy();
  if (o.border) o.border->destroy();
  if (o.escapee) o.escapee->destroy();
  if (o.boss) o.boss->destroy();
  o.stopFlicker();
  // The effects object is shared through gameVars and may outlast this one, so its hook back into
  // the scene is cleared.
  if (auto fx = gameVars.fx) fx->introFlash = nullptr;
  if (o.flashRect) o.flashRect->removeSelf();
  o.flashRect.reset();
  // Cleared last: from here on queued steps, flashes and a second destroy() all return early.
  o.alive = false;
}

}  // namespace

LevelObjectPtr create() {
  auto o = std::make_shared<IntroSequenceObject>();
  o->name = "introSequence";
  auto circle = display::newCircle(o, 0, 0, kCircleRadius);
  (void)circle;
  // The circle drawn above is a marker for placing the object, so it shows in the editor and is
  // hidden in play.
  o->setVisible(isEditor());
  if (engine::physics::isStarted()) {
    auto f = engine::physics::FixtureDef::circle(1);
    f.density = 9;
    f.friction = 0.1f;
    f.bounce = 0.1f;
    f.isSensor = true;
    engine::physics::addBody(o, engine::physics::BodyType::dynamicBody, {f});
  }
  std::weak_ptr<IntroSequenceObject> weak = o;
  gameVars.fx = effects::create();
  gameVars.fx->screenFlastColor();
  // The hook captures the object weakly, since a strong pointer would keep the scene alive for as
  // long as the effects exist.
  gameVars.fx->introFlash = [weak] {
    if (auto s = weak.lock(); s && s->alive) s->storyFlash();
  };
  if (auto gui = groups::get().gui) {
    o->flashRect = screenRect(gui, float(globals::C.x), float(globals::C.y));
    o->flashRect->setVisible(false);
  }
  o->musicChannel = playMusic();
  buildBackgroundPlatforms(*o);
  buildLivingRoom(*o);
  // init() is left to a hook because it searches gameVars.levelObjects for the tracker and the
  // consoles, which have to be there before it runs. The casts hold because the hooks are set on
  // an IntroSequenceObject.
  o->init = [](LevelObject& self) { init(static_cast<IntroSequenceObject&>(self)); };
  o->destroy = [](LevelObject& self) { destroy(static_cast<IntroSequenceObject&>(self)); };
  return o;
}

}  // namespace introSequenceObject
