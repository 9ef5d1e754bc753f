/*
 * Changes a level's stored time or rank, uploads runs and asks for new levels, each through a
 * levelServer request whose answer drives the next step. Both editors work alike: edit() builds a
 * group of tappable labels whose callbacks reach the editor by weak pointer, and SAVE updates
 * gameVars.levelData before sending. saveData chains into reloadRuns, so a run's upload shows in
 * memory only through the reloaded list. The scene at the end sends its request from create and
 * leaves for "getData", or stays to show the failure.
 */
#include "devTools/uploads.h"

#include <cmath>
#include <string>

#include <algorithm>

#include "devTools/devUi.h"
#include "devTools/levelWrites.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/display_object.h"
#include "engine/net/http.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "playCore/dataLoading.h"

namespace {

namespace display = engine::display;

// The overlays sit above / below the middle of the screen.
constexpr float kOverlayShift = 65;
// Offsets within an overlay's group, so they move with it when the caller places the group
// elsewhere.
constexpr float kStepX = 100;
constexpr float kSavedY = -30;
constexpr float kTimeSaveY = 30;
constexpr float kRankSaveY = 50;

// Returns nullptr for an unknown level; find() is used because indexing the map would insert an
// empty record. The pointer is fetched afresh at each SAVE, not kept across callbacks.
LevelRecord* recordOf(int level) {
  auto it = gameVars.levelData.find(level);
  return it == gameVars.levelData.end() ? nullptr : &it->second;
}

// A text that acts when a touch ends on it and swallows all of its touches.
void onEnded(const display::TextPtr& t, std::function<void()> fn) {
  t->addTouchListener([fn](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::ended) fn();
    return true;
  });
}

}  // namespace

namespace saveLevelTime {

// A second call does nothing, as the group is already reset. Pending answers test the editor's
// lifetime, not its group, so onSaved is held back only once the last shared pointer is gone too.
void LevelTimeEditor::destroy() {
  if (group) group->removeSelf();
  group.reset();
}

// For 12.34 s: 123.4 rounds to 123, which gives 12.3, and the proposal is 12.8.
double propose(double measuredSeconds) { return helperFunctions::roundHalfUp(measuredSeconds * 10) / 10 + 0.5; }

LevelTimeEditorPtr edit(int level, double measuredSeconds, std::function<void()> onSaved) {
  auto ed = std::make_shared<LevelTimeEditor>();
  ed->level = level;
  ed->value = propose(measuredSeconds);
  ed->group = engine::Group::create();
  ed->group->name = "levelTimeEditor";
  ed->group->setPosition(float(globals::C.x), float(globals::C.y) - kOverlayShift);
  if (const LevelRecord* r = recordOf(level); r && !r->time.empty())
    devUi::label(ed->group, "Saved time: " + r->time, 0, kSavedY, 40);
  auto value = devUi::label(ed->group, wireText::number(ed->value), 0, 0, 60);
  value->name = "value";
  // The listeners hang below ed->group, which the editor owns. A strong capture would close a ring
  // and keep the editor alive for good.
  std::weak_ptr<LevelTimeEditor> weak = ed;
  std::weak_ptr<display::Text> weakValue = value;
  // With 12.8 on show, "+" rounds 129 tenths and stores 12.9. Nothing stops "-" from going below
  // zero.
  auto change = [weak, weakValue](double d) {
    auto self = weak.lock();
    if (!self) return;
    // Kept to tenths, so many steps do not pile up binary error.
    self->value = std::round((self->value + d) * 10) / 10;
    if (auto v = weakValue.lock()) v->setText(wireText::number(self->value));
  };
  onEnded(devUi::label(ed->group, "+", kStepX, 0, 60), [change] { change(0.1); });
  onEnded(devUi::label(ed->group, "-", -kStepX, 0, 60), [change] { change(-0.1); });
  onEnded(devUi::label(ed->group, "SAVE", 0, kTimeSaveY, 40), [weak, onSaved] {
    auto self = weak.lock();
    if (!self) return;
    const std::string text = wireText::number(self->value);
    // The record changes at once, without waiting for the answer. A level without a record is
    // still sent.
    if (LevelRecord* r = recordOf(self->level)) r->time = text;
    levelServer::saveTime(self->level, self->value, [weak, onSaved](const engine::net::Event&) {
      if (weak.expired() || !onSaved) return;
      // The copy keeps the callable alive even if running it releases the closure that holds
      // onSaved.
      auto fn = onSaved;
      fn();
    });
  });
  return ed;
}

}  // namespace saveLevelTime

