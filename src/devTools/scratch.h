// scratch: small pieces the developers try things with. Nothing in the game
// enters or loads them; a scene is opened with the start-scene option
// (--scene bossTest, charTest, flipTest, lineTest or trailerTest).
//
//   "bossTest"     the boss (damage 1) at the screen centre on mid grey in
//                  "redBlack01"; every 400 ms, with a chance of 1 in 2 and
//                  after a further 1 to 200 ms, its invisible target jumps
//                  150 px from the centre to the next angle of 90, -90, 45,
//                  180, 32, 194, 299 (then 90 again) and the boss blinks.
//   "charTest"     the hero frame sheet in "blue01": one column per sequence
//                  of testingChar, its name turned up the left, one still
//                  figure per frame below it.
//   "flipTest"     shows nothing.
//   "lineTest"     a random path (lineGenerator, 4 turns) between a green
//                  and a red point, drawn by the dataStream stub.
//   "trailerTest"  one caged captive at the screen centre, three times its
//                  size, cage hidden, drift off.
//
// The schemes the boss test and the frame sheet pick are stored in the
// settings (colorSchemes::setScheme), as every scheme change is. The boss,
// its timer and the captive belong to their scene's view and go with it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/sprite.h"
#include "foundation/helperFunctions.h"

namespace lineGenerator {

// corners: the path's corners in order, the start left out and `to` last;
// squarePoints: a point every 10 px along the path, the start left out.
struct LineData {
  PointList points;
  PointList squarePoints;
};

inline constexpr double kGrid = 10;

// An axis-aligned path from `from` to `to` turning at random corners on the
// 10 px grid: 4 turns (2 when shortPath), first along x, each moving a
// random 0.3 to 0.7 of what is left on its axis, then two closing corners.
LineData getLineData(const Point& from, const Point& to, bool shortPath = false);
// The same with the turns' factors given (one per turn).
LineData getLineData(const Point& from, const Point& to, const std::vector<double>& factors);

}  // namespace lineGenerator

namespace dataStream {

// A stand-in for the effect the line test was made for: the path through
// the corners as a thin line and a small square at every square point.
engine::GroupPtr create(const engine::GroupPtr& parent, const Point& from, const lineGenerator::LineData& data);

}  // namespace dataStream

namespace morseCode {

// Lower case, a to z by their International Morse codes written one after
// another, a space as "/", anything else as it stands; then every "/"
// becomes " / ". "SOS" -> "...---...", "a b" -> ".- / -...".
std::string makeMorse(std::string_view text);

}  // namespace morseCode

namespace testingChar {

struct SequenceInfo {
  const char* name;
  const char* pose;
  int first, last;  // frame numbers of the pose
};
inline constexpr SequenceInfo kSequences[] = {
    {"stand", "stand01", 1, 2},
    {"bubbleFloat", "stand01", 1, 1},
    {"squat", "squat01", 1, 2},
    {"jump01", "jump01", 1, 2},
    {"jump02", "jump02", 1, 2},
    {"jump03", "jump03", 1, 2},
    {"specialJump01", "specialJump01", 1, 4},
    {"specialJump01b", "specialJump01", 5, 8},
    {"specialJump02", "specialJump02", 1, 4},
    {"specialJump02b", "specialJump02", 5, 8},
};
inline constexpr int kAmountOfLayers = 6;
inline constexpr double kSequenceMs = 10000;

// The hero figure: six layer sprites of the player sheet, layer 1 first,
// each with the ten sequences above; layer n tinted with the game scheme's
// "playerLayer0" + n unless solid. A new figure shows "squat".
class HeroFigure : public engine::Group {
 public:
  int amountOfLayers = kAmountOfLayers;
  // For each layer, the names of its sequences, in order.
  std::vector<std::vector<std::string>> sequences;
  std::vector<engine::display::SpritePtr> layers;

  void setFrame(int n);
  void play();
  void setAnimation(std::string_view name);
  const std::string& animation() const { return animation_; }

 private:
  std::string animation_ = "squat";
};
using HeroFigurePtr = std::shared_ptr<HeroFigure>;

HeroFigurePtr create(bool solid = false);

}  // namespace testingChar

namespace trailerText {

enum class Style { blink, fade };
enum class Align { centre, left, right };
struct Caption {
  std::vector<const char*> lines;
  float x, y;
  double start, duration;  // ms from create
  Style style;
  Align align;
};
inline const std::vector<Caption>& captions() {
  static const std::vector<Caption> all{
      {{"THE SOLUTION - "}, -50, -20, 700, 1150, Style::blink, Align::centre},
      {{"FROM THE", "CREATORS OF VESKEL"}, 0, -800, 6000, 4000, Style::fade, Align::right},
      {{"A HYPERSPEED", "PLATFORMER"}, 1325, -1460, 12000, 5000, Style::fade, Align::left},
      {{"FACE MELTING", "CHIPTUNES"}, 1200, 450, 15000, 4000, Style::fade, Align::right},
      {{"NO ON-SCREEN", "CONTROLS"}, 825, 250, 20000, 1800, Style::blink, Align::left},
  };
  return all;
}
inline constexpr float kTextSize = 25, kLineStep = 25;
inline constexpr double kBlinkMs = 40, kFadeMs = 500;
inline constexpr float kFaintAlpha = 0.01f;

struct Object {
  std::vector<engine::GroupPtr> captions;  // in the table's order
  void destroy() {}  // the captions go with the layer tree
};
using ObjectPtr = std::shared_ptr<Object>;

// The captions in the `background` layer of the layer tree (none, logged,
// when there is no layer tree), timed from now.
ObjectPtr create();

}  // namespace trailerText

namespace scratchScenes {

void define();

}  // namespace scratchScenes
