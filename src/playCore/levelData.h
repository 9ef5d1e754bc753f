// levelData: the level index, the working object lists the builder builds
// from. init() rebuilds it from gameVars.levelData: one entry for every id
// from 1 to the highest level id, and gameVars.levelIndex with it. The level
// editor stores an edited list in an entry's `data`, which every reader then
// uses instead of the loaded one.
//
// Entries are keyed by level id, so a level id missing from the data (the
// authored texts never leave one out; the validator checks it) is an empty
// entry, logged, and can never shift another level into its place.
#pragma once
#include <map>
#include <optional>

#include "foundation/levelRecords.h"

namespace levelData {

struct Entry {
  ObjectList objects;              // as loaded
  std::optional<ObjectList> data;  // the editor's replacement, when set
  // What the builder builds: the replacement when there is one.
  const ObjectList& current() const { return data ? *data : objects; }
};

// level id -> entry, for every id 1..N.
inline std::map<int, Entry> data;

// Needs gameVars.levelData loaded.
void init();

// The working list of a level, or nullptr for an id outside 1..N.
const ObjectList* objectsOf(int level);
Entry* entry(int level);

// N, the highest level id (0 before init).
int highestId();

}  // namespace levelData
