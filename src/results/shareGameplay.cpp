/*
 * Rebuilds a level at the recorded moment of a death, freezes it, and shows it inside a small
 * clipped window. build() makes the scene, then the panel, then the window, since each step uses
 * groups or numbers left by the one before. A single group, picture, holds the layer tree and the
 * panel; share() moves that group into a screen-sized clip for the save and then back, so nothing
 * is built twice. The layers, gameVars.levelObjects, the physics world and the paused tweens are
 * program-wide state, taken over in build() and given back in destroy(). Closing and sharing both
 * end in finish(), which destroys first and then calls the opener.
 */
#include "results/shareGameplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/spriteManager.h"
#include "frontEnd/runProgress.h"
#include "frontEnd/uiParts.h"
#include "playCore/gui.h"
#include "results/resultsParts.h"
#include "results/share.h"

namespace shareGameplay {
namespace {

namespace display = engine::display;
namespace tweens = engine::tweens;
using engine::Prop;
using engine::easing::Ease;

// Enlarges the blocker, the cover and the panel band's height on Android: a height of 320 becomes
// 384, still centred on the screen's middle.
constexpr float kAndroidScale = 1.2f;
constexpr double kDegrees = M_PI / 180;

// Weak, so this pointer does not keep a preview alive after the stage and its holders have let go
// of it.
std::weak_ptr<DeathPreview> g_current;

float screenScale() { return globals::Platform.android ? kAndroidScale : 1; }

// A random tenth from lo to hi (both in tenths).
float tenths(int lo, int hi) { return float(engine::random::intRange(lo, hi)) / 10; }

display::SpritePtr ambient(const engine::GroupPtr& parent, std::string_view frame, std::string_view colour) {
  return gui::newFrameSprite(parent, spriteManager.signsAmbientSpritesheet, frame, colour);
}

// The group's own content centred on (x, y) at scale s.
void centreOn(const engine::GroupPtr& g, float x, float y, float s) {
  g->setScale(1, 1);
  g->setPosition(0, 0);
  const auto b = g->localBounds();
  // A group without content has no box, so its own origin is taken as the centre.
  const float cx = b.empty() ? 0 : (b.xMin + b.xMax) / 2, cy = b.empty() ? 0 : (b.yMin + b.yMax) / 2;
  g->setScale(s, s);
  // The offset from origin to centre grows with the scale. Content from 0 to 120 has its centre at
  // 60; for x = 500 at scale 0.75 the group goes to 500 - 45 = 455, and the content spans 455 to
  // 545.
  g->setPosition(x - cx * s, y - cy * s);
}

// A strip placed by its right edge and its middle.
void placeByRight(const shareMap::ShareMapPtr& strip, float right, float y) {
  const auto b = strip->localBounds();
  // The box is relative to the strip's origin, so its xMax is taken off: with xMax 80 and right
  // 465 the origin goes to 385. An empty strip gets its origin on the edge itself.
  strip->setPosition(right - (b.empty() ? 0 : b.xMax), y);
}

}  // namespace

const deathData::DeathRecord& sampleRecord() {
  // Built once, on the first call, and kept for the rest of the program, so the returned reference
  // stays valid.
  static const deathData::DeathRecord sample = [] {
    deathData::DeathRecord r;
    r.levelNumber = kSampleLevel;
    r.grabbed = false;
    // Each row is x, y and rotation in degrees. The rows have to stay in the order in which the
    // level builds its objects, because poseLevel() pairs them by index and not by any name or
    // type.
    const double poses[16][3] = {
        {766.33203125, -898.97991943359, 450.45474243164},
        {620.00299072266, -899.99829101562, 89.999778747559},
        {380, -940, 90},
        {1180, -900, 0},
        {780, -860, 90},
        {620, -1020, 360},
        {620, -780, 360},
        {940, -800, 360},
        {180, -1200, 90},
        {940, -900, 90},
        {940, -999.99993896484, 360},
        {220, -1060, 360},
        {1020, -700, 270},
        {219.99954223633, -900, 90.002220153809},
        {400.00088500977, -1060, 179.99467468262},
        {800, -740, 360},
    };
    for (const auto& p : poses) r.objects.push_back({p[0], p[1], p[2], std::nullopt});
    r.objects.front().sequence = "specialJump01";
    return r;
  }();
  return sample;
}

std::vector<int> resultList() {
  // A copy, so that the -1 for the fatal level does not end up in the attempt's own scores: {3, 2}
  // is shown as {3, 2, -1}.
  std::vector<int> list = gameVars.runScores;
  list.push_back(-1);
  return list;
}

// Cuts one trailing "Slow" or "Fast": "twirlSlow" gives "twirl", while "specialJump01" has neither
// ending and comes back unchanged.
std::string figureSequence(const std::string& body) {
  for (const char* variant : {"Slow", "Fast"})
    if (body.ends_with(variant)) return body.substr(0, body.size() - std::string_view(variant).size());
  return body;
}

// The work is done in build() and not in a constructor because shared_from_this() needs the shared
// pointer to exist already. The callback is stored and g_current set before that, so current()
// finds the preview while it is being built.
DeathPreviewPtr create(std::function<void()> onClose) {
  auto p = std::make_shared<DeathPreview>();
  p->name = "deathPreview";
  p->onClose_ = std::move(onClose);
  engine::stage()->insert(p);
  g_current = p;
  p->build();
  return p;
}

DeathPreviewPtr current() {
  auto p = g_current.lock();
  // The extra check matters while destroy() is running: destroyed_ is set at its start, but
  // g_current is cleared only near its end.
  return p && !p->isDestroyed() ? p : nullptr;
}

void DeathPreview::build() {
  std::weak_ptr<DeathPreview> weak = std::static_pointer_cast<DeathPreview>(shared_from_this());
  // 1.
  gamepad::resetButtonMaps();
  pad = gamepad::create();
  // The layer tree must exist before buildScene(), which puts the background, the tiles and the
  // level into its layers.
  groups::init();
  engine::physics::start();
  engine::physics::setGravity(0, 0);
  gameVars.screenShots = true;
  // 2.
  usedSample = !deathData::data.has_value();
  // The record is copied, so a later change to deathData::data does not alter what this preview
  // shows.
  record = usedSample ? sampleRecord() : *deathData::data;
  stage = gameVars.activeWorld.value_or(1);
  run = gameVars.activeRun.value_or(1);
  hardcore = gameVars.hardcoreMode;
  tutorial = gameVars.tutorialMode;
  // The tutorial has no books of its own: its attempt's deaths are shown.
  deaths = tutorial ? gameVars.deaths : int(playerData.deaths.number(runProgress::runKey(stage, run), 0));
  results = resultList();

  // buildPanel() inserts into the picture group made by buildScene(). The clip that takes the
  // picture is made by buildWindow(), so the picture has no parent until all three have run.
  buildScene();
  buildPanel();
  buildWindow();

  // The picture group sits in the window's clip with the screen's middle
  // in the clip's middle.
  clip->insert(picture);
  // The clip's origin is its middle, so minus the screen centre brings that centre to the origin.
  // With the centre at (240, 160) the 195 px clip shows x from 142.5 to 337.5 and y from 62.5 to
  // 257.5.
  picture->setPosition(-float(globals::C.x), -float(globals::C.y));

  installNavigation();
  // The handler holds a weak pointer, so a registered back key does not keep the preview alive.
  results::installBackKey(shared_from_this(), [weak] {
    if (auto p = weak.lock()) p->close();
  });

  // The fade and the drop start after the pause of step 11, so they run.
  tweens::from(cover, {{Prop::alpha, 0.01f}}, {.time = kFadeMs});
  // The window falls from two screen heights above its resting place: with a height of 320 it
  // starts 640 px higher.
  tweens::from(window, {{Prop::y, window->y() - 2 * float(globals::H)}}, {.time = kDropMs, .easing = Ease::outQuad});
}

// Steps 3 to 12: the frozen level with the figure at the centre.
void DeathPreview::buildScene() {
  auto& layers = groups::get();
  const float scale = screenScale();
  // 3.
  blocker = display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));
  blocker->name = "previewTouchBlocker";
  auto rect = display::newRect(blocker, float(globals::C.x), float(globals::C.y), float(globals::W) * scale,
                               float(globals::H) * scale);
  rect->setFillColor(colorSchemes::color("bg01"));
  // The rectangle is not drawn, but being hit-testable it still receives touches, and its listener
  // answers true to each one so that they count as handled.
  rect->setVisible(false);
  rect->setHitTestable(true);
  rect->addTouchListener([](engine::TouchEvent&) { return true; });
  background = levelBackground::create();
  background->setGroup(layers.mainBackground);
  background->setColor();
  tiles = backgroundManager::create();
  layers.parallax1->insert(tiles);
  picture = display::newGroup(nullptr);
  picture->name = "previewPicture";
  // The whole layer tree becomes a child of the picture, so moving the picture between clips
  // carries the frozen level along with it.
  picture->insert(layers.globalGroup);
  // 4.
  level = generateLevel::generate(record.levelNumber.value_or(kSampleLevel), false, true, true);
  level->setGroup(layers.background);
  // 5. to 12.
  poseLevel();
  drawEffects();
}

