/*
 * Tests sharing a picture and a message. The default sink writes them into a folder under
 * documents/shared, and a recording sink can be installed instead. Files are in place when share()
 * returns, but the result reaches the callback on a later frame, so tests may read files at once
 * and must call step() before looking at results. Several cases put links, files or awkward names
 * in the way, to check that writing and cleaning up stay within the folder made for that share.
 */
#include "engine/platform/share.h"

#include <iterator>

#include "engine/storage/files.h"

#include "fixture.h"

namespace platformtest {
namespace {

class ShareTest : public PlatformTest {
 protected:
  // The picture is placed beside the documents folder, not inside it, so finding it under shared/
  // proves that it was copied.
  fs::path makeImage(const std::string& name, const std::string& bytes) {
    fs::path p = dir / name;
    writeAll(p, bytes);
    return p;
  }
  std::vector<platform::ShareResult> results;
  // The callback holds a pointer to the test object, so it must not run after the test has ended.
  // Results are added in the order they are reported.
  platform::ShareCallback record() {
    return [this](const platform::ShareResult& r) { results.push_back(r); };
  }
};

TEST_F(ShareTest, FolderSinkWritesTheImageAndTheTextWithTheLinkAndReportsOnTheNextFrame) {
  // The length is spelled out because the bytes include a zero. Built from the literal alone, the
  // string would stop after 8 of its 13 bytes, and a copy cut short at the zero would go
  // unnoticed.
  fs::path image = makeImage("1767225600.png", std::string("\x89PNG\r\n\x1a\n\0data", 13));
  platform::ShareRequest req;
  req.image = image;
  req.message = "I died trying to save gaming #tumbit";
  req.link = "https://example.com/tumbit";
  req.name = "run-result";
  EXPECT_TRUE(platform::share(req, record()));
  EXPECT_TRUE(results.empty()) << "reported inside share()";

  fs::path folder = dir / "documents" / "shared" / "run-result";
  EXPECT_EQ(readAll(folder / "1767225600.png"), readAll(image));
  // A blank line separates the message from the link. Without a link the file is just the message
  // and one line break, as the next test shows.
  EXPECT_EQ(readAll(folder / "message.txt"), "I died trying to save gaming #tumbit\n\nhttps://example.com/tumbit\n");
  step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].completed);
  EXPECT_EQ(results[0].folder, folder);
}

TEST_F(ShareTest, AShareWithoutANameIsFiledUnderTheClocksSecondsAndASecondOneGetsAFolderOfItsOwn) {
  clock::advance(5000);  // the virtual epoch starts at 1767225600
  fs::path first = makeImage("a.png", "first");
  platform::share({first, "one", "", ""}, record());
  fs::path second = makeImage("b.png", "second");
  platform::share({second, "two", "", ""}, record());
  // 5000 ms after the start gives the name 1767225605. Both shares happen within that second, so
  // the second one gets the suffix "-2".
  fs::path folder = dir / "documents" / "shared" / "1767225605";
  EXPECT_EQ(readAll(folder / "a.png"), "first") << "an earlier share is never deleted";
  EXPECT_EQ(readAll(folder / "message.txt"), "one\n");
  // The suffix is joined as text, since the path operator / would name a subfolder instead of a
  // sibling.
  EXPECT_EQ(readAll(folder.string() + "-2/b.png"), "second");
  EXPECT_EQ(readAll(folder.string() + "-2/message.txt"), "two\n");
  step();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].folder, folder.string() + "-2");
}

