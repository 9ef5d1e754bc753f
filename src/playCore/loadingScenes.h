// The two loading scenes that start-up passes through before anything is
// shown: "getWorldData" (the first scene start-up enters) loads the world
// text and enters "getData", which loads the level and run texts and enters
// dataLoading::nextScene() ("splash" normally). Neither draws anything,
// except the message of a failing level server (see dataLoading.h).
//
// The work runs each time a scene is shown, not only when it is first
// created, so entering "getData" again (the developer new-level path)
// always reloads even when the scene manager kept the scene.
#pragma once

namespace loadingScenes {

// Defines both scenes with the scene manager. Start-up calls it once before
// entering "getWorldData"; calling it again redefines them.
void define();

}  // namespace loadingScenes
