// The high-quality music download on the engine's fake network (and once on
// the real path against a server on 127.0.0.1), with the settings row that
// reaches it.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/stage.h"
#include "engine/net/fake.h"
#include "engine/storage/files.h"
#include "engine/net/http.h"
#include "foundation/sounds.h"
#include "frontEnd/musicDownload.h"
#include "frontEnd/settingsButton.h"
#include "overlayFixture.h"

namespace {

using frontendtest::OverlayTest;
namespace fs = std::filesystem;
namespace net = engine::net;

constexpr const char* kHost = "http://files.test";

// The address the overlay is expected to ask for. It serves both to script the fake and to check
// its requests. Numbers start at 1, so urlOf(6) ends in /tumbit/music/speed_running.ogg.
std::string urlOf(int k) { return std::string(kHost) + musicDownload::kPath + musicDownload::fileName(k); }

// Each callback of the overlay adds its name to `events`, so a test can check which ones came, in
// what order, and that none came later.
class MusicDownloadTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    fake = std::make_shared<net::FakeBackend>();
    net::setBackend(fake);
    musicDownload::hostAddress() = kHost;
    globals::gameSettings.hqMusic = false;
    sounds::forceNewMusicLoad = false;
  }
  // The overlay goes first, while the backend and the harness it runs on are still there; its
  // callbacks also point into this fixture. The globals are put back because they outlive the
  // test.
  void TearDown() override {
    if (overlay) overlay->destroy();
    overlay.reset();
    net::reset();
    musicDownload::hostAddress() = "";
    globals::gameSettings.hqMusic = false;
    globals::gameSettings.graphicLevel = 3;
    sounds::forceNewMusicLoad = false;
    OverlayTest::TearDown();
  }
  // Every file answers with a small body of its own, after `delay` polls;
  // file `except` answers as scripted by the test.
  void serveAll(int delay = 0, int except = 0) {
    // File numbers start at 1, so the default `except` of 0 matches none and all files are served.
    for (int k = 1; k <= musicDownload::kFileCount; ++k)
      if (k != except) fake->respond(urlOf(k), {.status = 200, .body = "ogg " + std::to_string(k), .delayPolls = delay});
  }
  // The completed callback reads `overlay`, which is assigned only when create returns, so it
  // relies on not being called from inside create. Progress is noted there because the overlay is
  // gone by the time a test looks.
  musicDownload::DownloadOverlayPtr start() {
    overlay = musicDownload::create({.completed = [this] { events.push_back("completed"); progressAtEnd = overlay->progress(); },
                                     .closed = [this] { events.push_back("closed"); },
                                     .failed = [this] { events.push_back("failed"); }});
    return overlay;
  }
  bool stored(int k) const { return fs::exists(harness.documentsDirectory() + "/" + musicDownload::fileName(k)); }
  int storedCount() const {
    int n = 0;
    // Each stored file adds 1, as true converts to 1.
    for (int k = 1; k <= musicDownload::kFileCount; ++k) n += stored(k);
    return n;
  }

  std::shared_ptr<net::FakeBackend> fake;
  musicDownload::DownloadOverlayPtr overlay;
  std::vector<std::string> events;
  // Stays at -1, which is no valid progress, until the completed callback has run.
  double progressAtEnd = -1;
};

TEST_F(MusicDownloadTest, SixteenFilesInOrderThenHighQualityMusicIsOn) {
  serveAll();
  start();
  // The bar starts at a sliver of 1 percent, before a single byte has arrived.
  EXPECT_DOUBLE_EQ(overlay->progress(), 0.01);
  EXPECT_FLOAT_EQ(overlay->bar()->width(), musicDownload::kBarW * 0.01f);
  ASSERT_EQ(fake->requests().size(), 1u) << "the first file is asked for at once";
  // The first file in: 1/16.
  harness.stepUntil([&] { return fake->requests().size() >= 2; }, 30);
  // A second request means the first file is in. The share of files done, 1/16 = 0.0625, replaces
  // the starting 0.01 and is not added to it.
  EXPECT_DOUBLE_EQ(overlay->progress(), 1.0 / 16);
  EXPECT_TRUE(harness.logContains("DOWNLOADING rails.ogg"));
  harness.stepUntil([&] { return !events.empty(); }, 300);
  EXPECT_EQ(events, (std::vector<std::string>{"completed"}));
  EXPECT_DOUBLE_EQ(progressAtEnd, 1) << "full just before the overlay closes";
  // Exactly one request a file: nothing is asked for twice.
  ASSERT_EQ(fake->requests().size(), 16u);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(fake->requests()[size_t(k - 1)].request.url, urlOf(k));
  EXPECT_EQ(fake->requests()[5].request.url, std::string(kHost) + "/tumbit/music/speed_running.ogg");
  EXPECT_EQ(storedCount(), 16);
  // Completion has to reach two saved keys, a bool and a number, as well as the two run-time flags
  // checked below.
  EXPECT_EQ(playerData.settings.getBool("useHQmusic"), true);
  EXPECT_EQ(playerData.settings.number("hqMusic", 0), 1);
  EXPECT_TRUE(globals::gameSettings.hqMusic);
  EXPECT_TRUE(sounds::forceNewMusicLoad);
  EXPECT_EQ(heardCount("gameBoySwitchOn"), 1);
  EXPECT_TRUE(harness.logContains("COMPLETE"));
  EXPECT_FALSE(overlay->parent()) << "the overlay is gone";
  EXPECT_TRUE(alerts.empty());
}

