// The packed sprite sheets: every name callers compose is in its sheet with
// the size level data and callers rely on, frames follow the file-name
// order, the scaled units are exact multiples, and the images on disk match
// their units.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "sprites/allSheets.h"
#include "sprites/characterSprites.h"
#include "sprites/characterSprites_default.h"
#include "sprites/consoleSprites.h"
#include "sprites/editorSprites.h"
#include "sprites/gameUiSprites.h"
#include "sprites/nanoByteSprites.h"
#include "sprites/objectSprites.h"
#include "sprites/objectSpritesTest.h"
#include "sprites/pellwickSplash.h"
#include "sprites/platformSprites.h"
#include "sprites/playerSprites.h"
#include "sprites/signsAmbientSprites.h"
#include "sprites/stars.h"
#include "sprites/uiGameSprites.h"
#include "sprites/uiNumberSprites.h"
#include "sprites/warpMask.h"

namespace {

using sprites::SpriteSheetModule;

// Expands "a{1-3}b{x,y{1-2}}" into every combination; numeric ranges keep
// the width of their first bound ("{01-10}" gives "01" .. "10").
std::vector<std::string> expand(const std::string& pattern) {
  // The work is recursive on the first brace group: the text before it is kept as a head, the
  // group becomes a list of choices, and the text after it goes through another call. A pattern
  // without a brace, the empty string included, is its own single result, and that ends the
  // recursion.
  size_t open = pattern.find('{');
  if (open == std::string::npos) return {pattern};
  size_t close = open;
  std::vector<std::string> parts;
  size_t partStart = open + 1;
  // Depth counts nested braces, so the scan stops at the brace that closes the first one, and
  // commas of an inner group stay inside their part: "{x,y{1-2}}" splits into "x" and "y{1-2}".
  // Braces must balance, since without a match close reaches the end of the pattern and taking the
  // tail after it throws.
  for (int depth = 0; close < pattern.size(); ++close) {
    char c = pattern[close];
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) break;
    if (c == ',' && depth == 1) {
      parts.push_back(pattern.substr(partStart, close - partStart));
      partStart = close + 1;
    }
  }
  // The last part has no comma behind it, so it is added after the loop. A group without commas
  // therefore arrives here as exactly one part, which the range check below relies on.
  parts.push_back(pattern.substr(partStart, close - partStart));
  std::vector<std::string> choices;
  size_t dash = parts[0].find('-');
  // A dash means a range only when it is in a lone part with no inner group. In a comma list it
  // stays plain text, which is how "platformSpikeyShortInner-44" can stand among the alternatives
  // of the platform sheet.
  if (parts.size() == 1 && dash != std::string::npos && parts[0].find('{') == std::string::npos) {
    // The text of the first bound sets the minimum width as well as the start: "01-07" pads to two
    // digits and gives "01" to "07", while "1-8" gives bare digits. Both bounds must be numbers,
    // or stoi throws, and they must ascend, or the range yields no names at all.
    std::string lo = parts[0].substr(0, dash);
    int a = std::stoi(lo), b = std::stoi(parts[0].substr(dash + 1));
    for (int i = a; i <= b; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(lo.size()), i);
      choices.push_back(buf);
    }
  } else {
    // Parts are expanded in their own right because they may hold further groups. An empty part
    // gives one empty choice, so "platformSpinner{,Short}Layer0{1-3}" covers both
    // "platformSpinnerLayer01" and "platformSpinnerShortLayer01".
    for (auto& p : parts)
      for (auto& e : expand(p)) choices.push_back(e);
  }
  // The result is the product of this group and the expanded tail, with the leftmost group
  // changing slowest. "Layer0{1-2}Frame0{1-3}" gives 2 x 3 = 6 names, beginning with
  // Layer01Frame01, Layer01Frame02 and Layer01Frame03.
  std::vector<std::string> out;
  std::string head = pattern.substr(0, open);
  for (auto& c : choices)
    for (auto& rest : expand(pattern.substr(close + 1))) out.push_back(head + c + rest);
  return out;
}

// One row stands for all the names its pattern expands to, and they share one size. Width decides
// whether the size is checked at all, so a row gives both numbers or leaves both out.
struct Expect {
  const SpriteSheetModule* sheet;
  const char* pattern;
  int width = 0, height = 0;  // full box; 0 = the art decides
};