void DeathPreview::poseLevel() {
  auto& layers = groups::get();
  // 5. Walked against the list as built: taking the hero out of the live
  // list while walking would shift every later entry onto the next object.
  posed = level->objects();
  std::vector<LevelObjectPtr> heroes;
  bool haveHero = false;
  for (size_t i = 0; i < record.objects.size(); ++i) {
    // Objects are matched by index alone: a record longer than the level and empty slots in the
    // list are passed over, and objects beyond the record's end keep the place the builder gave
    // them.
    if (i >= posed.size() || !posed[i]) continue;
    const auto& pose = record.objects[i];
    LevelObject& o = *posed[i];
    o.setPosition(float(pose.x), float(pose.y));
    o.setRotation(float(pose.rotation));
    if (o.isEndPoint) levelObject::call(o.init, o);
    if (o.isPlayer) {
      // Heroes are only collected here and removed after the walk. Each one overwrites the
      // figure's pose, so with several the last one counts; a pose without a sequence leaves an
      // empty name.
      heroes.push_back(posed[i]);
      haveHero = true;
      figureX = pose.x;
      figureY = pose.y;
      figureRotation = pose.rotation;
      sequence = pose.sequence.value_or("");
    }
  }
  for (const auto& h : heroes) {
    levelObject::call(h->destroy, *h);
    h->removeSelf();
    auto& live = gameVars.levelObjects;
    // Taken out of the live list as well, since step 7 walks that list and would otherwise call
    // into a hero already destroyed. The posed list still holds it.
    live.erase(std::remove(live.begin(), live.end(), h), live.end());
  }
  if (!haveHero) engine::log::print("shareGameplay: the moment has no hero; the figure stands at the origin");

  // 6.
  const bool drift = record.driftDeath;
  figure = tumbitClone::create(!drift);
  layers.background->insert(figure);
  figure->setPosition(float(figureX), float(figureY));
  if (drift) {
    figure->setAnimation(figureSequence(sequence));
    figure->setScale(kDriftXScale, kDriftYScale);
    figure->setAlpha(kDriftAlpha);
  } else {
    figure->setAnimation("death");
    figure->setScale(kDeathScale, kDeathScale);
  }
  const bool grabbed = record.grabbed.value_or(false);
  // Only the figure is set upright when it was holding something; the trail in drawEffects() still
  // turns by the recorded rotation.
  figure->setRotation(grabbed ? 0 : float(figureRotation));

  // 7.
  for (const auto& o : gameVars.levelObjects) {
    if (!o) continue;
    // Needs the figure in its final place, hence after step 6. Turning comes before the pause and
    // the single frame, so that this frame is run with the spikes already facing the figure.
    if (o->isSpikes) levelObject::call(o->lookAt, *o, engine::NodePtr(figure));
    levelObject::call(o->pause, *o);
    levelObject::call(o->runOneFrame, *o);
  }
}

