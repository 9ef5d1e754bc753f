// introSequenceScene: the scene "introSequence", the intro story that plays
// at every start between the maker splash and the title. It builds the story
// level (story/introLevels.h), whose cut-scene object tells the story
// (story/introSequenceObject.h), and owns the one way out: gameVars.nextScene,
// which stops the story music (channel 4), makes menu-music layer 1 audible
// and enters "menu". It runs once however often it is called (the timeline's
// last step and a full skip bar may meet).
//
// The story level cannot end or restart: isTestingLevel is set (the builder
// then ignores its restart triggers), the endOfLevel hook is taken out and
// there is no hero. gameoverReplayMode is on while the scene is shown.
// hide runs the teardown once and clears both flags again, so the title's
// backdrop levels do not run under test-play rules.
//
// Hold to skip: a touch anywhere (an invisible screen-sized catcher, also the
// only entry of the controller map, so button 1 holds it too) shows "SKIP"
// and a bar at the safe area's top left. While held, the bar grows by 4.5 of
// 100 each frame; 30 ms after it is full, nextScene runs. Releasing (or a
// touch the system cancels) empties the bar and fades the prompt over a
// second. The back key does nothing during the story.
#pragma once

namespace introSequenceScene {

inline constexpr const char* kSceneName = "introSequence";

// ---- tunables ---------------------------------------------------------------------
inline constexpr double kProgressPerFrame = 4.5;
inline constexpr double kFull = 100;
inline constexpr double kSkipDelayMs = 30;
inline constexpr double kFadeMs = 1000;
inline constexpr float kRestAlpha = 0.01f;
inline constexpr float kTextSize = 20, kInset = 10, kBarWidth = 100, kBarHeight = 2, kBarGap = 10;
inline constexpr float kTrackAlpha = 0.2f;
inline constexpr double kToFrontMs = 10;

// The names of the prompt's parts, for tests and pictures.
inline constexpr const char* kSkipBarName = "skipBar";
inline constexpr const char* kCatcherName = "skipCatcher";
inline constexpr const char* kFillName = "skipFill";

// Defines the scene.
void define();

}  // namespace introSequenceScene
