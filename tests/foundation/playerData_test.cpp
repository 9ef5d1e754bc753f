// Saved data: store files, settings defaults, best times and splits, the
// integrity warning and what a tampered or damaged file leads to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "savedDataFixture.h"

using nlohmann::json;

namespace {
using PlayerDataTest = SavedDataTest;

// Counts the integrity warnings of all stores since the log was last cleared. The store's name
// comes before this part of the message, so the text matches whichever store it was.
int warnings() { return engine::log::count("save data been modified?"); }
}  // namespace

TEST_F(PlayerDataTest, StoresLiveInBoxFilesOfTheDocumentsFolderInTheirOrder) {
  playerData.init();
  auto stores = playerData.allStores();
  const auto& names = PlayerData::storeNames();
  // allStores and storeNames are parallel lists: entry i of one must belong to entry i of the
  // other, or a store would open under another's file name.
  for (size_t i = 0; i < stores.size(); ++i) {
    EXPECT_EQ(stores[i]->name(), names[i]);
    EXPECT_EQ(stores[i]->path(), boxPath(names[i]));
  }
  // Checked: scores, pars, runTimes, gameboys, achievements, deaths.
  for (auto* s : {&playerData.scores, &playerData.pars, &playerData.runTimes, &playerData.gameboys,
                  &playerData.achievements, &playerData.deaths})
    EXPECT_TRUE(s->isChecked()) << s->name();
  // These four carry no integrity check, so a changed settings or recording file loads without a
  // warning.
  for (auto* s : {&playerData.settings, &playerData.videos, &playerData.recordings, &playerData.savedRecordings})
    EXPECT_FALSE(s->isChecked()) << s->name();
  // The first start writes the settings file and nothing else.
  EXPECT_TRUE(std::filesystem::exists(boxPath("settings")));
  // scores was opened but has had nothing to save, so opening a store must not create its file.
  EXPECT_FALSE(std::filesystem::exists(boxPath("scores")));
  EXPECT_EQ(warnings(), 0);
}

TEST_F(PlayerDataTest, FirstStartWritesDefaultsOnceAndASecondStartChangesNothing) {
  playerData.init();
  const auto& s = playerData.settings;
  for (auto [key, value] : std::initializer_list<std::pair<const char*, json>>{
           {"bgMusic", 3}, {"sfx", 3}, {"graphicLevel", 3}, {"screenFlashes", 1}, {"invertedControls", 0},
           {"gameSpeed", 3}, {"explodingPlatforms", 1}, {"unlockedTracks", 1}, {"currentTrack", 1},
           {"shuffleMusic", true}, {"hardcore1", 0}, {"hardcore5", 0}, {"hardcoreUnlocked1", false},
           {"hardcoreUnlocked5", false}})
    EXPECT_EQ(s.get(key), value) << key;
  EXPECT_FALSE(s.has("completedTutorial"));  // the developer switch is off
  EXPECT_FALSE(s.has("hardcore6"));
  // The loop above checks only the first and last of the numbered keys. The ten plain settings
  // plus five hardcore and five hardcoreUnlocked entries make up the 20.
  EXPECT_EQ(s.size(), 20u);
  auto before = engine::storage::readFile(boxPath("settings"));
  ASSERT_TRUE(before);

  // Any write now would fail and say so: a second start must not try.
  engine::log::clear();
  // 0 lets no further write succeed and -1 turns the failure off again. It is switched off right
  // after the restart so that it cannot reach code that is meant to write.
  engine::storage::testing::failWritesAfter(0);
  restart();
  engine::storage::testing::failWritesAfter(-1);
  EXPECT_FALSE(engine::log::contains("could not save")) << "a second start saved the settings";
  EXPECT_EQ(engine::storage::readFile(boxPath("settings")), before);
  EXPECT_EQ(playerData.settings.size(), 20u);
}

TEST_F(PlayerDataTest, DoneTutorialSwitchWritesCompletedTutorial) {
  // The switch is read while the defaults are written, so it has to be set before init.
  globals::gameSettings.doneTutorial = true;
  playerData.init();
  EXPECT_EQ(playerData.settings.getBool("completedTutorial"), true);
}