void DeathPreview::drawEffects() {
  auto& layers = groups::get();
  const float fx = float(figureX), fy = float(figureY);
  // Everything here sits behind the figure, at the back of the layer.
  effects = display::newGroup(layers.background);
  effects->name = "previewEffects";
  // Moving the still empty group is enough: the sprites and lines added to it later share its
  // place at the back.
  effects->toBack();
  // 8.
  for (float s : kGlowScales) {
    auto g = ambient(effects, "lightingParticle01", "tracer");
    g->setPosition(fx, fy);
    g->setAlpha(kGlowAlpha);
    g->setScale(s, s);
    g->setRotation(float(engine::random::intRange(1, 360)));
    glows.push_back(g);
  }
  for (int i = 0; i < kParticles; ++i) {
    auto p = ambient(effects, "lightingParticle01", "playerDead");
    const float s = tenths(6, 15);
    p->setScale(s, s);
    // A random angle and distance put each particle in a ring around the figure. At 90 degrees and
    // 50 px the offset is (0, 50), which is straight below, as y grows downwards.
    const double a = engine::random::intRange(1, 360) * kDegrees;
    const float d = float(engine::random::intRange(int(kParticleNear), int(kParticleFar)));
    p->setPosition(fx + float(std::cos(a)) * d, fy + float(std::sin(a)) * d);
    particles.push_back(p);
  }
  // 9. The way it came: opposite to where it faced.
  const double back = (figureRotation + 90) * kDegrees;
  // Unit vector pointing away from where the figure faced. Rotation 0 gives 90 degrees and (0, 1),
  // a trace running down the screen; rotation 90 gives 180 degrees and (-1, 0), a trace to the
  // left.
  const float dx = float(std::cos(back)), dy = float(std::sin(back));
  const bool grabbed = record.grabbed.value_or(false);
  if (!grabbed) {
    traceHead = ambient(effects, "lightingGradient01", "tracer");
    traceHead->setScale(kTraceHeadScale, kTraceHeadScale);
    traceHead->setPosition(fx + dx * kTraceHeadAt, fy + dy * kTraceHeadAt);
    const auto tracer = colorSchemes::color("tracer");
    // (105 - 25) / 40 is 2 px a segment: the first runs from 25 to 27 px away from the figure, the
    // last from 103 to 105.
    const float step = (kTraceEnd - kTraceHeadAt) / float(kTraceSegments);
    for (int i = 1; i <= kTraceSegments; ++i) {
      const float from = kTraceHeadAt + step * float(i - 1), to = kTraceHeadAt + step * float(i);
      struct Stroke {
        float width, alpha;
      };
      // Each segment is drawn twice, a thin bright line and a wide faint one. Their alphas fall
      // from 0.975 and 0.195 at the first segment to 0 at the fortieth, where the max below
      // catches a rounding error under zero.
      for (const Stroke& s : {Stroke{1, 1 - 0.025f * float(i)}, Stroke{4, 0.2f - 0.005f * float(i)}}) {
        auto l = display::newLine(effects, fx + dx * from, fy + dy * from, fx + dx * to, fy + dy * to);
        l->setStrokeColor(tracer.r, tracer.g, tracer.b, 1);
        l->setStrokeWidth(s.width);
        l->setAlpha(std::max(0.0f, s.alpha));
        trace.push_back(l);
      }
    }
  }
  // 10.
  trail = display::newGroup(effects);
  trail->setPosition(fx, fy);
  // Turning the group lets the particles be placed straight along its own y axis, from 25 px for
  // the first to 160 px for the tenth, with up to 10 px of sideways scatter.
  trail->setRotation(float(figureRotation));
  for (int i = 1; i <= kTrailParticles; ++i) {
    auto p = ambient(trail, "lightingParticle01", "tracer");
    p->setPosition(float(engine::random::intRange(-int(kTrailSpread), int(kTrailSpread))),
                   kTrailStart + kTrailStep * float(i));
    p->setAlpha(tenths(2, 9));
    const float s = tenths(2, 8);
    p->setScale(s, s);
    trailParticles.push_back(p);
  }
  // 11.
  tweens::pauseAll();
  // Remembered so that destroy() resumes the tweens only if this pause was reached.
  tweensPaused_ = true;
  engine::physics::pause();
  placeLevel(0, 1);
  // 12. The held object, found by its record position.
  if (record.deathPlatform) {
    wrecked = level->objectAtRecord(*record.deathPlatform);
    // The lookup can come back empty, in which case no object gets the wrecked look.
    if (wrecked) {
      levelObject::call(wrecked->setWhite, *wrecked);
      wrecked->setAlpha(kWreckedAlpha);
    }
  }
}

