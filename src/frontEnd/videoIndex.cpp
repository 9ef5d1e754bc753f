/*
 * Keeps the clip number and seen flags in memory and copies each change to the videos store.
 * init() has to run first, as the other functions use the memory copies without reading the store.
 */
#include "frontEnd/videoIndex.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/playerData.h"

namespace videoIndex {
namespace {

int g_current = 0;
std::array<bool, kStages> g_seen{true, false, false, false, false};

nlohmann::json seenAsJson() {
  nlohmann::json list = nlohmann::json::array();
  for (bool b : g_seen) list.push_back(b);
  return list;
}

void storeSeen() { playerData.videos.set("seenStages", seenAsJson()); }

}  // namespace

void init() {
  auto& store = playerData.videos;
  // This key alone marks a first start; a stored list without it is overwritten.
  if (!store.has("currentVideo")) {
    g_seen = {true, false, false, false, false};
    storeSeen();
    store.set("currentVideo", 0);
  }
  // The file is the player's: anything but a list of flags reads as "not
  // seen", and a clip number out of 0..5 starts the cycle again.
  g_seen.fill(false);
  if (auto list = store.get("seenStages"); list && list->is_array())
    for (size_t i = 0; i < g_seen.size() && i < list->size(); ++i)
      g_seen[i] = (*list)[i].is_boolean() && (*list)[i].get<bool>();
  const double n = store.number("currentVideo", 0);
  // The range is tested before rounding, so 4.6 becomes 5 while 5.2 becomes 0.
  g_current = (n >= 0 && n <= amountOfVideos) ? int(std::lround(n)) : 0;
  store.save();
}

bool canWatchVideo(int stage) {
  if (stage < 1 || stage > kStages) return false;
  // Read before the flag is set, so a stage returns true once until resetWatched().
  const bool due = !g_seen[size_t(stage - 1)];
  g_seen[size_t(stage - 1)] = true;
  storeSeen();
  return due;
}

int getVideoNumber() {
  // From 0 the first call gives 1; after 5 it gives 1 again, never 0.
  g_current = g_current + 1 > amountOfVideos ? 1 : g_current + 1;
  playerData.videos.set("currentVideo", g_current);
  playerData.videos.save();
  return g_current;
}

void resetWatched() {
  g_seen.fill(false);
  storeSeen();
  playerData.videos.save();
}

int currentVideo() { return g_current; }
const std::array<bool, kStages>& seenStages() { return g_seen; }

}  // namespace videoIndex
