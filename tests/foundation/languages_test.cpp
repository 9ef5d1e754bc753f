// Texts and the font table.
#include <gtest/gtest.h>

#include "foundation/languages.h"

#if __has_include("engine/display/text.h")
#include "engine/display/text.h"
#endif

namespace {

// The language, the phrase table and the font names belong to the namespace rather than to an
// object, so they outlive a test. Resetting on both sides keeps a language set in one test out of
// the next.
class LanguagesTest : public ::testing::Test {
 protected:
  void SetUp() override { languages::reset(); }
  void TearDown() override { languages::reset(); }
};

TEST_F(LanguagesTest, StartUpIsEnglishWhateverTheDeviceSays) {
  languages::setLanguage("de");
  // init has to override the "de" chosen just before it. The later switch to "fr" shows the
  // fallback: the English text comes back.
  languages::init();
  EXPECT_EQ(languages::getLanguage(), "en");
  EXPECT_EQ(languages::get("TAP TO PLAY"), "TAP TO PLAY");
  languages::setLanguage("fr");
  EXPECT_EQ(languages::get("Music"), "Music");
}

TEST_F(LanguagesTest, UnknownTextsComeBackUnchanged) {
  languages::init();
  // These are looked up as whole texts, so a phrase with a number built into it does not match the
  // entry for CREDITS, and get hands its argument back.
  for (const char* text : {"CREDITS: 7", "3 CREDITS", "", "not a phrase at all"}) EXPECT_EQ(languages::get(text), text);
}

TEST_F(LanguagesTest, LayoutTestLanguage) {
  languages::init();
  languages::setLanguage("xx");
  // In "xx" the placeholder also replaces texts that have no table entry, such as the one with a
  // number below. Any text on screen that did not go through get then stands out.
  EXPECT_EQ(languages::get("YOU DIED"), "xxxx");
  EXPECT_EQ(languages::get("CREDITS: 7"), "xxxx");
  languages::setLanguage("en");
  EXPECT_EQ(languages::get("YOU DIED"), "YOU DIED");
}

TEST_F(LanguagesTest, EveryPhraseOfTheGameIsInTheTable) {
  languages::init();
  const char* keys[] = {
      "TAP TO PLAY", "PLAY", "PLAY TUTORIAL", "STAGE", "RUN", "BONUS", "HARDCORE", "CONTINUE", "SKIP", "DOWNLOADING",
      "NEW TRACK UNLOCKED", "CREDITS", "NEW STAGE", "NEW TRACK", "UNLOCKED", "BONUS RUN", "COMPLETE", "TUTORIAL",
      "HARDCORE MODE", "STATS", "TOTAL TIME PLAYED", "DEATH COUNT", "TOTAL LEVELS PLAYED", "RUNS COMPLETED",
      "RUNS ACED", "BONUS PICKUPS", "BONUS RUNS COMPLETED", "BONUS RUNS ACED", "TRACKS UNLOCKED", "BG", "MUSIC",
      "SOUND", "EFFECTS", "GRAPHIC", "SCREEN", "FLASHES", "INVERTED", "CONTROLS", "GAME", "SPEED", "EXPLODING",
      "PLATFORMS", "- 2 seconds", "TAP ANYWHERE", "DRAG, AIM, RELEASE", "TAP FAST!!", "AWESOME!", "GREAT!", "GOOD!",
      "WOOHOO!", "NEAT!", "RAD!", "SUPER!", "FAST!", "BOOM!", "MEGA!", "THANKS!", "THANK YOU!", "FREEDOM!", "WHOOP!",
      "YAY!", "YOU DIED", "NOOOOO!!!", "OUCH", "WHOOPS", "THAT HURT", "SO CLOSE", "DEAD", "TAP TO RETRY",
      "(1 CREDIT)", "GOOD JOB!", "NICE!!!", "WHOOP!!", "CONSOLE CLEAR...", "HARDCORE CLEAR...", "TUTORIAL CLEAR...",
      "TAP TO CONTINUE", "Easy", "Medium", "Hard",
      "This version of TuMbIt has been created specifically for demonstration purposes", "BY PELLWICK GAMES",
      "Game concept", "Visual design and UX", "Music", "Programming", "Sound effects", "Level design", "Framework",
      "Special thanks to", "Our friends and families for constant play testing", "Our awesome BETA testers",
      "Website", "THANK YOU", "Special thanks", "Music Software", "Music Software (Post)", "Game Framework"};
  for (const char* key : keys) {
    auto it = languages::phrases().find(key);
    // ASSERT rather than EXPECT, because the next check reads through the iterator and must not
    // run on end().
    ASSERT_NE(it, languages::phrases().end()) << key;
    EXPECT_EQ(it->second.en, key);
  }
  // The credits' two thanks lines, one naming three persons, one two events.
  EXPECT_EQ(languages::phrases().size(), std::size(keys) + 9);
  // Built-up texts have no entries.
  for (const char* piece : {"CREDITS: ", " CREDITS", " CREDIT", " in "}) EXPECT_FALSE(languages::phrases().count(piece));
}

TEST_F(LanguagesTest, FontsArePixelzimAndRegistered) {
  // A wrong name is put in first so that the check below can pass only if init assigns the font
  // again.
  languages::font.bold = "elsewhere";
  languages::init();
  for (const auto* f : {&languages::font.bold, &languages::font.light, &languages::font.boldNumber,
                        &languages::font.lightNumber})
    EXPECT_EQ(*f, "Pixelzim");
#if __has_include("engine/display/text.h")
  // Compiled only when the display text header exists, under the same condition as its include
  // above. The font name and the file behind it differ, so the lookup goes through the
  // registration made by init.
  std::string file = engine::display::fontFile(engine::display::Font("Pixelzim"));
  EXPECT_NE(file.find("DotGothic16"), std::string::npos) << file;
  // English keeps every text at the size it was asked for.
  EXPECT_EQ(engine::display::adjustedTextSize("PLAY", engine::display::Font(languages::kSystemBold), 40), 40);
#endif
}

}  // namespace