// The level's layers offset so that the figure (moved left by shiftX) is in
// the middle of the screen, at the zoom given.
void DeathPreview::placeLevel(float shiftX, float zoom) {
  auto& layers = groups::get();
  if (!layers.camera) return;
  // Positions are set outright and not added up, so placeLevel(0, 1) undoes a share's shift and
  // zoom. With the centre at (240, 160) and the figure at (380, -940) the camera goes to (-140,
  // 1100); a shift of 50 makes that -190 and puts the figure at x = 190 before the zoom.
  layers.camera->setPosition(float(globals::C.x) - float(figureX) - shiftX, float(globals::C.y) - float(figureY));
  if (layers.masterGroup) layers.masterGroup->setScale(zoom, zoom);
}

void DeathPreview::buildPanel() {
  const float right = float(globals::TR.x), top = float(globals::TL.y), bottom = float(globals::BL.y);
  const float scale = screenScale();
  // The band's centre line, 67.5 px in from the right edge; kShareInfoFromRight has the same
  // value, so a share centres the info row in the band. The two have to change together.
  const float middle = right - kPanelWidth / 2;
  const engine::display::Color white{1, 1, 1, 1};
  panel = display::newGroup(picture);
  panel->name = "deadPanel";
  band = display::newRect(panel, right - kPanelWidth / 2, float(globals::C.y), kPanelWidth, float(globals::H) * scale);
  band->setFillColor(0, 0, 0, 1);
  band->setAlpha(kPanelAlpha);
  panelStrip = shareMap::create({.score = results});
  panel->insert(panelStrip);
  placeByRight(panelStrip, right - kPanelStripInset, top + kPanelStripY);
  float deadTop = top + kDeadTop;
  if (hardcore) {
    panelStage = uiParts::text(panel, "STAGE " + std::to_string(stage), "bold", kHardcoreStageSize, middle,
                               top + kHardcoreTop, 0.5f, 0);
    panelStage->setFillColor(white);
    panelHardcore = uiParts::text(panel, "HARDCORE", "bold", kHardcoreSize, middle,
                                  panelStage->y() + panelStage->height(), 0.5f, 0);
    panelHardcore->setFillColor(white);
    // In hardcore two title lines come first, so "DEAD!" starts below their measured heights
    // instead of at its fixed place.
    deadTop = panelHardcore->y() + panelHardcore->height() + kDeadTop;
    panelStrip->setVisible(false);
  }
  dead = uiParts::text(panel, "DEAD!", "bold", kDeadSize, right - kDeadInset, deadTop, 1, 0);
  dead->setFillColor(white);
  if (globals::Platform.android) dead->setScale(0.85f, 0.85f);
  // At 55 the bold face stands taller than the 60 px between "DEAD!"'s top
  // and the strip: the strip goes under the word's box, never over it.
  const float deadBottom = dead->y() + dead->height() * dead->yScale();
  const auto stripBox = panelStrip->localBounds();
  // Compares the strip's top edge, not its origin. If "DEAD!" ends at 76 and a strip at y 70 has
  // yMin -10, its top of 60 is above 80, so the strip moves to y 90 and its top to 80.
  if (!stripBox.empty() && panelStrip->y() + stripBox.yMin < deadBottom + kPanelGap)
    panelStrip->setY(deadBottom + kPanelGap - stripBox.yMin);
  // Taken after the strip may have moved, and from "DEAD!" when the strip is hidden or empty.
  // share() keeps the info row below this value.
  panelTextBottom_ = panelStrip->isVisible() && !stripBox.empty() ? panelStrip->y() + stripBox.yMax : deadBottom;
  logo = gui::newFrameSprite(panel, spriteManager.uiGameSpritesheet, "smallLogo");
  logo->setPosition(middle, bottom - kLogoAboveBottom);
}

