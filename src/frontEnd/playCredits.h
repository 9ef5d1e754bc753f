// playCredits: the credits bar of the freemium edition (globals::
// gameSettings.freemium, off by default). A strip 16 px high along the
// bottom edge of the screen in the interface colour "gameoverX", with the
// balance on it: "1 CREDIT", "n CREDITS", or with none left the wait for
// the refill, "0 CREDITS - (+20 in 9:05)".
//
// Who makes one: the title (once the tutorial is done), the stage screen
// and the game-over overlay; the newest is kept in gameVars.playCreditsUI,
// and its owner destroys it on teardown.
//
// Time: the text is set at once and then every 1000 ms. The refill is due
// creditsWaitTime minutes after the stored "creditsTime" (whole epoch
// seconds from the engine clock), so a bar made long after the wait ended
// grants it on its first update. A bar grants the refill once (stored,
// saved, "waitedForCredits" logged) and then stops ticking; the next bar
// shows the new balance. A balance below 1 with no "creditsTime" stored
// (no credit was ever taken) counts as a wait long over: the refill is
// granted, so the player is never left waiting for a time that never comes.
#pragma once
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"

namespace playCredits {

inline constexpr float kBarHeight = 16;
inline constexpr float kTextSize = 16;
inline constexpr float kTextLift = 2;  // the text's bottom above the bottom edge
inline constexpr double kTickMs = 1000;

class CreditsBar : public engine::Group {
 public:
  // Sets the text from the balance now, granting a refill that is due.
  void update();
  // Stops the timer; safe to call again. The bar stays where it is until
  // its owner removes it.
  void destroy();
  bool isTicking() const;
  const std::string& text() const { return label->text(); }

  engine::display::RectShapePtr strip;
  engine::display::TextPtr label;
  engine::timers::TimerId timer = 0;

 private:
  friend std::shared_ptr<CreditsBar> create();
  bool granted_ = false;
};
using CreditsBarPtr = std::shared_ptr<CreditsBar>;

// A ticking bar in no group yet, also kept as gameVars.playCreditsUI.
CreditsBarPtr create();

// The bar's text for a balance and the whole seconds left until the refill
// (used while the balance is below 1).
std::string barText(int credits, long secondsLeft);

// Seconds until the refill from the stored "creditsTime"; 0 when none is stored.
long secondsUntilRefill();

}  // namespace playCredits
