/*
 * Records the pose of every level object in the one shared death record; an empty slot gets a
 * default pose, so positions in the list still match levelObjects.
 */
#include "hero/deathData.h"

#include "foundation/gameVars.h"
#include "hero/player.h"

namespace deathData {

void saveData() {
  DeathRecord record;
  record.levelNumber = gameVars.generatedLevel;
  for (const auto& o : gameVars.levelObjects) {
    ObjectPose pose;
    if (o) {
      pose.x = o->x();
      pose.y = o->y();
      pose.rotation = o->rotation();
      if (o->isPlayer)
        if (auto hero = player::from(o)) pose.sequence = hero->getSequence();
    }
    record.objects.push_back(std::move(pose));
  }
  data = std::move(record);
}

}  // namespace deathData