void DeathPreview::buildWindow() {
  std::weak_ptr<DeathPreview> weak = std::static_pointer_cast<DeathPreview>(shared_from_this());
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  const float scale = screenScale();
  // Holds the cover and the window with its buttons, so share() can hide all of them with one
  // call.
  previewLayer = display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));
  previewLayer->name = "previewLayer";
  // 1.
  cover = display::newRect(previewLayer, cx, cy, float(globals::W) * scale, float(globals::H) * scale);
  cover->setFillColor(0, 0, 0, 1);
  cover->setAlpha(kCoverAlpha);
  // 2.
  window = display::newGroup(previewLayer);
  window->name = "previewWindow";
  frame = display::newRect(window, cx, cy, kFrameSize, kFrameSize);
  frame->setFillColor(0, 0, 0, 1);
  // The clip is 20 px smaller than the black frame behind it, which leaves a 10 px border on each
  // side.
  clip = display::newContainer(window, kClipSize, kClipSize);
  clip->setPosition(cx, cy);
  const float half = kFrameSize / 2, button = menuButtons::kSize / 2;
  const float left = cx - half, top = cy - half, right = cx + half, bottom = cy + half;
  // The preview owns the button and the button keeps this function, so a shared pointer here would
  // be a cycle that never frees either.
  closeButton = menuButtons::create({.sprite = "buttonClose", .backButton = true, .fnc = [weak] {
                                       if (auto p = weak.lock()) p->close();
                                     }});
  window->insert(closeButton);
  // Its lower left corner 5 px left of the frame's top left corner.
  closeButton->setPosition(left - kButtonGap + button, top - button);
  shareButton = menuButtons::create({.sprite = "buttonShare", .fnc = [weak] {
                                       if (auto p = weak.lock()) p->share();
                                     }});
  window->insert(shareButton);
  // Its upper right corner 5 px right of the frame's bottom right corner.
  shareButton->setPosition(right + kButtonGap - button, bottom + button);
  windowStrip = shareMap::create({.score = results});
  window->insert(windowStrip);
  placeByRight(windowStrip, right + kStripBeyond, top - kStripAbove);
  // 4.
  windowTitle = uiParts::text(window, "STAGE " + std::to_string(stage) + " - HARDCORE", "bold", kInfoSize,
                              right - kWindowTitleInset, top - kWindowTitleAbove, 1, 1);
  windowTitle->setFillColor(1, 1, 1, 1);
  // The title and the result strip are both built every time, but only one of them shows: the
  // title in hardcore, the strip otherwise.
  windowTitle->setVisible(hardcore);
  if (hardcore) windowStrip->setVisible(false);
  // 3.
  buildInfoRow();
  infoRow->setPosition(left + kInfoIn, bottom + kInfoDown);
  // Kept because share() rescales the row and moves it to the panel, and needs the exact place to
  // put it back.
  infoHomeX_ = infoRow->x();
  infoHomeY_ = infoRow->y();
}

