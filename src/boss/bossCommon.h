// bossCommon: what the boss's parts share: sprites of the boss's sheets by
// frame name, scheme tints, the two kinds of screen flash, the creature
// layers of the captives, and the random draws of the game's conventions.
//
// Who calls it: the units of this folder only.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/helperFunctions.h"

namespace bossCommon {

int randomInt(int lo, int hi);

// The short names every unit of the folder writes its timelines with
// (`using namespace bossCommon::names;` inside a .cpp only).
namespace names {
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using engine::Prop;
using engine::tweens::Ease;
using helperFunctions::absAngle;
using helperFunctions::getPower;
using helperFunctions::getRandomPos;
using bossCommon::randomInt;
}  // namespace names

// A sprite of the given sheet ("nanoByteSprites", "characterSprites",
// "playerSprites", "signsAmbientSprites") with one sequence "frames"
// through the named frames, not playing; tinted with the scheme key when one
// is given. Headless runs get the same sprite (the sheets carry their frame
// tables without a picture).
engine::display::SpritePtr sprite(const engine::GroupPtr& parent, std::string_view sheet,
                                  const std::vector<std::string>& frames, std::string_view key = {},
                                  double timeMs = 0, int loops = 0);
// The 1-based frame number of a name on a sheet (0 when absent): what tests
// and the boss compare a sprite's shown frame with.
int frameNumber(std::string_view sheet, std::string_view frame);

// A centred square of the given side filled with a scheme colour.
engine::display::RectShapePtr square(const engine::GroupPtr& parent, float side, std::string_view key,
                                     float alpha = 1);
// Sets a drawable's fill to the scheme colour, keeping its own alpha.
void tint(const engine::NodePtr& object, std::string_view key);

// The screen flash of the particles and the body's and eye's bursts: the
// level's `fx` flashes (default length) and shakes (defaults); nothing
// without `fx`.
void plainFlash();
// The boss flash: `introFlash` of `fx` when the intro story set it, else its
// screenFlash, then its shake; with sound one of "electric01" to "03"
// whether or not there is an `fx`.
void bossFlash(bool withSound);

// Random draws as the game makes them: whole numbers with both ends
// included, fractions in tenths, chances of 1 in n.
int randomInt(int lo, int hi);
double randomTenths(double lo, double hi);
bool oneIn(int n);
// A point at a random whole direction (1 to 360) and the given length.
Point randomPos(double length);

// Places a node at a point.
inline void place(const engine::NodePtr& n, const Point& p) { n->setPosition(float(p.x), float(p.y)); }
// A node's position (its anchor point) in content (screen) coordinates.
Point contentPos(const engine::NodePtr& n);

// ---- the captives' creature --------------------------------------------------

// One named sequence of the captives' six-layer figure: `pose` frames
// first..last, one pass lasting `periodT` x the captive's period T (or a
// fixed `fixedMs`).
struct PoseSequence {
  const char* name;
  const char* pose;
  int frames;
  double periodT;   // share of T; 0 when fixedMs is used
  double fixedMs;
};
// The sequences both kinds of captive know ("specialJump01fast" only the
// boss's captives).
extern const std::vector<PoseSequence> kCaptiveSequences;

class CreatureLayers {
 public:
  std::array<engine::display::SpritePtr, 6> layers{};
  // Six layers in `parent`, each with the sequences (skipping the names in
  // `without`), in the normal colours.
  void build(const engine::GroupPtr& parent, double periodMs, const std::vector<std::string>& without = {});
  // The sequence on every layer from a random start frame, playing.
  void setSequence(std::string_view name);
  // The normal colours ("playerLayer01" to "06") or the shock colours
  // ("bgLayer01", and "lightDust" on layer 4), read from the scheme now.
  void setColours(bool shock);
  void pause();
  void play();
  const std::string& sequence() const { return sequence_; }

 private:
  std::string sequence_;
};

// One of the six thank-you shouts, in the current language.
std::string thankYouText();

}  // namespace bossCommon
