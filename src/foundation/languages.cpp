#include "foundation/languages.h"

#include <cmath>
#include <initializer_list>
#include <set>

#if __has_include("engine/display/text.h")
#include "engine/display/text.h"
#define TUMBIT_LANGUAGES_WITH_DISPLAY 1
#endif

namespace languages {
namespace {

std::string g_language = "en";
std::map<std::string, Phrase, std::less<>> g_phrases;
int g_sizeRule = 0;  // the display's adjuster id; 0 when none is installed

// Every phrase the game shows through `get`. Only English is written: `init`
// makes English the language at every start, so other texts would never be
// read (see languages.h). A translation is one more entry per phrase.
const std::initializer_list<const char*> kEnglish = {
    // title, stage screen and menus
    "TAP TO PLAY", "PLAY", "PLAY TUTORIAL", "STAGE", "RUN", "BONUS", "HARDCORE", "CONTINUE", "SKIP",
    "DOWNLOADING", "NEW TRACK UNLOCKED", "CREDITS", "SETTINGS", "ASSIST", "PAUSED", "TAP TO SKIP",
    // unlock banners
    "NEW STAGE", "NEW TRACK", "UNLOCKED", "BONUS RUN", "COMPLETE", "TUTORIAL", "HARDCORE MODE",
    // statistics
    "STATS", "TOTAL TIME PLAYED", "DEATH COUNT", "TOTAL LEVELS PLAYED", "RUNS COMPLETED", "RUNS ACED",
    "BONUS PICKUPS", "BONUS RUNS COMPLETED", "BONUS RUNS ACED", "TRACKS UNLOCKED",
    // settings labels
    "BG", "MUSIC", "SOUND", "EFFECTS", "GRAPHIC", "SCREEN", "FLASHES", "INVERTED", "CONTROLS", "GAME", "SPEED",
    "EXPLODING", "PLATFORMS",
    // in play
    "- 2 seconds", "TAP ANYWHERE", "DRAG, AIM, RELEASE", "TAP FAST!!", "READY!", "AWESOME!", "GREAT!", "GOOD!",
    "WOOHOO!", "NEAT!", "RAD!", "SUPER!", "FAST!", "BOOM!", "MEGA!", "THANKS!", "THANK YOU!", "FREEDOM!",
    "WHOOP!", "YAY!",
    // game over
    "YOU DIED", "NOOOOO!!!", "OUCH", "WHOOPS", "THAT HURT", "SO CLOSE", "DEAD", "TAP TO RETRY", "(1 CREDIT)",
    "NO CREDITS",
    // end of run
    "GOOD JOB!", "NICE!!!", "WHOOP!!", "CONSOLE CLEAR...", "HARDCORE CLEAR...", "TUTORIAL CLEAR...",
    "TAP TO CONTINUE",
    // trade-show edition
    "Easy", "Medium", "Hard", "This version of TuMbIt has been created specifically for demonstration purposes",
    // credits
    "BY PELLWICK GAMES", "Game concept", "Visual design and UX", "Music", "Programming", "Sound effects",
    "Level design", "Framework", "Special thanks to", "Our friends and families for constant play testing",
    "Our awesome BETA testers", "Website", "THANK YOU", "THANKS", "Special thanks", "Music Software",
    "Music Software (Post)", "Game Framework",
    "Mira, Joss and Tove for the late nights and the honest notes",
    "Everyone who played at Harbour Jam and Pixel North"};

Definitions build() {
  Definitions d;
  for (const char* key : kEnglish) d[key]["en"] = key;
  return d;
}

bool usesSystemFonts(const std::string& code) {
  return code == "zh" || code == "ja" || code == "ko" || code == "ru";
}

#ifdef TUMBIT_LANGUAGES_WITH_DISPLAY
void registerFonts() { engine::display::registerFont(kPixelFont, kPixelFontFile); }

void installSizeRule() {
  if (g_sizeRule) return;
  g_sizeRule = engine::display::addTextSizeAdjuster([](const engine::display::TextCall& call) {
    const auto& f = call.font;
    bool system = f.system || f.name == kSystemBold || f.name == kSystemRegular;
    return system ? std::floor(call.size * 0.65f) : call.size;
  });
}

void removeSizeRule() {
  if (g_sizeRule) engine::display::removeTextSizeAdjuster(g_sizeRule);
  g_sizeRule = 0;
}
#else
void registerFonts() {}
void installSizeRule() {}
void removeSizeRule() {}
#endif

}  // namespace

const Definitions& definitions() {
  static const Definitions d = build();
  return d;
}

const std::map<std::string, Phrase, std::less<>>& phrases() { return g_phrases; }

void setLanguage(std::string_view code) { g_language = std::string(code); }
const std::string& getLanguage() { return g_language; }

std::string get(std::string_view key) {
  if (g_language == "xx") return "xxxx";
  auto it = g_phrases.find(key);
  if (it == g_phrases.end()) return std::string(key);
  return it->second.active.empty() ? it->second.en : it->second.active;
}

void init() {
  // The game ships in English: the device's language is set before init and
  // replaced here, so the fonts and phrases below are always the English ones.
  g_language = "en";
  font = FontTable{};
  registerFonts();
  if (usesSystemFonts(g_language)) {
    font.bold = kSystemBold;
    font.light = kSystemRegular;
    installSizeRule();
  }
  g_phrases.clear();
  for (const auto& [key, texts] : definitions()) {
    Phrase p;
    if (auto en = texts.find("en"); en != texts.end()) p.en = en->second;
    if (auto act = texts.find(g_language); act != texts.end()) p.active = act->second;
    g_phrases.emplace(key, std::move(p));
  }
}

void reset() {
  g_language = "en";
  g_phrases.clear();
  font = FontTable{};
  removeSizeRule();
}

}  // namespace languages
