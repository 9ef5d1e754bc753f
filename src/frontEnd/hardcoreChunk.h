// hardcoreChunk: the hardcore tile of the stage screen, the lower part of
// the last column under the bonus tile, open or locked, with its title and
// the complete, par and pickup icons of the stage's hardcore run (run 12,
// the fifty levels of runs 1 to 10 in one go).
//
// Who calls it: the stage screen, which decides whether the run is open
// (`isUnlocked`, fixed for the tile's life), adds the touch handling to the
// tile rectangle (which stays hit-testable while hidden), sets
// `timesClicked` and lists the tile on its controller map.
//
// Saved values (stage = gameVars.activeWorld): settings "hardcore" + stage
// (levels reached, 50 = complete), pars "world" + stage + "ParHardcore",
// gameboys "world" + stage + "GameboyHardcore".
//
// Looks: open, the lock and the percentage mark are hidden and the tile is
// a faint box; locked, the outline is at 0.2, the title at 0.1, the cover
// (the tile rectangle) at 0.9, and the lock and mark show.
//
// Delayed steps (icon flash, the complete flash, the lock animation) are
// owned by the tile and dropped with it; the tile has no destroy.
#pragma once
#include <memory>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "foundation/menuButtons.h"
#include "frontEnd/uiParts.h"

namespace hardcoreChunk {

inline constexpr float kWidthOfColumn = 0.8f, kHeightOfArea = 0.45f, kTopOfArea = 0.55f;
inline constexpr double kCompleteFlashMs = 60;
inline constexpr int kCompleteFlashes = 8;  // even: the mark ends as it began

class HardcoreChunk : public engine::Group, public NavigationTarget {
 public:
  void setColor();
  void select(bool selected);
  void navigationSelect() override { select(true); }
  void navigationDeselect() override { select(false); }
  void flash();
  void showCompleteFlash(double delay);
  void unlock();

  int timesClicked = 0;

  bool isUnlocked() const { return unlocked_; }
  bool isSelected() const { return selected_; }
  bool complete() const { return complete_.isOn; }
  float w() const { return w_; }
  float h() const { return h_; }
  const engine::display::RectShapePtr& tile() const { return tile_; }
  const engine::display::RectShapePtr& selectionFrame() const { return frame_; }
  const engine::display::TextPtr& title() const { return title_; }
  const engine::display::SpritePtr& lock() const { return lock_; }
  const engine::display::SpritePtr& percentageMark() const { return mark_; }
  uiParts::FlashIcon& completeIcon() { return complete_; }
  uiParts::FlashIcon& parIcon() { return par_; }
  uiParts::FlashIcon& pickupIcon() { return pickup_; }

 private:
  friend std::shared_ptr<HardcoreChunk> create(float, float, float, float, bool);
  void build(float columnWidth, float areaHeight);

  bool unlocked_ = false, selected_ = false;
  float w_ = 0, h_ = 0;
  float lockY_ = 0, markY_ = 0;
  engine::display::RectShapePtr tile_, frame_;
  engine::display::TextPtr title_;
  engine::display::SpritePtr lock_, mark_;
  uiParts::FlashIcon complete_, par_, pickup_;
};

using HardcoreChunkPtr = std::shared_ptr<HardcoreChunk>;

// The tile's top-left corner at (x, y + 0.55 areaHeight); 0.8 columnWidth by
// 0.45 areaHeight. Already coloured for its state.
HardcoreChunkPtr create(float x, float y, float columnWidth, float areaHeight, bool isUnlocked);

}  // namespace hardcoreChunk
