/*
 * Runs the Morvik levels as a small program: start() loads sounds, colours, sprites and level
 * data, then enters the splash scene, which leads to the title scene or to the one named in
 * skipIntro. start() does not register the scenes; defineScenes() does that separately. The
 * splash's delayed steps hold weak references to its view and sprite, so they do nothing once
 * those have gone. Inside these namespaces a plain sounds or spriteManager means the local unit,
 * while a leading :: reaches the main game's.
 */
#include "morvik/morvik_leftovers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/shapes.h"
#include "engine/platform/process.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "engine/display/sprite.h"
#include "sprites/pellwickSplash.h"
#include "sprites/stars.h"
#include "morvik/morvik_objects.h"
#include "morvik/morvik_scenes.h"
#include "morvik/morvik_state.h"
#include "playCore/runFlow.h"

namespace morvik {

namespace leftovers {

// Neither test holds at exactly 1.5, so both sides are then computed by division and
// multiplication. Aspect 2 gives 320 by 640, and 1.25 gives 384 by 480. The aspect must be above
// zero, since it divides 480.
config::Content config::contentFor(double aspect) {
  Content c;
  c.width = aspect > 1.5 ? 320 : static_cast<int>(std::ceil(480 / aspect));
  c.height = aspect < 1.5 ? 480 : static_cast<int>(std::ceil(320 * aspect));
  return c;
}

void debugging::run() {
  // splashCreate() reads this value, so a splash entered afterwards shows nothing and goes to that
  // scene.
  globalsUnit::values.skipIntro = "menu";
  // A fixed program with no arguments, started directly: nothing of it
  // passes through a shell.
  engine::platform::runProgram(kClearProgram);
  const std::string rule(36, '-');
  engine::log::print(rule);
  engine::log::print(globalsUnit::values.name + " v" + globalsUnit::values.version);
  engine::log::print(rule);
}

// Channels are reserved before the sound is loaded, and the scene change comes last so that the
// tables are filled before the first scene is asked for.
void main::start() {
  sounds::init();
  sounds::loadSounds();
  colors::init();
  spriteManager::init();
  levelData::init();
  objectData::init();
  gameVars.init();
  engine::scenes::gotoScene(kSplashScene);
}

namespace {

constexpr double kSplashStartMs = 1000, kSplashLeaveMs = 3000, kWoofMs = 50;
constexpr int kWoofChannel = 9;
constexpr int kSplashFrames = 8;

void splashCreate(engine::scenes::SceneEvent& e) {
  // Returning here, before any timer is set, keeps a late splash callback from entering the title
  // scene over the one chosen.
  if (auto skip = globalsUnit::values.skipIntro; skip && !skip->empty()) {
    runFlow::enterScene(*skip);
    return;
  }
  auto bg = engine::display::newRect(e.view, float(globals::C.x), float(globals::C.y), float(globals::W),
                                     float(globals::H));
  bg->setFillColor(231 / 255.0f, 232 / 255.0f, 232 / 255.0f);
  if (globals::Platform.android) bg->setScale(1.2f, 1.2f);
  // The maker's animation, at its last frame until it plays; the sheet goes
  // with the view.
  engine::display::SpriteSequence bark;
  bark.name = "bark";
  bark.start = 1;
  bark.count = kSplashFrames;
  bark.time = 300;
  bark.loopCount = 1;
  auto anim = engine::display::newSprite(e.view, SpriteManager::makeImageSheet(sprites::pellwickSplash), {bark});
  anim->setPosition(float(globals::C.x), float(globals::C.y));
  anim->setFrame(kSplashFrames);
  std::weak_ptr<engine::display::Sprite> weakAnim = anim;
  // The extra 400 ms on Android moves the animation alone, to 1400 ms; the sound stays at 1050 ms
  // and the exit at 4000 ms.
  engine::timers::performWithDelay(kSplashStartMs + (globals::Platform.android ? 400 : 0), [weakAnim] {
    if (auto a = weakAnim.lock()) {
      a->setFrame(1);
      a->play();
    }
  });
  std::weak_ptr<engine::Group> view = e.view;
  engine::timers::performWithDelay(kSplashStartMs + kWoofMs, [view] {
    if (view.expired() || globals::Platform.simulator) return;
    engine::audio::PlayOptions options;
    // A channel other than 0 makes play() skip its search for a free one.
    options.channel = kWoofChannel;
    sounds::play("woof", options);
  });
  engine::timers::performWithDelay(kSplashStartMs + kSplashLeaveMs, [view] {
    if (!view.expired()) runFlow::enterScene(kTitleScene);
  });
}

void oldMenuCreate(engine::scenes::SceneEvent& e) {
  // The lambda captures nothing, so the copy kept in globals stays usable after this scene's view
  // is gone.
  auto back = [] {
    // Nothing keeps an older scheme: the one in force is set again.
    colorSchemes::setScheme(colorSchemes::getScheme());
    runFlow::enterScene(kTitleScene);
  };
  buildMenuScreen(e.view, back);
  globals::backButtonFunction = back;
}

void levelEditorCreate(engine::scenes::SceneEvent&) {
  engine::scenes::removeScene("menu");
  engine::scenes::removeScene("nextLevel");
}

// One sheet shared by the stars, made on first use and kept when a field is dropped.
std::shared_ptr<engine::display::ImageSheet> g_starSheet;
std::map<std::string, engine::audio::Sound> g_sounds;

}  // namespace

void defineScenes() {
  engine::scenes::define(kSplashScene, engine::scenes::Handlers{.create = splashCreate});
  engine::scenes::define(kOldMenuScene, engine::scenes::Handlers{.create = oldMenuCreate});
  engine::scenes::define(kLevelEditorScene, engine::scenes::Handlers{.create = levelEditorCreate});
}

void spriteManager::init() {
  if (!g_starSheet) g_starSheet = SpriteManager::makeImageSheet(sprites::stars);
}

// Calls init() itself, so no earlier set-up is needed. A frame outside the range is clamped: 0
// shows frame 1 and 9 shows frame 4.
engine::NodePtr spriteManager::newStar(const engine::GroupPtr& parent, int frame) {
  init();
  return engine::display::newSprite(parent, g_starSheet, std::clamp(frame, 1, kStarFrames));
}

stars::Field::Field() : group_(engine::Group::create()) {
  using engine::random::intRange;
  const int w = static_cast<int>(globals::W);
  for (int i = 0; i < kCount; ++i) {
    // Both axes use the width, so the stars fill a square around the group's origin. Each star
    // makes four random draws in a fixed order; adding or moving one changes the field a given
    // seed produces.
    float x = float(intRange(-w, w)), y = float(intRange(-w, w));
    auto star = spriteManager::newStar(group_, intRange(1, spriteManager::kStarFrames));
    star->setPosition(x, y);
    star->setAlpha(float(intRange(20, 80)) / 100.0f);
  }
}

void stars::Field::setGroup(const engine::GroupPtr& group) {
  if (group) group->insert(group_);
}

std::shared_ptr<stars::Field> stars::create() { return std::make_shared<Field>(); }

void sounds::init() { engine::audio::reserveChannels(1); }

// onDone hangs on a 500 ms timer, not on the loading itself. A second call loads again and
// replaces the entries in the same table, so a reference returned earlier stays valid.
const std::map<std::string, engine::audio::Sound>& sounds::loadSounds(std::function<void()> onDone) {
  for (const char* name : {"woof"}) {
    auto path = engine::storage::pathFor(::sounds::effectPath(name), engine::storage::Root::resource);
    g_sounds[name] = engine::audio::loadSound(path.value_or(""));
  }
  if (onDone) engine::timers::performWithDelay(500, std::move(onDone));
  return g_sounds;
}

int sounds::play(const std::string& name, const engine::audio::PlayOptions& options) {
  if (options.channel == 0 && engine::audio::findFreeChannel() == 0) {
    engine::log::print("### No channels available to play audio");
    return 0;
  }
  // find() keeps an unknown name from adding an empty entry; such a name returns 0 without a log
  // line.
  auto it = g_sounds.find(name);
  if (it == g_sounds.end()) return 0;
  return engine::audio::play(it->second, options).channel;
}

}  // namespace leftovers

Point helperFunctions::convertToActualPixels(double x, double y) { return {x * kTileSize, y * kTileSize}; }

// Rounding makes this an exact inverse only for whole tiles: 47 px is 4.7 tiles, becomes 5, and
// converts back to 50 px.
Point helperFunctions::convertToTilePositions(double x, double y) {
  return {::helperFunctions::roundHalfUp(x / kTileSize), ::helperFunctions::roundHalfUp(y / kTileSize)};
}

}  // namespace morvik
