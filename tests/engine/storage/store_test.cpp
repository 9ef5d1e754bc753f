/*
 * Exercises the key/value store through real files in a temporary folder. The usual path is to
 * fill a store, save it and open the same path again, because a second open shows what reached the
 * disk and not what is still in memory. Other cases edit, damage or replace the file between the
 * two opens, or make the file layer fail through its testing switches. Log counts are part of the
 * checked behaviour: they show that a problem is reported, and how often. The failure switches and
 * the virtual clock act outside any one store, so a case that sets them also sets them back.
 */
#include "engine/storage/store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "temp_dir.h"

using namespace engine;
using storage::OpenState;
using storage::Store;
using nlohmann::json;

namespace {

// The layout test near the end recomputes hashes with this key, so it has to be the one checked()
// opens stores with.
const std::string kKey = "k3yForT3sts0nly7";

class StoreTest : public TempDirTest {
 protected:
  // Resolved under the documents directory, which the base fixture points into the temporary
  // folder, so call it only once SetUp() has run. The result of pathFor() is dereferenced
  // unchecked: pass names it accepts.
  std::string boxPath(const std::string& name) { return *storage::pathFor("boxes/" + name + ".box"); }
  // Reads the file anew at each call, so checked(name).verify() judges what is on disk. A store
  // opened without a key verifies nothing.
  Store checked(const std::string& name) { return Store::open(boxPath(name), {.integrityKey = kKey}); }

  // Files in the boxes folder other than the store itself.
  std::vector<std::string> strayFiles(const std::string& name) {
    std::vector<std::string> out;
    // The iterator throws when the folder does not exist, so something must have been written to
    // the boxes folder first.
    for (auto& e : std::filesystem::directory_iterator(storage::parentOf(boxPath(name))))
      if (e.path().filename() != name + ".box") out.push_back(e.path().filename().string());
    return out;
  }

  // Rewrites one entry's value in the file, as a player with a text editor would.
  void tamper(const std::string& name, const std::string& key, const json& value) {
    auto doc = storage::decodeJson(*storage::readFile(boxPath(name)));
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(doc);
    (*doc)["entries"][key]["v"] = value;
    // The entry's "h" is left as it was, so it still belongs to the old value and no longer
    // matches "v".
    ASSERT_TRUE(storage::writeFile(boxPath(name), storage::encodeJson(*doc)));
  }
};

}  // namespace

TEST_F(StoreTest, ValuesSurviveSaveAndReopen) {
  {
    // The inner scope destroys this store before the file is opened again, so the second half
    // cannot be answered from its memory.
    Store s = Store::open(boxPath("settings"));
    EXPECT_EQ(s.openState(), OpenState::created);
    s.set("musicOn", true);
    s.set("volume", 0.8);
    s.set("name", "PLAYER");
    s.set("order", json::array({3, 1, 2}));
    s.set("splits", json{{"w1r1", 1234}, {"w1r2", 987.5}});
    // In binary this sum is 3.8000000000000003. The writer keeps 15 digits, so the file says 3.8
    // and the read below can compare with exactly 3.8.
    s.set("best", 3.7 + 0.1);
    ASSERT_TRUE(s.save());
  }
  Store s = Store::open(boxPath("settings"));
  EXPECT_EQ(s.openState(), OpenState::loaded);
  EXPECT_EQ(s.size(), 6u);
  EXPECT_EQ(s.getBool("musicOn"), true);
  EXPECT_EQ(s.getNumber("volume"), 0.8);
  EXPECT_EQ(s.getText("name"), "PLAYER");
  EXPECT_EQ(*s.get("order"), json::array({3, 1, 2}));
  EXPECT_EQ((*s.get("splits"))["w1r2"], 987.5);
  EXPECT_EQ(s.getNumber("best"), 3.8);
  // Typed reads of the wrong type, and absent keys, answer nothing.
  EXPECT_EQ(s.getNumber("name"), std::nullopt);
  EXPECT_EQ(s.get("absent"), std::nullopt);
  // A successful save must leave no temporary file next to the store.
  EXPECT_TRUE(strayFiles("settings").empty());
}

