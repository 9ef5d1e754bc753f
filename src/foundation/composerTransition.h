// composerTransition: the wipe that hides a change of scene. Three slanted
// bands in the level scheme's "transition" colour sweep over the screen when
// a scene is left (with two running creature silhouettes) and sweep off it
// when the next one is entered.
//
// Who calls it: every screen that changes scene (title, stage screen,
// settings and statistics overlays, unlock banners, play, the HUD, the
// title's background levels and replays).
//
//   composerTransition::leaveScene({.group = view, .direction = kFromRight,
//                                   .onLeave = [] { scenes::gotoScene("worldView"); }});
//   ...and in the next scene's show:
//   composerTransition::enterScene({.group = groups::get().gui});
//
// Timeline (ms after the call), leaving: band i (1..3) slides in from the far
// point at i*50 over 150 (out-quad), so the opaque band 3 covers the screen
// at 300; the silhouettes cross from 100 to 400; onLeave at 300; at 1000 the
// touch blocker goes (and, with autoClear, the bands and silhouettes).
// Entering: the bands start on the screen and slide off, band i from
// 100 + i*100 over 300, the opaque one first; onLeave at 300; everything is
// removed at 1000.
//
// Direction: one of the four axis unit vectors. {1, 0} brings the bands in
// from the right; {0, 1} from above. A wipe without one continues the last
// wipe reversed, so a leave and the following enter sweep on the same way;
// the very first defaults to {1, 0}. The remembered direction is shared by
// all scenes for the life of the program.
//
// Ownership: the wipe lives in its group. Every delayed step is tied to the
// group and checks it first: once the group is gone or has been removed from
// the tree (a scene change cut the wipe short, a caller dropped it early),
// nothing more happens, onLeave included.
#pragma once
#include <functional>
#include <optional>

#include "engine/core/node.h"

namespace composerTransition {

struct Direction {
  int x = 1, y = 0;
  bool operator==(const Direction&) const = default;
};
inline constexpr Direction kFromRight{1, 0};
inline constexpr Direction kFromLeft{-1, 0};
inline constexpr Direction kFromTop{0, 1};
inline constexpr Direction kFromBottom{0, -1};

struct Options {
  // Where the wipe is drawn; a new group at the front of the stage when empty.
  engine::GroupPtr group{};
  std::optional<Direction> direction{};
  bool noTumbit = false;   // leaving: hide the silhouettes (timings unchanged)
  bool autoClear = false;  // leaving: remove bands and silhouettes at 1000 ms
  std::function<void()> onLeave{};  // at 300 ms, for both calls
};

// Tunables (ms and fractions of the screen).
inline constexpr double kOnLeaveMs = 300;
inline constexpr double kClearMs = 1000;
inline constexpr double kLeaveBandStepMs = 50;
inline constexpr double kLeaveBandMs = 150;
inline constexpr double kEnterBandBaseMs = 100;
inline constexpr double kEnterBandStepMs = 100;
inline constexpr double kEnterBandMs = 300;
inline constexpr double kTumbitDelayMs = 100;
inline constexpr double kTumbitMs = 300;
inline constexpr double kFarPoint = 1.75;  // of W or H from the centre

// Both start the wipe and answer the group that holds it; the rest runs on
// timers and tweens.
engine::GroupPtr leaveScene(const Options& options = {});
engine::GroupPtr enterScene(const Options& options = {});

// The direction of the last wipe (none before the first).
std::optional<Direction> lastDirection();
// Forgets it (tests; the program never does).
void reset();

// What one wipe put into its group, by name, so screens and tests can find
// them: "transitionBlocker", "transitionBand1".."transitionBand3",
// "transitionTumbits".
inline constexpr const char* kBlockerName = "transitionBlocker";
inline constexpr const char* kTumbitsName = "transitionTumbits";

}  // namespace composerTransition
