/*
 * Turns a level's object list into a compact text and sends it to the server, and separately
 * shifts the object kinds of one level in memory. change checks for an empty level, then for data
 * the text cannot carry, and only then sends; the skipped, refused, saved and failed cases all go
 * on through next, which is what keeps a caller's loop moving. The fixer scene draws nothing: its
 * create applies shiftKinds to the copies of the level it finds and leaves by a timer.
 */
#include "devTools/dataTools.h"

#include <nlohmann/json.hpp>

#include "devTools/devMenu.h"
#include "devTools/levelWrites.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "playCore/levelData.h"
#include "playCore/runFlow.h"

namespace dataChanger {

namespace log = engine::log;

// Scales, rounds and scales back: 0.25 becomes 2.5, then 3, then 0.3, while -0.25 becomes -2.5,
// then -2, then -0.2.
double roundTenth(double v) { return helperFunctions::roundHalfUp(v * 10) / 10; }

// One object of kind "block", turned by 90, at (10.26, 20) and at rest gives
// [["block",90,10.3,20,0,0,0]]; an empty list gives "[]".
std::string compactText(const ObjectList& objects) {
  std::string out = "[";
  for (size_t i = 0; i < objects.size(); ++i) {
    const ObjectRecord& o = objects[i];
    if (i) out += ",";
    // The JSON writer adds the quotes and escapes; with the replace handler a kind holding invalid
    // UTF-8 gets replacement characters instead of raising an exception.
    out += "[" + nlohmann::json(o.kind).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    for (double v : {o.rotation, o.pos.x, o.pos.y, o.velocity.x, o.velocity.y, o.angularVelocity})
      out += "," + wireText::number(roundTenth(v));
    out += "]";
  }
  return out + "]";
}

namespace {

// The local copy keeps the function alive while it runs, even if it drops the object that held
// onDone. An empty onDone is skipped.
void next(const std::function<void()>& onDone) {
  log::print("Trying next level");
  if (auto fn = onDone) fn();
}

bool hasRoutesOrLinks(const ObjectList& objects) {
  for (const auto& o : objects)
    if (o.waypoints || o.wayPointSpeed || o.linkedTo) return true;
  return false;
}

}  // namespace

void change(int n, std::function<void()> onDone) {
  const std::string id = std::to_string(n);
  log::print(" ");
  log::print("----------------------");
  log::print("Checking level " + id);
  // The working list, as the builder and the editor see it.
  const ObjectList* objects = levelData::objectsOf(n);
  if (!objects || objects->empty()) {
    log::print("Level " + id + " doesn't need converting");
    next(onDone);
    return;
  }
  log::print("Level " + id + " needs converting");
  if (hasRoutesOrLinks(*objects)) {
    log::print("Level " + id + " has waypoints or links, which the compact form would lose: not converted");
    next(onDone);
    return;
  }
  log::print("Converting...");
  std::string text = compactText(*objects);
  log::print("Converted");
  // The callbacks capture id and onDone by value, so they do not depend on this call's locals when
  // the answer comes.
  levelServer::send(
      levelServer::kSaveLevelPath, {{"ID", id}, {"data", std::move(text)}},
      [onDone](const engine::net::Event&) {
        log::print("Saved to database");
        next(onDone);
      },
      [onDone, id] {
        log::print("Level " + id + " was not saved to the database");
        next(onDone);
      },
      /*indicator=*/false);
}

}  // namespace dataChanger

namespace dataFixer {

// Works from the end down, so each kind is read before it is overwritten; going up would spread
// one kind over the whole tail. With 22 objects whose last three kinds are A, B, C the result is
// onOff, A, B. With exactly 20 the loop is not entered and only the last kind changes. Each
// further call shifts by one more place.
void shiftKinds(ObjectList& objects) {
  if (objects.size() < size_t(kFirstMoved)) return;
  for (size_t i = objects.size() - 1; i >= size_t(kFirstMoved); --i) objects[i].kind = objects[i - 1].kind;
  objects[size_t(kFirstMoved - 1)].kind = kNewKind;
}

void define() {
  engine::scenes::define(kSceneName, engine::scenes::Handlers{.create = [](engine::scenes::SceneEvent&) {
                           // The loaded record and the index the builder builds
                           // from (and an editor's list of the level, if any).
                           auto it = gameVars.levelData.find(kLevel);
                           if (it != gameVars.levelData.end()) shiftKinds(it->second.data);
                           if (auto* entry = levelData::entry(kLevel)) {
                             shiftKinds(entry->objects);
                             if (entry->data) shiftKinds(*entry->data);
                           }
                           engine::log::printf("dataFixer: level %d fixed in memory", kLevel);
                           engine::timers::performWithDelay(kLeaveDelayMs, [] {
                             const auto& start = globals::gameSettings.skipIntro;
                             // Were the fixer's own name accepted here, the scene would enter
                             // itself again and shift the kinds once more.
                             const bool named = start && !start->empty() && *start != kSceneName;
                             runFlow::enterScene(named ? *start : std::string(devMenu::kSceneName));
                           });
                         }});
}

}  // namespace dataFixer