TEST_F(ShareTest, NothingOutsideTheGamesOwnShareFolderIsWrittenOrRemoved) {
  // A folder of the player's, with a file that must survive every share.
  const fs::path outside = dir / "outside";
  // Named like the share requested below, so a write that followed the link at shared/ would land
  // right next to the player's file.
  fs::create_directories(outside / "run-result");
  writeAll(outside / "run-result" / "keep.txt", "mine");
  fs::path image = makeImage("pic.png", "picture");
  const fs::path docs = dir / "documents", shared = docs / "shared";
  fs::create_directories(docs);

  // shared/ itself a link to the player's folder: refused, nothing written.
  fs::create_directory_symlink(outside, shared);
  EXPECT_FALSE(platform::share({image, "text", "", "run-result"}, record()));
  step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].completed);
  EXPECT_TRUE(log::contains("is a link"));

  // shared/ a file: refused too.
  fs::remove(shared);
  // remove() took away the link itself and not the folder it points to, so outside/ is still there
  // for the final checks.
  writeAll(shared, "a file");
  EXPECT_FALSE(platform::share({image, "text", "", "run-result"}, record()));
  EXPECT_TRUE(log::contains("is not a folder"));

  // A real shared/ holding a link and a folder of the player's under the
  // names a share wants: both are stepped over, never written into.
  fs::remove(shared);
  fs::create_directories(shared / "mine");
  writeAll(shared / "mine" / "keep.txt", "mine too");
  // Now only the entry inside shared/ is a link. The name counts as taken, and the share goes to
  // run-result-2.
  fs::create_directory_symlink(outside / "run-result", shared / "run-result");
  EXPECT_TRUE(platform::share({image, "text", "", "run-result"}, record()));
  EXPECT_TRUE(platform::share({image, "text", "", "mine"}, record()));
  EXPECT_EQ(readAll(shared / "run-result-2" / "pic.png"), "picture");
  EXPECT_EQ(readAll(shared / "mine-2" / "message.txt"), "text\n");
  EXPECT_EQ(readAll(shared / "mine" / "keep.txt"), "mine too");
  EXPECT_FALSE(fs::exists(shared / "mine" / "message.txt"));
  EXPECT_EQ(readAll(outside / "run-result" / "keep.txt"), "mine");
  // The single entry is keep.txt. Counting catches a stray file under any name, not only the ones
  // a share is known to write.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside / "run-result"), fs::directory_iterator()), 1)
      << "nothing written through a link";
}

TEST_F(ShareTest, AShareThatFailsHalfWayTakesAwayWhatItWroteAndOnlyThat) {
  fs::path image = makeImage("pic.png", "12345");
  const fs::path shared = dir / "documents" / "shared";
  // A neighbouring folder that was there before, to show that the clean-up stops at the failed
  // share's own folder.
  fs::create_directories(shared / "keep");
  // The picture's 5 bytes go in; the message does not.
  storage::testing::failWritesAfter(5);
  EXPECT_FALSE(platform::share({image, "a message", "", "half"}, record()));
  // The limit is not tied to this share, so it is lifted at once, before other writes can run into
  // it.
  storage::testing::failWritesAfter(-1);
  step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].completed);
  EXPECT_FALSE(fs::exists(shared / "half"));
  EXPECT_TRUE(fs::is_directory(shared / "keep"));
}

TEST_F(ShareTest, ANameFromDataStaysOneFolderInsideShared) {
  // Followed as a path, shared/../../escape would lead to dir/escape, the place checked at the
  // end. The separators in the other names must not create nested folders either.
  for (const char* name : {"../../escape", "..", "a/b"}) {
    // The image is left empty: a share of text alone counts as completed.
    platform::ShareRequest req{{}, "text", "", name};
    platform::share(req, record());
  }
  step();
  ASSERT_EQ(results.size(), 3u);
  for (const auto& r : results) {
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.folder.parent_path(), dir / "documents" / "shared") << r.folder;
  }
  EXPECT_FALSE(fs::exists(dir / "escape"));
}

TEST_F(ShareTest, AMissingImageIsReportedAsNotCompletedAndLogged) {
  platform::ShareRequest req{dir / "nope.png", "text", "", "x"};
  EXPECT_FALSE(platform::share(req, record()));
  step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].completed);
  EXPECT_TRUE(log::contains("share failed"));
  // The failure must not leave an empty folder behind, which would also take the name from a later
  // share.
  EXPECT_FALSE(fs::exists(dir / "documents" / "shared" / "x"));
}

TEST_F(ShareTest, RecordingSinkKeepsRequestsAndAnswersAsTold) {
  auto fake = std::make_shared<platform::RecordingShareSink>();
  platform::setShareSink(fake);
  platform::share({"pic.png", "My #tumbit stats", "https://example.com", ""}, record());
  // The flags change between requests, before any frame has run. Each answer follows the flags as
  // they stood when its request was made: the first completes, the second does not, and the third
  // is recorded but gets no report.
  fake->completes = false;
  platform::share({"pic.png", "second", "", ""}, record());
  fake->reports = false;
  platform::share({"pic.png", "third", "", ""}, record());
  step();
  ASSERT_EQ(fake->requests.size(), 3u);
  EXPECT_EQ(fake->requests[0].message, "My #tumbit stats");
  EXPECT_EQ(fake->requests[0].link, "https://example.com");
  ASSERT_EQ(results.size(), 2u) << "a sink that does not report must not call back";
  EXPECT_TRUE(results[0].completed);
  EXPECT_FALSE(results[1].completed);
  EXPECT_FALSE(fs::exists(dir / "documents" / "shared")) << "the fake wrote files";
  platform::setShareSink(nullptr);
  EXPECT_NE(dynamic_cast<platform::FolderShareSink*>(platform::shareSink().get()), nullptr);
}

}  // namespace
}  // namespace platformtest