// Every name pattern of the listed sheets, with its full-box size where the
// sheet's callers or level data depend on it.
const std::vector<Expect>& expectations() {
  using namespace sprites;
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. Rows may overlap: platformShortLayer01 is listed once with its 60 x 20 box and is
  // matched again by a wider pattern that asks only for presence. Names that differ in size need
  // rows of their own.
  static const std::vector<Expect> table = {
      // characterSprites
      {&characterSprites, "tumbit01BodyInner", 8, 8},
      {&characterSprites, "tumbit01BodyOuter", 12, 12},
      {&characterSprites, "tumbit01BodySquatInner", 13, 6},
      {&characterSprites, "tumbit01BodySquatOuter", 17, 10},
      {&characterSprites, "tumbit01BodyStretchOuter", 8, 12},
      {&characterSprites, "tumbit01EyeBrow", 3, 2},
      {&characterSprites, "tumbit01Eyes", 7, 3},
      {&characterSprites, "tumbit01Flip0{1-8}Body{Inner,Outer}", 20, 34},
      {&characterSprites, "tumbit01Limb", 2, 10},
      {&characterSprites, "tumbit01Spin0{1-8}Body{Inner,Outer}", 20, 23},
      {&characterSprites, "tumbitShadow", 14, 3},
      {&characterSprites, "particleCircle", 4, 4},
      {&characterSprites, "particleCircleSolid", 4, 4},
      {&characterSprites, "particlePop1", 3, 3},
      {&characterSprites, "particlePop{2-3}", 4, 4},
      {&characterSprites, "particleSquare", 4, 4},
      // uiGameSprites (plus the names callers ask that the sheet was missing)
      {&uiGameSprites, "signDirection01Layer01Frame0{1-4}", 180, 65},
      {&uiGameSprites, "signDirection02Layer01Frame0{1-4}", 72, 26},
      {&uiGameSprites, "smallLogo", 94, 26},
      {&uiGameSprites, "tutorialFingerFrame0{1-2}", 82, 109},
      {&uiGameSprites, "uiArrowFoot", 4, 1},
      {&uiGameSprites, "uiArrowHead", 5, 6},
      {&uiGameSprites, "uiArrowTail", 5, 5},
      {&uiGameSprites, "uiBossArrow", 9, 13},
      {&uiGameSprites, "uiTarget", 11, 11},
      {&uiGameSprites, "uiThumbPeg", 38, 38},
      {&uiGameSprites, "{restartLarge,restartSmall,UiCharacterSwitch,tutorialCircle0{1-3}}"},
      // uiNumberSprites
      {&uiNumberSprites, "number0{0-9}", 8, 12},
      {&uiNumberSprites, "numberDots", 5, 8},
      // nanoByteSprites
      {&nanoByteSprites, "nanoByteDebris01", 34, 51},
      {&nanoByteSprites, "nanoByteDebris02", 16, 67},
      {&nanoByteSprites, "nanoByteDebris03", 53, 43},
      {&nanoByteSprites, "nanoByteDebris04", 23, 13},
      {&nanoByteSprites, "nanoByteEyeBrow", 24, 16},
      {&nanoByteSprites, "nanoByteLayer01Level0{1-5}", 79, 79},
      {&nanoByteSprites, "nanoByteLayer0{2-3}Level0{1-5}", 124, 124},
      {&nanoByteSprites, "punchCrack0{1-3}", 218, 218},
      // signsAmbientSprites
      {&signsAmbientSprites, "lightingGradient01", 289, 289},
      {&signsAmbientSprites, "lightingParticle0{1-2}", 14, 14},
      {&signsAmbientSprites, "terminal01Layer0{1-2}", 80, 90},
      {&signsAmbientSprites, "terminal02Layer0{1-2}", 24, 34},
      {&signsAmbientSprites, "terminal03Layer0{1-2}", 12, 28},
      {&signsAmbientSprites, "terminal04Layer0{1-2}", 36, 34},
      {&signsAmbientSprites, "terminal05Layer0{1-2}", 24, 34},
      {&signsAmbientSprites, "terminalBeacon", 6, 6},
      {&signsAmbientSprites, "sign01Bg"},
      // consoleSprites
      {&consoleSprites, "cable", 82, 5},
      {&consoleSprites, "gameboy", 88, 112},
      {&consoleSprites, "{gba,gg}", 112, 72},
      {&consoleSprites, "masterSystem", 112, 80},
      {&consoleSprites, "{megadrive,nes}", 112, 96},
      {&consoleSprites, "nesFront", 126, 46},
      {&consoleSprites, "snes", 104, 112},
      // pellwickSplash
      {&pellwickSplash, "{1-8}", 150, 200},
      // characterSprites_default
      {&characterSprites_default, "characterSpritesArmsFly", 7, 5},
      {&characterSprites_default, "characterSpritesArmsGrab", 7, 9},
      {&characterSprites_default, "characterSpritesHelmet", 7, 7},
      {&characterSprites_default, "characterSpritesHelmetVisor", 3, 3},
      {&characterSprites_default, "characterSprites{LegShin,Legthigh}", 1, 4},
      {&characterSprites_default, "characterSpritesReference01", 7, 17},
      {&characterSprites_default, "characterSpritesTorso", 5, 6},
      // objectSpritesTest
      {&objectSpritesTest, "timerBlock01Layer01Frame01", 98, 18},
      {&objectSpritesTest, "timerBlock01Layer01Frame02", 109, 28},
      {&objectSpritesTest, "timerBlock01Layer02Frame01", 98, 18},
      {&objectSpritesTest, "timerBlock01Layer03Frame0{1-3}", 98, 18},
      {&objectSpritesTest, "timerBlock02Layer0{1-2}Frame01", 54, 18},
      {&objectSpritesTest, "timerBlock02Layer03Frame01", 46, 12},
      // platformSprites: the sizes given for it, and every other name
      {&platformSprites, "{warpBG,warpBg}", 230, 230},
      {&platformSprites, "warpStroke", 98, 98},
      {&platformSprites, "warpSolid", 94, 94},
      {&platformSprites, "turret", 20, 23},
      {&platformSprites, "platformSpikeyLong{EngineOuter,Inner,Outer}", 65, 21},
      {&platformSprites, "platform{FatLongInner,HeavyFatLongInner,HeavyFatLong,LightFatLong,GlassFatLong}", 53, 21},
      {&platformSprites, "platform{ThinLongInner,GlassThinLong,LightThinLong}", 53, 9},
      {&platformSprites, "platform{FatShortInner,HeavyFatShort,LightFatShort,GlassFatShort}", 21, 21},
      {&platformSprites,
       "{ammo,cameraStart,platformBlastBarrel{Inner,Outer},platformEngine{Base,Piston},platformEye,platformEyes,"
       "platformForceField{EngineOuter,Outer},platformGlass{FatLong,ReflectionLong,ReflectionShort,ThinShort},"
       "platformHeavy{FatLong,ThinLong,ThinLongInner,ThinShort},platformLaserEmitter{EngineOuter,Outer},"
       "platformLight{FatLong,ThinShort},platformNobble{Large,Small},platformOnOffLongThin{Inner,Outer},"
       "platformPingPong{Inner,Outer},platformRopeAnchor{Inner,Outer},platformSpikey{Medium,Short}{EngineOuter,"
       "Inner,Outer},platformSpikeyOnOff{Long,Medium,Short}{Inner,OuterHorizontal,OuterVertical},"
       "platformSpikeyShortInner-44,platformThinShortInner,switch{Off,On},warpInner,warpOuter}"},
      // gameUiSprites
      {&gameUiSprites,
       "button{Close,Empty,Facebook,GameCenter,Menu,Music,Next,Pellwick,PlayServices,Replay,Settings,Share,Stats,"
       "Twitter,ReplayStats,ShuffleOn,ShuffleOff}"},
      {&gameUiSprites, "BigX"},
      {&gameUiSprites,
       "icon{Clock,DeathCount,GameboyLarge,GameboySmall,HighScoreFriends,HighScoreWorld,LevelCompleteSmall,"
       "LevelParredSmall}"},
      {&gameUiSprites, "icon{LevelComplete,LevelParred}LargeLayer0{1-2}"},
      {&gameUiSprites, "{lock,lockOpen,overviewCompletePercentage,overviewParPercentage,overviewRunPickup}"},
      {&gameUiSprites, "{progress,summaryProgress}{Box,BoxEnd,BoxBg,LevelMarker,LevelMarkerPar}"},
      {&gameUiSprites, "{progressX,progressArrows,summaryProgressBg,summaryComplete,summaryCompletePar}"},
      {&gameUiSprites, "{endLevelMarkerBg,endLevelComplete,endLevelCompletePar}"},
      {&gameUiSprites, "{transitionTumbit01,transitionTumbit02,transitionTumbit}"},
      {&gameUiSprites, "{stand01,squat01,jump01}Layer0{1-7}Frame0{1-2}", 40, 40},
      // objectSprites, with the sizes of the frames level objects measure
      {&objectSprites, "platformShortLayer01", 60, 20},
      {&objectSprites, "platformLongLayer01", 120, 20},
      {&objectSprites, "platformXLongLayer01", 180, 20},
      {&objectSprites, "platformOnOffLayer02", 120, 20},
      {&objectSprites, "platformRocketLayer01", 56, 24},
      {&objectSprites, "platformBumperLayer01", 60, 14},
      {&objectSprites, "timerBlock01Layer01Frame01", 98, 18},
      {&objectSprites, "spikey01Layer01Frame01", 40, 40},
      {&objectSprites, "spikey02Layer01Frame01", 48, 48},
      {&objectSprites, "spikey03Layer01Frame01", 32, 32},
      {&objectSprites, "turretLayer01Frame01", 48, 48},
      {&objectSprites, "laserLayer01Frame01", 32, 32},
      {&objectSprites, "spikeySpinnerLayer01Frame01", 100, 16},
      {&objectSprites, "spikeyOnoffLayer01Frame01", 24, 24},
      {&objectSprites, "platform{Short,Long,XLong}Layer0{1-2}"},
      {&objectSprites, "platformXLongLayer03"},
      {&objectSprites, "platform{Short,Long}Layer03v{1-6}"},
      {&objectSprites, "platformPusher{Short,Long}Layer0{1-3}"},
      {&objectSprites, "clampLayer0{1-2}Frame0{1-2}"},
      {&objectSprites, "platformLight{Short,Long}Layer0{1-3}"},
      {&objectSprites, "platform{Short,Long}GlassLayer0{1-2}"},
      {&objectSprites, "platformSpinner{,Short}Layer0{1-3}"},
      {&objectSprites, "platformTimedSpinnerLayer0{1-3}"},
      {&objectSprites, "timerBlock01Layer03Frame0{1-3}"},
      {&objectSprites, "platform{Rocket,Bumper}Layer0{1-3}"},
      {&objectSprites, "blastBarrelLayer0{1-3}"},
      {&objectSprites, "blastGate0{1-3}"},
      {&objectSprites, "timerBlock01Layer01Frame0{1-2}"},
      {&objectSprites, "timerBlock01Layer02Frame01"},
      {&objectSprites, "timerBlock02Layer0{1-3}Frame01"},
      {&objectSprites, "spikey0{1-3}Layer0{1-2}Frame0{1-3}"},
      {&objectSprites, "{turret,laser,spikeyTube}Layer0{1-2}Frame0{1-3}"},
      {&objectSprites, "gravoLayer01Frame0{1-3}"},
      {&objectSprites, "gravoLayer02Frame01"},
      {&objectSprites, "chaserLayer0{1-3}Frame01"},
      {&objectSprites, "spikeySpinnerLayer0{1,3,4}Frame01"},
      {&objectSprites, "spikeySpinnerLayer02Frame0{1-3}"},
      {&objectSprites, "spikeyOnoffLayer01Frame0{1-2}"},
      {&objectSprites, "spikeyOnoffLayer02Frame01"},
      {&objectSprites, "{spikeyEye01,spikeyEye02,spikeyEyePupil01}"},
      {&objectSprites, "missileTurretLayer01Frame01"},
      {&objectSprites, "missileTurretLayer02Frame0{1-2}"},
      {&objectSprites, "{missile,ammoLayer01}"},
      {&objectSprites, "veskelLayer{01-07}Frame{01-02}"},
      {&objectSprites, "drifterLayer{01-10}Frame{01-02}"},
      {&objectSprites, "warp{Inner,Outline,Pop}"},
      {&objectSprites, "{gameboyLayer01,gameboyLayer02,note01,note02,noteLarge01,noteLarge02}"},
      {&objectSprites, "{particleCross01,particleCross02,particleSquare}"},
      {&objectSprites, "wayPointMarker{End,Power}"},
      {&objectSprites, "nanoByteOuter"},
      // playerSprites: every pose, frame and layer
      {&playerSprites, "{stand01,stand02,squat01,jump01,jump02,jump03,working01}Layer0{1-7}Frame{01-02}", 40, 40},
      {&playerSprites, "{specialJump01,specialJump02}Layer0{1-7}Frame{01-08}", 40, 40},
      {&playerSprites, "spin01Layer0{1-7}Frame{01-03}", 40, 40},
      {&playerSprites, "{death01,corner01}Layer0{1-7}Frame01", 40, 40},
      {&playerSprites, "float01Layer0{1-6}Frame{01-02}", 40, 40},
      {&playerSprites, "float02Layer0{1-6}Frame{01-08}", 40, 40},
      {&playerSprites, "floatShock01Layer0{1-6}Frame{01-07}", 40, 40},
  };
  return table;
}

