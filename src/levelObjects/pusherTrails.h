// pusherTrails: the fading streak a shoved pusher platform leaves. Every
// frame in which the platform has moved more than 0.5 px, a 2 px line is
// drawn across it (0.4 of its width either side of its centre, turned with
// it) at alpha 0.1 x (distance - 0.5), sent behind everything in groups'
// background layer, and faded out over 200 ms.
//
// Ownership: the pusher makes its trail and destroys it in its own destroy;
// lines already drawn finish their fade.
#pragma once
#include <memory>
#include <optional>

#include "engine/app/enter_frame.h"
#include "foundation/helperFunctions.h"

class LevelObject;

namespace pusherTrails {

inline constexpr double kMinMove = 0.5;
inline constexpr double kHalfLength = 0.4;  // of the platform's width
inline constexpr double kFadeMs = 200;

class Trail;
// `width` is the platform's unscaled width.
std::shared_ptr<Trail> create(const std::shared_ptr<LevelObject>& platform, double width);

class Trail {
 public:
  explicit Trail(const std::shared_ptr<LevelObject>& platform, double width);
  ~Trail();
  Trail(const Trail&) = delete;
  Trail& operator=(const Trail&) = delete;

  // One frame's step (the listener runs it; exposed for tests).
  void step();
  void destroy();

 private:
  friend std::shared_ptr<Trail> create(const std::shared_ptr<LevelObject>&, double);
  std::weak_ptr<LevelObject> platform_;
  double width_;
  std::optional<Point> previous_;
  engine::enterFrame::Id listener_ = 0;
};
using TrailPtr = std::shared_ptr<Trail>;

}  // namespace pusherTrails
