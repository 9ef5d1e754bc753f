/*
 * Turns the scheme definitions into lookup tables once, then answers colour and alpha requests
 * from them by scheme and key. The tables are built on the first lookup if init has not run. The
 * active names live in gameVars: setScheme and setSchemeUI check a name against the tables before
 * storing it, and get and getAlpha read it when the caller gives no scheme. Bad data or a missing
 * key ends in a log line and a fallback value.
 */
#include "foundation/colorSchemes.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "foundation/gameVars.h"
#include "foundation/settingsLink.h"

namespace colorSchemes {
namespace {

Schemes g_schemes;
bool g_ready = false;

// Lookups go through here rather than touching g_schemes, so they work even when they come before
// init.
const Schemes& ready() {
  if (!g_ready) init();
  return g_schemes;
}

const std::string kDefaultScheme = "redBlack01";

}  // namespace

const std::vector<std::string>& interfaceKeys() {
  static const std::vector<std::string> keys = {
      "bg01", "buttonIconOff", "buttonIconOn", "buttonText", "worldInfo", "button", "buttonChunk",
      "gameUiButtonClickFill", "gameUiButtonClickStroke", "bg02", "statsStrip", "stats", "statsStripIcons",
      "runTitle", "stripIconOn", "stripIconOnParBg", "stripIconOnBg", "stripIconOff", "playButtonFill",
      "playButtonText", "transition", "transitionTumbit", "mapParBg", "explosions", "gameoverX",
      "gameUiButtonClick", "playerLayer01", "playerLayer02", "playerLayer03", "playerLayer04", "playerLayer05",
      "playerLayer06", "playerLayer07", "bgLayer01", "bgLayer02"};
  return keys;
}

const std::vector<std::string>& levelKeys() {
  static const std::vector<std::string> keys = {
      "lightShafts", "lightDust", "darkDust", "screenFlash", "tracer", "gameUi", "logo", "logoLayer01",
      "logoLayer02", "logoLayer03", "playerDead", "platformLayer01", "platformLayer02", "platformLayer03",
      "platformLayer04", "platformLayer05", "glass", "glassGlow", "warp", "consoleBase", "consoleScreen",
      "consoleText", "consoleTextIntro", "spikeyLayer01", "spikeyEye01", "spikeyEye02", "energyBeams",
      "gameBoy02", "islandLayer01", "islandLayer02", "islandLayer03", "islandLayer04", "islandLayer05",
      // the timed spike's warning light
      "timerLightOn"};
  return keys;
}

const std::vector<std::string>& alphaKeys() {
  static const std::vector<std::string> keys = {"glowAlpha", "lightShaftsAlpha", "dustAlpha"};
  return keys;
}

void init() {
  // Clearing first lets a second call rebuild from scratch, but it also destroys the entries, so
  // references into schemes() must not be kept across it.
  g_schemes.clear();
  for (const auto& [name, defs] : definitions()) {
    Scheme& scheme = g_schemes[name];
    for (const auto& [key, def] : defs) {
      Entry e;
      if (const auto* text = std::get_if<std::string>(&def)) {
        e.text = *text;
        // A text that does not parse keeps its entry with neither colour nor number set, so get
        // later treats the key as missing and answers green.
        e.color = colors::fromHex(*text);
        if (!e.color) engine::log::print("colorSchemes: \"" + *text + "\" of " + name + "\t" + key + " is no colour");
      } else {
        e.number = std::get<double>(def);
      }
      scheme.emplace(key, std::move(e));
    }
  }
  g_ready = true;
}

const Schemes& schemes() { return ready(); }

bool hasScheme(std::string_view name) { return ready().count(name) > 0; }

namespace {
// Shared by both setters; active is the gameVars name to replace. The check comes first so that a
// refused name changes neither the settings nor active.
bool take(std::string_view name, bool noSave, const char* settingsKey, std::string& active) {
  if (!hasScheme(name)) {
    engine::log::print("colorSchemes: no scheme \"" + std::string(name) + "\"; keeping \"" + active + "\"");
    return false;
  }
  if (!noSave) {
    settingsLink::set(settingsKey, std::string(name));
    settingsLink::save();
  }
  active = std::string(name);
  return true;
}
}  // namespace

bool setScheme(std::string_view name, bool noSave) { return take(name, noSave, "scheme", gameVars.colorScheme); }
bool setSchemeUI(std::string_view name, bool noSave) {
  return take(name, noSave, "schemeUI", gameVars.colorSchemeUI);
}
const std::string& getScheme() { return gameVars.colorScheme; }
const std::string& getSchemeUI() { return gameVars.colorSchemeUI; }

void applySaved() {
  std::string name = settingsLink::getString("scheme", "");
  // An unknown saved name is replaced before the setters see it; they would only refuse it and
  // leave the active names as they were.
  if (name.empty() || !hasScheme(name)) name = kDefaultScheme;
  setScheme(name);
  setSchemeUI(name);
}

colors::Rgb get(std::string_view key, std::string_view scheme, bool ui) {
  // An explicit scheme wins over ui, which only picks between the two active names.
  std::string_view name = !scheme.empty() ? scheme : (ui ? gameVars.colorSchemeUI : gameVars.colorScheme);
  const auto& all = ready();
  if (auto s = all.find(name); s != all.end()) {
    if (auto k = s->second.find(key); k != s->second.end()) {
      if (k->second.color) return *k->second.color;
      if (k->second.number) return {*k->second.number, *k->second.number, *k->second.number};
    }
  }
  engine::log::print("Missing scheme: \t" + std::string(name) + "\t" + std::string(key));
  return colors::kMissing;
}

colors::Rgb getUI(std::string_view key, std::string_view scheme) { return get(key, scheme, true); }

std::array<double, 3> getTable(std::string_view key) {
  auto c = get(key);
  return {c.r, c.g, c.b};
}

std::array<double, 3> getTableUI(std::string_view key) {
  auto c = getUI(key);
  return {c.r, c.g, c.b};
}

// A key that holds a colour has no number, so asking for its alpha also ends in the log line and
// 1.
double getAlpha(std::string_view key, std::string_view scheme) {
  std::string_view name = !scheme.empty() ? scheme : std::string_view(gameVars.colorScheme);
  const auto& all = ready();
  if (auto s = all.find(name); s != all.end())
    if (auto k = s->second.find(key); k != s->second.end() && k->second.number) return *k->second.number;
  engine::log::print("Missing alpha: \t" + std::string(key));
  return 1;
}

// Only the names go; the built tables and the stored settings stay as they are.
void reset() {
  gameVars.colorScheme.clear();
  gameVars.colorSchemeUI.clear();
}

}  // namespace colorSchemes