// Each name takes the route a caller can take: from the name to a frame number, then from the
// number to the frame. A missing name ends the test at once, so rows after it go unchecked in that
// run, while a wrong size is reported and the loop goes on.
TEST(SpriteSheets, EveryComposedNameIsInItsSheetWithItsSize) {
  for (const Expect& e : expectations()) {
    for (const std::string& name : expand(e.pattern)) {
      SCOPED_TRACE(std::string(e.sheet->unitName()) + " / " + name);
      // The number is an optional, so it has to be asserted before it is dereferenced for the
      // frame lookup.
      auto n = e.sheet->getFrameIndex(name);
      ASSERT_TRUE(n.has_value());
      const sprites::SpriteFrame* f = e.sheet->frame(*n);
      ASSERT_NE(f, nullptr);
      // The comparison uses the full box, not the stored rectangle, so a frame whose empty border
      // was trimmed off still has to report the size it was drawn in.
      if (e.width) {
        EXPECT_EQ(f->fullWidth(), e.width);
        EXPECT_EQ(f->fullHeight(), e.height);
      }
    }
  }
}

// Each listed sheet holds exactly what its callers name, no strays.
TEST(SpriteSheets, FrameCounts) {
  using namespace sprites;
  // The counts close the gap left by the name patterns, which would not notice an extra frame. For
  // playerSprites the patterns give 98 + 112 + 21 + 14 + 12 + 48 + 42 = 347 names, the number in
  // the table. A frame added to a sheet needs its count raised here as well.
  struct Count {
    const SpriteSheetModule* sheet;
    int frames;
  };
  // uiGameSprites: 17 + six names callers ask for; signsAmbientSprites: 14 + the sign backing.
  const Count counts[] = {{&characterSprites, 47}, {&uiGameSprites, 23},   {&uiNumberSprites, 11},
                          {&nanoByteSprites, 23},  {&signsAmbientSprites, 15}, {&consoleSprites, 9},
                          {&pellwickSplash, 8},    {&characterSprites_default, 8}, {&objectSpritesTest, 9},
                          {&platformSprites, 68},  {&gameUiSprites, 98},   {&objectSprites, 179},
                          {&playerSprites, 347},   {&warpMask, 1}, {&stars, 4},
                          {&editorSprites, 11}};
  for (auto& c : counts) EXPECT_EQ(c.sheet->frameCount(), c.frames) << c.sheet->unitName();
  // Sixteen sheets are counted above, and each comes as three units: the base, @2x and @4x. A new
  // sheet changes both the table and this product.
  EXPECT_EQ(allUnits().size(), 16u * 3u);
  // The level creator's icons, each toggle with its two pictures.
  for (const char* name : {"editorButtonClose", "editorButtonSave", "editorButtonCamera"})
    EXPECT_TRUE(editorSprites.getFrameIndex(name)) << name;
  // Four toggles in two states make 8 names, and with the three single icons above that is 11, the
  // count given for editorSprites. Names and count together leave no place for an unlisted frame
  // in that sheet.
  for (const char* toggle : {"RotationSnap", "PositionSnap", "Ghosts", "Eraser"})
    for (const char* state : {"On", "Off"})
      EXPECT_TRUE(editorSprites.getFrameIndex(std::string("editorButton") + toggle + state)) << toggle << state;
}

