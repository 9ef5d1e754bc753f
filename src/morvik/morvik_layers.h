// The display layers of one Morvik level, its centred level text, its
// background and the sprite-set stub.
//
//   groups     init() builds the tree, destroy() removes all thirteen layers:
//                globalGroup (into the gameplay scene's view)
//                  mainBackground                 the yellow background
//                  masterGroup at the screen centre (the camera's tilt)
//                    cameraShake at minus the centre, so masterGroup turns about it
//                      stageCamera                the camera moves it
//                        camera at the centre     the camera scales it; world (0, 0)
//                          starBackground, background (the pieces), gameplay
//                  flashes
//              gui lies above every scene on the stage, fixed to the screen
//              (back button, level texts, life bar); guiTop and lighting
//              are made and removed with the rest and hold nothing.
//   gui        showLevelNumber(text): bold 24 at the screen centre for 1500 ms.
//   levelBackground  a screen-sized rectangle in the main game's yellow.
//   levelSpriteManager  load/dispose only: every Morvik piece is a plain
//              coloured rectangle, so no sheet is ever loaded.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/display/shapes.h"

namespace morvik {

namespace groups {
struct Layers {
  engine::GroupPtr globalGroup, mainBackground, masterGroup, cameraShake, stageCamera, camera, starBackground,
      background, gameplay, flashes, gui, guiTop, lighting;
};
inline Layers layers;
void init();
void destroy();
}  // namespace groups

namespace gui {
inline constexpr double kTextMs = 1500;
inline constexpr float kTextSize = 24;
void init();
// The text node, for tests; nullptr when the gui layer is gone.
std::shared_ptr<engine::Node> showLevelNumber(std::string_view text);
}  // namespace gui

namespace levelBackground {
class Background {
 public:
  Background();
  void setGroup(const engine::GroupPtr& group);
  void setColor();
  void destroy();
  const engine::display::RectShapePtr& rect() const { return rect_; }

 private:
  engine::display::RectShapePtr rect_;
};
std::shared_ptr<Background> create();
}  // namespace levelBackground

namespace levelSpriteManager {
void load(std::string_view name);
void dispose();
}  // namespace levelSpriteManager

}  // namespace morvik