void DeathPreview::buildInfoRow() {
  infoRow = display::newGroup(window);
  infoRow->name = "previewInfo";
  const engine::display::Color white{1, 1, 1, 1};
  // The hardcore label counts one less than runCount: with runCount at 8 it reads "7/50".
  const std::string first = hardcore   ? std::to_string(gameVars.runCount - 1) + "/" + std::to_string(kHardcoreLevels)
                            : tutorial ? languages::get("TUTORIAL")
                                       : languages::get("RUN") + ":";
  runLabel = uiParts::text(infoRow, first, "bold", kInfoSize, 0, 0, 0, 0.5f);
  runLabel->setFillColor(white);
  runLabel->setAlpha(hardcore ? 1 : kInfoDimAlpha);
  float x = runLabel->width();
  runNumber = uiParts::text(infoRow, std::to_string(stage) + "|" + std::to_string(run), "boldNumber", kInfoSize, x, 0,
                            0, 0.5f);
  runNumber->setFillColor(white);
  runNumber->setVisible(!hardcore && !tutorial);
  // A hidden run number adds no width, so the death icon closes up to the label.
  if (!hardcore && !tutorial) x += runNumber->width();
  x += kInfoIconGap;
  deathIcon = uiParts::uiSprite(infoRow, "iconDeathCount");
  deathIcon->setAnchor(0, 0.5f);
  deathIcon->setPosition(x, 0);
  deathIcon->setAlpha(kInfoDimAlpha);
  x += deathIcon->width();
  deathCount = uiParts::text(infoRow, ":" + helperFunctions::comma_value(double(deaths)), "boldNumber", kInfoSize, x,
                             0, 0, 0.5f);
  deathCount->setFillColor(white);
}

