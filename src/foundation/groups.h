// groups: the named tree of display layers used by every scene that shows a
// level. A scene calls init() in its create step, inserts globalGroup into its
// own view, and calls destroy() in its teardown. Level objects, the hero, the
// camera, backgrounds and the HUD find their layer here by name.
//
//   globalGroup
//     mainBackground
//     masterGroup (at the screen centre: the camera zooms and turns about it)
//       cameraShake (at minus the centre: origin back at the top-left)
//         parallax1, parallax2
//         stageCamera
//           camera (at the centre: world (0, 0) shows mid-screen at rest)
//             backgroundDetailsOuter > backgroundDetails
//             backgroundShadows (16 px lower, alpha 0.1)
//             backgroundGhosts, background, foreground, gameplay
//     flashes
//   gui, transitions, guiTop: on the stage itself, above every scene.
#pragma once
#include "engine/core/node.h"

namespace groups {

struct Layers {
  engine::GroupPtr globalGroup, mainBackground, masterGroup, cameraShake, parallax1, parallax2, stageCamera, camera,
      backgroundDetailsOuter, backgroundDetails, backgroundShadows, backgroundGhosts, background, foreground, gameplay,
      flashes, gui, transitions, guiTop;
};

// The current tree; every field is empty before init and after destroy.
Layers& get();
Layers& init();
void destroy();

}  // namespace groups