TEST_F(StoreTest, NumberKeysNameTheEntryOfTheirDecimalText) {
  Store s = Store::open(boxPath("savedRecordings"));
  s.set(209, true);
  EXPECT_EQ(s.getBool("209"), true);
  s.set("7", "seven");
  EXPECT_EQ(s.getText(7), "seven");
  // A whole double has to become "7" and not "7.0", or the same number would name two entries
  // depending on its C++ type.
  EXPECT_EQ(s.getText(7.0), "seven");
  EXPECT_EQ(s.getText(7L), "seven");
  s.set(2.5, 1);
  EXPECT_TRUE(s.has("2.5"));
  // The entries are "209", "7" and "2.5"; the reads with other number types added none.
  EXPECT_EQ(s.size(), 3u);
  ASSERT_TRUE(s.save());
  // After a reload the entry is known by its text alone, and the number 209 must still find it.
  EXPECT_EQ(Store::open(boxPath("savedRecordings")).getBool(209), true);
}

TEST_F(StoreTest, SettingNothingRemovesTheKey) {
  Store s = Store::open(boxPath("videos"));
  s.set("a", 1);
  s.set("b", 2);
  s.set("c", 3);
  // An empty optional and a null both mean removal, so a null is never stored as a value. The
  // reader keeps the same rule: an entry whose "v" is null counts as malformed.
  s.set("a", std::nullopt);
  s.set("b", nullptr);
  s.remove("c");
  s.remove("never there");
  EXPECT_EQ(s.size(), 0u);
  // Numbers JSON cannot carry are refused, leaving the old value.
  s.set("d", 4);
  // The NaN sits inside an array, so the check has to look into containers and not just at the top
  // value. The whole new value is refused and the 4 stays.
  s.set("d", json::array({1.0, std::nan("")}));
  EXPECT_EQ(s.getNumber("d"), 4);
  EXPECT_EQ(log::count("refused a value"), 1);
}

TEST_F(StoreTest, IntegrityCheckListsTamperedAndUnhashedEntries) {
  {
    Store s = checked("scores");
    s.set("world1run1", 4213);
    s.set("world1run2", 5000);
    s.set("credits", 21);
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(s.verify().empty());
  }
  EXPECT_TRUE(checked("scores").verify().empty());

  // The file now holds 1 beside the hash made for 5000.
  tamper("scores", "world1run2", 1);
  {
    // An entry added by hand has no hash at all.
    auto doc = storage::decodeJson(*storage::readFile(boxPath("scores")));
    (*doc)["entries"]["world9run9"] = {{"v", 1}};
    ASSERT_TRUE(storage::writeFile(boxPath("scores"), storage::encodeJson(*doc)));
  }
  Store s = checked("scores");
  // The comparison includes the order of the names, not just which ones failed.
  EXPECT_EQ(s.verify(), (std::vector<std::string>{"world1run2", "world9run9"}));
  // The tampered values are still readable: what to do is the game's call.
  EXPECT_EQ(s.getNumber("world1run2"), 1);

  // Saving does not launder a failing entry...
  ASSERT_TRUE(s.save());
  // If saving made new hashes for everything it had loaded, one open and save would turn the
  // edited 1 into a valid entry. A failed entry has to stay failed through the save.
  EXPECT_EQ(checked("scores").verify(), (std::vector<std::string>{"world1run2", "world9run9"}));
  // ...but the game setting it again does.
  s.set("world1run2", 4999);
  // The entry without a hash is cleared the other way, by removal, so both ways out of a failed
  // check are covered.
  s.remove("world9run9");
  ASSERT_TRUE(s.save());
  EXPECT_TRUE(checked("scores").verify().empty());
}

TEST_F(StoreTest, HashesDependOnTheKeyAndTheEntryName) {
  {
    Store s = checked("deaths");
    s.set("a", 5);
    s.set("b", 7);
    ASSERT_TRUE(s.save());
  }
  // Swapping two entries' values (each with its own valid hash) fails both.
  auto doc = storage::decodeJson(*storage::readFile(boxPath("deaths")));
  // Whole entries change places, so "a" now holds 7 with the hash made for 7 under the name "b".
  // It can fail only because the name is part of the hashed text.
  std::swap((*doc)["entries"]["a"], (*doc)["entries"]["b"]);
  ASSERT_TRUE(storage::writeFile(boxPath("deaths"), storage::encodeJson(*doc)));
  EXPECT_EQ(checked("deaths").verify(), (std::vector<std::string>{"a", "b"}));

  // A different integrity key fails everything; no key checks nothing.
  Store other = Store::open(boxPath("deaths"), {.integrityKey = std::string("anotherKey123456")});
  EXPECT_EQ(other.verify().size(), 2u);
  EXPECT_TRUE(Store::open(boxPath("deaths")).verify().empty());
}

