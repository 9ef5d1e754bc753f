// deadLimbs: the creature's four limbs and the bar between its legs, drawn as
// thin rectangles and shown only in the death pose, where the sheet's art
// has the body curled up and the limbs flung out. The hero body puts the
// group at the very back of its layer group; the front end's creature figure
// can do the same.
//
// Nine 2 px thick rectangles in the scheme's player colours. Each new one
// goes behind those made before, so the table in deadLimbs.cpp runs from
// front to back (the coloured tips in front of their limbs). A limb is
// placed and turned about the middle of its right edge, the end that meets
// the body's outline; the bar about its centre.
//
// The group is hidden when made; its owner shows it.
#pragma once
#include <memory>

#include "engine/core/node.h"

namespace deadLimbs {

class DeadLimbs : public engine::Group {
 public:
  // One of the operations every creature figure offers; the limbs stay as
  // they are.
  void setBlack() {}
};

using DeadLimbsPtr = std::shared_ptr<DeadLimbs>;

// Not in any group yet.
DeadLimbsPtr create();

}  // namespace deadLimbs
