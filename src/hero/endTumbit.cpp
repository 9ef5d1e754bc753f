/*
 * Builds a stack of sprites that play one shared sequence and moves the whole stack with the frame
 * shown. create() does the setup and registers a per-frame listener that calls bounce(), which
 * reads the first layer's frame and sets the height of inner_. A listener_ of 0 means none is
 * registered.
 */
#include "hero/endTumbit.h"

#include <cstdio>
#include <string>

#include "engine/core/random.h"
#include "engine/display/display_object.h"
#include "foundation/colorSchemes.h"
#include "foundation/spriteManager.h"
#include "hero/tumbitClone.h"

namespace endTumbit {

CelebratingFigure::~CelebratingFigure() {
  if (listener_) engine::enterFrame::remove(listener_);
}

void CelebratingFigure::bounce() {
  if (layers_.empty()) return;
  int f = layers_.front()->frame();
  // Sprite frames count from 1 and the table from 0: frame 11 reads entry 10, a height of -45.
  if (f >= 1 && f <= static_cast<int>(kCelebrate.size())) inner_->setY(kCelebrate[static_cast<size_t>(f - 1)].height);
}

void CelebratingFigure::destroy() {
  if (listener_) engine::enterFrame::remove(listener_);
  // Zeroed so that the destructor does not remove the same listener again.
  listener_ = 0;
  removeSelf();
}

CelebratingFigurePtr create(bool gameColours) {
  auto fig = std::make_shared<CelebratingFigure>();
  fig->name = "celebratingFigure";
  fig->inner_ = engine::display::newGroup(fig);
  fig->passTime_ = engine::random::intRange(kMinPass, kMaxPass) * kPassFactor;
  fig->startFrame_ = engine::random::intRange(1, static_cast<int>(kCelebrate.size()));
  const auto& sheet = spriteManager.gameUiSpritesheet;
  if (sheet) {
    for (int layer = 1; layer <= kLayers; ++layer) {
      engine::display::SpriteSequence seq;
      seq.name = "celebrate";
      for (const CelebrateFrame& c : kCelebrate) seq.frameNames.push_back(tumbitClone::frameName(c.pose, layer, c.frame));
      seq.time = fig->passTime_;
      auto sprite = engine::display::newSprite(fig->inner_, sheet, {seq});
      char key[32];
      std::snprintf(key, sizeof key, "playerLayer%02d", layer);
      sprite->setFillColor(colors::toColor(gameColours ? colorSchemes::get(key) : colorSchemes::getUI(key)));
      sprite->play();
      sprite->setFrame(fig->startFrame_);
      fig->layers_.push_back(sprite);
    }
  }
  // Sets the height before the first listener call, as the start frame may already be in mid-air.
  fig->bounce();
  std::weak_ptr<CelebratingFigure> weak = fig;
  // Captures the figure weakly, so the listener's function does not keep it alive.
  fig->listener_ = engine::enterFrame::add(fig, [weak](const engine::frame::FrameInfo&) {
    auto f = weak.lock();
    // Removed from the display (with its parent, say): nothing more to do.
    if (!f || f->isRemoved()) return;
    f->bounce();
  });
  return fig;
}

}  // namespace endTumbit
