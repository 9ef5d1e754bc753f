// Colour schemes and fixed colours: the conversion of colour texts, lookups
// in the active and named schemes, the failures that answer green, and a
// walk over every scheme and every key the game asks for.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "foundation/colorSchemes.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/settingsLink.h"

namespace {

// Checks colour conversion, scheme lookups and the storing of the active schemes, mostly through a
// pair of results: the colour returned and the log. The log matters because a failed lookup still
// returns a usable colour, and a "Missing" line is what tells it apart. Before each scheme test
// the fixture clears the log, swaps in a memory settings store, and resets and initialises the
// schemes, so a test starts with none active. Level and interface schemes are activated
// separately, and a lookup without a scheme name falls back to the active one of its side.
void expectRgb(const colors::Rgb& c, double r, double g, double b) {
  EXPECT_NEAR(c.r, r, 1e-9);
  EXPECT_NEAR(c.g, g, 1e-9);
  EXPECT_NEAR(c.b, b, 1e-9);
}

class ColorSchemesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::setEcho(false);
    engine::log::clear();
    settingsLink::useMemoryStore();
    colorSchemes::reset();
    colorSchemes::init();
  }
  void TearDown() override { colorSchemes::reset(); }
};

// A channel is its byte over 255, rounded up at the third decimal, not to the nearest: D7 is 215,
// 215/255 is 0.8431, and the answer is 0.844. An exact value stays put, so 33 (51/255) gives 0.2.
// Hash signs are dropped wherever they stand, which leaves 112233 from the last text.
TEST(Colors, TextsConvertToTheGamesRounding) {
  struct Case {
    const char* text;
    double r, g, b;
  } cases[] = {{"#D7CFD4", 0.844, 0.812, 0.832}, {"#F41D02", 0.957, 0.114, 0.008}, {"#1b1a25", 0.106, 0.102, 0.146},
               {"#ffffff", 1, 1, 1},              {"#FFFFFF", 1, 1, 1},              {"#000000", 0, 0, 0},
               {"#800000", 0.502, 0, 0},          {"#333333", 0.2, 0.2, 0.2},        {"##11##2233", 0.067, 0.134, 0.2}};
  for (auto c : cases) {
    SCOPED_TRACE(c.text);
    auto rgb = colors::fromHex(c.text);
    ASSERT_TRUE(rgb);
    expectRgb(*rgb, c.r, c.g, c.b);
  }
  // After the hashes are gone exactly six hex digits must remain: five, seven or a letter such as
  // G give an empty result instead of a colour.
  for (const char* bad : {"", "#12345", "#1234567", "#GG0000", "red"}) EXPECT_FALSE(colors::fromHex(bad)) << bad;
}

TEST(Colors, FixedPalette) {
  colors::init();
  EXPECT_EQ(colors::all().size(), 13u);
  expectRgb(colors::yellow().rgb, 1, 0.871, 0.259);
  expectRgb(colors::panelBackground().rgb, 0.125, 0.29, 0.427);
  EXPECT_EQ(colors::lightBlue().alpha, 0.5);
  EXPECT_EQ(colors::glass().alpha, 0.5);
  EXPECT_FALSE(colors::blue().alpha);
  EXPECT_EQ(colors::byName("death"), colors::death());
  // An unknown fixed colour comes back empty, unlike an unknown scheme key, which still answers
  // with a colour.
  EXPECT_FALSE(colors::byName("mauve"));
}

TEST_F(ColorSchemesTest, NamedSchemeAnswersWhateverIsActive) {
  // The two active schemes differ from the ones named below, so a right answer there has to come
  // from the name passed in.
  colorSchemes::setScheme("blue01", true);
  colorSchemes::setSchemeUI("stage01", true);
  expectRgb(colorSchemes::get("stats", "stage02"), 1, 0.82, 0.008);
  expectRgb(colorSchemes::getUI("stats", "stage03"), 0.102, 0.31, 0.483);
  // No name is given, so the active interface scheme answers, not blue01. 3E is 62, and 62/255 =
  // 0.2431 rounds up to 0.244.
  expectRgb(colorSchemes::getUI("stats"), 0.244, 0.64, 0.663);  // stage01's "#3EA3A9"
  expectRgb(colorSchemes::get("playerLayer01", "redBlack01"), 0.957, 0.114, 0.008);
  EXPECT_FALSE(engine::log::contains("Missing"));
}

