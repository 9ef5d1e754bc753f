// The activity indicator: "something is under way, wait". One on/off state,
// not a count: with two requests in flight, the first to finish turns it off
// (the game's callers expect exactly that).
//
// Drawn in the overlay layer: a spinning ring of bars in the middle of the
// screen over a layer that swallows touches, so the screen behind cannot be
// used while it is on. Keys still reach the game.
#pragma once

namespace engine::platform {

void setActivityIndicator(bool on);
bool isActivityIndicatorOn();

}  // namespace engine::platform
