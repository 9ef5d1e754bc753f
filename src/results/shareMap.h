// shareMap: the five-box result strip of the death-moment preview, on its
// "DEAD!" panel and above its window. Box i shows the result of level i of
// the attempt: 1 the fill and the level marker, 2 the fill in "mapParBg"
// and the par marker, -1 an X with the blinking-strip arrows moved onto it
// (the level of the death); anything else an empty box. Entries past the
// fifth are ignored.
//
// Who calls it: shareGameplay, with a copy of gameVars.runScores and -1
// for the level of the death.
//
// The strip is a group anchored at its centre. Box i's left edge is at
// 10 + 22 (i - 1) and its middle at y 20 before centring; per box, back to
// front: the fill "progressBoxBg" (in "bgLayer01", hidden), the frame
// "progressBox" ("progressBoxEnd" for the fifth) in "gameUi", the level
// marker (+7), the X (+6) and the par marker (+5), hidden; over them all one
// "progressArrows", hidden. Sprites of gameUiSprites in the level scheme's
// colours. Nothing in it moves or runs later.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/sprite.h"

namespace shareMap {

inline constexpr int kBoxes = 5;
inline constexpr float kFirstBoxX = 10, kBoxGap = 22, kRowY = 20, kArrowsY = 20.5f;
inline constexpr float kFillX = 0.5f, kMarkerX = 7, kXX = 6, kParX = 5, kArrowsX = 6;

struct Box {
  engine::display::SpritePtr fill, frame, levelMarker, x, parMarker;
};

class ShareMap : public engine::Group {
 public:
  std::array<Box, kBoxes> boxes;
  engine::display::SpritePtr arrows;
  engine::GroupPtr inner;  // the boxes before centring
  int arrowsOn = 0;        // the box the arrows stand on (1-based), 0: hidden
};
using ShareMapPtr = std::shared_ptr<ShareMap>;

struct Params {
  std::vector<int> score;
};

// Not inserted anywhere.
ShareMapPtr create(const Params& params);

}  // namespace shareMap
