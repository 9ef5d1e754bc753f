#include "playCore/levelData.h"

#include "engine/core/log.h"
#include "engine/core/log_quota.h"
#include "foundation/gameVars.h"
#include "playCore/dataParsing.h"

namespace levelData {

void init() {
  data.clear();
  gameVars.levelIndex.clear();
  int n = gameVars.levelData.empty() ? 0 : gameVars.levelData.rbegin()->first;
  // The level text's reader bounds ids already; data from anywhere else is
  // held to the same ceiling, one entry per id being what it costs.
  if (n > dataParsing::kMaxLevelId) {
    engine::log::printf("Level data: ids above %d are left out", dataParsing::kMaxLevelId);
    n = dataParsing::kMaxLevelId;
  }
  engine::log::Quota said("Level data");  // a text of far ids leaves thousands of gaps
  for (int id = 1; id <= n; ++id) {
    Entry e;
    auto it = gameVars.levelData.find(id);
    if (it != gameVars.levelData.end())
      e.objects = it->second.data;
    else
      said.printf("Level data: no level %d; it is empty", id);
    gameVars.levelIndex[id].used = !e.objects.empty();
    data.emplace(id, std::move(e));
  }
}

Entry* entry(int level) {
  auto it = data.find(level);
  return it == data.end() ? nullptr : &it->second;
}

const ObjectList* objectsOf(int level) {
  auto* e = entry(level);
  return e ? &e->current() : nullptr;
}

int highestId() { return data.empty() ? 0 : data.rbegin()->first; }

}  // namespace levelData
