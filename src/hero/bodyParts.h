// bodyParts: what the hero body (playerBody) and the creature clone body
// (playerClone) are both made of, so the two draw the same creature: the
// sequence table of the player sheet, the seven tinted layers, the two glow
// sprites and the blink of layer 4. Only for the hero's units.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "hero/glowPositionsModule.h"

namespace bodyParts {

inline constexpr int kLayers = 7;
// Layer 4 (the eyes' lids in the art) shuts for this long every so often.
inline constexpr int kBlinkWaitMinMs = 1000, kBlinkWaitMaxMs = 2000;
inline constexpr double kBlinkShutMs = 50;
inline constexpr float kGlowScale = 0.4f;

using Layers = std::array<engine::display::SpritePtr, kLayers>;
using Glows = std::array<engine::display::SpritePtr, 2>;

// "playerLayer01" to "playerLayer07".
std::string layerKey(int layer);

// The fourteen sequences every hero body layer carries, in the sheet's order.
const std::vector<std::string_view>& allSequences();

// Seven layers of the player sheet appended to the group, layer 1 at the
// back, each with the named sequences (in the order given, the first one
// shown, not playing) and tinted with its own key. Without the player sheet
// the layers are empty (logged once per body).
Layers makeLayers(const engine::GroupPtr& group, const std::vector<std::string_view>& sequences);

// The two glows ("lightingGradient01" of the signs-and-ambient sheet) at
// (0, 0) in the group, scaled down, tinted with the key and at the scheme's
// glow alpha. Empty without that sheet.
Glows makeGlows(const engine::GroupPtr& group, const char* colourKey);

// Moves the glows to the table's pair for the sequence and frame; a sequence
// or frame the table lacks leaves them where they are.
void placeGlows(const Glows& glows, const glowPositionsModule::GlowTable& table, std::string_view sequence, int frame);

// The blink of layer 4: waits a random 1000 to 2000 ms, hides the layer
// (only while the game plays, or always), shows it 50 ms later and waits
// again. Each step holds the chain and the layer weakly and stops once the
// layer is gone; stop() cancels the pending step.
class Blink : public std::enable_shared_from_this<Blink> {
 public:
  static std::shared_ptr<Blink> start(const engine::display::SpritePtr& layer, bool onlyWhilePlaying);
  void stop();

 private:
  void wait();
  void shut();
  std::weak_ptr<engine::display::Sprite> layer_;
  bool onlyWhilePlaying_ = true;
  engine::timers::TimerId timer_ = 0;
};

}  // namespace bodyParts
