// Leftovers of the Morvik folder from the time it ran as a program of its
// own. Nothing in the game calls any of this; the units are kept, built and
// tested so the folder stays whole. None of them touches a global of the
// main game: what they would have written lives in morvik::leftovers.
//
//   config         the content area by screen aspect (height / width):
//                  above 1.5: 320 wide, 320 x aspect high (rounded up);
//                  below 1.5: 480 / aspect wide (rounded up), 480 high;
//                  exactly 1.5: 320 by 480. Letterbox, 60 fps.
//   globalsUnit    the name, version, settings and platform flags the
//                  stand-alone program kept.
//   debugging      run(): skipIntro = "menu", clears the developer console
//                  by running the fixed program "clear" (never a shell), then
//                  prints 36 dashes, "MORVIK v0.1 (prototype)", 36 dashes.
//   main           start(): the stand-alone program's start-up order.
//   scenes         "morvik.morvik_splash" (to skipIntro at once, or the
//                  maker's animation from 1000 ms, a woof at 1050 and "menu"
//                  at 1000 + 3000 ms), "morvik.menu" (the
//                  Morvik menu without unit init and music; its back button
//                  sets again the scheme in force, since nothing keeps an
//                  older one), "morvik.morvik_levelEditor" (removes two
//                  scenes and builds nothing).
//   spriteManager  the star sheet "sprites/stars.png" (four 3 by 3 frames);
//                  newStar() gives a sprite over them.
//   stars          create(): 200 stars at -W..W, a frame 1..4, alpha 0.20..0.80.
//   sounds         init() reserves one channel, loadSounds() loads "woof",
//                  play() plays it or logs "### No channels available to play
//                  audio" when no channel is free.
//
// helperFunctions and mathlib below: the folder's copies of the general and
// the math library. Where a definition equals the main game's it is the main
// game's function; the rest are here. Two choices the folder never made:
//   - convertToActualPixels / convertToTilePositions use kTileSize = 10 px;
//   - the sorted polygonLineIntersection measures from the segment's start
//     (the first point given), farthest first, as the main game's does.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/node.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"

namespace morvik {

namespace leftovers {

namespace config {
struct Content {
  int width = 320, height = 480;
  std::string scale = "letterBox";
  int fps = 60;
  bool antialias = false;
  std::map<std::string, double> imageSuffix{{"@2x", 1.5}, {"@4x", 3}};
};
Content contentFor(double aspect);
// 60 divided by the frame rate.
inline int fr(const Content& c) { return 60 / c.fps; }
}  // namespace config

namespace globalsUnit {
struct Values {
  std::string name = "MORVIK", version = "0.1 (prototype)";
  bool audio = true, sfx = true;
  std::optional<std::string> skipIntro;
  std::string physicsDrawMode = "normal";
  double dt = 1;
};
inline Values values;
}  // namespace globalsUnit

namespace debugging {
inline constexpr const char* kClearProgram = "clear";
void run();
}  // namespace debugging

namespace main {
void start();
}  // namespace main

void defineScenes();
inline constexpr const char* kSplashScene = "morvik.morvik_splash";
inline constexpr const char* kOldMenuScene = "morvik.menu";
inline constexpr const char* kLevelEditorScene = "morvik.morvik_levelEditor";

namespace spriteManager {
inline constexpr const char* kStarSheet = "sprites/stars.png";
inline constexpr int kStarFrames = 4;
void init();
// A star sprite in `parent` showing `frame` (1..4) of the star sheet.
engine::NodePtr newStar(const engine::GroupPtr& parent, int frame);
}  // namespace spriteManager

namespace stars {
inline constexpr int kCount = 200;
class Field {
 public:
  Field();
  void setGroup(const engine::GroupPtr& group);
  const engine::GroupPtr& group() const { return group_; }

 private:
  engine::GroupPtr group_;
};
std::shared_ptr<Field> create();
}  // namespace stars

namespace sounds {
void init();
const std::map<std::string, engine::audio::Sound>& loadSounds(std::function<void()> onDone = {});
// The channel it plays on, or 0 (logged) when none is free.
int play(const std::string& name, const engine::audio::PlayOptions& options = {});
}  // namespace sounds

}  // namespace leftovers

namespace helperFunctions {
using ::helperFunctions::absAngle;
using ::helperFunctions::addCharacterSpaces;
using ::helperFunctions::comma_value;
using ::helperFunctions::deepcopy;
using ::helperFunctions::distance;
using ::helperFunctions::drawLines;
using ::helperFunctions::flipCoin;
using ::helperFunctions::getAverage;
using ::helperFunctions::getPower;
using ::helperFunctions::getRandomNumbersWithMinDistance;
using ::helperFunctions::insertAtIndex;
using ::helperFunctions::isEven;
using ::helperFunctions::join_tables;
using ::helperFunctions::joinArrays;
using ::helperFunctions::Limits;
using ::helperFunctions::maximise;
using ::helperFunctions::minMax;
using ::helperFunctions::noTouch;
using ::helperFunctions::percentChance;
using ::helperFunctions::quantised;
using ::helperFunctions::reverseTable;
using ::helperFunctions::setMinAndMax;
using ::helperFunctions::shuffle;
using ::helperFunctions::smallestAngleDiff;
using ::mathlib::rotateAboutPoint;

inline constexpr double kTileSize = 10;
Point convertToActualPixels(double x, double y);
Point convertToTilePositions(double x, double y);
// A one-level copy: game tables are typed values, so a copy is one.
template <class T>
T copyTable(const T& t) {
  return t;
}
// Lists give their elements, single values themselves.
template <class T>
std::vector<T> array_concat(const std::vector<std::vector<T>>& lists) {
  return ::helperFunctions::joinArrays(lists);
}
}  // namespace helperFunctions

namespace mathlib {
using ::math::angleOf;
using ::math::clamp;
using ::math::doLinesIntersect;
using ::math::dotProductByDimensions;
using ::math::dotProductByLenAngle;
using ::math::fractionOf;
using ::math::lengthOf;
using ::math::nearest;
using ::math::normalise;
using ::math::percentageOf;
using ::math::pointsToTable;
using ::math::polygonArea;
using ::math::polygonLineIntersection;
using ::math::rotateTo;
using ::math::tableToPoints;
using ::mathlib::angleAt;
using ::mathlib::b2CrossFloatVect;
using ::mathlib::b2CrossVectFloat;
using ::mathlib::b2CrossVectVect;
using ::mathlib::crossProduct;
using ::mathlib::dotProduct;
using ::mathlib::dotProductByCos;
using ::mathlib::extrudeToLen;
using ::mathlib::forcesByAngle;
using ::mathlib::GetClosestPoint;
using ::mathlib::isOnRight;
using ::mathlib::isPointConcave;
using ::mathlib::isPointInAngle;
using ::mathlib::isPolyClockwise;
using ::mathlib::isPolygonConcave;
using ::mathlib::midPoint;
using ::mathlib::midPointOfShape;
using ::mathlib::pointInPolygon;
using ::mathlib::pointInPolygons;
using ::mathlib::reflect;
using ::helperFunctions::smallestAngleDiff;
}  // namespace mathlib

}  // namespace morvik