TEST_F(StoreTest, FloatingValuesVerifyAfterTheRoundTrip) {
  // The hash is over the written text: values whose binary form does not
  // survive the 15-digit writer must still verify after reading back.
  {
    Store s = checked("runTimes");
    // For example 0.1 + 0.2 is 0.30000000000000004 in memory but 0.3 in the file. A hash over the
    // binary value would fail after reading back.
    s.set("runw1r1", json::array({0.1 + 0.2, 3.7 + 0.1, 1.0 / 3.0, 1e21, 12345.678901234567}));
    ASSERT_TRUE(s.save());
  }
  Store s = checked("runTimes");
  EXPECT_TRUE(s.verify().empty());
  // This second round starts from the values as read back; writing them again must give text that
  // still verifies.
  ASSERT_TRUE(s.save());
  EXPECT_TRUE(checked("runTimes").verify().empty());
}

TEST_F(StoreTest, InterruptedSaveLeavesThePreviousFileReadable) {
  {
    Store s = checked("pars");
    s.set("world1run1", true);
    ASSERT_TRUE(s.save());
  }
  Store s = checked("pars");
  // The keys run from world1run0 to world1run99 and include the one already saved, so the full
  // store has 100 entries, not 101.
  for (int i = 0; i < 100; ++i) s.set("world1run" + std::to_string(i), true);
  // A limit of 50 stops the save before it is complete; -1 below switches the failure off again.
  storage::testing::failWritesAfter(50);
  EXPECT_FALSE(s.save());
  EXPECT_EQ(log::count("could not save"), 1);
  storage::testing::failWritesAfter(-1);

  Store back = checked("pars");
  EXPECT_EQ(back.openState(), OpenState::loaded);
  // One entry and not 100: the failed save never touched the old file.
  EXPECT_EQ(back.size(), 1u);
  EXPECT_TRUE(back.verify().empty());
  // The unfinished temporary file has to be cleaned up by the failed save itself.
  EXPECT_TRUE(strayFiles("pars").empty());

  // The same store saves fine once the disk recovers.
  ASSERT_TRUE(s.save());
  EXPECT_EQ(checked("pars").size(), 100u);
}

TEST_F(StoreTest, LeftoverTemporaryFileDoesNotReplaceTheStore) {
  {
    Store s = checked("achievements");
    s.set("firstWin", true);
    ASSERT_TRUE(s.save());
  }
  // A save that died after writing half of its temporary file.
  std::string text = *storage::readFile(boxPath("achievements"));
  ASSERT_TRUE(storage::writeFile(file("half"), text.substr(0, text.size() / 2)));
  ASSERT_TRUE(storage::renameFile(file("half"), storage::tempPathFor(boxPath("achievements"))));

  // Opening must read the store and ignore the leftover. The save further down has to succeed with
  // that file in its way, and the last check shows that it is gone afterwards.
  Store s = checked("achievements");
  EXPECT_EQ(s.openState(), OpenState::loaded);
  EXPECT_EQ(s.getBool("firstWin"), true);
  s.set("secondWin", true);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(checked("achievements").size(), 2u);
  EXPECT_TRUE(strayFiles("achievements").empty());
}

