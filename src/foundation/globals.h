// The global environment every unit reads without asking: the screen metrics
// of the letter-boxed base screen, the safe area, the platform flags, the
// switch tables, a few single globals, the per-frame time factor `dt`, and the
// routing of the back keys to the current screen's `backButtonFunction`.
//
// Globals keep their short names (W, H, C, SA) inside this namespace: a
// leading underscore would be reserved in C++.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "tumbitVersion.h"

#include "foundation/helperFunctions.h"

namespace globals {

// ---- screen (content units) -----------------------------------------------
inline double W = 321, H = 481;  // visible width / height plus one
inline Point C{160, 240};        // centre of the base content area
inline Point TL, TR, BL, BR;     // visible corners
struct SafeArea {
  double W = 0, H = 0;
  Point C, HALF, TL, TR, BL, BR;
};
inline SafeArea SA;
inline double B = 0, T = 0;  // bottom and top edges of the safe area
inline bool oniPhoneX = false;
inline bool iPhone4 = false;

// ---- switch tables -----------------------------------------------------------
struct Game {
  std::string name = "TUMBIT";
  std::string version = TUMBIT_VERSION;  // the project version (CMakeLists.txt)
  // The game's web address: the credits' website link and the link every
  // share carries.
  std::string webAddress = "https://tumbit.pellwick.example/";
  // The studio's other pages, linked from the credits roll. Placeholders on
  // the same reserved domain until the real pages exist.
  std::string twitterAddress = "https://pellwick.example/twitter";
  std::string facebookAddress = "https://pellwick.example/facebook";
  std::string redditAddress = "https://pellwick.example/community";
  std::string musicShopAddress = "https://pellwick.example/music";
  bool storeVersion = true;
  bool expoMode = false;
};
inline Game game;

// A developer's test run: the stage screen of `stage` starts `run` at once.
struct TestRun {
  int stage = 1, run = 1;
};

struct GameSettings {
  std::optional<std::string> skipIntro;  // a scene name, or nothing
  std::string physicsDrawMode = "normal";
  bool audioOn = true, musicOn = true;
  int audioLevel = 3, musicLevel = 3;
  bool analyticsOn = true;
  bool screenFlashes = true;
  bool hqMusic = false;
  bool testAds = true;
  int graphicLevel = 3;
  bool allRunsUnlocked = false, allTracksUnlocked = false;
  bool platformsDontExplode = false;
  // Dormant switches: read by the game, set by nothing, so off.
  bool freemium = false, levelEdit = false, isBeta = false, hideUI = false;
  std::optional<TestRun> testRun;  // empty: off
  // The developer run list's test run: a run name in lower case, started at
  // once by the list (devTools). Empty: off.
  std::optional<std::string> testRunName;
  bool saveParsedData = false, instantComplete = false, instantCompleteSkipEnd = false;
  bool testingCompletion = false, testingGameboys = false, testingLastLevel = false, testingParring = false;
  bool straightToGameplay = false, noIntroSequence = false, doneTutorial = false;
  bool debugAudioOff = false, debugMusicOff = false;
  // The stage screen plays the how-to-play clips before stage 1 runs 1 and 3.
  bool instructionVideos = false;
};
inline GameSettings gameSettings;

struct PlatformFlags {
  bool iOS = false, iCloud = false, android = false, iPad = false, simulator = false, desktop = false;
  bool lessThaniP5 = false, hasController = false, sonyController = false, tvOS = false;
};
inline PlatformFlags Platform;

struct Graphics {
  bool backgroundObjects = true;
  bool gradientBackgrounds = true;
  double poolAmount = 1;
};
inline Graphics graphics;

// ---- single globals -----------------------------------------------------------
inline std::string musicFolder = "desktop";
inline bool hardCodedData = true;
inline int backgroundCount = 6;
inline int shadersMode = -1;
inline bool recordGhosts = false;
// Frames per second chosen at launch, and 60 / fps (1 or 2).
inline int fps = 60;
inline int fr = 1;
// The last frame's length in frames at the target rate; 1 until the first frame.
inline double dt = 1;
// The current screen's back action (Escape, the B key, a controller's back).
inline std::function<void()> backButtonFunction;
// Set by the settings overlay while the stored graphics level asks for the
// other frame rate than the one running (fps): the next close of the overlay
// recommends a restart. Program-wide, so a later overlay asks again.
inline bool fpsChange = false;

// Reads the screen metrics from the engine and fills the screen globals.
void updateScreen();
// Sets the platform flags from the device (desktop on Linux) and the input
// devices present.
void updatePlatform();
// hasController / sonyController from the connected input devices.
void updateControllers();
// Everything above, plus the per-frame dt listener and the key routing.
// Installed once; calling again only refreshes the screen and platform.
void init();

// Forgets the installed listeners (tests reset the engine between cases).
void reset();

// Calls backButtonFunction through a local copy (it may replace itself).
void runBackButton();

}  // namespace globals
