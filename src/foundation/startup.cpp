#include "foundation/startup.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/app/app.h"
#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/texture.h"
#include "engine/platform/activity.h"
#include "engine/platform/device.h"
#include "engine/platform/services.h"
#include "engine/storage/cloud.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "engine/storage/store.h"
#include "foundation/colorSchemes.h"
#include "foundation/colors.h"
#include "foundation/crt.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/logTime.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/settingsLink.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"

namespace startup {
namespace {

std::vector<int> g_stepsRun;

// The stored graphics level that halves the frame rate.
constexpr int kLowGraphicLevel = 1;

void wireSettingsLink() {
  // The units that keep settings of their own (sounds, colour schemes) reach
  // the settings store through this seam from here on.
  settingsLink::reader = [](std::string_view key) { return playerData.settings.get(std::string(key)); };
  settingsLink::writer = [](std::string_view key, const nlohmann::json& v) {
    playerData.settings.set(std::string(key), v);
  };
  settingsLink::saver = [] { playerData.settings.save(); };
  settingsLink::scoreReader = [](std::string_view runKey) { return playerData.getScore(std::string(runKey)); };
  if (globals::Platform.iCloud) {
    settingsLink::cloudReader = [](std::string_view key) {
      return engine::storage::cloudStore().get(std::string(key));
    };
    settingsLink::cloudWriter = [](std::string_view key, const nlohmann::json& v) {
      engine::storage::cloudStore().set(std::string(key), v);
    };
  }
}

// Step 25: the freemium edition's advert service and credit operations.
void startFreemium() {
  addTimeCreditsTime = [] {
    gameVars.playCredits += 10;
    playerData.scores.set("credits", gameVars.playCredits);
    playerData.scores.save();
  };
  saveCreditsTime = [] {
    playerData.scores.set("creditsTime", engine::clock::epochSeconds());
    playerData.scores.save();
  };
  auto ads = engine::platform::adverts();
  if (!ads->init(kAdProvider, kPackageId, onAdvertEvent))
    engine::log::print("startup: no advert service; play credits come from waiting only");
}

// Any stored value but false counts: the splash's hidden sequence writes it.
bool cheatCodeStored() {
  auto v = playerData.settings.get("cheatCode");
  if (!v || v->is_null()) return false;
  return !(v->is_boolean() && !v->get<bool>());
}

void callLink(const std::function<void()>& link) {
  auto fn = link;  // a link may replace itself
  if (fn) fn();
}

struct Step {
  const char* name;
  void (*run)(const Options&);
};

const Step kSteps[kStepCount] = {
    {"helperFunctions", [](const Options&) {}},  // free functions: nothing to set up
    {"globals",
     [](const Options& o) {
       // The rate the App was made with (from buildConfig); fr follows it.
       if (auto* app = engine::App::current()) globals::fps = app->fps();
       globals::init();
       if (o.simulator) globals::Platform.simulator = true;
       // Registered even though the look is off, right before the switch
       // that keeps it off.
       crt::registerFilters();
       globals::shadersMode = -1;
     }},
    {"debugging", [](const Options&) { debugging::run(); }},
    {"mathlib", [](const Options&) {}},  // free functions: nothing to set up
    {"json", [](const Options&) {}},     // nlohmann::json is there for every unit
    {"pitch", [](const Options&) {}},    // free functions over the mixer
    {"colors", [](const Options&) { colors::init(); }},
    {"playerData",
     [](const Options&) {
       playerData.init();
       wireSettingsLink();
       // Every start begins with the high-quality download switched off; the
       // store is saved by whoever writes it next.
       playerData.settings.set("useHQmusic", false);
       playerData.settings.remove("hqMusic");
       globals::gameSettings.hqMusic = false;
     }},
    {"logTime", [](const Options&) { logTime::init(); }},
    {"colorSchemes", [](const Options&) { colorSchemes::init(); }},
    {"cloudSync",
     [](const Options&) {
       if (globals::Platform.iCloud) engine::storage::cloudStore().synchronize();
     }},
    {"scheme", [](const Options&) { colorSchemes::applySaved(); }},
    {"spriteManager", [](const Options&) { spriteManager.init(); }},
    {"gameVars", [](const Options&) { gameVars.init(); }},
    {"playCredits",
     [](const Options&) {
       if (!playerData.scores.has("credits")) {
         playerData.scores.set("credits", gameVars.startCredits);
         playerData.scores.save();
       }
       gameVars.playCredits = static_cast<int>(std::lround(playerData.scores.number("credits", gameVars.startCredits)));
     }},
    {"sounds",
     [](const Options&) {
       sounds::init();
       sounds::loadSounds();
     }},
    {"backgroundData", [](const Options&) { callLink(links.backgroundData); }},
    {"gameLogic", [](const Options&) { callLink(links.gameLogic); }},
    {"recordings", [](const Options&) { callLink(links.recordings); }},
    {"videoIndex", [](const Options&) { callLink(links.videoIndex); }},
    {"languages",
     [](const Options&) {
       languages::setLanguage(engine::platform::deviceInfo().language);
       languages::init();
     }},
    {"gc", [](const Options&) { gc::init(); }},
    {"pellwick_analytics", [](const Options&) { pellwick_analytics::init(); }},
    {"errorListener", [](const Options&) { engine::App::setErrorListener(onUnhandledError); }},
    {"freemium",
     [](const Options&) {
       if (globals::gameSettings.freemium) startFreemium();
     }},
    {"cheatCode",
     [](const Options&) {
       if (cheatCodeStored()) globals::gameSettings.allRunsUnlocked = true;
     }},
    {"getWorldData", [](const Options&) { engine::scenes::gotoScene("getWorldData"); }},
};

}  // namespace

BuildConfig buildConfig(int pixelWidth, int pixelHeight) {
  BuildConfig c;
  engine::screen::Metrics m = engine::screen::computeLandscape(pixelWidth, pixelHeight);
  c.contentWidth = m.contentWidth;
  c.contentHeight = m.contentHeight;
  c.contentScale = m.scale;
  c.imageSuffix = std::string(engine::display::imageSuffixForScale(m.scale));
  c.fps = frameRateFromSettings();
  c.fr = 60 / c.fps;
  c.buildId = kBuildId;
  c.buildNumber = kBuildNumber;
  return c;
}

int frameRateFromSettings() {
  // Read before any saved-data unit exists, and without writing anything:
  // a damaged file is left for playerData to report and keep aside.
  auto path = engine::storage::pathFor(SaveStore::fileName("settings"));
  if (!path || !engine::storage::exists(*path)) return 60;
  // Held to the store's own bounds: size here, depth in decodeJson.
  auto text = engine::storage::readFile(*path, nullptr, engine::storage::Store::kMaxStoreBytes);
  if (!text) return 60;
  nlohmann::json doc = engine::storage::decodeJson(*text).value_or(nlohmann::json());
  if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object()) return 60;
  const auto& entries = doc["entries"];
  auto it = entries.find("graphicLevel");
  if (it == entries.end() || !it->is_object() || !it->contains("v")) return 60;
  const auto& v = (*it)["v"];
  if (v.is_number() && std::lround(v.get<double>()) == kLowGraphicLevel) return 30;
  return 60;
}

