// tumbitClone: a creature figure with no physics and no rules, drawn from the
// player sheet's layers, each tinted with its scheme key ("playerLayer01"
// and on). The hero uses one for the in-between pose of a landing snap and
// one for its death fall; menus, results and the story use it too.
//
// This is the plain figure: one still frame per animation ("corner", "death",
// "stand"). The animated clone with the dead limbs comes with the hero's
// full body.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/sprite.h"

namespace tumbitClone {

class TumbitClone : public engine::Group {
 public:
  // Shows the named animation on every layer; an unknown name keeps the
  // current one.
  void setAnimation(std::string_view name);
  const std::string& animation() const { return animation_; }
  const std::vector<engine::display::SpritePtr>& layers() const { return layers_; }

 private:
  friend std::shared_ptr<TumbitClone> create(bool sevenLayers);
  std::vector<engine::display::SpritePtr> layers_;
  std::string animation_;
};

using TumbitClonePtr = std::shared_ptr<TumbitClone>;

// Six layers, or seven with sevenLayers. Not in any group yet; without the
// player sheet loaded the figure has no layers (and draws nothing).
TumbitClonePtr create(bool sevenLayers = false);

}  // namespace tumbitClone