TEST_F(StoreTest, DamagedFileIsKeptAsideAndTheStoreOpensEmpty) {
  struct Case {
    const char* what;
    std::string contents;
  };
  std::string good;
  {
    Store s = checked("gameboys");
    s.set("world1run1", true);
    s.set("world1run2", true);
    ASSERT_TRUE(s.save());
    good = *storage::readFile(boxPath("gameboys"));
  }
  // The cases run from bytes that do not parse to valid JSON of the wrong shape, and all must end
  // in the same state. The garbage text begins with a zero byte, so its length of 14 is passed
  // explicitly; as a plain C string it would come out empty.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 7)},
      {"garbage", std::string("\x00\xFF\x13garbage\x89PNG", 14)},
      {"empty", ""},
      {"other JSON", "[1,2,3]"},
      {"wrong format", R"({"format":"other","version":1,"entries":{}})"},
      {"format not a text", R"({"format":7,"version":1,"entries":{}})"},
      {"newer version", R"({"format":"tumbit-store","version":99,"entries":{}})"},
      {"nested too deep", R"({"format":"tumbit-store","version":1,"entries":{"a":{"v":)" + std::string(600, '[') +
                              std::string(600, ']') + "}}}"},
  };
  // With the virtual clock, time moves only through advance(), so each case is certain to get a
  // second of its own.
  clock::setVirtual(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clock::advance(1000);  // a new epoch second for each case's aside name
    ASSERT_TRUE(storage::writeFile(boxPath("gameboys"), c.contents));
    // Cleared after the setup write, so the single line expected below belongs to the open alone.
    log::clear();

    Store s = checked("gameboys");
    EXPECT_EQ(s.openState(), OpenState::damaged);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(log::lines().size(), 1u);
    EXPECT_EQ(log::count("kept aside"), 1);
    // The damaged bytes are kept, never overwritten.
    ASSERT_FALSE(s.damagedCopy().empty());
    EXPECT_EQ(storage::readFile(s.damagedCopy()).value_or("?"), c.contents);
    // The damaged file is moved and not copied, which leaves the store's own path free.
    EXPECT_FALSE(storage::exists(boxPath("gameboys")));

    // The empty store works and saves over nothing.
    s.set("world2run1", true);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(checked("gameboys").openState(), OpenState::loaded);
  }
  // The base fixture does not reset the clock, so it has to be done here.
  clock::setVirtual(false);
}

TEST_F(StoreTest, AMalformedEntryCostsOnlyThatEntryAndTheFileIsKeptOnce) {
  // Three entries are malformed in different ways: "b" is a bare number, "c" has a null value and
  // "d" has a hash that is not text. "a" has no hash at all, which is fine for a store opened
  // without a key.
  const std::string original =
      R"({"format":"tumbit-store","version":1,"entries":{"a":{"v":1},"b":5,"c":{"v":null},"d":{"v":2,"h":7},)"
      R"("e":{"v":[1,{"x":"y"}]}}})";
  ASSERT_TRUE(storage::writeFile(boxPath("settings"), original));
  log::clear();
  Store s = Store::open(boxPath("settings"));
  EXPECT_EQ(s.openState(), OpenState::loaded);
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"a", "e"}));
  // The quotes are part of the searched text, so a stray letter b in another message does not
  // count.
  for (const char* key : {"\"b\"", "\"c\"", "\"d\""}) EXPECT_EQ(log::count(key), 1) << key;
  ASSERT_FALSE(s.damagedCopy().empty());
  EXPECT_EQ(storage::readFile(s.damagedCopy()).value_or("?"), original) << "the file as it was on disk";
  // This save writes just the two good entries, so the next open finds nothing to complain about
  // and makes no second copy.
  ASSERT_TRUE(s.save());
  Store again = Store::open(boxPath("settings"));
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"a", "e"}));
  EXPECT_TRUE(again.damagedCopy().empty()) << "kept once, not at every launch";
}