// Frame numbers follow the byte order of "<name>.png", and the index
// answers every name with its own number.
TEST(SpriteSheets, FramesAreNumberedByFileNameOrder) {
  // All units are walked, the scaled ones too, so an ordering mistake in a single scale is caught
  // as well.
  for (const SpriteSheetModule* u : sprites::allUnits()) {
    SCOPED_TRACE(std::string(u->unitName()));
    // Frame numbers start at 1, so the loop runs up to and including frameCount().
    for (int i = 1; i <= u->frameCount(); ++i) {
      std::string name(u->frameName(i));
      // The optional is compared with the number directly, so a name the index does not know is
      // reported as a failure instead of being dereferenced.
      EXPECT_EQ(u->getFrameIndex(name), i) << name;
      if (i > 1) {
        // The suffix matters when one name is the beginning of another.
        // "platformSpikeyShortInner-44.png" sorts before "platformSpikeyShortInner.png" because
        // '-' comes before '.', whereas the bare names would sort the other way round. The strict
        // comparison also rules out two frames with the same name.
        EXPECT_LT(std::string(u->frameName(i - 1)) + ".png", name + ".png");
      }
    }
  }
}

// Fixed numbers and misses, worked out by hand, back up the general ordering test, which compares
// the index only with the sheet's own name list.
TEST(SpriteSheets, LookupsByName) {
  using namespace sprites;
  struct Case {
    const SpriteSheetModule* sheet;
    const char* name;
    std::optional<int> number;
  };
  // The numbers follow from the byte order of the whole sheet: digits come before capitals, so
  // numberDots is 11 after the ten digits, and capitals come before small letters, so warpBG is 63
  // and warpBg 64. Adding a frame that sorts earlier in one of these sheets moves the numbers
  // after it.
  const Case cases[] = {
      {&uiNumberSprites, "number00", 1},
      {&uiNumberSprites, "number09", 10},
      {&uiNumberSprites, "numberDots", 11},
      {&uiNumberSprites, "uiArrowHead", std::nullopt},  // a frame of another sheet
      {&uiNumberSprites, "Number00", std::nullopt},     // names are case-exact
      {&uiNumberSprites, "number0", std::nullopt},
      {&uiNumberSprites, "", std::nullopt},
      {&platformSprites, "warpBG", 63},
      {&platformSprites, "warpBg", 64},
      {&platformSprites, "warpbg", std::nullopt},
      {&platformSprites, "platformSpikeyShortInner-44", 55},
      {&platformSprites, "platformSpikeyShortInner", 56},
      {&pellwickSplash, "1", 1},
      {&pellwickSplash, "8", 8},
      {&pellwickSplash, "9", std::nullopt},
      {&characterSprites_default, "characterSpritesLegthigh", 6},
      {&characterSprites_default, "characterSpritesLegThigh", std::nullopt},
      {&playerSprites, "float02Layer07Frame01", std::nullopt},  // captive poses have six layers
      {&objectSprites, "platformXLongLayer03v1", std::nullopt},
  };
  // Both sides are optionals, so an expected miss passes only when the lookup is empty, and one
  // comparison serves hits and misses alike.
  for (auto& c : cases) EXPECT_EQ(c.sheet->getFrameIndex(c.name), c.number) << c.sheet->unitName() << " " << c.name;
  // Out-of-range numbers answer nothing rather than reading past the table.
  EXPECT_EQ(uiNumberSprites.frame(0), nullptr);
  // The sheet has 11 frames, which makes 12 the first number past its end, just as 0 is the first
  // one below its start.
  EXPECT_EQ(uiNumberSprites.frame(12), nullptr);
  EXPECT_EQ(uiNumberSprites.frameName(12), "");
}

