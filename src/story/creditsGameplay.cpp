/*
 * Flies a camera through a table of levels as the end credits, with a cover that hides each change
 * of level. build() sets up the shared layers, physics and music, then calls loadNewLevel(), which
 * replaces the level and lets startFlight() move an invisible point whose position and scale are
 * copied to the camera each frame. The end of a flight's fade to black calls loadNewLevel() again,
 * so the flights chain themselves until the table runs out. Delayed work checks that the object
 * still lives, and flight callbacks also compare a serial number, so a stale one does nothing.
 * destroy() gives back the shared state.
 */
#include "story/creditsGameplay.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "playServices/shapeGenerator.h"
#include "frontEnd/videoBorder.h"
#include "hero/tumbitClone.h"
#include "levelObjects/levelObject.h"
#include "playServices/gameLogic.h"
#include "playCore/gamepad.h"
#include "playCore/runFlow.h"

namespace creditsGameplay {

namespace display = engine::display;
using engine::Prop;

namespace {

// Weak, so this global does not keep the credits alive; the scene's destroy handler finds the
// object through it.
std::weak_ptr<Credits> g_current;
// Gives each credits object its own tag, so cancelling the tag of one leaves the timers and tweens
// of the next alone.
int g_serial = 0;
engine::audio::Sound g_music;

// Fields left out fall back to the defaults in plan(). The fourth entry flies from (20, -50) to
// (-20, -1000), about 950.8 px, so T is about 38034 ms; with alphaTime -15500 the cover is black
// again at about 22534 ms, long before the point arrives.
const std::array<CreditsLevel, kLevels> kTable = {{
    {232, "redBlack01", {.delay = 1000, .time = 1000, .alphaTime = -20500}},
    {289, "redWhite02", {.startScale = 1, .delay = 1000, .alphaTime = -18500}},
    {144, "flatYellowBlack", {.alphaTime = -18500}},
    {476, "tronBlue03", {.startScale = 1, .alphaTime = -15500, .startPoint = Point{20, -50}, .endPoint = Point{-20, -1000}}},
    {94, "flatPinkBlack", {.alphaTime = -13500}},
    {493, "blueYellow02", {.alphaTime = -57500}},
}};

}  // namespace

std::string creditsMusicPath() {
  if (globals::gameSettings.hqMusic)
    return engine::storage::pathFor("credits.ogg", engine::storage::Root::documents).value_or("");
  return engine::storage::pathFor(sounds::musicPath(kMusicFile), engine::storage::Root::resource).value_or("");
}

namespace {

// The handle is cleared after disposal, so a second call does nothing. Both callers stop the music
// channel first.
void releaseMusic() {
  if (g_music) engine::audio::dispose(g_music);
  g_music = {};
}

float buttonInset() { return float(gameVars.buttonMargin + gameVars.buttonGap); }

}  // namespace

const std::array<CreditsLevel, kLevels>& levels() { return kTable; }

// ---- the plan of a flight ----------------------------------------------------------

FlightPlan plan(const CreditsFlight& flight, const Point& start, const Point& end) {
  FlightPlan p;
  p.start = start;
  p.end = end;
  p.length = std::hypot(end.x - start.x, end.y - start.y);
  p.T = kMsPerPx * p.length;
  p.delay = flight.delay.value_or(0);
  p.moveTime = p.T + flight.time.value_or(0);
  p.F = p.T + flight.alphaTime.value_or(0);
  // For 600 px with the first table entry, T is 24000, moveTime 25000, F 3500 and fadeStart 2500.
  // At 500 px F would be -500, and fadeStart is held at 0. The delay is not part of F, so it does
  // not postpone the fade.
  p.fadeStart = std::max(0.0, p.F - kCoverFadeMs);
  p.startScale = flight.startScale.value_or(kStartScale);
  return p;
}

namespace {
// The share of the way covered, from 0 to 1. With delay 1000 and moveTime 25000, 13500 ms gives
// 0.5. A moveTime of zero or less cannot be divided by, so the point then jumps to the end once
// the delay is over.
double progressAt(const FlightPlan& p, double ms) {
  if (p.moveTime <= 0) return ms >= p.delay ? 1 : 0;
  return std::clamp((ms - p.delay) / p.moveTime, 0.0, 1.0);
}
}  // namespace

Point FlightPlan::pointAt(double ms) const {
  const double u = progressAt(*this, ms);
  return {start.x + (end.x - start.x) * u, start.y + (end.y - start.y) * u};
}

double FlightPlan::scaleAt(double ms) const {
  const double u = progressAt(*this, ms);
  return startScale + (kEndScale - startScale) * u;
}

// ---- the credits object -----------------------------------------------------------

Credits::~Credits() { engine::enterFrame::remove(frameHook_); }

CreditsPtr current() { return g_current.lock(); }

// Runs fn later unless the object is gone or destroyed by then. The closure holds only a weak
// pointer, so a waiting timer does not prolong the object's life. It needs an owning shared
// pointer to exist, so it cannot be used from a constructor.
void Credits::later(double ms, std::function<void(Credits&)> fn) {
  std::weak_ptr<Credits> weak = std::static_pointer_cast<Credits>(shared_from_this());
  engine::timers::performWithDelay(
      ms,
      [weak, fn] {
        auto self = weak.lock();
        if (self && !self->destroyed_) fn(*self);
      },
      {.tag = tag_});
}

CreditsPtr create() {
  auto c = std::make_shared<Credits>();
  c->name = "creditsGameplay";
  // The tag must be set before build(), whose timers and tweens already carry it. build() is a
  // separate step from construction because it calls shared_from_this().
  c->tag_ = "creditsGameplay" + std::to_string(++g_serial);
  g_current = c;
  c->build();
  return c;
}

void Credits::build() {
  // 1. The layer tree and a world with no gravity.
  auto& layers = groups::init();
  engine::physics::start();
  engine::physics::setGravity(0, 0);
  gamepad::resetButtonMaps();
  gameVars.dead = false;
  gameVars.levelWon = false;
  gameVars.pauseAnimations = false;
  gameVars.isPlaying = true;

  // 2. The credits music on channel 3 at full volume, music setting or not.
  engine::audio::stop(sounds::kMusicChannel);
  engine::audio::setVolume(sounds::kMusicChannel, 1);
  releaseMusic();
  // Through later(), so leaving within the delay also prevents the stream from being loaded after
  // destroy() has released the music.
  later(kMusicDelayMs, [](Credits&) {
    g_music = engine::audio::loadStream(creditsMusicPath());
    engine::audio::PlayOptions once;
    once.channel = sounds::kMusicChannel;
    engine::audio::play(g_music, once);
  });

  // 3. The touch blocker, the black cover, the layer tree, the pages.
  const float W = float(globals::W), H = float(globals::H);
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  blocker = display::newRect(layers.mainBackground, cx, cy, W, H);
  blocker->name = kBlockerName;
  if (globals::Platform.android) blocker->setScale(1.2f, 1.2f);
  blocker->setVisible(false);
  // The rectangle is invisible, so hit testing is switched on explicitly for its listener.
  blocker->setHitTestable(true);
  blocker->addTouchListener([](engine::TouchEvent&) { return true; });
  cover = display::newRect(layers.gui, cx, cy, W, H);
  cover->name = kCoverName;
  cover->setFillColor(display::Color(0, 0, 0));
  // Starts fully black, so the first level is built out of sight; loadNewLevel() schedules the
  // fade that reveals it.
  cover->setAlpha(1);
  insert(layers.globalGroup);
  // Fetched before the first load, because showPage() picks its page from this list.
  pages_ = creditsText2::get();

  // 4.
  loadNewLevel();
  if (destroyed_) return;

  // 5. The logo on the first level, the shafts, the border, the menu button
  // and the per-frame copy of the camera point.
  if (firstStart_ && index_ == 1) makeLogo(*firstStart_);
  shafts[0] = lightShafts::create({.group = layers.parallax1});
  shafts[1] = lightShafts::create({.group = layers.background, .foreground = true});
  shafts[2] = lightShafts::create({.group = layers.foreground, .foreground = true});
  border = videoBorder::create();
  layers.gui->insert(border);
  // The button and the frame listener capture this weak pointer. A shared one in the button's
  // action would form a cycle, as this object owns the button.
  std::weak_ptr<Credits> weak = std::static_pointer_cast<Credits>(shared_from_this());
  menuButton = menuButtons::create({.sprite = "buttonMenu", .gameColor = true, .backButton = true, .fnc = [weak] {
                                      if (auto self = weak.lock(); self && !self->destroyed_) self->leaveToMenu();
                                    }});
  addToGUI(menuButton);
  menuButton->setPosition(float(globals::SA.TL.x) + buttonInset() + menuButtons::kSize / 2,
                          buttonInset() + menuButtons::kSize / 2);
  menuButton->setAlpha(kCoverClear);
  engine::tweens::to(menuButton, {{Prop::alpha, 1}}, {.time = kMenuButtonFadeMs, .tag = tag_});
  frameHook_ = engine::enterFrame::add(shared_from_this(), [weak](const engine::frame::FrameInfo&) {
    auto self = weak.lock();
    // There is no point when the last load skipped its level; the camera values then stay as they
    // were.
    if (!self || self->destroyed_ || !self->point) return;
    gameVars.fixedCamera = Point{self->point->x(), self->point->y()};
    gameVars.fixedCameraScale = self->point->xScale();
  });
  installControls();
}

void Credits::addToGUI(const engine::NodePtr& object) {
  if (auto& top = groups::get().guiTop; top && object) top->insert(object);
}

engine::GroupPtr Credits::getGroup() const { return groups::get().guiTop; }

void Credits::installControls() {
  std::weak_ptr<Credits> weak = std::static_pointer_cast<Credits>(shared_from_this());
  // The back key does what the menu button does; a controller's A presses it.
  globals::backButtonFunction = [weak] {
    if (auto self = weak.lock(); self && !self->destroyed_) self->leaveToMenu();
  };
  gamepad::create();
  // Both phases of the pad button are forwarded as touches, so a controller goes through the menu
  // button's own handling instead of calling leaveToMenu() directly.
  auto press = [weak](engine::TouchPhase phase) {
    auto self = weak.lock();
    if (self && !self->destroyed_ && self->menuButton) menuButtons::padTouch(self->menuButton, phase);
  };
  gamepad::buttonFunctions()[gamepad::kSlotA] = {[press] { press(engine::TouchPhase::began); },
                                                 [press] { press(engine::TouchPhase::ended); }};
}

void Credits::removeControls() {
  globals::backButtonFunction = nullptr;
  gamepad::resetButtonMaps();
  if (auto pad = gamepad::instance()) pad->destroy();
}

// ---- one level -----------------------------------------------------------------------

void Credits::loadNewLevel() {
  if (destroyed_) return;
  const auto& table = levelsOverride ? *levelsOverride : kTable;
  ++loads_;
  // A new serial disowns the timers and fades of the previous flight: they captured the old number
  // and return when it no longer matches.
  ++flightSerial_;
  fadingOut_ = false;

  // 1. What the last level showed goes.
  if (logo) logo->removeSelf();
  logo.reset();
  for (auto& item : pageItems) item->removeSelf();
  pageItems.clear();

  // 2.
  ++index_;
  // Returns before the teardown below, so the sixth level stays in place behind the black cover.
  // The index is held at 7, and a further call changes nothing on screen because showThanks() acts
  // once.
  if (index_ > kLevels) {
    index_ = kLevels + 1;
    showThanks();
    return;
  }
  const CreditsLevel& entry = table[size_t(index_ - 1)];
  auto& layers = groups::get();

  // 3. The level's scheme, stored as the player's setting.
  colorSchemes::setScheme(entry.scheme);

  // 4. A new backdrop and background manager.
  if (backdrop) backdrop->destroy();
  if (tiles) tiles->destroy();
  backdrop = levelBackground::create();
  backdrop->setGroup(layers.mainBackground);
  backdrop->setColor();
  // The new backdrop went into the blocker's layer, so the blocker is raised above it again.
  if (blocker) blocker->toFront();
  tiles = backgroundManager::create();
  layers.parallax1->insert(tiles);
  // From the second level on, this layer also holds the first light shafts, which must stay in
  // front of the tiles.
  tiles->toBack();

  // 5. The level in play mode, and a camera for it.
  if (point) point->removeSelf();
  point.reset();
  if (cam) cam->destroy();
  cam.reset();
  if (level) level->destroy();
  level.reset();
  // Emptied before the level is generated, so that startFlight() does not pick up a hero or end
  // point of the previous level.
  gameVars.levelObjects.clear();
  gameVars.players.clear();
  level = generateLevel::generate(entry.id);
  level->setGroup(layers.background);
  if (gameLogic.setActivePortal) gameLogic.setActivePortal();
  for (const auto& o : gameVars.levelObjects)
    if (o && o->isCameraStart) o->setVisible(false);
  cam = camera::create();
  cam->init();

  // 6. The flight; a level it cannot fly is skipped.
  if (!startFlight()) {
    engine::log::printf("credits: level %d has no %s; skipped", entry.id,
                        plan_.length < 0 ? "hero start" : "end point");
    // The recursion is bounded, since each call raises index_ and the one past the sixth level
    // ends in showThanks(). The cover stays black throughout, as no fade in has been scheduled for
    // the skipped level.
    loadNewLevel();
    return;
  }

  // 7. and 8.
  showPage(plan_.start);
  // A very short flight may already be fading out here, and then no fade in is scheduled. The
  // check is repeated when the timer fires: with fadeStart at 500 ms, the fade out is running
  // before this one's 1000 ms are up.
  if (!fadingOut_) later(kCoverInDelayMs, [serial = flightSerial_](Credits& self) {
      if (self.flightSerial_ == serial && !self.fadingOut_) self.coverTo(kCoverClear, kCoverFadeMs);
    });
}

bool Credits::startFlight() {
  const auto& table = levelsOverride ? *levelsOverride : kTable;
  const CreditsFlight& flight = table[size_t(index_ - 1)].flight;

  // 1. The end point, and the heroes out of the level.
  std::optional<Point> S, E;
  // Heroes are collected first and destroyed in a second loop, so the list is not altered while it
  // is being walked.
  std::vector<LevelObjectPtr> heroes;
  for (const auto& o : gameVars.levelObjects) {
    if (!o) continue;
    if (o->isEndPoint) E = Point{o->x(), o->y()};
    if (o->isPlayer) heroes.push_back(o);
  }
  for (const auto& hero : heroes) {
    S = Point{hero->x(), hero->y()};
    levelObject::call(hero->destroy, *hero);
    hero->removeSelf();
  }
  auto& objects = gameVars.levelObjects;
  objects.erase(std::remove_if(objects.begin(), objects.end(), [](const LevelObjectPtr& o) { return o && o->isPlayer; }),
                objects.end());
  gameVars.players.clear();

  // 2.
  if (flight.startPoint) S = flight.startPoint;
  if (flight.endPoint) E = flight.endPoint;
  if (!S || !E) {
    plan_ = {};
    // The length doubles as a reason code for the caller's log line: -1 for no start, 0 for no
    // end. With both missing it reports the start.
    plan_.length = S ? 0 : -1;  // says which was missing
    return false;
  }

  // 3. The camera point.
  plan_ = plan(flight, *S, *E);
  // Kept for the logo, which build() makes only if the first level was really flown.
  if (index_ == 1) firstStart_ = plan_.start;
  // A display object, so one tween can drive position and zoom together, the zoom travelling as
  // the horizontal scale. It sits in the level's own layer and so shares its coordinates.
  point = display::newCircle(groups::get().background, float(S->x), float(S->y), kPointRadius);
  point->name = kPointName;
  point->setVisible(false);
  point->setXScale(float(plan_.startScale));
  // Set at once as well, because the frame listener copies the point only on a later frame.
  gameVars.fixedCamera = *S;
  gameVars.fixedCameraScale = plan_.startScale;
  if (cam) cam->jumpTo(*S);

  // 4. and 5.
  engine::tweens::to(point, {{Prop::x, float(E->x)}, {Prop::y, float(E->y)}, {Prop::xScale, float(kEndScale)}},
                     {.time = plan_.moveTime, .delay = plan_.delay, .tag = tag_});

  // 6. Black again from F - 1000 ms; then the next level.
  const double fadeEnd = engine::clock::now() + plan_.fadeStart + kCoverFadeMs;
  auto fadeOut = [serial = flightSerial_, fadeEnd](Credits& self) {
    if (self.flightSerial_ != serial || self.fadingOut_) return;
    self.fadingOut_ = true;
    // Measured against a fixed end time, so a late timer shortens the fade instead of delaying the
    // black. If the fade was due at 2500 ms and starts at 2600, it lasts 900 ms. The floor of 1
    // keeps the duration positive.
    const double ms = std::max(1.0, fadeEnd - engine::clock::now());
    self.coverTo(1, ms, [serial](Credits& c) {
      // If another load has happened during the fade, the serial differs and this one does not
      // skip a level.
      if (c.flightSerial_ == serial) c.loadNewLevel();
    });
  };
  if (plan_.fadeStart <= 0)
    fadeOut(*this);
  else
    later(plan_.fadeStart, fadeOut);
  return true;
}

void Credits::coverTo(float alpha, double ms, std::function<void(Credits&)> done) {
  if (!cover) return;
  // One fade at a time: a new one takes over from the running one.
  if (coverTween_) engine::tweens::cancel(coverTween_);
  std::weak_ptr<Credits> weak = std::static_pointer_cast<Credits>(shared_from_this());
  coverTween_ = engine::tweens::to(cover, {{Prop::alpha, alpha}},
                                   {.time = ms, .onComplete = [weak, done] {
                                      auto self = weak.lock();
                                      if (!self || self->destroyed_) return;
                                      // Cleared before done runs, because done may load a level
                                      // whose flight starts a new fade at once; clearing
                                      // afterwards would lose that fade's id, and it could no
                                      // longer be cancelled.
                                      self->coverTween_ = 0;
                                      if (done) done(*self);
                                    },
                                    .tag = tag_});
}

void Credits::showPage(const Point& start) {
  const size_t i = size_t(index_ - 1);
  // A level without a page of its own simply flies with no text.
  if (i >= pages_.size()) return;
  auto& bg = groups::get().background;
  for (const auto& it : pages_[i]) {
    auto g = makeItem(it);
    if (!g) continue;
    bg->insert(g);
    // Item positions are offsets from the flight's start, so a page moves along when the start
    // does.
    g->setPosition(float(start.x + it.pos.x), float(start.y + it.pos.y));
    pageItems.push_back(g);
  }
}

void Credits::makeLogo(const Point& start) {
  logo = engine::Group::create();
  logo->name = kLogoName;
  groups::get().background->insert(logo);
  // The logo stands in the level 30 above the start, so the camera leaves it behind as it flies.
  // The figure's place is relative to it: (23, -25) puts it 55 above the start.
  logo->setPosition(float(start.x), float(start.y - kLogoRaise));
  logo->insert(shapeGenerator::create("bigLogoShape.json", {}, true, true));
  auto figure = tumbitClone::create();
  logo->insert(figure);
  figure->setPosition(float(kFigureInLogo.x), float(kFigureInLogo.y));
  figure->setAnimation("stand");
  figure->play();
}

void Credits::showThanks() {
  auto& gui = groups::get().gui;
  if (!gui || thanks) return;
  thanks = display::newText(gui, languages::get("THANKS"), float(globals::C.x), float(globals::C.y),
                            display::Font(languages::font.bold), kThanksSize);
  thanks->name = kThanksName;
  thanks->setFillColor(display::Color(1, 1, 1));
  thanks->setAlpha(kCoverClear);
  // Raised above the cover, which shares this layer and stays black from here on.
  thanks->toFront();
  engine::tweens::to(thanks, {{Prop::alpha, 1}}, {.time = kThanksFadeMs, .tag = tag_});
}

// ---- one item of a page --------------------------------------------------------------

engine::GroupPtr makeItem(const creditsText2::CreditItem& item) {
  if (!item.label || !item.credit) return nullptr;
  auto g = engine::Group::create();
  g->name = kItemName;
  // The colour is read once, at creation, so the level's scheme must be set before its page is
  // shown.
  const auto colour = colorSchemes::color("platformLayer02");
  // With two texts, the label goes 15 above and the credit 15 below; a single text takes the
  // middle.
  const bool both = !item.label->empty() && !item.credit->empty();
  // The anchor lines both texts up on x = 0 by their left edges, right edges or middles. Left wins
  // if both flags are set.
  const float ax = item.leftAlign ? 0.f : item.rightAlign ? 1.f : 0.5f;
  std::vector<display::TextPtr> texts;
  auto add = [&](const std::string& s, float size, float y) {
    if (s.empty()) return;
    auto t = display::newText(g, s, 0, y, display::Font(languages::font.bold), size);
    t->setAnchor(ax, 0.5f);
    t->setFillColor(colour);
    texts.push_back(t);
  };
  add(*item.label, kLabelSize, both ? -kItemGap : 0);
  add(*item.credit, kCreditSize, both ? kItemGap : 0);
  // The contents as a whole centre on the item's place.
  float left = 0, right = 0, top = 0, bottom = 0;
  bool first = true;
  for (const auto& t : texts) {
    const float w = t->width(), h = t->height();
    const float l = -ax * w, r = l + w, tp = t->y() - h / 2, bt = t->y() + h / 2;
    left = first ? l : std::min(left, l);
    right = first ? r : std::max(right, r);
    top = first ? tp : std::min(top, tp);
    bottom = first ? bt : std::max(bottom, bt);
    first = false;
  }
  // Right-aligned texts 100 and 160 wide span -160 to 0, so both shift by 80: the block now runs
  // from -80 to 80 and the right edges still match. With two empty strings nothing is measured and
  // the group comes back empty.
  const float dx = -(left + right) / 2, dy = -(top + bottom) / 2;
  for (const auto& t : texts) t->setPosition(t->x() + dx, t->y() + dy);
  return g;
}

// ---- leaving ---------------------------------------------------------------------------

void Credits::leaveToMenu() {
  if (destroyed_) return;
  // Callers hold a shared pointer from weak.lock(), so the object outlives its own teardown here.
  // The scene's destroy handler may call destroy() again later, which then returns at once.
  destroy();
  runFlow::enterScene(runFlow::kTitleScene);
  // Entering the credits again builds them anew.
  if (engine::scenes::currentName() != kSceneName) engine::scenes::removeScene(kSceneName);
}

void Credits::destroy() {
  if (destroyed_) return;
  // Set before anything is torn down, so a callback that fires during the teardown already sees
  // the object as gone.
  destroyed_ = true;
  // 1.
  engine::enterFrame::remove(frameHook_);
  frameHook_ = 0;
  if (menuButton) menuButton->destroy();
  menuButton.reset();
  removeControls();
  // 2. and 3.
  engine::audio::stop(sounds::kMusicChannel);
  releaseMusic();
  sounds::startMenuMusic();
  // Nothing pending acts any more.
  engine::timers::cancelTag(tag_);
  // Cancelled before the display objects go, since the tweens still drive the cover, the point and
  // the texts.
  engine::tweens::cancelTag(tag_);
  coverTween_ = 0;
  // 4.
  if (tiles) tiles->destroy();
  for (auto& s : shafts)
    if (s) s->destroy();
  if (cam) cam->destroy();
  if (level) level->destroy();
  if (backdrop) backdrop->destroy();
  if (border) {
    // The member is held as a plain group, so the cast is needed to reach the border's own
    // destroy().
    if (auto b = std::dynamic_pointer_cast<videoBorder::VideoBorder>(border)) b->destroy();
  }
  gameVars.levelObjects.clear();
  gameVars.players.clear();
  // These are shared globals, so they are emptied lest the last credits position outlast the
  // credits.
  gameVars.fixedCamera.reset();
  gameVars.fixedCameraScale.reset();
  // The layer tree goes after the objects that were placed in its layers.
  groups::destroy();
  engine::physics::stop();
  tiles.reset();
  shafts = {};
  cam.reset();
  level.reset();
  backdrop.reset();
  border.reset();
  point.reset();
  logo.reset();
  pageItems.clear();
  cover.reset();
  blocker.reset();
  thanks.reset();
  removeAll();
}

// ---- the scene -------------------------------------------------------------------------

void defineScene() {
  engine::scenes::define(kSceneName, engine::scenes::Handlers{
                                         .create =
                                             [](engine::scenes::SceneEvent& e) {
                                               // Hidden scenes go first, before create() takes over
                                               // the shared layers, physics world and gameVars.
                                               engine::scenes::removeHidden();
                                               auto c = create();
                                               e.view->insert(c);
                                             },
                                         // Left some other way than the menu
                                         // button: nothing may outlive the scene.
                                         .destroy =
                                             [](engine::scenes::SceneEvent&) {
                                               if (auto c = current()) c->destroy();
                                             },
                                     });
}

}  // namespace creditsGameplay
