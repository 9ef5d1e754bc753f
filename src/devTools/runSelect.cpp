/*
 * Builds the run list scene, the run editor overlay and the level picker around gameVars.runData,
 * whose entries are addressed by 1-based position throughout. A released tile either starts its
 * run through playRun and enters "gameplay", or opens the editor, depending on the mode read when
 * the list was created. In the editor the chips decide what Editor::save hands to
 * saveRunData::saveData, and its callback reads the run back from runData and builds new chips.
 * Input handlers hold groups, chips and editors weakly and look them up when they fire, so a
 * callback that arrives after an overlay has closed does nothing to it.
 */
#include "devTools/runSelect.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <nlohmann/json.hpp>

#include "devTools/devUi.h"
#include "devTools/levelSelect.h"
#include "devTools/uploads.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "playServices/gameLogic.h"
#include "playCore/levelData.h"
#include "playCore/runFlow.h"

namespace display = engine::display;
namespace scenes = engine::scenes;

namespace {

// A tile is its name plus kNamePad wide, while the next one starts the name plus kTileGap further
// on, which leaves 5 px between them: a name 40 wide gives a tile of 70 and a step of 75.
constexpr float kTileStartX = 10, kTileStartY = 80, kRowStep = 25;
constexpr float kTileGap = 35, kRowEndMargin = 100;
constexpr float kTileHeight = 20, kNamePad = 30, kNameInset = 5;
constexpr float kMark = 10;
constexpr float kPressDepth = 2;
constexpr int kUsualLength = 5;
// Compared exactly, case included, unlike the names in runSelect::highlighted.
constexpr const char* kRowBreaker = "New6";

// Weak, so that this handle does not keep the tiles alive once the scene's view has let go of
// them.
std::weak_ptr<engine::Group> g_tiles;
std::weak_ptr<editRun::Editor> g_editor;
// The open run editor: the one strong handle, dropped when it closes or
// another opens (its group and its controls hold it weakly).
std::shared_ptr<editRun::Editor> g_openEditor;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Returns nullptr for a position outside 1 to size and for an entry without data, so callers have
// to test it. The pointer leads into gameVars.runData itself: copy what is needed before anything
// that may reload the runs, and ask again afterwards, as Editor::save does.
const RunContent* contentAt(int position) {
  if (position < 1 || position > static_cast<int>(gameVars.runData.size())) return nullptr;
  const auto& r = gameVars.runData[size_t(position - 1)];
  return r.data ? &*r.data : nullptr;
}

// One matching object in one level is enough. Levels without an object list are passed over, and
// an empty run gives false.
bool holdsPickup(const std::vector<int>& levels) {
  for (int id : levels)
    if (const ObjectList* objects = levelData::objectsOf(id))
      for (const auto& o : *objects)
        if (o.kind == "gameboy") return true;
  return false;
}

// Prepares a run but does not change the scene; the caller enters "gameplay" afterwards. The
// flippage and cached order of the previous run are cleared before initRun is called. A position
// without content still goes through, with an empty level list.
void playRun(int position) {
  const RunContent* run = contentAt(position);
  const std::vector<int> levels = run ? run->data : std::vector<int>{};
  gameVars.runNumber = std::to_string(position);
  gameVars.flippage.clear();
  gameVars.cachedOrder.clear();
  if (auto init = gameLogic.initRun) init(levels, false, false);
}

// Returns the name's width through nameWidth so that listCreate can place the next tile. The name
// and its rectangle sit in `face`, which moves when pressed; the marks hang on the tile itself and
// stay where they are.
engine::GroupPtr addTile(const engine::GroupPtr& parent, int position, float x, float y, bool editing,
                         float& nameWidth) {
  const RunContent* run = contentAt(position);
  const std::string name = run ? run->name : "";
  const std::vector<int> levels = run ? run->data : std::vector<int>{};
  auto tile = display::newGroup(parent);
  tile->name = "tile" + std::to_string(position);
  tile->setPosition(x, y);
  auto face = display::newGroup(tile);
  display::TextOptions o;
  o.text = name;
  o.font = display::Font(languages::font.bold);
  o.fontSize = 12;
  // Created without a parent because its width has to be known before the rectangle is made; it is
  // inserted after the rectangle so that it is drawn on top.
  auto text = display::newText(nullptr, o);
  nameWidth = text->width();
  const float w = nameWidth + kNamePad;
  auto rect = display::newRect(face, w / 2, 0, w, kTileHeight);
  const bool green = std::any_of(runSelect::highlighted.begin(), runSelect::highlighted.end(),
                                 [&](const std::string& h) { return lower(h) == lower(name); });
  if (green)
    rect->setFillColor(0, 0.4f, 0);
  else
    rect->setFillColor(colors::toColor(colors::darkGrey()));
  face->insert(text);
  text->setAnchor(0, 0.5f);
  text->setPosition(kNameInset, 0);

  // The two 10 px squares are stacked at the right edge and together fill the tile's height of 20:
  // the count from -10 to 0, the pickup mark from 0 to 10. For a name 50 wide the tile is 80 wide
  // and they span x 70 to 80.
  auto countSquare = display::newRect(tile, w - kMark / 2, -kMark / 2, kMark, kMark);
  countSquare->setFillColor(colors::toColor(colors::red()));
  countSquare->name = "countSquare";
  auto count = devUi::label(tile, std::to_string(levels.size()), w - kMark / 2, -kMark / 2, 7);
  count->name = "count";
  count->setFillColor(1, 1, 1);
  auto pickupSquare = display::newRect(tile, w - kMark / 2, kMark / 2, kMark, kMark);
  pickupSquare->setFillColor(colors::toColor(colors::red()));
  pickupSquare->name = "pickupSquare";
  auto bar = display::newRect(tile, w - kMark / 2, kMark / 2, 5, 7.5f);
  bar->name = "pickupBar";
  bar->setFillColor(0, 0, 0);
  // The number itself stays visible; the red square behind it is what marks an unusual count.
  if (levels.size() == size_t(kUsualLength)) countSquare->setVisible(false);
  // A run without the pickup shows a black bar on red, one with it a white bar and no square.
  if (holdsPickup(levels)) {
    pickupSquare->setVisible(false);
    bar->setFillColor(1, 1, 1);
  }
  // Has to come after the two tests above: an empty run has neither five levels nor a pickup, so
  // both red squares are still visible at this point.
  if (levels.empty()) {
    tile->setAlpha(0.2f);
    countSquare->setVisible(false);
    count->setVisible(false);
    pickupSquare->setVisible(false);
  }

  // The rectangle's handlers are owned by a child of `face`, so a strong handle here would form a
  // cycle and keep the tile alive.
  std::weak_ptr<engine::Group> weakFace = face;
  devUi::pressable(
      rect, [weakFace] { if (auto f = weakFace.lock()) f->setY(kPressDepth); },
      [weakFace, position, editing] {
        if (auto f = weakFace.lock()) f->setY(0);
        if (editing) {
          editRun::openEditor(position);
          return;
        }
        // Set before playRun so that initRun already runs with the flag on.
        gameVars.fromDevMenu = true;
        playRun(position);
        // World and run are set to 1 whichever tile was released; the run's real position is kept
        // in gameVars.runNumber.
        gameVars.activeWorld = 1;
        gameVars.activeRun = 1;
        runFlow::enterScene("gameplay");
      });
  return tile;
}

void listCreate(scenes::SceneEvent& e) {
  scenes::removeHidden();
  // Read once and passed to the tiles, so a later change of the mode does not affect a list
  // already built. The mode has the same name as the stub scene, but the editing list is this
  // scene.
  const bool editing = gameVars.gamemode == "runEditor";
  devUi::background(e.view, 0, 0, 0);
  auto tiles = display::newGroup(e.view);
  tiles->name = "runTiles";
  g_tiles = tiles;
  devUi::control(e.view, "<", devUi::kSquare / 2, devUi::kSquare / 2, devUi::kSquare, devUi::kSquare, 30,
                 [] { runFlow::enterScene("devMenu"); });
  devUi::label(e.view, editing ? "RUN EDITOR" : "RUN SELECT", float(globals::C.x), 25, 30);

  // Every run but the last of the sorted list.
  const int count = static_cast<int>(gameVars.runData.size()) - 1;
  float x = kTileStartX, y = kTileStartY;
  int row = 0, page = 0;
  // With no runs loaded, count is -1 and nothing is placed.
  for (int i = 1; i <= count; ++i) {
    float nameWidth = 0;
    // All pages lie in one group, shifted by whole screen widths: with W at 480, a tile at x 10 of
    // the second page is placed at 490.
    addTile(tiles, i, x + page * float(globals::W), y, editing, nameWidth);
    x += nameWidth + kTileGap;
    const RunContent* run = contentAt(i);
    // Tested after the tile has been placed, so the tile that crosses the limit stays in its row
    // and the next one wraps. With W at 480 the limit is 380: a tile at 340 with a name 40 wide
    // moves x to 415 and ends the row.
    if (x > float(globals::W) - kRowEndMargin || (run && run->name == kRowBreaker)) {
      x = kTileStartX;
      y += kRowStep;
      if (++row == runSelect::kRowsPerPage) {
        row = 0;
        ++page;
        y = kTileStartY;
      }
    }
  }
  std::weak_ptr<engine::Group> weakTiles = tiles;
  const float right = float(globals::W) - devUi::kSquare / 2;
  devUi::control(e.view, ">", right, devUi::kSquare / 2, devUi::kSquare, devUi::kSquare, 30, [weakTiles] {
    if (auto t = weakTiles.lock()) t->setX(t->x() - float(globals::W));
  });
  devUi::control(e.view, "<", right - devUi::kSquare - 10, devUi::kSquare / 2, devUi::kSquare, devUi::kSquare, 30,
                 [weakTiles] {
                   if (auto t = weakTiles.lock()) t->setX(t->x() + float(globals::W));
                 });

  // Starts a run by name straight from the list, taking the first match. The run's name is lowered
  // but the setting is compared as it stands, so it has to be lower case to match. Unlike a tile,
  // this path leaves gameVars.fromDevMenu unchanged.
  if (const auto& wanted = globals::gameSettings.testRunName) {
    for (int i = 1; i <= count; ++i)
      if (const RunContent* run = contentAt(i); run && lower(run->name) == *wanted) {
        playRun(i);
        runFlow::enterScene("gameplay");
        break;
      }
  }
}

void listShow(scenes::SceneEvent& e) {
  if (e.phase == scenes::Phase::will && globals::game.storeVersion) e.view->setVisible(false);
}

void stubCreate(scenes::SceneEvent& e) {
  devUi::background(e.view, 0, 0, 0.13f);
  devUi::label(e.view, "Run editor", float(globals::C.x), 40, 30, false);
  devUi::control(e.view, "<", devUi::kSquare / 2, devUi::kSquare / 2, devUi::kSquare, devUi::kSquare, 30,
                 [] { runFlow::enterScene("devMenu"); });
  // Logs the positions of all runs, the last one included, which the list leaves out.
  for (size_t i = 0; i < gameVars.runData.size(); ++i) engine::log::print(std::to_string(i + 1));
}

// A group above every scene (the overlays outlive the scene below them).
engine::GroupPtr overlayGroup() { return display::newGroup(engine::stage()); }

}  // namespace