namespace saveLevelRank {

void LevelRankEditor::destroy() {
  if (group) group->removeSelf();
  group.reset();
}

LevelRankEditorPtr edit(int level, std::function<void()> onSaved) {
  auto ed = std::make_shared<LevelRankEditor>();
  ed->level = level;
  const LevelRecord* r = recordOf(level);
  // A rank that is no whole number reads as unset.
  double rank = -1;
  if (r) {
    try {
      size_t used = 0;
      // stod stops quietly at trailing text: "3x" yields 3 with one of two characters used, so the
      // length check turns it into -1. Empty text throws and ends as -1 as well.
      rank = std::stod(r->rank, &used);
      if (used != r->rank.size() || !std::isfinite(rank)) rank = -1;
    } catch (...) {
      rank = -1;
    }
  }
  // Clamped before the cast, because converting a double beyond int's range is undefined. "1e12"
  // becomes 1000000.
  ed->value = static_cast<int>(std::round(std::clamp(rank, -1e6, 1e6)));
  ed->group = engine::Group::create();
  ed->group->name = "levelRankEditor";
  ed->group->setPosition(float(globals::C.x), float(globals::C.y) + kOverlayShift);
  // Built even when the level has no record, in which case it reads -1.
  devUi::label(ed->group, "Saved rank: " + std::to_string(ed->value), 0, kSavedY, 40);
  auto value = devUi::label(ed->group, std::to_string(ed->value), 0, 0, 60);
  value->name = "value";
  std::weak_ptr<LevelRankEditor> weak = ed;
  std::weak_ptr<display::Text> weakValue = value;
  auto change = [weak, weakValue](int d) {
    auto self = weak.lock();
    if (!self) return;
    // The first "+" on an unset rank therefore gives 0.
    self->value += d;
    if (auto v = weakValue.lock()) v->setText(std::to_string(self->value));
  };
  onEnded(devUi::label(ed->group, "+", kStepX, 0, 60), [change] { change(1); });
  onEnded(devUi::label(ed->group, "-", -kStepX, 0, 60), [change] { change(-1); });
  onEnded(devUi::label(ed->group, "SAVE", 0, kRankSaveY, 40), [weak, onSaved] {
    auto self = weak.lock();
    if (!self) return;
    if (LevelRecord* rec = recordOf(self->level)) rec->rank = std::to_string(self->value);
    levelServer::saveRank(self->level, self->value, [weak, onSaved](const engine::net::Event&) {
      if (weak.expired() || !onSaved) return;
      auto fn = onSaved;
      fn();
    });
  });
  return ed;
}

}  // namespace saveLevelRank

namespace saveRunData {

void reloadRuns(std::function<void()> onDone) {
  if (!dataLoading::usingServer()) {
    // Without the server the built-in reader takes over onDone, so no request is made here.
    getRunData::getData(std::move(onDone));
    return;
  }
  engine::net::get(levelServer::address() + levelServer::kRunPath, [onDone](const engine::net::Event& e) {
    // Earlier phases of the request carry no complete body, so they are passed over.
    if (e.phase != engine::net::Phase::ended) return;
    // The start-up loader's test: its last element is dropped unread,
    // whatever it holds, so both read a list the same way.
    if (e.isError || e.status < 200 || e.status > 299 || !dataLoading::acceptable(dataLoading::Text::run, e.body)) {
      engine::log::print("Network error!");
      engine::log::printf("Level server: the run list was not reloaded (%s)",
                          e.isError ? e.error.c_str() : ("status " + std::to_string(e.status)).c_str());
      return;
    }
    dataLoading::loadRuns(e.body);
    if (onDone) onDone();
  });
}

void saveData(int position, const RunContent& run, std::function<void()> onDone) {
  const auto& runs = gameVars.runData;
  // Places count from 1: with three runs, 1 to 3 pass and 3 reads runs[2], while 0 and 4 are
  // refused before indexing.
  if (position < 1 || position > static_cast<int>(runs.size())) {
    engine::log::printf("saveRunData: there is no run at place %d", position);
    return;
  }
  // The run's own id: with gaps in the ids its place would name another run.
  const std::string& idText = runs[size_t(position - 1)].id;
  int id = 0;
  try {
    // Throws on empty text, on text without a leading number and on overflow. All of these end as
    // 0, which the test below refuses together with negative ids.
    id = std::stoi(idText);
  } catch (...) {
    id = 0;
  }
  if (id < 1) {
    engine::log::printf("saveRunData: the run at place %d has no usable id (\"%s\")", position, idText.c_str());
    return;
  }
  levelServer::saveRun(id, run, [onDone](const engine::net::Event& e) {
    engine::log::print("RESPONSE: " + e.body);
    reloadRuns(onDone);
  });
}

}  // namespace saveRunData

namespace newLevel {

namespace {

// Everything goes into one group under the scene's view, so it disappears when the scene is
// destroyed.
void showFailure(const engine::GroupPtr& view) {
  auto f = engine::display::newGroup(view);
  f->name = "newLevelFailed";
  devUi::background(f, 0, 0, 0.13f);
  devUi::label(f, "Network error!", float(globals::C.x), float(globals::C.y) - 20, 20);
  devUi::control(f, "BACK", float(globals::C.x), float(globals::C.y) + 40, 120, 40, 20,
                 [] { engine::scenes::gotoScene("levelSelect"); });
}

void create(engine::scenes::SceneEvent& e) {
  // The scene being left is still hiding at this moment, so it is only marked here and destroyed
  // after its hide has finished.
  engine::scenes::removeHidden();
  // The answer may come after the scene is gone; a weak view lets both callbacks notice that and
  // do nothing.
  std::weak_ptr<engine::Group> view = e.view;
  levelServer::newLevel(
      [view](const engine::net::Event&) {
        auto v = view.lock();
        if (!v) return;
        // The timer belongs to the view, so destroying the scene within the delay cancels the jump
        // to "getData".
        engine::timers::performWithDelay(v, kReloadDelayMs, [] {
          // Must be set before gotoScene, which can run the next scene's handlers before it
          // returns.
          gameVars.gettingNewLevel = true;
          // The start-up's scene switch (--scene devMenu sets it) would
          // otherwise win over the level list at the end of the reload.
          globals::gameSettings.skipIntro.reset();
          engine::scenes::gotoScene("getData");
        });
      },
      [view] {
        // The scene offers no way back of its own: a failed request would
        // leave the developer on an empty screen.
        if (auto v = view.lock()) showFailure(v);
      });
}

}  // namespace

// create runs only when the scene has no view yet, so each view sends one request.
void define() { engine::scenes::define(kSceneName, engine::scenes::Handlers{.create = create}); }

}  // namespace newLevel
