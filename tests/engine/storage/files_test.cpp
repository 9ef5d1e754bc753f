/*
 * Exercises the file layer under the game's saves: where its folders are, which names may be
 * joined to them, and how files are read, written and made durable. A write goes to a temporary
 * file beside the target, is synced, is renamed over the target, and then the folder is synced, so
 * a failure before the rename leaves the old save whole. The tests use real pipes, links and
 * folders in a temporary directory. Directory overrides, the write failure and the sync hook are
 * process-wide settings, so each test puts back what it changed.
 */
#include "engine/storage/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "support/envVar.h"
#include "temp_dir.h"

using namespace engine;
using storage::Root;

namespace {

using support::EnvVar;

}  // namespace

TEST(StorageDirectories, DocumentsFollowXdgDataHomeThenHome) {
  // An override would win over both variables, so it is emptied first.
  storage::setDocumentsDirectory("");
  EnvVar home("HOME", "/home/player");
  {
    EnvVar xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(storage::documentsDirectory(), "/data/xdg/tumbit");
  }
  {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    EnvVar xdg("XDG_DATA_HOME", "relative/dir");
    EXPECT_EQ(storage::documentsDirectory(), "/home/player/.local/share/tumbit");
  }
  {
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(storage::documentsDirectory(), "/home/player/.local/share/tumbit");
  }
}

TEST(StorageDirectories, OverridesWinAndEmptyGoesBackToDefault) {
  EnvVar xdg("XDG_DATA_HOME", "/data/xdg");
  // The trailing slash is dropped, so joining a name later gives no double slash.
  storage::setDocumentsDirectory("/tmp/elsewhere/");
  EXPECT_EQ(storage::documentsDirectory(), "/tmp/elsewhere");
  EXPECT_EQ(*storage::pathFor("boxes/scores.box"), "/tmp/elsewhere/boxes/scores.box");
  storage::setDocumentsDirectory("");
  EXPECT_EQ(storage::documentsDirectory(), "/data/xdg/tumbit");

  // The default depends on where the tests run, so it is remembered and compared rather than
  // spelled out.
  std::string def = storage::resourceDirectory();
  EXPECT_FALSE(def.empty());
  storage::setResourceDirectory("/opt/game/res");
  EXPECT_EQ(*storage::pathFor("music/a.ogg", Root::resource), "/opt/game/res/music/a.ogg");
  storage::setResourceDirectory("");
  EXPECT_EQ(storage::resourceDirectory(), def);
}

