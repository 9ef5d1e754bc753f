/*
 * Collects facts about the host machine and settles on a two-letter language code. For the
 * language, an ordered list of locale names is built from SDL and then the environment, and the
 * first name that yields a usable code wins. Machine facts come from SDL, uname, a DMI file and
 * the current screen metrics, with fixed fallbacks for the model and architecture. Nothing is
 * cached, so each call reads its sources again.
 */
#include "engine/platform/device.h"

#include <SDL2/SDL.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/core/screen.h"

namespace engine::platform {
namespace {

std::string lower(std::string s) {
  // tolower() is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Gives "" when the file cannot be opened, which deviceInfo() turns into "desktop". Trailing white
// space is trimmed, so a blank line counts as empty too.
std::string readFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

std::string platformFromSdl() {
  std::string p = lower(SDL_GetPlatform());
  if (p == "mac os x") return "macos";
  return p.empty() ? "linux" : p;
}

}  // namespace

std::string languageOfLocale(std::string_view locale) {
  size_t n = 0;
  while (n < locale.size() && std::isalpha(static_cast<unsigned char>(locale[n]))) ++n;
  // The game's texts key on two-letter codes; "C", "POSIX" and three-letter
  // codes name nothing it has.
  if (n != 2) return "";
  // The two letters must be the whole name or be followed by a separator: "de_DE" passes, "en1"
  // does not.
  if (n < locale.size() && locale[n] != '_' && locale[n] != '-' && locale[n] != '.' && locale[n] != '@')
    return "";
  return lower(std::string(locale.substr(0, n)));
}

std::string chooseLanguage(const std::vector<std::string>& candidates) {
  for (const auto& c : candidates) {
    std::string code = languageOfLocale(c);
    if (!code.empty()) return code;
  }
  return "en";
}

std::string preferredLanguage() {
  std::vector<std::string> candidates;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null, and the whole list is released by
    // one SDL_free().
    for (SDL_Locale* l = locales; l->language; ++l) candidates.emplace_back(l->language);
    SDL_free(locales);
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) candidates.emplace_back(v);
  }
  return chooseLanguage(candidates);
}

DeviceInfo deviceInfo() {
  DeviceInfo d;
  d.platformName = platformFromSdl();
  d.isDesktop = true;
  d.isSimulator = false;
  struct utsname u {};
  d.architecture = uname(&u) == 0 ? u.machine : "unknown";
  d.model = readFirstLine("/sys/devices/virtual/dmi/id/product_name");
  if (d.model.empty()) d.model = "desktop";
  d.language = preferredLanguage();
  const auto& m = screen::current();
  d.contentScale = m.scale;
  d.pixelWidth = m.pixelWidth;
  d.pixelHeight = m.pixelHeight;
  return d;
}

}  // namespace engine::platform
