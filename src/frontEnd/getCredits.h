// getCredits: the out-of-credits prompt of the freemium edition. With a
// network connection it blocks the screen with an invisible layer and asks
// "Out of credits" / "Watch advert for 10 credits." [Watch advert, Cancel];
// either answer takes the layer away and closes the prompt.
//
// "Watch advert" stops the menu music and asks the advert service for an
// interstitial. In the development simulator the credits come at once (and
// the music again); on a device the activity indicator shows until the
// service's end handler (start-up step 25) grants them. Where there is no
// advert service (the desktop) nothing is granted: the indicator is not
// shown and the menu music comes back, so the screen is not left waiting.
//
// One prompt at a time: show() while one is open does nothing. Without a
// connection there is nothing to offer: no alert, no layer, and the prompt
// stays closed, so the next call offers again once the device is online.
//
// Who calls it: the stage screen (a start with no credits, a build with
// none) and the game-over overlay.
#pragma once
#include "engine/core/node.h"

namespace getCredits {

inline constexpr const char* kTitle = "Out of credits";
inline constexpr const char* kWatch = "Watch advert";
inline constexpr const char* kCancel = "Cancel";

// The blocking layer (in the stage, above every scene), or nullptr when a
// prompt is already open or nothing was offered.
engine::GroupPtr show();
bool isOpen();

// Closed, no layer (tests).
void reset();

}  // namespace getCredits