TEST_F(PlayerDataTest, StoredChoicesStayAndSetTheSwitches) {
  playerData.init();
  auto& s = playerData.settings;
  s.set("bgMusic", 0);
  s.set("sfx", 0);
  s.set("screenFlashes", 0);
  s.set("shuffleMusic", false);
  s.set("graphicLevel", 1);
  s.set("hardcoreUnlocked2", true);
  s.save();

  restart();
  // This refers to the global settings and is not a copy, so the checks after the second restart
  // see the new values through it. A stored level of 0 switches sound or music off; a higher one
  // switches it on and sets the level.
  const auto& gs = globals::gameSettings;
  EXPECT_FALSE(gs.musicOn);
  EXPECT_FALSE(gs.audioOn);
  EXPECT_FALSE(gs.screenFlashes);
  EXPECT_EQ(gs.graphicLevel, 1);
  EXPECT_EQ(playerData.settings.get("bgMusic"), json(0));
  EXPECT_EQ(playerData.settings.get("sfx"), json(0));
  EXPECT_EQ(playerData.settings.get("shuffleMusic"), json(false));
  EXPECT_EQ(playerData.settings.get("hardcoreUnlocked2"), json(true));

  playerData.settings.set("bgMusic", 2);
  playerData.settings.set("sfx", 1);
  playerData.settings.save();
  restart();
  EXPECT_TRUE(gs.musicOn);
  EXPECT_EQ(gs.musicLevel, 2);
  EXPECT_TRUE(gs.audioOn);
  EXPECT_EQ(gs.audioLevel, 1);
}

TEST_F(PlayerDataTest, SettingsOfTheWrongTypeReadAsTheirDefaults) {
  playerData.init();
  // Two kinds of bad value: a text where a number belongs falls back to the default of 3, while 9
  // is a number and is pulled down to the top of its range. Both fixes apply only to the running
  // settings; the stored text stays.
  playerData.settings.set("bgMusic", "loud");
  playerData.settings.set("graphicLevel", 9);
  playerData.settings.save();
  restart();
  EXPECT_TRUE(globals::gameSettings.musicOn);
  EXPECT_EQ(globals::gameSettings.musicLevel, 3);
  EXPECT_EQ(globals::gameSettings.graphicLevel, 3);  // clamped into 1..3
  EXPECT_EQ(playerData.settings.get("bgMusic"), json("loud"));  // still the player's file
}

TEST_F(PlayerDataTest, StartUpSwitchesFromSettingsAndDeveloperFlags) {
  playerData.init();
  playerData.settings.set("useHQmusic", true);
  playerData.settings.set("cheatTracks", true);
  playerData.settings.save();
  // The stored music and effect levels are still the default 3, so both can end up off only
  // because the developer flags win over the file.
  globals::gameSettings.debugAudioOff = true;
  globals::gameSettings.debugMusicOff = true;
  restart();
  EXPECT_TRUE(globals::gameSettings.hqMusic);
  EXPECT_TRUE(globals::gameSettings.allTracksUnlocked);
  EXPECT_FALSE(globals::gameSettings.audioOn);
  EXPECT_FALSE(globals::gameSettings.musicOn);
}

TEST_F(PlayerDataTest, ButtonOptionsInDisplayOrder) {
  playerData.init();
  const auto& rows = playerData.buttonOptions;
  // The loop below uses this size to index the seven expected rows, so a different count has to
  // end the test here.
  ASSERT_EQ(rows.size(), 7u);
  struct Row {
    const char *var, *kind, *t1, *t2;
    int def;
    bool assist, inverted;
  };
  const Row want[] = {{"bgMusic", "levels", "BG", "MUSIC", 3, false, false},
                      {"sfx", "levels", "SOUND", "EFFECTS", 3, false, false},
                      {"graphicLevel", "levels", "GRAPHIC", "EFFECTS", 3, false, false},
                      {"screenFlashes", "toggle", "SCREEN", "FLASHES", 1, false, false},
                      {"invertedControls", "toggle", "INVERTED", "CONTROLS", 0, false, false},
                      {"gameSpeed", "levels", "GAME", "SPEED", 3, true, true},
                      {"explodingPlatforms", "toggle", "EXPLODING", "PLATFORMS", 1, true, false}};
  // The position matters as well as the content, since other code picks an option by its index, as
  // the graphic level test does with entry 2.
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(want[i].var);
    EXPECT_EQ(rows[i].varToChange, want[i].var);
    EXPECT_EQ(rows[i].kind, want[i].kind);
    EXPECT_EQ(rows[i].title1, want[i].t1);
    EXPECT_EQ(rows[i].title2, want[i].t2);
    EXPECT_EQ(rows[i].defaultValue, want[i].def);
    EXPECT_EQ(rows[i].assist, want[i].assist);
    EXPECT_EQ(rows[i].invertedLevels, want[i].inverted);
  }
}