TEST_F(MusicDownloadTest, ClosingDuringFileFiveAsksForNothingMoreAndChangesNoSetting) {
  struct Case {
    const char* name;
    bool fiveFails;
  } cases[] = {{"file 5 arrives", false}, {"file 5 fails", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake starts with no requests and no scripts, so the counts below belong to this case
    // alone.
    fake = std::make_shared<net::FakeBackend>();
    net::setBackend(fake);
    serveAll(0, 5);
    // The delay keeps file 5 under way long enough for the close button to be tapped. A non-empty
    // error makes the transfer fail in spite of the 200.
    fake->respond(urlOf(5), {.status = 200, .body = "five", .error = c.fiveFails ? "reset by peer" : "",
                             .delayPolls = 20});
    events.clear();
    alerts.clear();
    // Removed so that the check at the end can tell "never written" from "written as false".
    playerData.settings.remove("useHQmusic");
    start();
    // Files are fetched one after another, so the fifth request means files 1 to 4 are in and file
    // 5 is pending.
    ASSERT_TRUE(harness.stepUntil([&] { return fake->requests().size() == 5; }, 60));
    tapOn(overlay->closeButton());
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(overlay->parent());
    harness.step(60);  // file 5 ends
    EXPECT_EQ(fake->requests().size(), 5u) << "files 6 to 16 are never asked for";
    EXPECT_EQ(events, (std::vector<std::string>{"closed"})) << "no callback after the close";
    EXPECT_TRUE(alerts.empty()) << "no prompt after the close";
    EXPECT_FALSE(globals::gameSettings.hqMusic);
    if (c.fiveFails)
      EXPECT_EQ(playerData.settings.getBool("useHQmusic"), false) << "its error still turns the music off";
    else
      EXPECT_FALSE(playerData.settings.has("useHQmusic"));
    overlay.reset();
  }
}

TEST_F(MusicDownloadTest, AnErrorOnTheLastFileLeavesHighQualityMusicOff) {
  serveAll(0, 16);
  // The transfer breaks after two bytes; the checks below want no file 16, while the 15 finished
  // ones stay.
  fake->respond(urlOf(16), {.error = "connection lost", .partialBytes = 2});
  start();
  ASSERT_TRUE(harness.stepUntil([&] { return !events.empty(); }, 300));
  // Only "failed" so far: "closed" follows once the prompt is answered, in the steps below.
  EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
  harness.step(2);
  EXPECT_EQ(storedCount(), 15);
  EXPECT_FALSE(stored(16));
  EXPECT_EQ(playerData.settings.getBool("useHQmusic"), false);
  EXPECT_FALSE(globals::gameSettings.hqMusic);
  EXPECT_TRUE(harness.logContains("Network error - download failed"));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Network error");
  EXPECT_EQ(alerts[0].message, "Something went wrong. Please try again");
  EXPECT_EQ(events, (std::vector<std::string>{"failed", "closed"})) << "OK closes the overlay";
  EXPECT_FALSE(overlay->parent());
}

TEST_F(MusicDownloadTest, AnErrorPageIsNoTrack) {
  serveAll(0, 3);
  // The transfer itself succeeds and carries a body, so only the status tells that this is not a
  // track.
  fake->respond(urlOf(3), {.status = 404, .body = "<html>Not Found</html>"});
  start();
  ASSERT_TRUE(harness.stepUntil([&] { return !events.empty(); }, 300));
  harness.step(2);
  EXPECT_EQ(fake->requests().size(), 3u);
  EXPECT_TRUE(stored(1));
  EXPECT_TRUE(stored(2));
  EXPECT_FALSE(stored(3)) << "nothing is stored under the track's name";
  EXPECT_FALSE(fs::exists(harness.documentsDirectory() + "/console.ogg.part"));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Network error");
  EXPECT_FALSE(globals::gameSettings.hqMusic);
}

TEST_F(MusicDownloadTest, DancersCarryNotesByGraphicsLevelAndKeepDancing) {
  serveAll(1000);  // the first file never arrives while we watch
  // Two notes per graphics level for each dancer: level 3 gives 6.
  for (auto [level, notes] : {std::pair{1, 2u}, std::pair{2, 4u}, std::pair{3, 6u}}) {
    globals::gameSettings.graphicLevel = level;
    start();
    ASSERT_EQ(overlay->dancers().size(), 2u);
    for (auto& d : overlay->dancers()) EXPECT_EQ(d->notes()->objects.size(), notes) << "level " << level;
    auto left = overlay->dancers()[0];
    EXPECT_FLOAT_EQ(left->x(), float(globals::C.x) - musicDownload::kDancerSide);
    // One loop lasts two half beats, so this is three loops, with 50 ms to spare for the last to
    // be counted.
    harness.runFor(musicDownload::kHalfBeatMs * 2 * 3 + 50);
    EXPECT_GE(left->loops(), 3);
    int busy = 0;
    for (auto& n : left->notes()->objects) busy += n->inUse;
    EXPECT_GE(busy, 1);
    overlay->destroy();
    // Read after the destroy, so any further loop in the next second would show.
    const int loops = left->loops();
    harness.runFor(1000);
    EXPECT_EQ(left->loops(), loops) << "the dance ends with the overlay";
    overlay.reset();
  }
}

TEST_F(MusicDownloadTest, TheSettingsRowAsksAndSwitchesBackWhenRefusedOrFailed) {
  SettingsOption row{"toggle", "hqMusic", "HQ", "MUSIC", 0};
  row.hqMusic = true;
  playerData.settings.set("hqMusic", 0);
  auto control = settingsButton::create(row);
  engine::stage()->insert(control);
  control->setPosition(160, 240);

  answer = 1;  // Cancel the download question
  tapOn(control->touchArea());
  harness.step(2);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Download required");
  EXPECT_EQ(alerts[0].message, "72mb download - Wifi recommended");
  // The fallback of -1 differs from 0, so a missing key would not pass as switched off.
  EXPECT_EQ(playerData.settings.number("hqMusic", -1), 0) << "switched back";
  EXPECT_EQ(fake->requests().size(), 0u);

  // OK, and the third file fails: back off once, though the prompt's OK
  // reports a close as well.
  serveAll(0, 3);
  fake->respond(urlOf(3), {.status = 500});
  answer = 2;
  tapOn(control->touchArea());
  // The list is not cleared: the refused question, the second question and the error prompt make
  // three.
  ASSERT_TRUE(harness.stepUntil([&] { return alerts.size() == 3; }, 300));
  harness.step(3);
  EXPECT_EQ(alerts[2].title, "Network error");
  EXPECT_EQ(playerData.settings.number("hqMusic", -1), 0);
  EXPECT_FALSE(control->mark()->isVisible());
}

TEST_F(MusicDownloadTest, FinishedDownloadBlinksTheRowLabels) {
  SettingsOption row{"toggle", "hqMusic", "HQ", "MUSIC", 0};
  row.hqMusic = true;
  playerData.settings.set("hqMusic", 0);
  auto control = settingsButton::create(row);
  engine::stage()->insert(control);
  control->setPosition(160, 240);
  serveAll();
  tapOn(control->touchArea());
  ASSERT_TRUE(harness.stepUntil([] { return globals::gameSettings.hqMusic; }, 300));
  EXPECT_EQ(playerData.settings.number("hqMusic", -1), 1);
  int hidden = 0;
  for (int i = 0; i < settingsButton::kBlinks; ++i) {
    harness.runFor(settingsButton::kBlinkMs);
    hidden += !control->labels()[0]->isVisible();
  }
  // Visibility flips at each blink, so about half the samples are hidden; the 1 taken off allows
  // for where sampling starts. With 10 blinks, 4 would do.
  EXPECT_GE(hidden, settingsButton::kBlinks / 2 - 1);
  EXPECT_TRUE(control->labels()[0]->isVisible()) << "an even number of blinks ends shown";
}

// ---- the real path --------------------------------------------------------------

TEST_F(MusicDownloadTest, FetchesFromAFileHostOnLoopback) {
  net::reset();  // libcurl
  httplib::Server server;
  server.Get(R"(/tumbit/music/(.+))", [](const httplib::Request& req, httplib::Response& res) {
    // Each body names its own file, so a track stored under a wrong name would show.
    res.set_content("track " + std::string(req.matches[1]), "application/octet-stream");
  });
  // The system picks a free port. Binding comes before the thread starts, so the port is known for
  // the host address.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  musicDownload::hostAddress() = "http://127.0.0.1:" + std::to_string(port);

  start();
  // Real transfers take real time, which the harness's steps do not measure, so the limit is on
  // the steady clock.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (events.empty() && std::chrono::steady_clock::now() < deadline) {
    harness.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stopping makes the listening call return so that join can end. Both come before the checks,
  // because a failed ASSERT returns at once and destroying a thread not yet joined ends the
  // program.
  server.stop();
  thread.join();
  EXPECT_EQ(events, (std::vector<std::string>{"completed"}));
  EXPECT_EQ(storedCount(), 16);
  auto body = engine::storage::readFile(harness.documentsDirectory() + "/speed_running.ogg");
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, "track speed_running.ogg");
}

}  // namespace