void DeathPreview::installNavigation() {
  const engine::NodePtr s = shareButton, c = closeButton;
  // Both entries name just these two buttons as targets, so controller moves stay within the
  // preview.
  pad->setNavigation({gamepad::NavigationEntry{s, c, s, c, s}, gamepad::NavigationEntry{c, s, c, s, c}}, 1);
}

void DeathPreview::addToGUI(const engine::NodePtr& object) {
  if (auto top = getGroup()) top->insert(object);
}

// The layer tree is torn down in destroy(), so afterwards there is no group to give and addToGUI()
// does nothing.
engine::GroupPtr DeathPreview::getGroup() const { return destroyed_ ? nullptr : groups::get().guiTop; }

void DeathPreview::close() {
  // closing_ also covers the wait for a share sheet that reports: a close press then does nothing,
  // and the sheet's callback calls finish() directly.
  if (destroyed_ || closing_) return;
  finish();
}

// Destroys the preview, then tells the opener.
void DeathPreview::finish() {
  closing_ = true;
  // The callback is moved out first, so it runs at most once and does not depend on the members
  // after destroy(). It is called last so that the back key and controller set up by the opener
  // are not cleared by this teardown.
  auto done = onClose_;
  onClose_ = nullptr;
  destroy();
  if (done) done();
}

