// dataTools: two developer tools that work on the level data outside the
// editors. Nothing in the game calls them.
//
// dataChanger::change(n, onDone) converts level n (its working list in the
// level index, levelData::objectsOf) to the compact form and
// sends it to the level server as the level's save (the writer of
// levelWrites.h, without the activity indicator). The compact form is one
// array of seven per object: kind, rotation, x, y, velocity x, velocity y,
// angular velocity, each number rounded to tenths (halves upward, "0" never
// "-0"); it is the first seven slots of the level wire text, so the loader
// finds no waypoints, speed or links in it.
//   The loaded records always carry a rotation, so every level that has
//   objects is in the keyed form and is converted; an empty level (or an id
//   the data does not hold) "doesn't need converting". A level whose objects
//   have waypoints, a waypoint speed or links is refused: the compact form
//   would drop them and overwrite the server's copy with less. "Saved to
//   database" is printed only when the server accepted the save (a 2xx
//   answer); on a failure the writer logs what failed and the converter
//   says the level was not saved. onDone is called once for every level,
//   whatever happened, so a loop goes on.
//
//   To convert every level, in a developer build (the writers send only
//   there), e.g. from a scratch scene's create:
//     auto next = std::make_shared<std::function<void(int)>>();
//     *next = [next](int n) {
//       if (n > highestLevelId) return;
//       dataChanger::change(n, [next, n] { (*next)(n + 1); });
//     };
//     (*next)(1);
//
// Scene "dataFixer" (start it with --scene dataFixer): in level 49 it moves
// the object kinds along by one place from object 20 on (object 20 becomes
// "onOff", each later object takes its predecessor's kind, the last kind is
// lost; every other field stays), in gameVars.levelData and in the level
// index the builder builds from. A level of fewer than 20 objects is left
// as it is. The change is in memory only, until the level data is loaded
// again. 500 ms later it goes to the scene named by gameSettings.skipIntro,
// or to "devMenu" when none is named (or when that names the fixer itself).
#pragma once
#include <functional>
#include <string>

#include "foundation/levelRecords.h"

namespace dataChanger {

// The compact text of a level, as change() sends it.
std::string compactText(const ObjectList& objects);
// v rounded to tenths, halves upward (-0.05 -> 0, 12.34 -> 12.3).
double roundTenth(double v);

void change(int level, std::function<void()> onDone = {});

}  // namespace dataChanger

namespace dataFixer {

inline constexpr const char* kSceneName = "dataFixer";
inline constexpr int kLevel = 49;
inline constexpr int kFirstMoved = 20;  // 1-based
inline constexpr const char* kNewKind = "onOff";
inline constexpr double kLeaveDelayMs = 500;

// The repair on one object list (the scene runs it on level 49).
void shiftKinds(ObjectList& objects);

void define();

}  // namespace dataFixer