TEST(StoragePaths, NamesThatLeaveTheirFolderAreRefused) {
  struct Case {
    std::string name;
    bool safe;
  };
  // Dots are refused only when they make up a whole ".." part, so "a..b" and "dir.../x" pass.
  // "boxes/.." is refused although it would only lead back to the base folder. The last name needs
  // its explicit length of 3: as a C string it would end at the NUL and be tested as plain "a".
  const Case cases[] = {
      {"scores.box", true},
      {"boxes/scores.box", true},
      {"./recording_209.json", true},
      {"a..b", true},
      {"..hidden", true},
      {"dir.../x", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../outside.box", false},
      {"boxes/../../outside.box", false},
      {"boxes/..", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("name: " + c.name);
    log::clear();
    // The refusals below are expected, so they are kept out of the test output.
    log::setEcho(false);
    auto joined = storage::join("/base/docs", c.name);
    EXPECT_EQ(joined.has_value(), c.safe);
    EXPECT_EQ(storage::isSafeName(c.name), c.safe);
    if (c.safe) {
      // The name is appended as it is, without tidying: "./recording_209.json" keeps its "./" in
      // the joined path.
      EXPECT_EQ(*joined, "/base/docs/" + c.name);
      EXPECT_TRUE(log::lines().empty());
    } else {
      // Both calls above see the bad name, yet together they log a single line.
      EXPECT_EQ(log::count("refused the file name"), 1);
    }
  }
  log::setEcho(true);
}

TEST(StoragePaths, ParentOf) {
  EXPECT_EQ(storage::parentOf("/a/b/c.box"), "/a/b");
  EXPECT_EQ(storage::parentOf("c.box"), ".");
  // The root stays "/"; cutting at the last slash alone would leave an empty path.
  EXPECT_EQ(storage::parentOf("/c.box"), "/");
}

using StorageFiles = TempDirTest;

TEST_F(StorageFiles, WriteCreatesFoldersAndReplacesAtomically) {
  std::string path = file("docs/boxes/deep/a.txt");
  ASSERT_TRUE(storage::writeFile(path, "first"));
  ASSERT_TRUE(storage::writeFile(path, "second, longer"));
  // The "?" stands for a failed read, which keeps it apart from a file that was read and is empty.
  EXPECT_EQ(storage::readFile(path).value_or("?"), "second, longer");
  EXPECT_FALSE(storage::exists(storage::tempPathFor(path)));
  // Empty contents are a valid file, not a failure.
  ASSERT_TRUE(storage::writeFile(path, ""));
  EXPECT_EQ(storage::readFile(path).value_or("?"), "");
}

TEST_F(StorageFiles, FailedWriteLeavesTheOldFileAndNoTemporary) {
  std::string path = file("a.txt");
  ASSERT_TRUE(storage::writeFile(path, "the old contents"));
  storage::testing::failWritesAfter(4);
  std::string error;
  EXPECT_FALSE(storage::writeFile(path, "the new contents that never arrive", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(storage::readFile(path).value_or("?"), "the old contents");
  // A failed write clears up after itself; the file left there would otherwise lie beside the
  // save.
  EXPECT_FALSE(storage::exists(storage::tempPathFor(path)));

  // Switches the failure off again. It is not tied to this test, so leaving it on would break the
  // writes of later ones.
  storage::testing::failWritesAfter(-1);
  EXPECT_TRUE(storage::writeFile(path, "now it works"));
  EXPECT_EQ(storage::readFile(path).value_or("?"), "now it works");
}

TEST_F(StorageFiles, LeftoverTemporaryFromACrashIsIgnoredThenOverwritten) {
  std::string path = file("a.txt");
  ASSERT_TRUE(storage::writeFile(path, "saved"));
  // What a crash between write and rename leaves behind.
  ASSERT_TRUE(storage::writeFile(file("scratch"), "half a fi"));
  ASSERT_TRUE(storage::renameFile(file("scratch"), storage::tempPathFor(path)));

  // Reading looks only at the real name, so the half-written text is not taken for a newer save.
  EXPECT_EQ(storage::readFile(path).value_or("?"), "saved");
  // The next write must cope with a temporary name that is already taken, and it leaves none
  // behind.
  ASSERT_TRUE(storage::writeFile(path, "saved again"));
  EXPECT_EQ(storage::readFile(path).value_or("?"), "saved again");
  EXPECT_FALSE(storage::exists(storage::tempPathFor(path)));
}

TEST_F(StorageFiles, ALinkPlantedAsTheTemporaryFileIsNeverWrittenThrough) {
  std::string path = file("a.txt"), victim = file("victim.txt");
  ASSERT_TRUE(storage::writeFile(victim, "someone else's"));
  // Opening the temporary name in the ordinary way would follow this link and overwrite the
  // victim, and the rename would then put the link itself in the save's place.
  ASSERT_EQ(::symlink(victim.c_str(), storage::tempPathFor(path).c_str()), 0);
  ASSERT_TRUE(storage::writeFile(path, "saved"));
  EXPECT_EQ(storage::readFile(path).value_or("?"), "saved");
  EXPECT_EQ(storage::readFile(victim).value_or("?"), "someone else's");
  EXPECT_TRUE(storage::isRegularFile(path)) << "the save is a file of its own, not the link";
}

TEST_F(StorageFiles, OnlyRegularFilesWithinTheSizeAskedForAreRead) {
  std::string pipe = file("pipe"), big = file("big.txt");
  ASSERT_TRUE(storage::writeFile(big, std::string(100, 'x')));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::string error;
  // Opening a pipe for reading normally blocks until someone opens it for writing, so a mistake
  // here would hang the test rather than fail it.
  EXPECT_FALSE(storage::readFile(pipe, &error)) << "refused without waiting for a writer";
  EXPECT_EQ(error, "not a regular file");
  // The limit is inclusive: the 100-byte file is refused at 99 and read at 100.
  EXPECT_FALSE(storage::readFile(big, &error, 99));
  EXPECT_EQ(error, "larger than 99 bytes");
  EXPECT_EQ(storage::readFile(big, &error, 100).value_or("?").size(), 100u);
  // This device yields bytes without end, so it has to be turned away before any reading to the
  // end starts.
  EXPECT_FALSE(storage::readFile("/dev/zero", &error, 1 << 20)) << "a device is no file";
}

TEST_F(StorageFiles, ACheckedFileIsTheOneALibraryOpensByItsName) {
  std::string path = file("clip.mp4");
  ASSERT_TRUE(storage::writeFile(path, "the checked clip"));
  auto opened = storage::openRegularFile(path);
  ASSERT_TRUE(opened);
  // The length of "the checked clip" in bytes.
  EXPECT_EQ(opened->size(), 16);
  // A pipe put under the name after the check is not what the library gets.
  ASSERT_TRUE(storage::removeFile(path));
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  // name() must lead to the file held open. If it were just the path again, this read would meet
  // the pipe.
  EXPECT_EQ(storage::readFile(opened->name()).value_or("?"), "the checked clip");
  std::string error;
  EXPECT_FALSE(storage::openRegularFile(path, &error));
  EXPECT_EQ(error, "not a regular file");
}

TEST_F(StorageFiles, WritesNeverWaitOnAPipeNorGoThroughALink) {
  std::string pipe = file("pipe"), victim = file("victim.txt"), link = file("link.part");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_TRUE(storage::writeFile(victim, "someone else's"));
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  std::string error;
  EXPECT_FALSE(storage::appendFile(pipe, "line\n", &error)) << "refused without waiting for a reader";
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(storage::appendFile(dir, "line\n", &error));
  EXPECT_FALSE(storage::appendFile(link, "line\n", &error)) << "nor through a link";
  // A temporary file of ours replaces whatever was planted under its name.
  for (const std::string& planted : {pipe, link}) {
    // The caller gets a bare descriptor and has to close it. Unlike appendFile(), which refuses a
    // pipe or a link, this call puts a new file in its place.
    int fd = storage::createTemporaryFile(planted, &error);
    ASSERT_GE(fd, 0) << planted << ": " << error;
    EXPECT_EQ(::write(fd, "ours", 4), 4);
    ::close(fd);
    EXPECT_EQ(storage::readFile(planted).value_or("?"), "ours") << planted;
  }
  // Covers both attempts above: the append was refused at the link, and the temporary file took
  // the link's place without following it.
  EXPECT_EQ(storage::readFile(victim).value_or("?"), "someone else's");
  std::string log = file("a.log");
  // The log does not exist yet: the first append creates it and the second adds to its end.
  ASSERT_TRUE(storage::appendFile(log, "one\n"));
  ASSERT_TRUE(storage::appendFile(log, "two\n"));
  EXPECT_EQ(storage::readFile(log).value_or("?"), "one\ntwo\n");
}

namespace {

// What the file system was asked to make durable, and what stood on disk at
// that moment.
struct Synced {
  bool folder = false;
  std::string path;      // the file or folder synced
  std::string contents;  // a file's contents when synced
  std::string target;    // the save's own file at that moment
};
// Globals, because the sync hook is a plain function pointer and cannot capture the test's state.
// The fixture clears the list and the result before each test.
std::vector<Synced> g_synced;
// The path of the save under test, read at every sync to show whether the old or the new contents
// are in place.
std::string g_target;
// Zero lets the sync go through; any other value is the errno to fail with.
int g_syncResult = 0;

// Takes the place of fsync(). It is handed only a descriptor, so it finds the path by reading the
// link the system keeps for it under /proc/self/fd, then records the state on disk before it fails
// or syncs.
int recordingSync(int fd) {
  struct stat st {};
  char path[4096] = {};
  ::fstat(fd, &st);
  // readlink() does not end the text with a NUL, so its result is used as the length below.
  ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  Synced s{S_ISDIR(st.st_mode), n > 0 ? std::string(path, size_t(n)) : "?", "", ""};
  if (!s.folder) s.contents = storage::readFile(s.path).value_or("?");
  s.target = storage::readFile(g_target).value_or("(none)");
  g_synced.push_back(s);
  // Failure is reported the way fsync() does it, with -1 and errno, so the caller's error text
  // comes from the value chosen here.
  if (g_syncResult != 0) {
    errno = g_syncResult;
    return -1;
  }
  return ::fsync(fd);
}

class StorageDurability : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    g_synced.clear();
    g_syncResult = 0;
    storage::testing::setSyncCall(&recordingSync);
  }
  void TearDown() override {
    // Without this, later tests would go on recording, and failing if g_syncResult was still set.
    storage::testing::setSyncCall(nullptr);
    TempDirTest::TearDown();
  }
};

}  // namespace

// The order is what protects a save from a power cut. Were the rename to reach the disk before the
// data, the save's name could point at an incomplete file; without the folder's sync, the rename
// itself could be lost after the save was reported as done.
TEST_F(StorageDurability, TheDataAndThenTheFolderAreSyncedBeforeASaveCountsAsDone) {
  // A plain write, and a store's save (how the game keeps its data).
  struct Case {
    const char* what;
    std::string path;
    std::function<bool()> save;
  };
  const std::string plain = file("docs/a.txt"), box = file("docs/boxes/settings.box");
  // Both files get old contents first, so that each save replaces something and the old version
  // can be recognised at the first sync.
  ASSERT_TRUE(storage::writeFile(plain, "old"));
  auto saveVolume = [&](int volume) {
    auto store = storage::Store::open(box);
    store.set("volume", volume);
    return store.save();
  };
  ASSERT_TRUE(saveVolume(2));
  const std::vector<Case> cases{
      {"writeFile", plain, [&] { return storage::writeFile(plain, "new"); }},
      {"Store::save", box, [&] { return saveVolume(3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = storage::readFile(c.path).value_or("?");
    g_target = c.path;
    // The preparing writes went through the hook too, so their records are thrown away here.
    g_synced.clear();
    ASSERT_TRUE(c.save());
    const std::string after = storage::readFile(c.path).value_or("?");
    // If old and new were equal, the checks on target below could not tell before the rename from
    // after it.
    EXPECT_NE(after, before);
    ASSERT_EQ(g_synced.size(), 2u) << "one sync of the data and one of its folder";
    // First the temporary file, whole, while the old save still stands...
    EXPECT_FALSE(g_synced[0].folder);
    EXPECT_EQ(g_synced[0].path, storage::tempPathFor(c.path));
    EXPECT_EQ(g_synced[0].contents, after);
    EXPECT_EQ(g_synced[0].target, before);
    // ...then the folder, once the rename has put the new one in place.
    EXPECT_TRUE(g_synced[1].folder);
    EXPECT_EQ(g_synced[1].path, storage::parentOf(c.path));
    EXPECT_EQ(g_synced[1].target, after);
  }
}

TEST_F(StorageDurability, ASaveWhoseDataCannotBeSyncedFailsAndLeavesTheOldFile) {
  const std::string path = file("a.txt");
  ASSERT_TRUE(storage::writeFile(path, "old"));
  g_target = path;
  // Set only after the first write, which needed a working sync to put "old" in place.
  g_syncResult = EIO;
  std::string error;
  EXPECT_FALSE(storage::writeFile(path, "new", &error));
  EXPECT_EQ(error, "Input/output error");
  // The sync comes before the rename, so its failure stops the save while the old file is still in
  // place.
  EXPECT_EQ(storage::readFile(path).value_or("?"), "old");
  EXPECT_FALSE(storage::exists(storage::tempPathFor(path)));
}

TEST_F(StorageFiles, ErrorsCarryTheFileSystemsReason) {
  std::string error;
  EXPECT_FALSE(storage::readFile(file("missing.txt"), &error));
  EXPECT_EQ(error, "No such file or directory");
  // Emptied so that the same message from the call before cannot pass for this one's.
  error.clear();
  EXPECT_FALSE(storage::removeFile(file("missing.txt"), &error));
  EXPECT_EQ(error, "No such file or directory");
  error.clear();
  EXPECT_FALSE(storage::readFile(dir, &error));
  // A folder gets this message of its own, where a pipe gets "not a regular file".
  EXPECT_EQ(error, "Is a directory");

  // A folder where the parent folder should be: the write fails cleanly.
  ASSERT_TRUE(storage::writeFile(file("plain"), "x"));
  error.clear();
  // "plain" is a file, so no folder of that name can be made to hold the child.
  EXPECT_FALSE(storage::writeFile(file("plain/child.txt"), "y", &error));
  EXPECT_FALSE(error.empty());
}