void DeathPreview::share() {
  if (destroyed_ || closing_) return;
  // A shared pointer held for the whole call, since finish() below takes the preview off the stage
  // while this method is still running.
  auto self = std::static_pointer_cast<DeathPreview>(shared_from_this());
  // 1. The picture fills the screen, in a clip of the screen's size so the
  // level beyond it stays out of the saved picture.
  previewLayer->setVisible(false);
  shot = display::newContainer(self, float(globals::W), float(globals::H));
  shot->setPosition(float(globals::C.x), float(globals::C.y));
  shot->insert(picture);
  picture->setPosition(-float(globals::C.x), -float(globals::C.y));
  // 2.
  placeLevel(kShareShiftX, kShareZoom);
  // 3.
  panel->insert(infoRow);
  // Under the strip (or "DEAD!") where those reach below its usual place.
  centreOn(infoRow, float(globals::TR.x) - kShareInfoFromRight, float(globals::TL.y) + kShareInfoY, kShareInfoScale);
  // Works on the row's scaled top edge. With panelTextBottom_ at 130 and the top at 96, the limit
  // is 134, so the row moves down by 38.
  if (const auto b = infoRow->localBounds(); !b.empty()) {
    const float infoTop = infoRow->y() + b.yMin * infoRow->yScale();
    if (infoTop < panelTextBottom_ + kPanelGap) infoRow->setY(infoRow->y() + panelTextBottom_ + kPanelGap - infoTop);
  }
  // 4.
  auto file = share::saveShareImage(self);
  lastShareFile = file.value_or("");
  // 5.
  window->insert(infoRow);
  infoRow->setScale(1, 1);
  infoRow->setPosition(infoHomeX_, infoHomeY_);
  // The picture has to leave the screen-sized clip before that clip is removed, or the level and
  // the panel would go with it.
  clip->insert(picture);
  picture->setPosition(-float(globals::C.x), -float(globals::C.y));
  shot->removeSelf();
  shot.reset();
  placeLevel(0, 1);
  previewLayer->setVisible(true);
  if (!file) return;  // logged; the preview stays as it was
  // 6. The sink answers on a later frame, never inside the call.
  std::weak_ptr<DeathPreview> weak = self;
  const bool reports = globals::Platform.iOS;
  // Shared with the callback, which is created before the result is known. While it is false,
  // during the call or after a refusal, a report is ignored and the preview stays.
  auto opened = std::make_shared<bool>(false);
  *opened = share::openShareSheet(*file, kShareMessage, [weak, reports, opened] {
    if (!reports || !*opened) return;
    if (auto p = weak.lock(); p && !p->destroyed_) p->finish();
  });
  if (!*opened) return;  // logged; the preview stays as it was
  // From here the close and share buttons do nothing. It is set only once the sheet has opened, so
  // after a failure both still work.
  closing_ = true;
  // 7.
  if (globals::gameSettings.analyticsOn)
    pellwick_analytics::logEvent(kShareEvent, {{"iOS", reports ? "true" : "nil"}});
  // 8. (6. elsewhere: the preview goes right after the sheet opened)
  if (!reports) finish();
}

void DeathPreview::destroy() {
  // The scene may call this from both hide and destroy, and finish() calls it too, so a repeated
  // call must do nothing.
  if (destroyed_) return;
  destroyed_ = true;
  gameVars.screenShots = false;
  // The tiles, the level and the background go before groups::destroy(), because they live in the
  // layers which that call takes down.
  if (tiles) tiles->destroy();
  if (level) level->destroy();
  gameVars.levelObjects.clear();
  if (background) background->destroy();
  groups::destroy();
  engine::physics::stop();
  removeSelf();
  if (pad) {
    // Another screen may have made its own controller instance by now; the current instance and
    // the button maps are touched only when the instance is still this preview's.
    if (gamepad::instance() == pad) {
      pad->destroy();
      gamepad::resetButtonMaps();
    }
    pad.reset();
  }
  // What the pause of step 11 held runs on.
  if (tweensPaused_) tweens::resumeAll();
  tweensPaused_ = false;
  results::clearBackKey(this);
  // A newer preview may already be registered; its entry is left alone.
  if (g_current.lock().get() == this) g_current.reset();
  // A destroyed preview can still be held by its opener or scene, so the level parts are released
  // here and not left to the destructor.
  tiles.reset();
  level.reset();
  posed.clear();
  wrecked.reset();
  background.reset();
  figure.reset();
}

// ---- the scene "shareGameplayScene" ------------------------------------------------------------

namespace {

// Opens a preview without a close callback and holds it, so that leaving the scene takes down a
// preview the player has not closed.
class PreviewScene : public engine::scenes::Scene {
 public:
  void create(engine::scenes::SceneEvent&) override {
    engine::scenes::removeHidden();
    preview_ = shareGameplay::create();
  }
  void hide(engine::scenes::SceneEvent& e) override {
    // Acts on the first phase of hiding only. The pointer is kept until destroy(), whose second
    // call then has no effect.
    if (e.phase == engine::scenes::Phase::will && preview_) preview_->destroy();
  }
  void destroy(engine::scenes::SceneEvent&) override {
    if (preview_) preview_->destroy();
    preview_.reset();
  }

 private:
  DeathPreviewPtr preview_;
};

}  // namespace

void defineScene() { engine::scenes::define<PreviewScene>(kSceneName); }

}  // namespace shareGameplay