// One kind of device: the platform switches, the screen height in pixels and the graphic level a
// new player should get on it.
struct DeviceCase {
  const char* name;
  bool desktop, iOS, android, lessThaniP5, iPhone4;
  int pixelHeight;
  int level;
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class DeviceGraphicLevel : public SavedDataTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceGraphicLevel, IsTheDefaultOfAFreshInstall) {
  auto c = GetParam();
  globals::Platform.desktop = c.desktop;
  globals::Platform.iOS = c.iOS;
  globals::Platform.android = c.android;
  globals::Platform.lessThaniP5 = c.lessThaniP5;
  globals::iPhone4 = c.iPhone4;
  // The screen and the platform switches must be in place before init, because that is when the
  // device is judged. The width is two thirds of the height, for example 640 for 960.
  engine::screen::set(engine::screen::compute(c.pixelHeight * 2 / 3, c.pixelHeight));
  playerData.init();
  // The same level has to turn up in four places: the device check, the default of the option row,
  // the saved setting and the running settings.
  EXPECT_EQ(PlayerData::deviceGraphicLevel(), c.level);
  EXPECT_EQ(playerData.buttonOptions[2].defaultValue, c.level);
  EXPECT_EQ(playerData.settings.get("graphicLevel"), json(c.level));
  EXPECT_EQ(globals::gameSettings.graphicLevel, c.level);
}

