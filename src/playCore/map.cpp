/*
 * Builds the row of level boxes and switches prepared sprites on as the run goes on. Every mark a
 * level may need is created at once, hidden, so later calls only change visibility and colour.
 * Results live in gameVars.runScores, not in the strip: levelComplete writes them and create reads
 * them back for the next strip. setPositionMarker belongs after create, when the arrows and boxes
 * exist.
 */
#include "playCore/map.h"

#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/spriteManager.h"
#include "playCore/gui.h"

namespace map {
namespace display = engine::display;

namespace {
constexpr double kRetryBlinkMs = 50;
constexpr int kRetryBlinks = 20;  // even: the icon ends shown

display::SpritePtr mark(const engine::GroupPtr& strip, std::string_view frame, double x, double y,
                        std::string_view colour, bool hidden) {
  // With the anchor at the left middle, x is the sprite's left edge and y its centre line, so
  // marks of different sizes line up in one row.
  auto s = gui::newFrameSprite(strip, spriteManager.gameUiSpritesheet, frame, colour);
  s->setAnchor(0, 0.5f);
  s->setPosition(float(x), float(y));
  if (hidden) s->setVisible(false);
  return s;
}

void showPar(LevelMarks& m) {
  m.background->setFillColor(colorSchemes::color("mapParBg"));
  m.background->setVisible(true);
  m.parTick->setVisible(true);
}
}  // namespace

// Level 1 sits 10 px right of the screen's left edge and each further level 22 px on, so level 3
// is at 10 + 22 * 2 = 54 px.
double ProgressStrip::columnX(int level) { return globals::SA.TL.x + 10 + kColumnGap * (level - 1); }

ProgressStripPtr create(bool asDeath) {
  auto strip = std::make_shared<ProgressStrip>();
  strip->name = "progressStrip";
  strip->asDeath = asDeath;
  const int n = int(gameVars.levelOrder.size());
  for (int i = 1; i <= n; ++i) {
    const double x = ProgressStrip::columnX(i);
    LevelMarks m;
    // In this order, so each later mark draws above the earlier ones.
    m.background = mark(strip, "progressBoxBg", x + 0.5, kRowY, "bgLayer01", true);
    m.box = mark(strip, i == n ? "progressBoxEnd" : "progressBox", x, kRowY, "gameUi", false);
    m.tick = mark(strip, "progressLevelMarker", x + 7, kRowY, "gameUi", true);
    m.death = mark(strip, "progressX", x + 6, kRowY, "gameUi", true);
    m.parTick = mark(strip, "progressLevelMarkerPar", x + 5, kRowY, "gameUi", true);
    strip->levels.push_back(m);
  }
  const auto& scores = gameVars.runScores;
  // Stops at the shorter of the two lists, so surplus scores are ignored and levels without a
  // score stay blank. A score of 0 also shows nothing.
  for (size_t i = 0; i < scores.size() && i < strip->levels.size(); ++i) {
    if (scores[i] == 1)
      strip->levels[i].tick->setVisible(true);
    else if (scores[i] == 2)
      showPar(strip->levels[i]);
  }
  strip->arrows = mark(strip, "progressArrows", ProgressStrip::columnX(1) + 6, kArrowsY, "gameUi", true);
  strip->hasRetry = gameVars.hasRetry;
  return strip;
}

// The arrows go to any level number, but the red death box needs one that has a box. Call it once
// per strip: with retry on, each call creates a new icon.
void ProgressStrip::setPositionMarker(int level, bool) {
  if (!arrows) return;
  arrows->setX(float(columnX(level) + 6));
  arrows->setVisible(true);
  if (asDeath && level >= 1 && level <= int(levels.size())) {
    levels[size_t(level - 1)].background->setFillColor(kDeathRed);
    levels[size_t(level - 1)].death->setVisible(true);
  }
  gui::blink(arrows, kArrowBlinkMs, kArrowBlinks);
  if (hasRetry && !levels.empty()) {
    // shared_from_this needs the strip to be held by a shared_ptr already, as it is when create
    // returns it.
    auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
    retryIcon = gui::newFrameSprite(self, spriteManager.uiGameSpritesheet, "restartSmall", "button");
    // The background starts 0.5 px right of its column, so the icon lies 32.5 px right of the last
    // column's x.
    retryIcon->setPosition(levels.back().background->x() + 32, float(kRowY - 0.5));
    if (level == 1) gui::blink(retryIcon, kRetryBlinkMs, kRetryBlinks);
  }
}

void ProgressStrip::showDeath(int level) {
  if (level < 1 || level > int(levels.size())) return;
  levels[size_t(level - 1)].death->setVisible(true);
}

void ProgressStrip::levelComplete(int level, bool par) {
  if (level < 1 || level > int(levels.size())) return;
  auto& m = levels[size_t(level - 1)];
  auto& scores = gameVars.runScores;
  // Levels skipped on the way are filled with 0: finishing level 4 with two scores recorded leaves
  // level 3 at 0.
  if (int(scores.size()) < level) scores.resize(size_t(level), 0);
  if (par) {
    showPar(m);
    scores[size_t(level - 1)] = 2;
    // The box and the tick flash together on the first twelve of the 21 steps
    // and stay shown.
    std::weak_ptr<display::Sprite> box = m.background, tick = m.parTick;
    engine::timers::Options o;
    o.iterations = kParSteps;
    o.owner = m.background;
    engine::timers::performWithDelay(
        kParBlinkMs,
        engine::timers::TimerFn([box, tick](const engine::timers::TimerEvent& e) {
          // Counts 1 to 12 toggle and 13 to 21 do nothing. An even number of toggles returns both
          // sprites to the shown state that showPar gave them.
          if (e.count > kParToggles) return;
          auto b = box.lock();
          auto t = tick.lock();
          if (!b || !t) return;
          b->setVisible(!b->isVisible());
          t->setVisible(!t->isVisible());
        }),
        o);
  } else {
    m.tick->setVisible(true);
    scores[size_t(level - 1)] = 1;
  }
}

void ProgressStrip::destroy() {
  if (arrows) arrows->removeSelf();
  arrows.reset();
  removeSelf();
}

}  // namespace map
