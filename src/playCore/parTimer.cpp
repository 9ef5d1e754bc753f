/*
 * Builds the par bar and keeps its length at the share of par time still left. create fixes the
 * span and the clock's starting reading, and a frame listener then calls update, which works the
 * share out afresh from the run clock instead of counting down. runOut remembers which side of
 * zero the bar is on, so hiding and showing happen only at a crossing. flash runs on its own timer
 * beside this.
 */
#include "playCore/parTimer.h"

#include <cmath>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/spriteManager.h"
#include "playCore/gui.h"

namespace parTimer {
namespace display = engine::display;

std::optional<double> levelParMs() {
  // Counts from 1, hence the range check and the subtraction before indexing levelOrder.
  int place = gameVars.runCount;
  if (place < 1 || place > int(gameVars.levelOrder.size())) return std::nullopt;
  auto it = gameVars.levelData.find(gameVars.levelOrder[size_t(place - 1)]);
  if (it == gameVars.levelData.end()) return std::nullopt;
  const std::string& text = it->second.time;
  char* end = nullptr;
  double seconds = std::strtod(text.c_str(), &end);
  // strtod accepts a leading number and also "inf" and "nan": "12.5s" reads as 12.5, while text
  // with no number or a value that is not finite counts as no par.
  if (text.empty() || end == text.c_str() || !std::isfinite(seconds)) return std::nullopt;
  return seconds * 1000;
}

double parOrDefaultMs() { return levelParMs().value_or(kNoParSeconds * 1000); }

ParBarPtr create(hardcoreMap::HardcoreStripPtr strip) {
  auto p = std::make_shared<ParBar>();
  p->strip = strip;
  auto layer = groups::get().gui;
  const float R = float(globals::SA.TR.x - kRightInset), L = R - float(kLength), y = float(kRowY);
  const auto colour = colorSchemes::color("gameUi");

  // Track and bar have the same length but opposite anchors, so a full bar covers the track
  // exactly.
  p->track = display::newRect(layer, L, y, float(kLength), float(kThickness));
  p->track->setAnchor(0, 0.5f);
  p->track->setFillColor(colour);
  p->track->setAlpha(kTrackAlpha);
  p->bar = display::newRect(layer, R, y, float(kLength), float(kThickness));
  p->bar->setAnchor(1, 0.5f);  // so its scale shrinks it toward R
  p->bar->setFillColor(colour);
  p->icon = gui::newFrameSprite(layer, spriteManager.gameUiSpritesheet, "iconLevelParredSmall", "gameUi");
  p->icon->setPosition(L - 14, y);
  p->icon->setAlpha(kIconAlpha);

  if (!levelParMs()) engine::log::printf("parTimer: no par time for level %d of the run", gameVars.runCount);
  double speed = gameVars.gameSpeed > 0 ? gameVars.gameSpeed : 1;
  // A par of 30 s at game speed 1.5 gives a span of 20000 ms.
  p->parMs = parOrDefaultMs() / speed;
  auto clock = gui::runClock();
  p->startMs = clock ? clock->getTime() : 0;

  std::weak_ptr<ParBar> weak = p;
  p->listener = engine::enterFrame::add(p, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock()) s->update();
  });
  return p;
}

void ParBar::update() {
  auto clock = gui::runClock();
  if (!clock || !bar) return;
  double elapsed = clock->getTime() - startMs;
  // With a span of 20000 ms, 5000 ms elapsed leaves 0.75. The cap at 1 matters when a bonus takes
  // the clock below its starting reading, which would otherwise stretch the bar past the track.
  double f = parMs > 0 ? std::min(1.0, 1 - elapsed / parMs) : 0;
  if (f > 0) {
    bar->setXScale(float(f));
    if (runOut) {
      bar->setVisible(true);
      track->setVisible(true);
      icon->setVisible(true);
      runOut = false;
    }
  } else if (!runOut) {
    if (auto s = strip.lock()) s->hidePar();
    bar->setVisible(false);
    icon->setVisible(false);
    runOut = true;
  }
}

void ParBar::flash() {
  if (!icon || !bar) return;
  icon->setAlpha(1);
  std::weak_ptr<display::RectShape> weakBar = bar;
  std::weak_ptr<display::Sprite> weakIcon = icon;
  engine::timers::Options o;
  o.iterations = kFlashSteps;
  // Tied to the bar so the timer does not outlive it; the 30 steps of 30 ms take about 900 ms.
  o.owner = bar;
  // Odd steps show the par colour, even steps the bar's own: after the 30th
  // the bar is "gameUi" again and the icon has toggled back to where it was.
  engine::timers::performWithDelay(
      kFlashStepMs,
      engine::timers::TimerFn([weakBar, weakIcon](const engine::timers::TimerEvent& e) {
        auto b = weakBar.lock();
        if (!b) return;
        b->setFillColor(colorSchemes::color(e.count % 2 == 1 ? "mapParBg" : "gameUi"));
        if (auto i = weakIcon.lock()) i->setVisible(!i->isVisible());
      }),
      o);
}

void ParBar::destroy() {
  engine::enterFrame::remove(listener);
  listener = 0;
  for (engine::NodePtr n : {engine::NodePtr(track), engine::NodePtr(bar), engine::NodePtr(icon)})
    if (n) n->removeSelf();
  // With the pointers empty, a later update or flash returns at its first check.
  track.reset();
  bar.reset();
  icon.reset();
  strip.reset();
}

}  // namespace parTimer