// Desktop and large iOS devices get 3, Android 2. Small iOS devices get 2, or 1 if the screen is
// only 640 pixels high or the device is an iPhone 4. The large iOS case is 640 high as well and
// stays at 3, so the height counts only together with lessThaniP5.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceGraphicLevel,
                         ::testing::Values(DeviceCase{"desktop", true, false, false, false, false, 960, 3},
                                           DeviceCase{"android", false, false, true, true, false, 640, 2},
                                           DeviceCase{"iOSLarge", false, true, false, false, false, 640, 3},
                                           DeviceCase{"iOSSmall", false, true, false, true, false, 960, 2},
                                           DeviceCase{"iOS640High", false, true, false, true, false, 640, 1},
                                           DeviceCase{"iPhone4", false, true, false, true, true, 960, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScoreCase {
  const char* name;
  double stored, time;
  double wantScore;
  bool newSplits;
};
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class SaveScore : public SavedDataTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(SaveScore, KeepsTheBetterTimeWithItsOwnSplits) {
  auto c = GetParam();
  playerData.init();
  // The last split is the finishing time itself. This lets getRun, which gives the last split, be
  // compared with the score.
  const std::vector<double> oldSplits{100, 300, c.stored};
  const std::vector<double> newSplits{90, 280, c.time};
  playerData.saveScore("w2r7", c.stored, oldSplits, "world2run7");
  playerData.saveScore("w2r7", c.time, newSplits, "world2run7");
  restart();  // both stores were saved
  EXPECT_EQ(playerData.getScore("world2run7"), c.wantScore);
  const auto& want = c.newSplits ? newSplits : oldSplits;
  // The splits lie in another store under another key, the run id with "run" in front. Score and
  // splits must change together, or the best time would be shown with the splits of a different
  // run.
  EXPECT_EQ(playerData.runTimes.get("runw2r7"), json(want));
  EXPECT_EQ(playerData.getRun("w2r7"), want.back());
  EXPECT_EQ(warnings(), 0);
}

// Only a strictly faster time replaces the record. In the equal case the score cannot tell the two
// runs apart, but the splits can: 100 and 300 must stay, not 90 and 280.
INSTANTIATE_TEST_SUITE_P(Times, SaveScore,
                         ::testing::Values(ScoreCase{"Faster", 520, 500, 500, true},
                                           ScoreCase{"Slower", 500, 520, 500, false},
                                           ScoreCase{"Equal", 500, 500, 500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerDataTest, SaveScoreWithoutAKeyStoresNothingAndMissingScoresAreZero) {
  playerData.init();
  // Without a score key the splits are dropped too, although the run id is valid. A time that was
  // never saved reads as 0, so callers have to take 0 as no record.
  playerData.saveScore("w1r1", 400, {400}, "");
  EXPECT_EQ(playerData.scores.size(), 0u);
  EXPECT_EQ(playerData.runTimes.size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(boxPath("scores")));
  EXPECT_EQ(playerData.getScore("world1run1"), 0);
  EXPECT_EQ(playerData.getRun("w1r1"), 0);
  EXPECT_EQ(playerData.getRun(""), 0);

  playerData.saveScore("w1r1", 400, {400}, "world1run1");
  EXPECT_EQ(playerData.getScore("world1run1"), 400);
  EXPECT_EQ(playerData.scores.get("world1run1"), json(400));  // a whole number stays whole
}

TEST_F(PlayerDataTest, IsSplitFasterAgainstTheStoredSplits) {
  playerData.init();
  playerData.saveRun("w1r3", {150, 310, 470});
  // The result is the new time minus the stored split, so negative means faster: 300 - 310 = -10.
  // Levels count from 1. With nothing to compare the answer is 0, the same as for an equal time.
  EXPECT_EQ(playerData.isSplitFaster("w1r3", 2, 300), -10);
  EXPECT_EQ(playerData.isSplitFaster("w1r3", 3, 480), 10);
  EXPECT_EQ(playerData.isSplitFaster("w1r3", 1, 150), 0);
  // No run, no list, no such level.
  EXPECT_EQ(playerData.isSplitFaster("", 2, 300), 0);
  EXPECT_EQ(playerData.isSplitFaster("w1r4", 2, 300), 0);
  EXPECT_EQ(playerData.isSplitFaster("w1r3", 4, 300), 0);
  EXPECT_EQ(playerData.isSplitFaster("w1r3", 0, 300), 0);
}

TEST_F(PlayerDataTest, RecordingsSurviveARestart) {
  playerData.init();
  json data = {{"frames", {1, 2, 3}}, {"level", 104}};
  playerData.saveRecording(2, data);
  restart();
  EXPECT_EQ(playerData.getRecording(2), data);
  // A missing recording is reported as nothing at all, not as 0 like a missing score.
  EXPECT_EQ(playerData.getRecording(3), std::nullopt);
}

TEST_F(PlayerDataTest, ATamperedEntryWarnsOnceForItsStoreAndKeepsTheData) {
  playerData.init();
  playerData.saveScore("w1r1", 900, {900}, "world1run1");
  playerData.saveScore("w1r2", 800, {800}, "world1run2");
  playerData.deaths.set("world1run1", 4);
  playerData.deaths.save();
  // Two entries of the same store are changed to see that the warning comes per store and not per
  // entry.
  tamper("scores", "world1run1", 1);
  tamper("scores", "world1run2", 2);

  engine::log::clear();
  restart();
  EXPECT_EQ(engine::log::count("Has scores save data been modified?"), 1);
  EXPECT_EQ(warnings(), 1);  // deaths is intact
  // Kept, readable, but not trusted.
  EXPECT_EQ(playerData.getScore("world1run1"), 1);
  EXPECT_FALSE(playerData.scores.isTrusted("world1run1"));
  EXPECT_TRUE(playerData.deaths.isTrusted("world1run1"));
  EXPECT_EQ(playerData.settings.get("bgMusic"), json(3));  // start-up went on

  // A real finish replaces the untrusted record even when slower than it.
  playerData.saveScore("w1r1", 950, {950}, "world1run1");
  // Against the changed value of 1 a time of 950 would normally lose, so whether the old entry
  // passes its check has to be decided before the times are compared.
  EXPECT_EQ(playerData.getScore("world1run1"), 950);
  EXPECT_TRUE(playerData.scores.isTrusted("world1run1"));

  // The other entry still fails after the save: it cannot be laundered.
  engine::log::clear();
  restart();
  // world1run2 was in the store when the new score was saved. Had that save made fresh checks for
  // all entries, its changed value of 2 would now pass.
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(playerData.scores.isTrusted("world1run1"));
  EXPECT_FALSE(playerData.scores.isTrusted("world1run2"));
}

TEST_F(PlayerDataTest, EachTamperedStoreWarnsInOpeningOrder) {
  playerData.init();
  for (auto* s : {&playerData.achievements, &playerData.pars}) {
    s->set("k", true);
    s->save();
  }
  // achievements is changed first but must be reported second, which shows that the order comes
  // from opening the stores and not from the changes.
  tamper("achievements", "k", false);
  tamper("pars", "k", false);
  engine::log::clear();
  restart();
  const auto& lines = engine::log::lines();
  // The exact count also shows that nothing else was logged during the restart, and it guards the
  // two reads below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Has pars save data been modified?");
  EXPECT_EQ(lines[1], "Has achievements save data been modified?");
}

TEST_F(PlayerDataTest, ATruncatedStoreOpensEmptyKeepsTheFileAndTheGameBoots) {
  playerData.init();
  playerData.saveScore("w3r1", 700, {700}, "world3run1");
  auto text = engine::storage::readFile(boxPath("scores"));
  ASSERT_TRUE(text);
  // Half of the text is no longer complete JSON, so the store cannot be parsed. The same cut is
  // kept for comparison with the copy later.
  ASSERT_TRUE(engine::storage::writeFile(boxPath("scores"), text->substr(0, text->size() / 2)));
  std::filesystem::resize_file(boxPath("settings"), std::filesystem::file_size(boxPath("settings")) / 2);

  engine::log::clear();
  restart();
  EXPECT_EQ(playerData.scores.openState(), engine::storage::OpenState::damaged);
  EXPECT_EQ(playerData.scores.size(), 0u);
  EXPECT_EQ(playerData.getScore("world3run1"), 0);
  // The path must exist before it is read. The copy has to hold the cut text byte for byte, so
  // that what was left of the player's data is not lost when the store is saved again.
  ASSERT_FALSE(playerData.scores.damagedCopy().empty());
  EXPECT_EQ(engine::storage::readFile(playerData.scores.damagedCopy()), text->substr(0, text->size() / 2));
  EXPECT_EQ(engine::log::count(boxPath("scores")), 1);  // one line for the damaged file
  EXPECT_EQ(warnings(), 0);  // an empty store is not a modified one
  // The settings were damaged too: back to the defaults, saved again.
  EXPECT_EQ(playerData.settings.openState(), engine::storage::OpenState::damaged);
  EXPECT_EQ(playerData.settings.get("bgMusic"), json(3));
  EXPECT_TRUE(globals::gameSettings.musicOn);

  playerData.saveScore("w3r1", 650, {650}, "world3run1");
  restart();
  // The save after the damage replaces the broken file, so the next start loads normally and the
  // damaged state does not return.
  EXPECT_EQ(playerData.scores.openState(), engine::storage::OpenState::loaded);
  EXPECT_EQ(playerData.getScore("world3run1"), 650);
}

TEST_F(PlayerDataTest, IntegrityKeyIsABuildSettingWithRunTimeOverrides) {
  // The value is not fixed here since it depends on the build; it is remembered so that the later
  // steps can check the way back to it.
  std::string built = PlayerData::integrityKey();
  EXPECT_TRUE(PlayerData::isValidIntegrityKey(built));

  // The keys accepted in this test are 16 letters and digits. Those refused here include one that
  // is a character too long and two of the right length with a hyphen or a space. A refused key
  // must leave the current one in place.
  for (const char* bad : {"", "short", "abcdefghijklmnop1", "abcdefgh-jklmnop", "abcdefgh jklmnop"}) {
    EXPECT_FALSE(PlayerData::isValidIntegrityKey(bad)) << bad;
    EXPECT_FALSE(PlayerData::setIntegrityKey(std::string(bad))) << bad;
  }
  EXPECT_EQ(PlayerData::integrityKey(), built);

  // The environment is read when the key is asked for, so this takes effect without a restart. The
  // order is option first, then environment, then build setting.
  setenv("TUMBIT_INTEGRITY_KEY", "EnvKey0123456789", 1);
  EXPECT_EQ(PlayerData::integrityKey(), "EnvKey0123456789");
  EXPECT_TRUE(PlayerData::setIntegrityKey("OptionKey0123456"));
  EXPECT_EQ(PlayerData::integrityKey(), "OptionKey0123456");  // the option wins
  // Clearing the option is needed before the next step, because while it is set the environment
  // value would not be looked at.
  PlayerData::setIntegrityKey(std::nullopt);
  setenv("TUMBIT_INTEGRITY_KEY", "not valid", 1);
  engine::log::clear();
  EXPECT_EQ(PlayerData::integrityKey(), built);
  EXPECT_TRUE(engine::log::contains("TUMBIT_INTEGRITY_KEY ignored"));
  // The variable belongs to the whole process and would otherwise still be there for the tests
  // that follow.
  unsetenv("TUMBIT_INTEGRITY_KEY");
}

TEST_F(PlayerDataTest, EntriesWrittenUnderAnotherKeyFailTheCheck) {
  playerData.init();
  playerData.saveScore("w1r1", 900, {900}, "world1run1");
  // The key changes between saving and loading, so the entries are intact but their checks no
  // longer fit. saveScore wrote to both scores and runTimes, hence one warning for each, and the
  // time stays readable.
  ASSERT_TRUE(PlayerData::setIntegrityKey("Another0Key12345"));
  engine::log::clear();
  restart();
  EXPECT_EQ(engine::log::count("Has scores save data been modified?"), 1);
  EXPECT_EQ(engine::log::count("Has runTimes save data been modified?"), 1);
  EXPECT_EQ(playerData.getScore("world1run1"), 900);
}
