// objectData: the object catalogue. Every kind name a level record can hold
// maps to its catalogue entry: category, the picker's description, and the
// build that makes a fresh, unplaced LevelObject. The level builder builds
// every record through it; the editor's picker lists kinds by category.
//
// Kinds arrive one issue at a time: every kind has its entry from the start,
// and an entry whose build is empty is skipped by the builder like an
// unknown kind. A new kind is wired in by giving its entry a build in
// objectData.cpp (the `builds` table). Tests replace builds with stubs
// after init().
//
// Builds take no data from the record, except the hero's ("player1"): its
// can-grab flag is true when the build is given a record and false for the
// picker's preview, which passes none.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "levelObjects/levelObject.h"
#include "foundation/levelRecords.h"

namespace objectData {

using Build = std::function<LevelObjectPtr(const ObjectRecord* record)>;

struct CatalogueEntry {
  std::string category;
  std::string description;
  Build build;  // empty while the kind is not built yet
};

// The build of the intro story's cut-scene object (kind "introSequence"),
// which lives with the story above the play core: story::install sets it
// before the catalogue is built; while empty the kind builds nothing.
inline Build storyBuild;

// kind name -> entry (every kind of objectKinds::all()).
inline std::map<std::string, CatalogueEntry> data;
// category -> its kind names in descending byte order, for every category but "hide".
inline std::map<std::string, std::vector<std::string>> categories;
// The picker's flat list: the categories' lists one after another.
inline std::vector<std::string> dataTypes;

// Builds data, then categories and dataTypes. Called by the loader at
// start-up and again on a developer reload; a second call starts afresh.
void init();

// The entry of a kind, or nullptr when the catalogue does not know it.
const CatalogueEntry* find(const std::string& kind);

// The camera start point, the one kind made here: a blue circle of radius 2
// on a dynamic sensor body (density 999, friction 0, bounce 1.3), flagged
// isCameraStart. The body is added only while the physics world runs.
LevelObjectPtr buildCameraStart();

}  // namespace objectData
