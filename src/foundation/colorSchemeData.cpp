// The colour schemes as written. The three first stage schemes are the
// game's own values; everything else is designed here.
//
// A level scheme is written as a palette of a dozen roles and expanded into
// every key, so the schemes stay comparable: the same role always lands on
// the same keys, and a new run colour is one palette line. Roles:
//   bgTop/bgBottom  the backdrop gradient (bgLayer01/02)
//   body/detail     what the hero clings to: platform bodies and their trim
//   light           lit lights of platforms and blocks (platformLayer04)
//   hero            the creature's main colour (playerLayer01 and 05)
//   glow            its trail, sparks, warps and layer 7 (tracer, playerLayer07)
//   hazard          every killer: spikes, turrets' ammunition, missiles
//   accent          the interface highlight: pars, stats, explosions, pickup
// Rules every palette keeps: the hero and the hazards both stand out from the
// backdrop and from each other (different hue families), platforms are the
// calmest colour on screen, and a light backdrop turns the buttons dark.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/colorSchemes.h"

namespace colorSchemes {
namespace {

struct Hex {
  int r, g, b;
};

Hex parse(const char* text) {
  unsigned r = 0, g = 0, b = 0;
  std::sscanf(text + 1, "%2x%2x%2x", &r, &g, &b);
  return {static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
}

std::string text(Hex h) {
  char out[8];
  std::snprintf(out, sizeof out, "#%02X%02X%02X", std::clamp(h.r, 0, 255), std::clamp(h.g, 0, 255),
                std::clamp(h.b, 0, 255));
  return out;
}

// t = 0 gives a, 1 gives b.
std::string mix(const char* a, const char* b, double t) {
  Hex p = parse(a), q = parse(b);
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return text({m(p.r, q.r), m(p.g, q.g), m(p.b, q.b)});
}

struct Palette {
  const char* name;
  const char* bgTop;
  const char* bgBottom;
  const char* body;
  const char* detail;
  const char* light;
  const char* hero;
  const char* glow;
  const char* hazard;
  const char* accent;
  bool lightBackdrop = false;
  double glowAlpha = 0.5;
};

// Keys every scheme shares with the stage schemes, in the look of a dark
// interface; a light backdrop swaps the play-screen buttons to dark ones.
void interfaceDefaults(std::map<std::string, Definition>& s, const char* accent, bool lightBackdrop) {
  s["bg01"] = "#111111";
  s["buttonIconOff"] = "#303030";
  s["buttonIconOn"] = "#D7CFD4";
  s["buttonText"] = "#D7CFD4";
  s["worldInfo"] = "#D7CFD4";
  s["button"] = lightBackdrop ? "#1D1D1D" : "#FFFFFF";
  s["buttonChunk"] = "#111111";
  s["gameUiButtonClickFill"] = lightBackdrop ? "#1D1D1D" : "#D7CFD4";
  s["gameUiButtonClickStroke"] = lightBackdrop ? "#FFFFFF" : "#000000";
  s["bg02"] = "#1D1D1D";
  s["statsStrip"] = "#000000";
  s["stats"] = accent;
  s["statsStripIcons"] = "#333333";
  s["runTitle"] = "#FFFFFF";
  s["stripIconOn"] = "#FFFFFF";
  s["stripIconOnParBg"] = accent;
  s["stripIconOnBg"] = accent;
  s["stripIconOff"] = "#333333";
  s["playButtonFill"] = "#FFFFFF";
  s["playButtonText"] = "#1D1D1D";
  s["transition"] = "#111111";
  s["transitionTumbit"] = "#FFFFFF";
  s["mapParBg"] = accent;
  s["explosions"] = accent;
  s["gameoverX"] = "#F41D02";
  s["gameUiButtonClick"] = "#EBEBEB";
}

std::map<std::string, Definition> expand(const Palette& p) {
  std::map<std::string, Definition> s;
  interfaceDefaults(s, p.accent, p.lightBackdrop);
  const char* white = "#FFFFFF";
  const char* black = "#000000";
  s["bgLayer01"] = p.bgTop;
  s["bgLayer02"] = p.bgBottom;
  // The creature: its colour, white face, near-black eyes and shadow.
  s["playerLayer01"] = p.hero;
  s["playerLayer02"] = white;
  s["playerLayer03"] = white;
  s["playerLayer04"] = "#1B1A25";
  s["playerLayer05"] = p.hero;
  s["playerLayer06"] = "#26252D";
  s["playerLayer07"] = p.glow;
  s["playerDead"] = p.lightBackdrop ? "#1B1A25" : white;
  // Backdrop and ambience: shafts barely lift the backdrop, dust catches the glow.
  s["lightShafts"] = mix(p.bgTop, p.lightBackdrop ? black : white, 0.12);
  s["lightDust"] = mix(p.glow, p.lightBackdrop ? black : white, 0.45);
  s["darkDust"] = mix(p.body, p.bgBottom, 0.65);
  s["screenFlash"] = mix(p.glow, white, 0.7);
  s["tracer"] = p.glow;
  s["gameUi"] = p.lightBackdrop ? mix(p.body, black, 0.4) : mix(p.body, white, 0.5);
  // Logo shape: the creature's colours over the backdrop.
  s["logo"] = p.lightBackdrop ? "#1D1D1D" : white;
  s["logoLayer01"] = p.hero;
  s["logoLayer02"] = p.glow;
  s["logoLayer03"] = p.detail;
  // Platforms and blocks.
  s["platformLayer01"] = mix(p.body, p.bgBottom, 0.45);
  s["platformLayer02"] = p.body;
  s["platformLayer03"] = p.detail;
  s["platformLayer04"] = p.light;
  s["platformLayer05"] = mix(p.light, p.detail, 0.6);
  s["glass"] = mix(p.body, p.bgTop, 0.35);
  s["glassGlow"] = mix(p.glow, white, 0.3);
  s["warp"] = p.glow;
  s["consoleBase"] = p.detail;
  s["consoleScreen"] = mix(p.bgTop, black, 0.5);
  s["consoleText"] = p.glow;
  s["consoleTextIntro"] = p.accent;
  // Hazards and goals.
  s["spikeyLayer01"] = p.hazard;
  s["spikeyEye01"] = white;
  s["spikeyEye02"] = "#111111";
  s["energyBeams"] = mix(p.hazard, white, 0.25);
  s["timerLightOn"] = mix(p.hazard, white, 0.15);
  s["gameBoy02"] = p.accent;
  // Big vector shapes sit between the backdrop and the platforms.
  s["islandLayer01"] = mix(p.bgBottom, p.body, 0.12);
  s["islandLayer02"] = mix(p.bgBottom, p.body, 0.22);
  s["islandLayer03"] = mix(p.bgBottom, p.body, 0.34);
  s["islandLayer04"] = mix(p.bgBottom, p.detail, 0.55);
  s["islandLayer05"] = mix(p.bgBottom, p.glow, 0.4);
  s["glowAlpha"] = p.glowAlpha;
  s["lightShaftsAlpha"] = p.lightBackdrop ? 0.06 : 0.1;
  s["dustAlpha"] = p.lightBackdrop ? 0.5 : 0.7;
  return s;
}

// name, bgTop, bgBottom, body, detail, light, hero, glow, hazard, accent, light backdrop, glow alpha
const Palette kLevelPalettes[] = {
    // Stage 1: red creatures in a black-and-steel works.
    {"redBlack01", "#0A0A0A", "#1F1F1F", "#E4DFE2", "#8E878B", "#5DF5FF", "#F41D02", "#5DF5FF", "#FFB000", "#3EA3A9"},
    {"redBlack02", "#140607", "#2B0F12", "#D9CCCF", "#7A5C61", "#FFD6A0", "#FF3B2F", "#FF9A8A", "#FFE15A", "#3EA3A9"},
    {"redWhite01", "#F2EEEF", "#D6CFD1", "#2B2B2E", "#6E6A6C", "#F41D02", "#F41D02", "#F41D02", "#1B1A25", "#3EA3A9", true, 0.3},
    {"redWhite02", "#FFFFFF", "#E3DDDF", "#F41D02", "#A3180A", "#1B1A25", "#1A4F7B", "#F41D02", "#1B1A25", "#3EA3A9", true, 0.3},
    // Stage 2: yellow creatures under electric night skies.
    {"yellowBlack01", "#0B0A05", "#1E1B0C", "#F2EBD0", "#8C8467", "#FFD102", "#FCDC04", "#FFF3A0", "#FF4D2E", "#FFD102"},
    {"blueYellow01", "#0A1628", "#13294A", "#E9EEF5", "#7D8CA3", "#FFD102", "#FCDC04", "#FFE77A", "#FF5A36", "#FFD102"},
    {"blueYellow02", "#10224A", "#1D3D7A", "#FFFFFF", "#9FB3D9", "#FFD102", "#FCDC04", "#FFE77A", "#FF3D6E", "#FFD102"},
    {"flatYellowBlack", "#FFD102", "#FFD102", "#111111", "#3A3314", "#FFFFFF", "#1B1A25", "#FFFFFF", "#E4002B", "#111111", true, 0.35},
    // Stage 3: deep-blue grids and cyan light.
    {"tronBlue01", "#02060C", "#071A2B", "#6CE6F7", "#2A6E99", "#FFFFFF", "#2F7FBF", "#6CE6F7", "#FF3B6B", "#2F7FBF"},
    {"tronBlue02", "#000000", "#00121F", "#00E5FF", "#00617A", "#FFFFFF", "#2F7FBF", "#00E5FF", "#FF8A00", "#2F7FBF"},
    {"tronBlue03", "#050014", "#10093A", "#3D7BFF", "#1B2F80", "#9CF6FF", "#9CF6FF", "#9CF6FF", "#FF2E88", "#3D7BFF"},
    {"blueOrange02", "#06213A", "#0E3B5E", "#FF9F43", "#B35F12", "#FFFFFF", "#FFD23F", "#FFE0A8", "#FF3358", "#FF9F43"},
    // Stage 4: green creatures in a toxic jungle of machines.
    {"greenBlack01", "#040A06", "#0F1F14", "#E3F2E6", "#6F8F77", "#5CFF8A", "#2ECC71", "#D4FF5A", "#FF4F9A", "#2FBF71"},
    {"greenBlack02", "#07140B", "#163522", "#B8FF5C", "#4E7A2A", "#FFFFFF", "#FFFFFF", "#E9FF9A", "#FF6A3D", "#2FBF71"},
    {"greenWhite01", "#F1F7F2", "#D5E6D9", "#1E3A28", "#5E7A66", "#2ECC71", "#138A4A", "#2ECC71", "#E0245E", "#2FBF71", true, 0.3},
    // Stage 5: the virus core, pink and violet neon.
    {"pinkPurple01", "#12061E", "#2A0F45", "#F3E6FF", "#8C6BAE", "#FF4FD8", "#FF4FD8", "#FF9BEA", "#FFE45A", "#C04BE6"},
    {"purpleBlack01", "#060309", "#1A0F24", "#B07CFF", "#5A3A8C", "#FFFFFF", "#FF4FD8", "#E0C8FF", "#5DFF9A", "#C04BE6"},
    {"flatPinkBlack", "#FF4FA3", "#FF4FA3", "#111111", "#4A1631", "#FFFFFF", "#1B1A25", "#FFFFFF", "#FFE45A", "#111111", true, 0.35},
    // Code's own: the fallback run colour, the editor, the credits roll.
    {"blueOrange01", "#0B1A2E", "#16324F", "#E6EEF6", "#6E8CA8", "#FF8A2A", "#FF8A2A", "#FFC48A", "#FF2E63", "#FF8A2A"},
    {"blue01", "#10263F", "#1D3A5C", "#D0E4F5", "#6F93B3", "#FFFFFF", "#F41D02", "#5DF5FF", "#FFB000", "#3EA3A9"},
    {"blackWhite01", "#000000", "#000000", "#FFFFFF", "#8A8A8A", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#BDBDBD", "#FFFFFF", false, 0.4},
};

// The stage schemes: the interface look, one character colour per stage.
struct StagePalette {
  const char* name;
  const char* accent;
  const char* statsStripIcons;
  const char* player[7];
};

const StagePalette kStagePalettes[] = {
    {"stage01", "#3EA3A9", "#444444", {"#F41D02", "#FFFFFF", "#FFFFFF", "#1b1a25", "#F41D02", "#26252D", "#5DF5FF"}},
    {"stage02", "#FFD102", "#333333", {"#FCDC04", "#FFFFFF", "#FFFFFF", "#1b1a25", "#FCDC04", "#26252D", "#5DF5FF"}},
    {"stage03", "#1A4F7B", "#333333", {"#1A4F7B", "#4F8AA7", "#ffffff", "#000000", "#6CE6F7", "#000000", "#ffffff"}},
    {"stage04", "#2FBF71", "#333333", {"#2ECC71", "#FFFFFF", "#FFFFFF", "#1b1a25", "#2ECC71", "#26252D", "#D4FF5A"}},
    {"stage05", "#C04BE6", "#333333", {"#FF4FD8", "#FFFFFF", "#FFFFFF", "#1b1a25", "#FF4FD8", "#26252D", "#FFE45A"}},
};

SchemeDefinitions build() {
  SchemeDefinitions all;
  for (const auto& st : kStagePalettes) {
    auto& s = all[st.name];
    interfaceDefaults(s, st.accent, false);
    s["statsStripIcons"] = st.statsStripIcons;
    for (int i = 0; i < 7; ++i) s["playerLayer0" + std::to_string(i + 1)] = st.player[i];
    s["bgLayer01"] = "#0A0A0A";
    s["bgLayer02"] = "#1F1F1F";
  }
  for (const auto& p : kLevelPalettes) all[p.name] = expand(p);
  return all;
}

}  // namespace

const SchemeDefinitions& definitions() {
  static const SchemeDefinitions all = build();
  return all;
}

const std::vector<std::string>& interfaceSchemeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& st : kStagePalettes) n.emplace_back(st.name);
    return n;
  }();
  return names;
}

const std::vector<std::string>& levelSchemeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& p : kLevelPalettes) n.emplace_back(p.name);
    return n;
  }();
  return names;
}

}  // namespace colorSchemes
