// What the game may ask about the machine it runs on. On Linux the platform
// is the desktop platform: no simulator, no insets, controllers supported.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

struct DeviceInfo {
  std::string platformName;   // "linux" here; "macos", "windows" elsewhere
  std::string model;          // machine model (DMI product name), or "desktop"
  std::string architecture;   // CPU architecture, e.g. "x86_64"
  bool isSimulator = false;   // never on a desktop build
  bool isDesktop = true;
  std::string language;       // two lower-case letters, "en" when unknown
  // Safe-area insets in content px: a desktop window has no notch.
  float safeTop = 0, safeLeft = 0, safeBottom = 0, safeRight = 0;
  float contentScale = 1;     // device pixels per content pixel
  int pixelWidth = 0, pixelHeight = 0;
};

// Read fresh at each call: sizes and scale come from engine::screen::current().
DeviceInfo deviceInfo();

// The user's language: SDL's preferred locales first, then LC_ALL,
// LC_MESSAGES and LANG, else "en".
std::string preferredLanguage();
// The language part of one locale name, lower case: "de_DE.UTF-8" -> "de",
// "pt-BR" -> "pt", "EN" -> "en". "" when the name does not start with a
// two-letter code ("C", "POSIX", "", "fil_PH": the game's texts key on two).
std::string languageOfLocale(std::string_view locale);
// The first usable language of the candidates in order, else "en". Split out
// so the choice can be tested without touching the process environment.
std::string chooseLanguage(const std::vector<std::string>& candidates);

}  // namespace engine::platform