TEST_F(ColorSchemesTest, MissingSchemesAndKeysAnswerGreen) {
  // The message puts the scheme between two tabs and the key last. A known scheme that lacks the
  // key gets the same wording as an unknown scheme, so both fields are needed to tell which one
  // failed.
  struct Case {
    const char* key;
    const char* scheme;
    const char* line;
  } cases[] = {{"bgLayer01", "", "Missing scheme: \t\tbgLayer01"},  // nothing active yet
               {"noSuchKey", "stage01", "Missing scheme: \tstage01\tnoSuchKey"},
               {"bg01", "noSuchScheme", "Missing scheme: \tnoSuchScheme\tbg01"}};
  for (auto c : cases) {
    engine::log::clear();
    expectRgb(colorSchemes::get(c.key, c.scheme), 0, 1, 0);
    EXPECT_TRUE(engine::log::contains(c.line)) << c.line;
  }
  engine::log::clear();
  // A missing alpha answers 1, fully opaque, and has its own message.
  EXPECT_EQ(colorSchemes::getAlpha("glowAlpha", "stage01"), 1);  // interface schemes hold no alphas
  EXPECT_TRUE(engine::log::contains("Missing alpha: \tglowAlpha"));
}

TEST_F(ColorSchemesTest, SetSchemeStoresUnlessToldNotTo) {
  EXPECT_TRUE(colorSchemes::setScheme("redBlack01"));
  EXPECT_EQ(settingsLink::getString("scheme", ""), "redBlack01");
  EXPECT_EQ(settingsLink::memorySaves(), 1);
  // The second argument keeps the change out of the settings: the active scheme and gameVars move
  // to blackWhite01, while the store keeps redBlack01 for the next start.
  EXPECT_TRUE(colorSchemes::setScheme("blackWhite01", true));
  EXPECT_EQ(colorSchemes::getScheme(), "blackWhite01");
  EXPECT_EQ(gameVars.colorScheme, "blackWhite01");
  EXPECT_EQ(settingsLink::getString("scheme", ""), "redBlack01");
  // The interface scheme is stored under a key of its own, so saving one side leaves the other
  // alone.
  EXPECT_TRUE(colorSchemes::setSchemeUI("stage04"));
  EXPECT_EQ(settingsLink::getString("schemeUI", ""), "stage04");
  EXPECT_EQ(colorSchemes::getSchemeUI(), "stage04");
}

TEST_F(ColorSchemesTest, UnknownSchemeIsRefusedAndTheActiveOneStays) {
  colorSchemes::setScheme("tronBlue02");
  // The count is remembered because setting tronBlue02 has already saved; a refused name must add
  // no further save.
  int saves = settingsLink::memorySaves();
  engine::log::clear();
  EXPECT_FALSE(colorSchemes::setScheme("plaid07"));
  EXPECT_TRUE(engine::log::contains("plaid07"));
  EXPECT_EQ(colorSchemes::getScheme(), "tronBlue02");
  EXPECT_EQ(settingsLink::getString("scheme", ""), "tronBlue02");
  EXPECT_EQ(settingsLink::memorySaves(), saves);
  EXPECT_FALSE(colorSchemes::setSchemeUI(""));
  engine::log::clear();
  // The colour itself is not looked at. A lookup without a "Missing" line shows that tronBlue02
  // still answers after the refusals.
  colorSchemes::get("tracer");
  EXPECT_FALSE(engine::log::contains("Missing"));
}

TEST_F(ColorSchemesTest, StartUpTakesTheSavedSchemeOrTheDefault) {
  struct Case {
    const char* stored;
    const char* active;
  } cases[] = {{nullptr, "redBlack01"}, {"", "redBlack01"}, {"greenBlack02", "greenBlack02"}, {"gone05", "redBlack01"}};
  for (auto c : cases) {
    // A new store on each pass keeps the name saved by the previous case from reaching the next
    // one.
    settingsLink::useMemoryStore();
    colorSchemes::reset();
    if (c.stored) settingsLink::set("scheme", c.stored);
    // No init follows the reset above, so applySaved has to work from the reset state.
    colorSchemes::applySaved();
    EXPECT_EQ(colorSchemes::getScheme(), c.active);
    EXPECT_EQ(colorSchemes::getSchemeUI(), c.active);
    // The fallback is written back as well: after "gone05" the store holds redBlack01, so the
    // unknown name does not survive the start.
    EXPECT_EQ(settingsLink::getString("scheme", ""), c.active);
  }
}

TEST_F(ColorSchemesTest, TablesAreFreshCopies) {
  colorSchemes::setScheme("redBlack01", true);
  colorSchemes::setSchemeUI("stage02", true);
  auto t = colorSchemes::getTable("tracer");
  auto c = colorSchemes::get("tracer");
  EXPECT_EQ(t[0], c.r);
  // Index 0 is red. If the table were shared with the scheme, this write would recolour later
  // lookups.
  t[0] = 0.5;
  EXPECT_EQ(colorSchemes::getTable("tracer")[0], c.r);
  EXPECT_EQ(colorSchemes::getTableUI("stats")[0], 1);
  EXPECT_DOUBLE_EQ(colorSchemes::getAlpha("glowAlpha"), 0.5);
  // An alpha asked for as a colour answers its grey (the colour checker does so).
  expectRgb(colorSchemes::get("glowAlpha"), 0.5, 0.5, 0.5);
}