namespace runSelect {

engine::GroupPtr currentTiles() { return g_tiles.lock(); }

void define() {
  scenes::define(kSceneName, scenes::Handlers{.create = listCreate, .show = listShow});
  scenes::define(kStubScene, scenes::Handlers{.create = stubCreate});
}

}  // namespace runSelect

namespace editRun {

namespace {
constexpr float kChipStartX = 20, kChipRowX = 10, kChipStartY = 80, kChipRowStep = 40;
constexpr float kChipGap = 10, kChipHeight = 30, kChipMinWidth = 40;
}  // namespace

std::shared_ptr<Editor> current() { return g_editor.lock(); }

// Keeps the order of the run, and duplicates too. With chips 12, 30 and 41, 30 switched off and
// extra 7, the result is 12, 41, 7.
std::vector<int> Editor::selection(std::optional<int> extra) const {
  std::vector<int> out;
  for (const auto& c : chips)
    if (c->isOn) out.push_back(c->level);
  if (extra) out.push_back(*extra);
  return out;
}

// Discards the old chips and makes one per entry of `levels`, all switched on, so any switching
// not yet saved is lost. Runs when the editor opens and again after a save.
void Editor::buildChips() {
  if (chipsGroup) chipsGroup->removeSelf();
  chips.clear();
  chipsGroup = display::newGroup(group);
  float x = kChipStartX, y = kChipStartY;
  for (size_t i = 0; i < levels.size(); ++i) {
    auto chip = std::make_shared<Chip>();
    chip->level = levels[i];
    chip->group = display::newGroup(chipsGroup);
    chip->group->name = "chip" + std::to_string(i + 1);
    auto face = display::newGroup(chip->group);
    display::TextOptions p;
    p.text = std::to_string(i + 1);
    p.font = display::Font(languages::font.bold);
    p.fontSize = 8;
    auto place = display::newText(nullptr, p);
    display::TextOptions d = p;
    d.text = std::to_string(levels[i]);
    d.fontSize = 20;
    auto id = display::newText(nullptr, d);
    // The id starts at a fixed x of 15, leaving room for the small place number in front of it. A
    // place 5 wide and an id 36 wide give 51; shorter ones are held at 40.
    const float w = std::max(kChipMinWidth, place->width() + 10 + id->width());
    auto rect = display::newRoundedRect(face, w / 2, 0, w, kChipHeight, 5);
    rect->setFillColor(colors::toColor(colors::darkGrey()));
    face->insert(place);
    place->setAnchor(0, 0.5f);
    place->setPosition(5, 0);
    place->setAlpha(0.5f);
    face->insert(id);
    id->setAnchor(0, 0.5f);
    id->setPosition(15, 0);
    chip->group->setPosition(x, y);
    // The chip owns the group that holds this rectangle, so the handler takes the chip weakly to
    // avoid a cycle.
    std::weak_ptr<Chip> weakChip = chip;
    std::weak_ptr<engine::Group> weakFace = face;
    devUi::pressable(
        rect, [weakFace] { if (auto f = weakFace.lock()) f->setY(2); },
        [weakChip, weakFace] {
          if (auto f = weakFace.lock()) f->setY(0);
          auto c = weakChip.lock();
          if (!c) return;
          // Changes the chip alone; the run stays as it is until SAVE or ADD collects the
          // selection.
          c->isOn = !c->isOn;
          c->group->setAlpha(c->isOn ? 1 : 0.2f);
        });
    chips.push_back(chip);
    x += w + kChipGap;
    if (x > float(globals::W) - kRowEndMargin) {
      x = kChipRowX;
      y += kChipRowStep;
    }
  }
}

// The run's content is replaced as a whole, so its name is sent along with the levels. ADD passes
// through here as well, which means that chips switched off are dropped in the same save that
// appends the new level.
void Editor::save(std::optional<int> extra) {
  const RunContent* run = contentAt(position);
  const std::string name = run ? run->name : "";
  // The editor cannot make a handle to itself, so it borrows the one in g_editor if that is this
  // editor. Otherwise the handle is empty: the data is still saved, but no chips are rebuilt.
  std::weak_ptr<Editor> weak = g_editor.lock().get() == this ? g_editor : std::weak_ptr<Editor>{};
  const int at = position;
  saveRunData::saveData(at, RunContent{name, selection(extra)}, [weak, at] {
    // The overlay may have been closed while the upload was on its way.
    auto self = weak.lock();
    if (!self || !self->group || self->group->isRemoved()) return;
    // Looked up again by position, because the pointer taken before the upload need not survive a
    // reload of runData.
    const RunContent* fresh = contentAt(at);
    self->levels = fresh ? fresh->data : std::vector<int>{};
    self->buildChips();
  });
}

void openEditor(int position) {
  auto ed = std::make_shared<Editor>();
  ed->position = position;
  const RunContent* run = contentAt(position);
  ed->levels = run ? run->data : std::vector<int>{};
  ed->group = overlayGroup();
  ed->group->name = "runEditorOverlay";
  devUi::blocker(ed->group, 0.9f);
  std::weak_ptr<Editor> weak = ed;
  devUi::control(ed->group, "<", devUi::kSquare / 2, devUi::kSquare / 2, devUi::kSquare, devUi::kSquare, 30,
                 [weak] {
                   auto e = weak.lock();
                   if (!e) return;
                   // The local `e` keeps the editor alive while its group, which holds the control
                   // running this handler, is removed.
                   e->group->removeSelf();
                   if (g_openEditor == e) g_openEditor.reset();
                 });
  devUi::label(ed->group, run ? run->name : "", float(globals::C.x), 25, 30);
  ed->buildChips();
  auto preview = devUi::label(ed->group, "PREVIEW", float(globals::W), 20, 30);
  preview->setAnchor(1, 0.5f);
  // A copy, so the handler needs no handle to the editor. Levels whose chips are switched off are
  // still part of it.
  const std::vector<int> all = ed->levels;
  devUi::pressable(preview, nullptr, [all] {
    if (auto fn = runSelect::previewLevels) {
      fn(all);
      return;
    }
    std::string list;
    for (int id : all) list += (list.empty() ? "" : ", ") + std::to_string(id);
    engine::log::print("PREVIEW (the screenshot tool is not built yet): " + list);
  });
  devUi::control(ed->group, "ADD", float(globals::W) - 40, float(globals::H) - 20, 80, 40, 30, [weak] {
    // The picker is an overlay of its own, so the editor is looked up only when a level is picked;
    // if it has gone by then, the pick is ignored.
    addLevelToRun::add([weak](int level) {
      if (auto e = weak.lock()) e->save(level);
    });
  });
  devUi::control(ed->group, "SAVE", 50, float(globals::H) - 20, 100, 40, 30, [weak] {
    if (auto e = weak.lock()) e->save();
  });
  // The previous overlay is removed before its strong handle is overwritten. An upload it started
  // then finds its weak handle expired and leaves the new editor alone. g_editor has to name the
  // new editor too, since save compares itself with it.
  if (g_openEditor && g_openEditor->group) g_openEditor->group->removeSelf();
  g_openEditor = ed;
  g_editor = ed;
}

}  // namespace editRun

namespace addLevelToRun {

void add(std::function<void(int level)> onPick) {
  levelSelect::rebuildLevelIndex();
  auto group = overlayGroup();
  group->name = "levelPicker";
  devUi::blocker(group, 0.9f);
  std::weak_ptr<engine::Group> weak = group;
  devUi::control(group, "X", devUi::kSquare / 2, devUi::kSquare / 2, devUi::kSquare, devUi::kSquare, 30, [weak] {
    if (auto g = weak.lock()) g->removeSelf();
  });
  devUi::label(group, "ADD LEVEL", float(globals::C.x), 25, 30);
  // The picker is removed before onPick runs, so the callback finds it already closed. "X" removes
  // it without calling onPick.
  levelSelect::buildGrid(group, {.rankTint = false, .timeBar = false, .storePage = false,
                                 .onRelease = [weak, onPick](int level) {
                                   if (auto g = weak.lock()) g->removeSelf();
                                   if (onPick) onPick(level);
                                 }});
}

}  // namespace addLevelToRun
