#include "engine/platform/share.h"

#include "fixture.h"

namespace platformtest {
namespace {

class ShareTest : public PlatformTest {
 protected:
  fs::path makeImage(const std::string& name, const std::string& bytes) {
    fs::path p = dir / name;
    writeAll(p, bytes);
    return p;
  }
  std::vector<platform::ShareResult> results;
  platform::ShareCallback record() {
    return [this](const platform::ShareResult& r) { results.push_back(r); };
  }
};

TEST_F(ShareTest, FolderSinkWritesTheImageAndTheTextWithTheLinkAndReportsOnTheNextFrame) {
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
  EXPECT_EQ(readAll(folder / "message.txt"), "I died trying to save gaming #tumbit\n\nhttps://example.com/tumbit\n");
  step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].completed);
  EXPECT_EQ(results[0].folder, folder);
}

TEST_F(ShareTest, AShareWithoutANameIsFiledUnderTheClocksSecondsAndReplacesTheEarlierOne) {
  clock::advance(5000);  // the virtual epoch starts at 1767225600
  fs::path first = makeImage("a.png", "first");
  platform::share({first, "one", "", ""}, record());
  fs::path second = makeImage("b.png", "second");
  platform::share({second, "two", "", ""}, record());
  fs::path folder = dir / "documents" / "shared" / "1767225605";
  EXPECT_FALSE(fs::exists(folder / "a.png")) << "the older share's picture lingers";
  EXPECT_EQ(readAll(folder / "b.png"), "second");
  EXPECT_EQ(readAll(folder / "message.txt"), "two\n");
}

TEST_F(ShareTest, ANameFromDataStaysOneFolderInsideShared) {
  for (const char* name : {"../../escape", "..", "a/b"}) {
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
  EXPECT_FALSE(fs::exists(dir / "documents" / "shared" / "x"));
}

TEST_F(ShareTest, RecordingSinkKeepsRequestsAndAnswersAsTold) {
  auto fake = std::make_shared<platform::RecordingShareSink>();
  platform::setShareSink(fake);
  platform::share({"pic.png", "My #tumbit stats", "https://example.com", ""}, record());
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
