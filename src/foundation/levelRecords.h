// The loaded shape of the game's content: one placed object, one level, one
// stage's run and one developer run, as the loaders (playCore/dataParsing.h)
// leave them in gameVars. Header only, with no behaviour, so that gameVars
// can hold the records without the foundation linking the play core.
//
// Numbers that the game counts from 1 stay 1-based here because they are
// data: level ids, stage and run numbers, and `linkedTo` positions, which
// name 1-based positions in the level's own object list.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/helperFunctions.h"

// One point of a waypoint route: x, y in level coordinates and, when the
// level gives one, the rotation the object turns to on its way there.
struct Waypoint {
  double x = 0, y = 0;
  std::optional<double> rotation;
  bool operator==(const Waypoint&) const = default;
};

// One placed object of a level, field by field as the level text holds it.
struct ObjectRecord {
  std::string kind;  // a catalogue kind name; empty for a row that could not be read
  double rotation = 0;
  Point pos;
  Point velocity;  // px/s
  double angularVelocity = 0;  // degrees per second
  std::optional<std::vector<Waypoint>> waypoints;
  std::optional<double> wayPointSpeed;
  std::optional<std::vector<int>> linkedTo;  // 1-based positions in the level's object list
};
using ObjectList = std::vector<ObjectRecord>;

// One level. id, time and rank are texts holding their numbers in shortest
// form ("12", "3.2", "99", "-1"); par time in ms is the number of `time`
// times 1000 (99 means no par yet, -1 rank means not ranked).
struct LevelRecord {
  std::string id, time, rank;
  ObjectList data;
};

// One run of a stage: its level ids (five, or fifty for the hardcore run),
// the name the stage screen shows and its colour scheme.
struct WorldRun {
  std::vector<int> data;
  std::string name;
  std::string color;
};
// stage number -> run number -> run.
using WorldRunData = std::map<int, std::map<int, WorldRun>>;

// One run of the developer list.
struct RunContent {
  std::string name;
  std::vector<int> data;
};
struct RunRecord {
  std::string id;  // the run id as text
  std::optional<RunContent> data;
};

// One entry of the level index: whether the level holds any object.
struct LevelIndexEntry {
  bool used = false;
};
