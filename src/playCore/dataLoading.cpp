/*
 * Gets each content text from the level server or from the built-in data and parses it into
 * gameVars. A server fetch lives in one shared Fetch record that passes between request callbacks
 * and retry timers until it is settled by a usable answer or by giving up. Giving up sets a flag
 * shared by all three texts, so later fetches and those still in flight switch to built-in data as
 * well. A second shared array remembers which texts the server supplied, so that they can be
 * replaced. World data has to be loaded before levels, because the developer aids run by the level
 * step read it.
 */
#include "playCore/dataLoading.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/display/text.h"
#include "engine/net/http.h"
#include "engine/storage/json.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "playCore/dataExport.h"
#include "playCore/dataParsing.h"
#include "playCore/hardcodedData.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"

namespace levelServer {

// The environment is read once, on the first call, and an empty variable counts as unset. The
// reference returned is to the stored string, so assigning to it redirects later attempts, which
// build their URL afresh.
std::string& address() {
  static std::string a = [] {
    const char* env = std::getenv("TUMBIT_LEVEL_SERVER");
    return std::string(env && *env ? env : "http://127.0.0.1:8080");
  }();
  return a;
}

}  // namespace levelServer

namespace dataLoading {
namespace {

bool g_fellBack = false;
// Indexed by int(Text), so a new Text value needs a new slot here.
bool g_served[3] = {false, false, false};

const char* nameOf(Text t) {
  switch (t) {
    case Text::world: return "World text";
    case Text::level: return "Level text";
    case Text::run: return "Run text";
  }
  return "Text";
}

const char* pathOf(Text t) {
  switch (t) {
    case Text::world: return levelServer::kWorldPath;
    case Text::level: return levelServer::kLevelPath;
    case Text::run: return levelServer::kRunPath;
  }
  return "";
}

std::string_view builtIn(Text t) {
  switch (t) {
    case Text::world: return hardcodedData::getWorldData();
    case Text::level: return hardcodedData::getData();
    case Text::run: return hardcodedData::getRunData();
  }
  return {};
}

void load(Text t, std::string_view text) {
  switch (t) {
    case Text::world: loadWorld(text); break;
    case Text::level: loadLevels(text); break;
    case Text::run: loadRuns(text); break;
  }
}

constexpr const char* kMessageName = "networkMessage";

void showMessage(const engine::GroupPtr& view, const std::string& text) {
  if (!view) return;
  // An existing message is found by name and its text replaced, so repeated failures do not stack
  // messages on top of each other.
  for (const auto& c : view->children())
    if (c->name == kMessageName) {
      if (auto t = std::dynamic_pointer_cast<engine::display::Text>(c)) t->setText(text);
      return;
    }
  engine::display::TextOptions o;
  o.text = text;
  o.x = float(globals::C.x);
  o.y = float(globals::C.y);
  o.font = engine::display::Font::systemFontBold();
  o.fontSize = 14;
  o.align = engine::display::TextAlign::center;
  auto t = engine::display::newText(view, o);
  t->name = kMessageName;
}

void clearMessage(const engine::GroupPtr& view) {
  if (!view) return;
  // Loops over a copy of the child list, since removing a child while walking the live list could
  // invalidate the iteration.
  for (const auto& c : std::vector<engine::NodePtr>(view->children()))
    if (c->name == kMessageName) c->removeSelf();
}

// The server gave up: everything already taken from it is loaded again
// from the built-in texts, so world, levels and runs stay one set.
void fallBack() {
  // The flag goes up before the reloads, so anything that asks usingServer() from here on is told
  // to use built-in data.
  g_fellBack = true;
  for (Text t : {Text::world, Text::level, Text::run})
    if (g_served[int(t)]) {
      g_served[int(t)] = false;
      load(t, builtIn(t));
    }
}

using OnText = std::function<void(std::string_view)>;

// One text's fetch over all its attempts: the deadline they share (real
// time, engine::clock::wallNow(): a headless run's frames race its virtual
// clock far ahead of any server), the request in flight, and whether it has
// been answered (by the server, or by the fall-back when the deadline passed
// first).
struct Fetch {
  Text which = Text::world;
  // Set once in fetch and not extended by retries.
  double deadlineMs = 0;
  engine::net::RequestId request = 0;
  bool settled = false;
  // Weak pointers, so a pending fetch does not keep its scene alive. If the view has gone, lock()
  // gives null and the message helpers do nothing.
  std::weak_ptr<void> owner;
  std::weak_ptr<engine::Group> view;
  OnText onText;
};
using FetchPtr = std::shared_ptr<Fetch>;

void settle(const FetchPtr& f) { f->settled = true; }

double timeLeft(const FetchPtr& f) { return f->deadlineMs - engine::clock::wallNow(); }

// The order matters: settling first makes later events for this fetch be ignored, and falling back
// before onText means a fetch started from onText already takes the built-in text.
void giveUp(const FetchPtr& f) {
  settle(f);
  engine::log::print("Level server unreachable: using the built-in levels");
  showMessage(f->view.lock(), "NO LEVEL SERVER\nUSING THE BUILT-IN LEVELS");
  fallBack();
  f->onText(builtIn(f->which));
}

void outOfTime(const FetchPtr& f) {
  engine::log::printf("Level server: no usable %s within %.0f s", nameOf(f->which), levelServer::totalLimitMs / 1000);
  giveUp(f);
}

// n counts from 1. With the default limits, quick failures lead to tries at about 0, 2 and 4 s and
// then the fall-back. A first try that fails after 14 s has 1 s left, less than the 2 s pause, so
// it gives up without another try.
void attempt(const FetchPtr& f, int n) {
  const std::string url = levelServer::address() + pathOf(f->which);
  auto done = [f, n, url](const engine::net::Event& e) {
    if (e.phase != engine::net::Phase::ended || f->settled) return;
    f->request = 0;
    // The server may have been given up meanwhile by another text's load.
    if (!usingServer()) {
      settle(f);
      f->onText(builtIn(f->which));
      return;
    }
    std::string why;
    if (e.isError)
      why = e.error;
    else if (e.status < 200 || e.status > 299)
      why = "answered " + std::to_string(e.status);
    else if (!acceptable(f->which, e.body))
      why = "the answer is not a usable text";
    // An empty reason means success; the chain above looks at transport errors first, then the
    // status, and parses the body last.
    if (why.empty()) {
      settle(f);
      clearMessage(f->view.lock());
      // Marked before onText runs, so a fall-back started from inside it, or later, replaces this
      // text too.
      g_served[int(f->which)] = true;
      f->onText(e.body);
      return;
    }
    engine::log::print("Network error!");
    engine::log::printf("Level server: %s: %s", url.c_str(), why.c_str());
    const double left = timeLeft(f);
    if (left <= 0) return outOfTime(f);
    if (n < levelServer::attempts && levelServer::retryDelayMs < left) {
      showMessage(f->view.lock(), "NETWORK ERROR\nTRYING AGAIN");
      engine::timers::Options opts;
      opts.owner = f->owner;
      engine::timers::performWithDelay(
          levelServer::retryDelayMs, [f, n] {
            // Checked again because the fetch may have been settled during the pause.
            if (!f->settled) attempt(f, n + 1);
          },
          opts);
      return;
    }
    giveUp(f);
  };
  // No attempt outlives the text's deadline: the network layer ends it
  // there, so a server that trickles its answer, or keeps failing slowly,
  // holds the loading screen no longer than the limit.
  const double left = timeLeft(f);
  if (left <= 0) return outOfTime(f);
  engine::net::Options o;
  o.owner = f->owner;
  o.timeoutMs = left;
  f->request = engine::net::get(url, done, o);
}

}  // namespace

// Runs the real parser and throws the records away, so the test and the later load follow the same
// rules. The row count is needed because a list holding just the terminator skips nothing and
// would otherwise pass.
bool acceptable(Text which, std::string_view text) {
  auto rows = engine::storage::decodeJson(text);
  if (!rows) return false;
  ParseReport report;
  switch (which) {
    case Text::world: parseWorldData::parse(*rows, &report); break;
    case Text::level: dataParsing::parseLevels(*rows, &report); break;
    case Text::run: dataParsing::parseRuns(*rows, &report); break;
  }
  return report.clean() && report.rows > 0;
}

void loadWorld(std::string_view text) {
  auto rows = dataParsing::decode(text, nameOf(Text::world));
  // A text that cannot be decoded gives an empty table rather than keeping the old one. Hardcore
  // runs are added before the table is published.
  WorldRunData stages = rows ? parseWorldData::parse(*rows) : WorldRunData{};
  parseWorldData::appendHardcoreRuns(stages);
  gameVars.worldRunData = std::move(stages);
  if (globals::gameSettings.saveParsedData) dataExport::saveWorldRunData();
}

void loadLevels(std::string_view text) {
  auto rows = dataParsing::decode(text, nameOf(Text::level));
  gameVars.levelData = rows ? dataParsing::parseLevels(*rows) : std::map<int, LevelRecord>{};
  if (dataExport::findObject) dataExport::searchKind(*dataExport::findObject);
  if (globals::gameSettings.saveParsedData) dataExport::saveLevelTables();
  // Both init calls come after gameVars.levelData has been replaced, so they start from the new
  // levels.
  levelData::init();
  objectData::init();
}

void loadRuns(std::string_view text) {
  auto rows = dataParsing::decode(text, nameOf(Text::run));
  gameVars.runData = rows ? dataParsing::parseRuns(*rows) : std::vector<RunRecord>{};
  // Derived from runData, so the two must be replaced together.
  gameVars.levelsInRuns = dataParsing::levelsInRuns(gameVars.runData);
}

bool usingServer() { return !globals::hardCodedData && !g_fellBack; }

void resetSource() {
  g_fellBack = false;
  for (bool& s : g_served) s = false;
}

// With built-in data onText runs before fetch returns; with a server it normally runs later, from
// a callback. Callers must cope with both.
void fetch(Text which, const std::shared_ptr<void>& owner, const engine::GroupPtr& view, OnText onText) {
  if (!usingServer()) {
    onText(builtIn(which));
    return;
  }
  auto f = std::make_shared<Fetch>();
  f->which = which;
  f->deadlineMs = engine::clock::wallNow() + levelServer::totalLimitMs;
  f->owner = owner;
  f->view = view;
  f->onText = std::move(onText);
  attempt(f, 1);
}

std::string nextScene() {
  if (globals::gameSettings.skipIntro && !globals::gameSettings.skipIntro->empty())
    return *globals::gameSettings.skipIntro;
  if (gameVars.gettingNewLevel) return "levelSelect";
  return "splash";
}

}  // namespace dataLoading

namespace getRunData {

void getData(std::function<void()> onDone) {
  // The run editor calls this outside any scene: a token keeps its request
  // alive until the answer comes.
  auto token = std::make_shared<int>(0);
  // Fetch holds its owner weakly, but the lambda captures the token and is itself stored in the
  // Fetch, so the token lives as long as the pending request or timer holds that record.
  dataLoading::fetch(dataLoading::Text::run, token, nullptr, [token, onDone](std::string_view text) {
    dataLoading::loadRuns(text);
    if (onDone) onDone();
  });
}

}  // namespace getRunData
