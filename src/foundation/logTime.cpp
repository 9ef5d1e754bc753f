#include "foundation/logTime.h"

#include "engine/core/clock.h"
#include "engine/storage/cloud.h"
#include "foundation/helperFunctions.h"
#include "foundation/playerData.h"

namespace logTime {
namespace {
constexpr const char* kKey = "totalTimePlayed";
}  // namespace

void init() {
  if (!playerData.settings.has(kKey)) {
    playerData.settings.set(kKey, 0);
    playerData.settings.save();
  }
  timePlayed = 0;
}

double saveTime() {
  double now = engine::clock::now();
  double total = playerData.settings.number(kKey, 0) + (now - timePlayed);

  auto& cloud = engine::storage::cloudStore();
  if (cloud.isAvailable()) {
    // Absent or not a number counts as nothing stored yet.
    double cloudTotal = 0;
    if (auto v = cloud.get(kKey); v && v->is_number()) cloudTotal = v->get<double>();
    if (total < cloudTotal) {
      // Another device has played longer than this one knows of.
      total = cloudTotal;
    } else if (total > cloudTotal) {
      // The copy keeps following the local total, not only its first value.
      cloud.set(kKey, total);
    }
  }

  // Stored after the merge so a total raised from the cloud is saved at once.
  playerData.settings.set(kKey, total);
  playerData.settings.save();
  timePlayed = now;
  return total;
}

std::string getTime() { return helperFunctions::formatHourTime(saveTime()); }

}  // namespace logTime
