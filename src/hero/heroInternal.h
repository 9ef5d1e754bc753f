// Small display helpers shared by the hero's units (not for other folders).
#pragma once
#include <memory>

#include "engine/core/node.h"
#include "engine/display/color.h"

namespace player::internal {

// The sheet's "lightingParticle01" in the layer (a 4 px square when the
// sheet is not loaded, so the effects still run in bare set-ups).
engine::NodePtr newParticle(const engine::GroupPtr& layer);
// Fill of a display object; other nodes are left alone.
void setFill(const engine::NodePtr& node, const engine::display::Color& colour);
// Toggles the node's visibility every 30 ms, `times` times.
void flicker(const engine::NodePtr& node, int times = 20);
// Removes the node from its parent after ms.
void removeLater(const engine::NodePtr& node, double ms);

}  // namespace player::internal
