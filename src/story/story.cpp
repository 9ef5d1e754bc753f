/*
 * Registers both scenes, then fills the catalogue's story hook with a builder that ignores the
 * record it receives.
 */
#include "story/story.h"

#include "playCore/objectData.h"
#include "story/introSequenceObject.h"
#include "story/introSequenceScene.h"
#include "story/splash.h"

namespace story {

void install() {
  splash::define();
  introSequenceScene::define();
  objectData::storyBuild = [](const ObjectRecord*) { return introSequenceObject::create(); };
}

}  // namespace story
