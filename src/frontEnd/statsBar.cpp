/*
 * Walks the run keys through the stores to fill one set of counts, and draws the progress strip
 * from it. create() takes a single counts() result, forms the four value texts, then sets text and
 * icons along a running x and centres the finished row. The strip does not follow later changes;
 * newer figures need a new one.
 */
#include "frontEnd/statsBar.h"

#include "engine/display/shapes.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/playerData.h"
#include "frontEnd/uiParts.h"

namespace statsBar {

namespace display = engine::display;

namespace {
std::string runKey(int stage, int run) { return "world" + std::to_string(stage) + "run" + std::to_string(run); }
}  // namespace

Counts counts() {
  Counts c;
  for (int stage = 1; stage <= kStages; ++stage) {
    for (int run = 1; run <= 11; ++run) {
      const std::string key = runKey(stage, run);
      const bool completed = playerData.getScore(key) != 0;
      const bool aced = playerData.pars.getBool(key) == true;
      c.completed += completed;
      c.aced += aced;
      // Run 11 is already in completed and aced, so a bonus run counts in both places, but its
      // pickup is not looked up.
      if (run == 11) {
        c.bonusCompleted += completed;
        c.bonusAced += aced;
      } else if (playerData.gameboys.getBool(key) == true) {
        ++c.pickups;
      }
    }
  }
  c.deaths = playerData.deaths.number("total", 0);
  return c;
}

// Multiplying first keeps the fraction until the division: 54 of 55 gives 5400 / 55 = 98, where
// dividing first would give 0.
int percent(int count, int total) { return total > 0 ? (100 * count) / total : 0; }

StatsBarPtr create() {
  auto bar = std::make_shared<StatsBar>();
  bar->name = "statsBar";
  const Counts c = counts();
  bar->complete = ":" + std::to_string(percent(c.completed, kRunsCounted)) + "%";
  bar->par = ":" + std::to_string(percent(c.aced, kRunsCounted)) + "%";
  bar->pickups = ":" + std::to_string(percent(c.pickups, kPickupRuns)) + "%";
  bar->deaths = ":" + helperFunctions::comma_value(c.deaths);

  const float W = float(globals::W);
  const float bottom = float(globals::BL.y);
  auto strip = display::newRect(bar, float(globals::C.x), bottom - kStripHeight / 2, W, kStripHeight);
  strip->setFillColor(0, 0, 0, 1);
  strip->setAlpha(kStripAlpha);

  // Laid out left to right from 0, then the row is centred.
  auto row = display::newGroup(bar);
  float x = 0;
  auto addText = [&](const std::string& s) {
    auto t = uiParts::text(row, s, "bold", kTextSize, x, 0, 0, 1);
    t->setFillColor(1, 1, 1);
    x += t->width();
    return t;
  };
  auto first = addText("MY TUMBIT STATS - ");
  // The texts stand on y = 0 and reach upwards, so this is their middle line, on which the icons
  // are centred.
  const float mid = -first->height() / 2;
  auto addIcon = [&](const char* frame, float gap) {
    x += gap;
    auto icon = uiParts::uiSprite(row, frame);
    icon->setAnchor(0, 0.5f);
    icon->setPosition(x, mid);
    icon->setFillColor(1, 1, 1);
    x += icon->width() + kIconTextGap;
  };
  addIcon("overviewCompletePercentage", kFirstIconGap);
  addText(bar->complete);
  addIcon("overviewParPercentage", kItemGap);
  addText(bar->par);
  addIcon("overviewRunPickup", kItemGap);
  addText(bar->pickups);
  addIcon("iconDeathCount", kItemGap);
  addText(bar->deaths);
  // x has grown to the width of the whole row: at 600 the row starts 300 px left of the centre.
  row->setPosition(float(globals::C.x) - x / 2, bottom - kRowLift);
  return bar;
}

}  // namespace statsBar
