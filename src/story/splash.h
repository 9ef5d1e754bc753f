// splash: the scene "splash", the maker's logo that opens every start. The
// loading scenes enter it once the built-in data is parsed; 4000 ms later it
// leaves for the intro story ("introSequence"), the trade-show menu
// ("expoMenu", with globals::game.expoMode) or, under the developer switch
// below (off), the developer menu. Every exit goes through
// runFlow::enterScene, so a scene that is not built lands on the stage screen.
//
// Timeline from create: the logo rests on frame 8; at 1000 ms (1400 on
// Android) it plays "bark" once (frames 1 to 8 in 300 ms) and rests on frame
// 8 again; at 1050 ms "woof" plays on channel 9 without pitch variation
// (never in the simulator); at 4000 ms the screen filter is destroyed and the
// splash leaves. Nothing waits for a tap. With globals::gameSettings.skipIntro
// naming a scene it goes there at once and builds only the scan lines.
//
// The hidden taps: every touch that ends on the background counts "left"
// (x left of the centre line) or "right"; the list so far must match the
// start of cheatTapSequence(), or it is emptied with the tap that broke it.
// Eight matching taps store "cheatCode", play "gameBoySwitchOn", unlock every
// run (allRunsUnlocked) and, with analytics on, log "Used cheat code". The
// list is kept, so a ninth tap breaks it and the code can be entered again.
//
// No back-key function: the back key does nothing here.
#pragma once
#include <array>
#include <string_view>

namespace splash {

inline constexpr const char* kSceneName = "splash";

// ---- tunables (ms from create) ------------------------------------------------
inline constexpr double kAnimationMs = 1000;
inline constexpr double kAndroidDelayMs = 400;   // the animation only
inline constexpr double kWoofMs = 1050;
inline constexpr double kLeaveMs = 4000;
inline constexpr double kBarkMs = 300;
inline constexpr int kFrames = 8;
inline constexpr int kWoofChannel = 9;
inline constexpr float kBackground[3] = {0.906f, 0.910f, 0.910f};
inline constexpr float kAndroidBackgroundScale = 1.2f;
// The developer builds' switch: leave for "devMenu" instead of the story.
inline constexpr bool kDevMenu = false;

enum class Side { left, right };
inline constexpr int kTaps = 8;
// The eight taps that unlock every run. Ours; never printed.
const std::array<Side, kTaps>& cheatTapSequence();

// The side a tap at content x counts as (the centre line counts "right").
Side sideOf(double x);

// Where the splash leaves for, by the switches.
const char* exitScene();

// Defines the scene.
void define();

}  // namespace splash