TEST_F(StoreTest, WhenTheDamagedFileCannotBeKeptAsideTheStoreNeverSavesOverIt) {
  struct Case {
    const char* what;
    std::string contents;
    // True means the operation works while the store is opened.
    bool renames, writes;
  };
  // "a" keeps the file loadable and "b" makes a copy of it necessary.
  const std::string oneBad = R"({"format":"tumbit-store","version":1,"entries":{"a":{"v":1},"b":5}})";
  for (const Case& c : {Case{"damaged, the rename fails", "not json", false, true},
                        Case{"one bad entry, the copy fails", oneBad, true, false}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(storage::writeFile(boxPath("scores"), c.contents));
    // A damaged file is moved aside by a rename, while a file with one bad entry stays in use and
    // is copied. Each case breaks just the operation its file depends on.
    storage::testing::failRenames(!c.renames);
    if (!c.writes) storage::testing::failWritesAfter(0);
    log::clear();
    Store s = Store::open(boxPath("scores"));
    // Both failures end before save() is called, so a refused save can come only from the store
    // having made itself read-only at open.
    storage::testing::failRenames(false);
    storage::testing::failWritesAfter(-1);
    EXPECT_TRUE(s.isReadOnly());
    s.set("world1run1", 100);
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    EXPECT_EQ(log::count("read-only"), 1) << "said once";
    EXPECT_EQ(storage::readFile(boxPath("scores")).value_or("?"), c.contents) << "the only copy is left alone";
  }
}

TEST_F(StoreTest, APipeOrAHugeFileInPlaceOfAStoreIsRefusedAndTheNextStoreStillLoads) {
  // No store has been saved yet, and mkfifo() does not create missing folders.
  ASSERT_TRUE(storage::makeDirectories(storage::parentOf(boxPath("pipe"))));
  ASSERT_EQ(::mkfifo(boxPath("pipe").c_str(), 0644), 0);
  // One byte over the limit, the smallest size that has to be refused.
  ASSERT_TRUE(storage::writeFile(boxPath("huge"), std::string(Store::kMaxStoreBytes + 1, ' ')));
  Store ok = checked("ok");
  ok.set("a", 1);
  ASSERT_TRUE(ok.save());
  log::clear();

  Store pipe = checked("pipe");  // would wait for a writer for ever if it were read
  EXPECT_EQ(pipe.size(), 0u);
  EXPECT_TRUE(pipe.isReadOnly());
  EXPECT_EQ(log::count("not a regular file"), 1);
  pipe.set("a", 1);
  EXPECT_FALSE(pipe.save());
  // Had the save replaced the pipe, a regular file would be here now.
  EXPECT_FALSE(storage::isRegularFile(boxPath("pipe"))) << "left as it is";

  Store huge = checked("huge");
  // Unlike the pipe, an oversized file is treated as damaged and kept aside.
  EXPECT_EQ(huge.openState(), OpenState::damaged);
  EXPECT_EQ(log::count("larger than"), 1);
  EXPECT_FALSE(huge.damagedCopy().empty());
  EXPECT_EQ(checked("ok").getNumber("a"), 1);
}

TEST_F(StoreTest, TwoDamagedFilesInOneSecondKeepBothCopies) {
  // The clock is never advanced here, so both files are found in the same second. Names built from
  // the second alone would be equal, and the later copy would replace the first.
  clock::setVirtual(true);
  std::vector<std::string> copies;
  for (const char* junk : {"junk one", "junk two"}) {
    ASSERT_TRUE(storage::writeFile(boxPath("deaths"), junk));
    copies.push_back(checked("deaths").damagedCopy());
  }
  clock::setVirtual(false);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_EQ(storage::readFile(copies[0]).value_or("?"), "junk one");
  EXPECT_EQ(storage::readFile(copies[1]).value_or("?"), "junk two");
}

TEST_F(StoreTest, StoreWithoutAFileRefusesToSave) {
  Store s;
  // A default store works in memory; it lacks just a path to save to.
  s.set("a", 1);
  EXPECT_EQ(s.getNumber("a"), 1);
  EXPECT_FALSE(s.save());
  EXPECT_EQ(log::count("cannot be saved"), 1);
}

TEST_F(StoreTest, CloudBackupFlagIsKept) {
  // Neither store is saved, so the flag can come only from the options given at open, and it is
  // off by default.
  EXPECT_TRUE(Store::open(boxPath("scores"), {.cloudBackup = true}).cloudBackup());
  EXPECT_FALSE(Store::open(boxPath("videos")).cloudBackup());
}

TEST_F(StoreTest, StoredHashIsHmacSha512OfLengthNameAndValue) {
  // RFC 4231, test case 2: the primitive itself.
  EXPECT_EQ(storage::hmacSha512Hex("Jefe", "what do ya want for nothing?"),
            "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
            "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737");
  // Files written by one build must verify in the next: pin the layout.
  Store s = checked("scores");
  s.set("world1run1", 4213);
  s.set("splits", json::array({1.5, 2}));
  ASSERT_TRUE(s.save());
  auto doc = storage::decodeJson(*storage::readFile(boxPath("scores")));
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["format"], "tumbit-store");
  EXPECT_EQ((*doc)["version"], 1);
  // The hashed text is the length of the name, a colon, the name and the value as written. Without
  // the length, world1run1 with 4213 and world1run14 with 213 would give the same text; with it
  // they start with 10: and 11:.
  EXPECT_EQ((*doc)["entries"]["world1run1"]["h"], storage::hmacSha512Hex(kKey, "10:world1run14213"));
  // The array is hashed in its compact form, without a space after the comma.
  EXPECT_EQ((*doc)["entries"]["splits"]["h"], storage::hmacSha512Hex(kKey, "6:splits[1.5,2]"));
  // The streamed file is exactly what the JSON writer gives for the document.
  EXPECT_EQ(*storage::readFile(boxPath("scores")), storage::encodeJson(*doc));
}
