/*
 * Turns the command line into LaunchOptions and checks each value before storing it.
 * parseOptions() walks the arguments once and stops at the first one it can't accept, leaving a
 * message in ParseResult::error; the caller has to look at that before using the options. Small
 * helpers check numbers, scene names and server addresses, and the window's proportions are
 * checked last, when both sides are known. The developer build switch governs both the help text
 * and the options accepted, so the two must change together.
 */
#include "game/options.h"

#include <cctype>
#include <charconv>

#include "engine/core/screen.h"
#include "game/devRun.h"

namespace game {
namespace {

// Accepts a number only if it fills the whole string. For "12px" from_chars stops at the p, so end
// falls short and the result is false; empty text and values too large for T fail through ec.
template <class T>
bool toNumber(const std::string& s, T& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Scene names are short words with dots ("morvik.morvik_menu").
bool isSceneName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  // The cast matters because isalnum is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return false;
  return true;
}

// "http://host:port" or "https://host", nothing after the host and port:
// the game appends its own paths.
bool isServerAddress(const std::string& s) {
  std::string rest;
  // rfind with position 0 tests for a prefix without searching the rest of the string.
  if (s.rfind("http://", 0) == 0)
    rest = s.substr(7);
  else if (s.rfind("https://", 0) == 0)
    rest = s.substr(8);
  else
    return false;
  if (rest.empty() || rest.size() > 253) return false;
  for (char c : rest)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') return false;
  return true;
}

}  // namespace

// Fixed at compile time. parseOptions() asks it before accepting --simulator and --level-server,
// and usage() before listing them.
bool developerBuild() {
#ifdef TUMBIT_DEVELOPER_BUILD
  return true;
#else
  return false;
#endif
}

std::string usage() {
  // The leading std::string makes each + below join strings; two bare literals can't be added.
  return std::string("usage: tumbit [options]\n"
         "  --width N          window width in pixels, 100 to 16384 (default 1280, less if the display is smaller)\n"
         "  --height N         window height in pixels, 100 to 16384 (default 720); neither side over 4 times the other;\n"
         "                     a window taller than wide shows the landscape picture with bars above and below\n"
         "  --fullscreen       start in full screen (F11 toggles)\n"
         "  --offscreen        render without a display (SDL offscreen driver, virtual clock)\n"
         "  --frames N         run N frames, then exit\n"
         "  --screenshot PATH  write a PNG of the last frame to PATH on exit\n"
         "  --headless         run with no display at all (virtual clock)\n"
         "  --fps 30|60        force a frame rate (default: 60, or 30 at graphics level 1)\n"
         "  --seed N           seed of the random generator\n"
         "  --documents DIR    keep the player's data in DIR\n"
         "  --engine-test      show the engine's test scene instead of the game\n"
         "  --run STAGE:RUN    start that run of that stage directly (developer option)\n"
         "  --run tutorial     start the five tutorial levels as one run (developer option)\n"
         "  --playback ID      play level ID back from its saved recording (developer option)\n"
         "  --scene NAME       start in scene NAME, e.g. morvik.morvik_menu (developer option)\n"
         "  --freemium         the freemium edition: runs cost play credits (developer option)\n"
         "  --instruction-videos  how-to-play clips before stage 1 runs 1 and 3 (developer option)\n"
         "  --expo             the trade-show edition: its own menu, boards and music (developer option)\n"
         "  --score-server URL the trade-show score server, http://HOST:PORT (developer option)\n"
         "  F8 (in a window)   shakes the device\n") +
         (developerBuild() ? "  --simulator        run as the development simulator (developer builds)\n" : "") +
         (developerBuild() ? "  --level-server     load levels from the level server, TUMBIT_LEVEL_SERVER (developer builds)\n" : "") +
         "  --version          print the game's version\n"
         "  --help             this text\n";
}

// Later options overwrite earlier ones, so with "--seed 1 --seed 2" the seed is 2. --help and
// --version only set a flag and parsing goes on, so a bad option after them still ends in an
// error.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  LaunchOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Accept both "--width 800" and "--width=800".
    std::string name = a, value;
    // Kept apart from value being empty: "--documents=" has an inline value that happens to be
    // empty, and must not swallow the next argument.
    bool inlineValue = false;
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      // Splits at the first equals sign, so any further ones stay part of the value.
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    // Fetches the value on demand, so plain flags never consume an argument. Moving i on keeps the
    // loop from reading the value as an option; it is taken whatever it looks like, so "--width
    // --expo" ends as a bad value for --width.
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        r.error = name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // Returns a copy of r with the error set, so a branch can refuse a value in one statement.
    auto bad = [&] {
      r.error = "bad value for " + name + ": \"" + value + "\"";
      return r;
    };

    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--fullscreen") {
      o.fullscreen = true;
    } else if (name == "--offscreen") {
      o.offscreen = true;
    } else if (name == "--headless") {
      o.headless = true;
    } else if (name == "--engine-test") {
      o.engineTest = true;
    } else if (name == "--simulator" && developerBuild()) {
      // In other builds the name fails the developerBuild() test and falls through to the unknown
      // option error.
      o.simulator = true;
    } else if (name == "--level-server" && developerBuild()) {
      o.levelServer = true;
    } else if (name == "--run") {
      if (!takeValue()) return r;
      // Parsed here just to check it. The text itself is stored, and Program::start() parses it
      // again.
      if (!devRun::parse(value)) return bad();
      o.run = value;
    } else if (name == "--freemium") {
      o.freemium = true;
    } else if (name == "--instruction-videos") {
      o.instructionVideos = true;
    } else if (name == "--expo") {
      o.expo = true;
    } else if (name == "--score-server") {
      if (!takeValue()) return r;
      if (!isServerAddress(value)) return bad();
      o.scoreServer = value;
    } else if (name == "--playback") {
      if (!takeValue()) return r;
      int id = 0;
      // Read into a local first, so playback stays unset unless the id passes the range check.
      if (!toNumber(value, id) || id < 1 || id > 100000) return bad();
      o.playback = id;
    } else if (name == "--scene") {
      if (!takeValue()) return r;
      if (!isSceneName(value)) return bad();
      o.scene = value;
    } else if (name == "--documents") {
      if (!takeValue()) return r;
      // An empty string in the options means "not given", so it can't be accepted as a folder.
      if (value.empty()) return bad();
      o.documents = value;
    } else if (name == "--width" || name == "--height") {
      if (!takeValue()) return r;
      int v = 0;
      if (!toNumber(value, v) || v < engine::screen::kMinSide || v > engine::screen::kMaxSide) return bad();
      (name == "--width" ? o.width : o.height) = v;
      // Either side alone sets this, and Program::start() then turns off fitting the window to the
      // display.
      o.sizeGiven = true;
    } else if (name == "--frames") {
      if (!takeValue()) return r;
      // Zero is refused because 0 frames in the options stands for no count given.
      if (!toNumber(value, o.frames) || o.frames < 1) return bad();
    } else if (name == "--screenshot") {
      if (!takeValue()) return r;
      if (value.empty()) return bad();
      o.screenshot = value;
    } else if (name == "--fps") {
      if (!takeValue()) return r;
      // Only 30 and 60 pass; the default 0, meaning no forced rate, can't be asked for by hand.
      if (!toNumber(value, o.fps) || (o.fps != 30 && o.fps != 60)) return bad();
    } else if (name == "--seed") {
      if (!takeValue()) return r;
      uint64_t s = 0;
      // The unsigned type rules out "-1", while 0 is a valid seed, told apart from no seed by the
      // optional.
      if (!toNumber(value, s)) return bad();
      o.seed = s;
    } else {
      // Quotes the argument as typed, including any "=value" part.
      r.error = "unknown option \"" + a + "\"";
      return r;
    }
  }
  // Each side alone may be fine and the pair still a sliver.
  if (!engine::screen::acceptableSize(o.width, o.height))
    r.error = "window " + std::to_string(o.width) + "x" + std::to_string(o.height) + " is too thin: one side may be at most " +
              std::to_string(engine::screen::kMaxAspect) + " times the other";
  // The pair is checked after the loop because the sides may come in either order or alone:
  // "--width 4000" is paired with the default height of 720, over 5 times smaller, and is refused.
  return r;
}

}  // namespace game
