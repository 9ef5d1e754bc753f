// deathData: a still picture of the level at the hero's death, kept for the
// death-moment share image (which rebuilds the level, puts every object at
// its recorded pose and draws the hero figure in its recorded pose). One
// record for the whole program, replaced at every accepted death and never
// saved.
//
// The hero calls saveData() first thing in a death that passes its guards,
// then fills in what only it knows (what it held, how it died).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace deathData {

struct ObjectPose {
  double x = 0, y = 0, rotation = 0;
  std::optional<std::string> sequence;  // the hero only: the sequence its body shows
};

struct DeathRecord {
  std::optional<int> levelNumber;  // gameVars.generatedLevel
  // One pose per object of gameVars.levelObjects, in that order.
  std::vector<ObjectPose> objects;
  std::optional<bool> grabbed;       // true when the hero held an object
  std::optional<int> deathPlatform;  // the held object's index, with grabbed
  bool driftDeath = false;
  bool isLaser = false;
};

// Absent until the first death of the program's run.
inline std::optional<DeathRecord> data;

// A new record from the current level (levelNumber and objects), made `data`.
void saveData();

}  // namespace deathData
