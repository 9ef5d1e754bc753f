// startup: the program's entry sequence and its build configuration.
//
// Who calls it: the game binary (src/game). Before it makes the App it asks
// buildConfig() for the frame rate and the screen set-up (the settings store
// is read directly there, long before playerData exists); with the App
// running it calls startup::run(), which brings every service up in a fixed
// order and ends by entering the scene "getWorldData". Each step may rely on
// everything the steps before it set up:
//
//    1 helperFunctions   2 globals (and the two screen filters, then
//    shadersMode -1)     3 debugging   4 mathlib   5 json   6 pitch
//    7 colors            8 playerData (high-quality music forced off; the
//    settings seam wired to the settings store)   9 logTime
//   10 colorSchemes     11 cloud sync (iCloud only)   12 scheme from the
//   settings ("redBlack01" when none)   13 spriteManager   14 gameVars
//   15 play credits (21 stored as "credits" on a first start)
//   16 sounds and their bank   17 backgroundData   18 gameLogic
//   19 recordings   20 videoIndex   21 language, then languages and the fonts
//   22 gc   23 pellwick_analytics   24 unhandled-error listener
//   25 freemium adverts (off by default)   26 "cheatCode" unlocks all runs
//   27 enter "getWorldData"
//
// Steps 17 to 20 belong to folders built on top of the foundation (play
// core, hero, front end): the program hands them in through `links`, and a
// link left empty is skipped. No step can abort the start: a step that
// throws is logged with its number and name and the next one runs.
//
// `debugging` (step 3) holds the developer set-up: its simulator switches
// act only when the program runs as the development simulator, which only a
// developer build can ask for (Options::simulator); a normal run never does.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine::platform {
struct AdEvent;
}

namespace startup {

// ---- build configuration ------------------------------------------------------

inline constexpr const char* kAppName = "TuMbIt";
inline constexpr const char* kAppVersion = "1.1";
inline constexpr const char* kPackageId = "org.tumbit.desktop";
inline constexpr const char* kMode = "release";
inline constexpr const char* kAdProvider = "vungle";
// Desktop builds have no store build numbers; these name the build line.
inline constexpr const char* kBuildId = "desktop-1.1";
inline constexpr const char* kBuildNumber = "1";

struct BuildConfig {
  // Base content size for the screen's aspect (r = height / width): above
  // 1.5, 320 wide; below, 480 high; the other side rounded up.
  int contentWidth = 320, contentHeight = 480;
  // Letter-box: the whole content area stays visible, margins fill the rest.
  std::string scale = "letterbox";
  bool antialias = false;
  // 60, or 30 when the settings store already holds graphicLevel 1.
  int fps = 60;
  int fr = 1;  // 60 / fps
  // The image variant the content scale asks for: "", "@2x" (from 1.5) or
  // "@4x" (from 3).
  std::string imageSuffix;
  float contentScale = 1;
  std::string appName = kAppName, appVersion = kAppVersion, packageId = kPackageId, mode = kMode;
  std::string buildId, buildNumber;
};

// The configuration for a drawable of the given pixel size (the game lays
// out landscape screens only: engine::screen::computeLandscape), with the frame
// rate from the settings store in the documents directory.
BuildConfig buildConfig(int pixelWidth, int pixelHeight);
// 30 when "boxes/settings.box" of the documents directory holds graphicLevel
// 1, else 60 (a first launch, a missing or damaged file).
int frameRateFromSettings();

// ---- the sequence ---------------------------------------------------------------

struct Options {
  // The development simulator (developer builds only): debugging's switches.
  bool simulator = false;
};

// What the folders above the foundation contribute to the sequence.
struct Links {
  std::function<void()> backgroundData;  // step 17: backgroundData::init
  std::function<void()> gameLogic;       // step 18: the run flow's init
  std::function<void()> recordings;      // step 19
  std::function<void()> videoIndex;      // step 20
};
inline Links links;

inline constexpr int kStepCount = 27;
// "helperFunctions", "globals", ... "getWorldData": the names of steps 1..27.
const std::vector<std::string>& stepNames();

// Runs the 27 steps once, in order. Needs a running App (the clock, the
// input and the scene manager).
void run(const Options& options = {});
// The numbers of the steps the last run() went through, in order (a step
// whose unit is not linked in is still counted: it was reached).
const std::vector<int>& stepsRun();
// Called with 0 as the steps begin and after each step with its number
// (1..27); empty by default. The start-up benchmark times the steps with it.
inline std::function<void(int step)> afterStep;

// Set by step 24: the listener the frame loop hands every escaped error to.
// It does nothing with it, so the error stays unhandled and the player sees
// nothing (the frame loop has logged it already).
void onUnhandledError(const std::string& line);

// ---- freemium edition (globals::gameSettings.freemium) ----------------------------

// Defined by step 25 only in the freemium edition; empty otherwise.
inline std::function<void()> addTimeCreditsTime;  // +10 credits, stored and saved
inline std::function<void()> saveCreditsTime;     // "creditsTime" = now, epoch seconds
// What the advert service's listener does with an event: an "ended" advert
// earns adCredits; every other event is ignored.
void onAdvertEvent(const engine::platform::AdEvent& event);

// Forgets the last run (tests).
void reset();

}  // namespace startup

namespace debugging {

// Step 3. In the simulator: skipIntro "menu", all runs and tracks unlocked,
// platforms that never explode. Hides error alerts unless on a TV device.
// Prints the banner: 36 hyphens, "<name> v<version>", 36 hyphens.
void run();

// True once run() hid the platform's error alerts (there is no alert to show
// on the desktop: errors only ever reach the console).
inline bool errorAlertsHidden = false;

}  // namespace debugging