// Every scheme answers every key the game asks of it, so "Missing scheme: "
// never shows in play.
TEST_F(ColorSchemesTest, EverySchemeHoldsEveryKey) {
  const auto& all = colorSchemes::schemes();
  // Catches a scheme added to the table but to neither name list, which the loops below would pass
  // over.
  EXPECT_EQ(all.size(), colorSchemes::interfaceSchemeNames().size() + colorSchemes::levelSchemeNames().size());
  for (const char* name : {"stage01", "stage02", "stage03", "stage04", "stage05", "redBlack01", "blueOrange01",
                           "blue01", "blackWhite01", "redWhite02", "flatYellowBlack", "tronBlue03", "flatPinkBlack",
                           "blueYellow02"})
    EXPECT_TRUE(colorSchemes::hasScheme(name)) << name;
  // Cleared once before the loops, so the final log check covers the lookups of all of them.
  engine::log::clear();
  for (const auto& name : colorSchemes::interfaceSchemeNames())
    for (const auto& key : colorSchemes::interfaceKeys()) {
      colorSchemes::getUI(key, name);
      // An alpha entry would also answer a colour lookup, as a grey, so the entry itself is
      // checked for holding a colour.
      EXPECT_TRUE(all.at(name).at(key).color) << name << " " << key;
    }
  for (const auto& name : colorSchemes::levelSchemeNames()) {
    colorSchemes::setScheme(name, true);
    // Level schemes must hold the interface keys too, since start-up makes the saved level scheme
    // active on both sides.
    colorSchemes::setSchemeUI(name, true);
    for (const auto& key : colorSchemes::interfaceKeys()) {
      colorSchemes::getUI(key);
      EXPECT_TRUE(all.at(name).at(key).color) << name << " " << key;
    }
    for (const auto& key : colorSchemes::levelKeys()) {
      colorSchemes::get(key);
      EXPECT_TRUE(all.at(name).at(key).color) << name << " " << key;
    }
    for (int i = 1; i <= 7; ++i) colorSchemes::get("playerLayer0" + std::to_string(i));
    for (const auto& key : colorSchemes::alphaKeys()) {
      double a = colorSchemes::getAlpha(key);
      // A missing alpha answers 1 and would pass this range; the log check at the end is what
      // reveals it.
      EXPECT_GT(a, 0) << name << " " << key;
      EXPECT_LE(a, 1) << name << " " << key;
    }
  }
  // The streamed line is evaluated on failure, when the log holds at least one line, so front() is
  // valid there.
  EXPECT_FALSE(engine::log::contains("Missing")) << engine::log::lines().front();
}

// The palettes keep what makes a level readable: the hero and the hazards
// stand out from the backdrop, and from each other.
TEST_F(ColorSchemesTest, HeroAndHazardsStandOutInEveryLevelScheme) {
  // Relative luminance: the sRGB curve is undone per channel before weighting, so that equal steps
  // mean equal light.
  auto luminance = [](colors::Rgb c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  };
  auto contrast = [&](colors::Rgb a, colors::Rgb b) {
    double la = luminance(a), lb = luminance(b);
    // The added 0.05 keeps the ratio finite against black. White on black gives 1.05 / 0.05 = 21,
    // and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  auto distance = [](colors::Rgb a, colors::Rgb b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
  };
  for (const auto& name : colorSchemes::levelSchemeNames()) {
    SCOPED_TRACE(name);
    auto bg = colorSchemes::get("bgLayer01", name), bg2 = colorSchemes::get("bgLayer02", name);
    // The creature reads through its brightest or darkest layer (face, glow).
    double hero = 0;
    // Takes the best result over three layers and both backdrops, so one layer that stands out
    // against one backdrop is enough.
    for (const char* layer : {"playerLayer01", "playerLayer02", "playerLayer07"})
      hero = std::max({hero, contrast(colorSchemes::get(layer, name), bg), contrast(colorSchemes::get(layer, name), bg2)});
    EXPECT_GE(hero, 3.0);
    auto hazard = colorSchemes::get("spikeyLayer01", name);
    // Stricter than for the hero: the smaller contrast counts, so a hazard must stand out from
    // both backdrops.
    EXPECT_GE(std::min(contrast(hazard, bg), contrast(hazard, bg2)), 2.0);
    EXPECT_GE(std::min(contrast(colorSchemes::get("platformLayer02", name), bg),
                       contrast(colorSchemes::get("platformLayer02", name), bg2)),
              2.0);
    if (name != "blackWhite01") {
      // Contrast compares brightness alone, so hazard and hero are told apart by their distance in
      // RGB, where black to white is about 1.73. The blackWhite01 scheme is exempt from this rule.
      EXPECT_GT(distance(hazard, colorSchemes::get("playerLayer01", name)), 0.35);
    }
    EXPECT_GE(contrast(colorSchemes::get("button", name), bg), 3.0);
  }
}

}  // namespace