TEST(SpriteSheets, IdenticalImagesShareOneRectangle) {
  using namespace sprites;
  // Compares where the pixels lie in the image, and leaves out the offset in the full box because
  // that may differ between two frames sharing the pixels.
  auto same = [](const SpriteSheetModule& u, const char* a, const char* b) {
    const SpriteFrame *fa = u.frame(a), *fb = u.frame(b);
    // A failed assertion here leaves only the lambda, and the test carries on with the next pair.
    // The flip frame looked up further down therefore has its own null check.
    ASSERT_TRUE(fa && fb);
    EXPECT_EQ(fa->x, fb->x) << a << " " << b;
    EXPECT_EQ(fa->y, fb->y) << a << " " << b;
    EXPECT_EQ(fa->width, fb->width) << a << " " << b;
    EXPECT_EQ(fa->height, fb->height) << a << " " << b;
  };
  same(platformSprites, "warpBG", "warpBg");
  same(gameUiSprites, "iconGameboySmall", "overviewRunPickup");
  same(characterSprites, "tumbit01BodyInner", "tumbit01Flip05BodyInner");
  same(characterSprites, "tumbit01BodyInner", "tumbit01Spin05BodyInner");
  // ... while each keeps its own place in its full box.
  const SpriteFrame* flip = characterSprites.frame("tumbit01Flip05BodyInner");
  // The shared picture is 8 x 8 and the flip box is 20 x 34, so the expected offsets put it in the
  // middle: (20 - 8) / 2 = 6 and (34 - 8) / 2 = 13.
  ASSERT_TRUE(flip && flip->trimmed);
  EXPECT_EQ(flip->sourceX, 6);
  EXPECT_EQ(flip->sourceY, 13);
  EXPECT_FALSE(characterSprites.frame("tumbit01BodyInner")->trimmed);
}