const std::vector<std::string>& stepNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Step& s : kSteps) n.emplace_back(s.name);
    return n;
  }();
  return names;
}

void run(const Options& options) {
  g_stepsRun.clear();
  if (auto fn = afterStep) fn(0);
  for (int i = 0; i < kStepCount; ++i) {
    g_stepsRun.push_back(i + 1);
    try {
      kSteps[i].run(options);
    } catch (const std::exception& e) {
      engine::log::printf("startup: step %d (%s) failed: %s", i + 1, kSteps[i].name, e.what());
    } catch (...) {
      engine::log::printf("startup: step %d (%s) failed", i + 1, kSteps[i].name);
    }
    if (auto fn = afterStep) fn(i + 1);
  }
}

const std::vector<int>& stepsRun() { return g_stepsRun; }

void onUnhandledError(const std::string&) {}

void onAdvertEvent(const engine::platform::AdEvent& event) {
  if (event.type != engine::platform::AdEventType::ended) return;
  engine::platform::setActivityIndicator(false);
  gameVars.playCredits += gameVars.adCredits;
  playerData.scores.set("credits", gameVars.playCredits);
  playerData.scores.save();
  sounds::startMenuMusic();
  if (globals::gameSettings.analyticsOn) {
    pellwick_analytics::Params params;
    // The stage and run of the screen the advert was watched from; 0 before
    // any was chosen.
    params.emplace_back("world", gameVars.activeWorld.value_or(0));
    params.emplace_back("run", gameVars.activeRun.value_or(0));
    pellwick_analytics::logEvent("watchedAd", params);
  }
}

void reset() {
  g_stepsRun.clear();
  afterStep = nullptr;
  addTimeCreditsTime = nullptr;
  saveCreditsTime = nullptr;
  links = {};
  engine::App::setErrorListener(nullptr);
  debugging::errorAlertsHidden = false;
}

}  // namespace startup

namespace debugging {

void run() {
  auto& gs = globals::gameSettings;
  if (globals::Platform.simulator) {
    gs.skipIntro = "menu";
    gs.allRunsUnlocked = true;
    gs.allTracksUnlocked = true;
    gs.platformsDontExplode = true;
  }
  if (!globals::Platform.tvOS) errorAlertsHidden = true;
  const std::string rule(36, '-');
  engine::log::print(rule);
  engine::log::print(globals::game.name + " v" + globals::game.version);
  engine::log::print(rule);
}

}  // namespace debugging
