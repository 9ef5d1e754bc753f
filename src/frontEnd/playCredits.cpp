/*
 * Shows the play credits in a bar at the bottom of the screen, or a countdown when there are none,
 * and grants the refill once the wait is over. create calls update at once and then from a timer,
 * until a refill is granted or destroy cancels it. The count is gameVars.playCredits, and the wait
 * is reckoned from the stored creditsTime.
 */
#include "frontEnd/playCredits.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "frontEnd/uiParts.h"

namespace playCredits {

namespace display = engine::display;

std::string barText(int credits, long secondsLeft) {
  if (credits >= 1) return credits == 1 ? "1 CREDIT" : std::to_string(credits) + " CREDITS";
  // 125 seconds split into 2 minutes and 5 seconds.
  const long minutes = secondsLeft / 60, seconds = secondsLeft % 60;
  return std::to_string(credits) + " CREDITS - (+" + std::to_string(gameVars.waitCredits) + " in " +
         std::to_string(minutes) + ":" + helperFunctions::zeroBasedNumber(double(seconds)) + ")";
}

long secondsUntilRefill() {
  auto stored = playerData.scores.getNumber("creditsTime");
  // Without a stored time the answer is 0, which update takes as a finished wait.
  if (!stored) return 0;
  // creditsWaitTime is in minutes. Stored 1000 with a wait of 10 is due at 1600, so at 1500 there
  // are 100 seconds left; past the due time the result is negative.
  const double due = std::floor(*stored) + gameVars.creditsWaitTime * 60;
  return long(std::floor(due - double(engine::clock::epochSeconds())));
}

void CreditsBar::update() {
  // Without this a later call could grant a second refill.
  if (granted_) return;
  const int credits = gameVars.playCredits;
  if (credits >= 1) {
    label->setText(languages::get(barText(credits, 0)));
    return;
  }
  const long left = secondsUntilRefill();
  if (left >= 1) {
    label->setText(languages::get(barText(credits, left)));
    return;
  }
  // The wait is over: the refill, once, then the bar stands still.
  granted_ = true;
  gameVars.playCredits += gameVars.waitCredits;
  playerData.scores.set("credits", gameVars.playCredits);
  playerData.scores.save();
  label->setText(languages::get(std::to_string(gameVars.playCredits) + " CREDITS"));
  // During create's first update no timer has been started yet; create checks granted_ afterwards
  // and starts none.
  engine::timers::cancel(timer);
  timer = 0;
  if (globals::gameSettings.analyticsOn)
    pellwick_analytics::logEvent("waitedForCredits", {{"world", gameVars.activeWorld.value_or(0)},
                                                      {"run", gameVars.activeRun.value_or(0)}});
}

void CreditsBar::destroy() {
  // Only the countdown stops; the strip and label stay in place.
  engine::timers::cancel(timer);
  timer = 0;
}

bool CreditsBar::isTicking() const { return engine::timers::exists(timer); }

CreditsBarPtr create() {
  auto bar = std::make_shared<CreditsBar>();
  bar->name = "creditsBar";
  const float bottom = float(globals::BL.y);
  bar->strip = display::newRect(bar, float(globals::C.x), bottom - kBarHeight / 2, float(globals::W), kBarHeight);
  bar->strip->setFillColor(uiParts::ui("gameoverX"));
  bar->label = display::newText(bar, {.text = "", .x = float(globals::C.x), .y = bottom - kTextLift,
                                      .font = display::Font(languages::font.bold), .fontSize = kTextSize,
                                      .align = display::TextAlign::center});
  // The point given is the text's bottom centre, so it stands kTextLift above the screen's bottom.
  bar->label->setAnchor(0.5f, 1);
  bar->label->setFillColor(uiParts::ui("transition"));
  gameVars.playCreditsUI = bar;

  bar->update();
  if (bar->granted_) return bar;  // the refill was due: nothing left to count
  std::weak_ptr<CreditsBar> weak = bar;
  bar->timer = engine::timers::performWithDelay(bar, kTickMs, [weak] {
    if (auto b = weak.lock()) b->update();
  }, 0);
  return bar;
}

}  // namespace playCredits