// Level objects size their bodies by the stored rectangle, so the measured
// frames must be drawn edge to edge: nothing trimmed off.
TEST(SpriteSheets, MeasuredFramesAreStoredWhole) {
  // These are the objectSprites names that carry a size in the expectations table. That table
  // checks the full box, which stays the same when a border is trimmed, so the stored size needs
  // this separate check. A newly measured frame belongs in both lists.
  for (const char* name :
       {"platformShortLayer01", "platformLongLayer01", "platformXLongLayer01", "platformOnOffLayer02",
        "platformRocketLayer01", "platformBumperLayer01", "timerBlock01Layer01Frame01", "spikey01Layer01Frame01",
        "spikey02Layer01Frame01", "spikey03Layer01Frame01", "turretLayer01Frame01", "laserLayer01Frame01",
        "spikeySpinnerLayer01Frame01", "spikeyOnoffLayer01Frame01"}) {
    const sprites::SpriteFrame* f = sprites::objectSprites.frame(name);
    ASSERT_NE(f, nullptr) << name;
    // The stored size is added to the message so that, set against the full box in the table, a
    // failure shows how much was cut away.
    EXPECT_FALSE(f->trimmed) << name << " stored " << f->width << "x" << f->height;
  }
}

// Relies on allUnits() listing each sheet as base, @2x, @4x in a row. The name check inside the
// loop confirms that grouping, so a unit out of place shows up as a wrong name.
TEST(SpriteSheets, ScaledUnitsAreExactMultiples) {
  auto units = sprites::allUnits();
  // Adding 2 to i, rather than subtracting from the unsigned size, keeps the bound from wrapping
  // when the list is very short. With 48 units i takes the values 0, 3, ... 45, which is sixteen
  // groups.
  for (size_t i = 0; i + 2 < units.size(); i += 3) {
    const SpriteSheetModule& base = *units[i];
    for (int k = 1; k <= 2; ++k) {
      const SpriteSheetModule& big = *units[i + k];
      int s = k == 1 ? 2 : 4;
      SCOPED_TRACE(std::string(big.unitName()));
      EXPECT_EQ(big.unitName(), std::string(base.unitName()) + "@" + std::to_string(s) + "x");
      EXPECT_EQ(big.scale(), s);
      // Has to stop the test on a mismatch, because the loop below uses the base's numbers to
      // dereference frames of both units.
      ASSERT_EQ(big.frameCount(), base.frameCount());
      EXPECT_EQ(big.getSheet().sheetContentWidth, s * base.getSheet().sheetContentWidth);
      EXPECT_EQ(big.getSheet().sheetContentHeight, s * base.getSheet().sheetContentHeight);
      for (int n = 1; n <= base.frameCount(); ++n) {
        const sprites::SpriteFrame &a = *base.frame(n), &b = *big.frame(n);
        // Frames are paired by number, so the names must agree first; otherwise the multiples
        // below would compare two different pictures.
        ASSERT_EQ(big.frameName(n), base.frameName(n));
        EXPECT_EQ(b.x, s * a.x);
        EXPECT_EQ(b.y, s * a.y);
        EXPECT_EQ(b.width, s * a.width);
        EXPECT_EQ(b.height, s * a.height);
        EXPECT_EQ(b.trimmed, a.trimmed);
        EXPECT_EQ(b.sourceX, s * a.sourceX);
        EXPECT_EQ(b.sourceY, s * a.sourceY);
        // The stored rectangle and its offset must scale exactly, but the source box may be off by
        // up to 2 in either direction, counted at the larger scale. A base width of 20 thus allows
        // 78 to 82 at 4x.
        EXPECT_LE(std::abs(b.sourceWidth - s * a.sourceWidth), 2);
        EXPECT_LE(std::abs(b.sourceHeight - s * a.sourceHeight), 2);
      }
    }
  }
  // The worked example: characterSprites@2x is twice characterSprites.
  const auto& c1 = *sprites::characterSprites.frame("tumbit01Limb");
  // The table gives the limb a 2 x 10 box. The values below are the stored rectangle, so 4 and 20
  // are twice that whole box, with nothing trimmed.
  const auto& c2 = *sprites::at2x::characterSprites.frame("tumbit01Limb");
  EXPECT_EQ(c2.width, 4);
  EXPECT_EQ(c2.height, 20);
  EXPECT_EQ(c2.x, 2 * c1.x);
}

// Every frame's stored rectangle lies inside its image and inside its box.
TEST(SpriteSheets, RectanglesFitTheirImageAndBox) {
  // Each scale is measured against its own image, since the sheet sizes grow together with the
  // rectangles.
  for (const SpriteSheetModule* u : sprites::allUnits()) {
    const auto& sh = u->getSheet();
    for (int n = 1; n <= u->frameCount(); ++n) {
      const auto& f = *u->frame(n);
      SCOPED_TRACE(std::string(u->unitName()) + " " + std::string(u->frameName(n)));
      EXPECT_GE(f.x, 0);
      EXPECT_GE(f.y, 0);
      // Position may be zero but size may not: a frame without width or height would have nothing
      // to draw.
      EXPECT_GT(f.width, 0);
      EXPECT_GT(f.height, 0);
      // The sum is the edge just past the last pixel, so it may equal the image size when a frame
      // touches the right or bottom border.
      EXPECT_LE(f.x + f.width, sh.sheetContentWidth);
      EXPECT_LE(f.y + f.height, sh.sheetContentHeight);
      // A trimmed picture must still fit at its offset. For tumbit01Flip05BodyInner that is 6 + 8
      // = 14 within 20 across and 13 + 8 = 21 within 34 down.
      EXPECT_LE(f.sourceX + f.width, f.fullWidth());
      EXPECT_LE(f.sourceY + f.height, f.fullHeight());
    }
  }
}

// The PNG on disk has the unit's pixel size (read from its IHDR chunk).
TEST(SpriteSheets, ImagesMatchTheirUnits) {
  // Ties the tables in code to the files they describe: an image repacked to another size without
  // its unit, or the reverse, fails here. Only the header is read, so the pixels are not compared.
  for (const SpriteSheetModule* u : sprites::allUnits()) {
    std::string path = std::string(TUMBIT_RESOURCE_DIR) + "/" + std::string(u->imageFile());
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // Twenty-four bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4
    // of chunk type, 4 of width and 4 of height.
    unsigned char h[24];
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A file shorter than the header puts the stream in a failed state, so the test stops before
    // it uses bytes that were never filled in.
    ASSERT_TRUE(in) << path;
    // The letters start at the second byte, as the signature opens with a byte that is not text.
    ASSERT_EQ(std::string(reinterpret_cast<char*>(h + 1), 3), "PNG") << path;
    // PNG stores its numbers with the highest byte first, so they are put together by hand and the
    // result does not depend on the machine's byte order. The bytes 0, 0, 1, 44 give 256 + 44 =
    // 300.
    int w = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
    int ht = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
    EXPECT_EQ(w, u->getSheet().sheetContentWidth) << path;
    EXPECT_EQ(ht, u->getSheet().sheetContentHeight) << path;
  }
  // Two paths are spelled out to fix the naming: a sheet may live in a subfolder, and a scaled
  // unit has its suffix before the extension.
  EXPECT_EQ(sprites::pellwickSplash.imageFile(), "sprites/splash/pellwickSplash.png");
  EXPECT_EQ(sprites::at4x::characterSprites.imageFile(), "sprites/characterSprites@4x.png");
}

}  // namespace
