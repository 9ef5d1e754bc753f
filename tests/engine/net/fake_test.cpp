// The request front end against the scripted back-end: results, download
// files, owners, cancellation and re-entrant callbacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/net/fake.h"
#include "engine/net/http.h"
#include "engine/storage/files.h"

using namespace engine;
using net::Event;
using net::FakeBackend;
using net::FakeResponse;
using net::Phase;

namespace {

// Each test gets its own scripted back-end and its own temporary folder. The pointer is shared
// with the request front end, so a test can set up answers before sending and look at what arrived
// afterwards.
class NetFake : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    fake = std::make_shared<FakeBackend>();
    net::setBackend(fake);
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string;
    // afterwards it holds the name of the folder that was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbit-net-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The network is reset before the folder is deleted, so no request is left that could still
    // write there. The error code keeps remove_all from throwing during clean-up.
    net::reset();
    frame::clearAll();
    log::setEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Runs the network phase as the App does.
  void frames(int n = 1) {
    // Only the network phase is run, so a test decides by the number of calls how far its requests
    // get.
    for (int i = 0; i < n; ++i) frame::run(frame::Phase::network, frame::FrameInfo{});
  }
  // The callback holds a bare `this`, so it must not be called once the fixture is gone; the reset
  // in TearDown sees to that.
  net::Callback record() {
    return [this](const Event& e) { events.push_back(e); };
  }
  // Downloads also report began and progress, so tests that care only about outcomes filter for
  // the last phase.
  std::vector<Event> ended() const {
    std::vector<Event> out;
    for (const auto& e : events)
      if (e.phase == Phase::ended) out.push_back(e);
    return out;
  }

  std::shared_ptr<FakeBackend> fake;
  std::vector<Event> events;
  std::string dir;
};

}  // namespace

// For a plain request any answer from the server is a success, even 404 or 500, and the caller
// reads the status. Only a transfer that got no answer is an error; it carries status 0 and a
// message.
TEST_F(NetFake, StatusAndBodyReachTheCallbackThroughTheFrameLoop) {
  struct Case {
    FakeResponse answer;
    bool isError;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {{.status = 200, .body = "level text"}, false, 200, "level text"},
      {{.status = 404, .body = "not found"}, false, 404, "not found"},
      {{.status = 500, .body = ""}, false, 500, ""},
      {{.error = "Could not resolve host"}, true, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Events are cleared for each case so that the count of one below belongs to this request
    // alone.
    events.clear();
    fake->respond("http://levels.test/level.php", c.answer);
    net::RequestId id = net::get("http://levels.test/level.php", record());
    EXPECT_TRUE(events.empty());  // never from inside the call
    frames();
    ASSERT_EQ(events.size(), 1u);  // no began/progress unless asked for
    const Event& e = events[0];
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.phase, Phase::ended);
    EXPECT_EQ(e.isError, c.isError);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.body, c.body);
    // The message is filled in exactly when isError is set, so a caller may test either one.
    EXPECT_EQ(e.error.empty(), !c.isError);
    EXPECT_EQ(e.url, "http://levels.test/level.php");
  }
  EXPECT_EQ(net::pendingCount(), 0);
}

TEST_F(NetFake, FormPostIsEncodedByTheLibraryAndHeadersAreKept) {
  fake->respondToOthers({.status = 200, .body = "ok"});
  net::postForm("http://scores.test/zelfa/submitScore.php?",
                {{"name", "Ann & Bob=1 +ü"}, {"score", "12345"}, {"board", "2"}}, record(),
                {.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept-Encoding", ""}}});
  frames();
  ASSERT_EQ(fake->requests().size(), 1u);
  const auto& r = fake->requests()[0];
  EXPECT_EQ(r.request.method, net::Method::post);
  // Reserved characters are percent-encoded byte by byte: a space gives %20, & gives %26, = gives
  // %3D, + gives %2B, and ü its two UTF-8 bytes %C3%BC. The & and = that separate fields stay
  // bare, and the fields keep the order they were given in.
  EXPECT_EQ(r.body, "name=Ann%20%26%20Bob%3D1%20%2B%C3%BC&score=12345&board=2");
  // The header with an empty value counts as well: it must reach the back-end and not be dropped
  // on the way.
  ASSERT_EQ(r.request.headers.size(), 2u);
  EXPECT_EQ(r.request.headers[1].first, "Accept-Encoding");
  EXPECT_EQ(ended().size(), 1u);
  // An empty form gives an empty body, and brackets are encoded like other reserved characters.
  EXPECT_EQ(net::encodeForm({}), "");
  EXPECT_EQ(net::encodeForm({{"data", "[]"}}), "data=%5B%5D");
}

TEST_F(NetFake, DownloadWritesTheFileOnlyWhenItSucceeds) {
  // The music folder doesn't exist yet, so it has to be created along the way for the file to
  // appear.
  std::string path = dir + "/music/bees.mp3";
  fake->respond("http://host.test/tumbit/music/bees.mp3", {.status = 200, .body = "ID3 music bytes"});
  net::download("http://host.test/tumbit/music/bees.mp3", path, record());
  frames();
  // A download reports all three phases without being asked, unlike a plain get. With an answer
  // that is ready at once they all arrive in one frame, in this order.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, Phase::began);
  EXPECT_EQ(events[1].phase, Phase::progress);
  // The body "ID3 music bytes" is 15 bytes long, so the single progress event already shows the
  // full size.
  EXPECT_EQ(events[1].bytesTransferred, 15);
  EXPECT_EQ(events[1].bytesEstimated, 15);
  const Event& end = events[2];
  EXPECT_EQ(end.phase, Phase::ended);
  EXPECT_FALSE(end.isError);
  EXPECT_EQ(end.filePath, path);
  EXPECT_EQ(storage::readFile(path).value_or("?"), "ID3 music bytes");
  // Data goes to a ".part" name first; by the time the ended event is out that name must be gone
  // and only the final one left.
  EXPECT_FALSE(storage::exists(path + ".part"));
}

// A download treats 404 and 503 as errors, though a plain get does not. Otherwise the server's
// error page would end up saved under the name of the music file.
TEST_F(NetFake, FailedDownloadLeavesNoFileThatLooksComplete) {
  struct Case {
    const char* what;
    FakeResponse answer;
    int status;
  };
  // The first case delivers 5 of its 10 bytes and then fails, so a part file may have been started
  // and must be cleaned up. It sets no status, hence the 0.
  const Case cases[] = {
      {"dropped half-way", {.body = "0123456789", .error = "Connection reset", .partialBytes = 5}, 0},
      {"not found", {.status = 404, .body = "<html>404</html>"}, 404},
      {"server error", {.status = 503, .body = "busy"}, 503},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    std::string path = dir + "/" + c.what + ".mp3";
    fake->respond("http://host.test/f", c.answer);
    net::download("http://host.test/f", path, record());
    frames();
    auto end = ended();
    ASSERT_EQ(end.size(), 1u);
    EXPECT_TRUE(end[0].isError);
    EXPECT_FALSE(end[0].error.empty());
    EXPECT_EQ(end[0].status, c.status);
    // The path is empty on failure, so a callback can't open a file that isn't there.
    EXPECT_TRUE(end[0].filePath.empty());
    EXPECT_FALSE(storage::exists(path));
    EXPECT_FALSE(storage::exists(path + ".part"));
  }
  // An earlier complete file stays as it was.
  std::string kept = dir + "/kept.mp3";
  // The target must stay untouched until the new data is complete. Writing straight to it, or
  // deleting it first, would lose the old file when the answer is a 404.
  ASSERT_TRUE(storage::writeFile(kept, "old complete file"));
  fake->respond("http://host.test/g", {.status = 404});
  net::download("http://host.test/g", kept, record());
  frames();
  EXPECT_EQ(storage::readFile(kept).value_or("?"), "old complete file");
}

TEST_F(NetFake, CallbacksOfAGoneOwnerAreSkipped) {
  // With a delay of one poll the results miss the first frame, which leaves room to drop an owner
  // between a download's began event and its end.
  fake->respondToOthers({.status = 200, .body = "x", .delayPolls = 1});
  auto alive = std::make_shared<int>(1);
  auto gone = std::make_shared<int>(2);
  int aliveCalls = 0, goneCalls = 0, ownerless = 0;
  net::get("http://a.test/", [&](const Event&) { ++aliveCalls; }, {.owner = alive});
  net::download("http://a.test/file", dir + "/f", [&](const Event&) { ++goneCalls; }, {.owner = gone});
  net::get("http://a.test/", [&](const Event&) { ++ownerless; });
  frames();  // began events: the download's owner is still there
  EXPECT_EQ(goneCalls, 1);
  // The request must not keep its owner alive. Dropping the test's only pointer is what makes the
  // owner count as gone.
  gone.reset();
  frames(2);
  // The gets report only their end, so one call each is the full number; the download's counter
  // stays at its began event.
  EXPECT_EQ(aliveCalls, 1);
  EXPECT_EQ(goneCalls, 1);
  EXPECT_EQ(ownerless, 1);
  // The transfer itself still completed.
  EXPECT_TRUE(storage::exists(dir + "/f"));
  EXPECT_EQ(net::pendingCount(), 0);
}

TEST_F(NetFake, CancelledRequestsAreSilentAndLeaveNoPartFile) {
  // Three polls of delay keep all four requests open while they are being cancelled.
  fake->respondToOthers({.status = 200, .body = "data", .delayPolls = 3});
  auto owner = std::make_shared<int>(0);
  net::RequestId a = net::get("http://a.test/1", record());
  net::RequestId d = net::download("http://a.test/2", dir + "/d.bin", record());
  net::get("http://a.test/3", record(), {.owner = owner});
  net::get("http://a.test/4", record(), {.owner = owner});
  frames();
  // The first frame has already delivered the download's began event, so the list is emptied to
  // show that nothing comes after the cancel.
  events.clear();
  EXPECT_TRUE(net::cancel(a));
  // A second cancel of the same id finds nothing and returns false.
  EXPECT_FALSE(net::cancel(a));
  EXPECT_TRUE(net::cancel(d));
  EXPECT_EQ(net::cancelAllOf(owner), 2);
  EXPECT_EQ(fake->activeCount(), 0);
  // The four are the get, the download and the two requests cancelled through their owner. The
  // back-end is told about each, so no transfer goes on unseen.
  EXPECT_EQ(fake->cancelled().size(), 4u);
  // Five frames outlast the delay of three, so a request that had survived would have answered by
  // now.
  frames(5);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(storage::exists(dir + "/d.bin"));
  EXPECT_FALSE(storage::exists(dir + "/d.bin.part"));
}

TEST_F(NetFake, TimeOutsRunOnRealTimeWhateverTheVirtualClockDoes) {
  fake->respondToOthers({.status = 200, .body = "late", .delayPolls = 1000000});
  clock::setVirtual(true);
  net::RequestId get = net::get("http://a.test/slow", record(), {.timeoutMs = 60000});
  net::RequestId file = net::download("http://a.test/big", dir + "/big.bin", record(), {.timeoutMs = 60000});
  net::RequestId endless = net::download("http://a.test/endless", dir + "/endless.bin", record());
  // A minute of headless frames in no real time at all.
  for (int i = 0; i < 3600; ++i) {
    // 3600 frames of 1000/60 ms add up to 60000 ms of virtual time, the whole time-out, yet no
    // request may end because hardly any real time has passed.
    clock::advance(1000.0 / 60);
    frames();
  }
  EXPECT_TRUE(ended().empty());
  // Moving the wall clock 60001 ms on, just past the limit, is what ends the two requests that set
  // a time-out.
  clock::skipWallTime(60001);
  frames();
  const auto done = ended();
  ASSERT_EQ(done.size(), 2u);
  for (const auto& e : done) {
    EXPECT_TRUE(e.id == get || e.id == file);
    EXPECT_TRUE(e.isError);
    EXPECT_EQ(e.error, "timed out after 60000 ms");
  }
  EXPECT_EQ(fake->cancelled(), (std::vector<net::RequestId>{get, file})) << "the back-end stops them";
  EXPECT_EQ(net::pendingCount(), 1) << "a download without a time-out goes on";
  EXPECT_TRUE(net::cancel(endless));
  // The virtual clock outlives the test and TearDown doesn't touch it, so it is put back here.
  clock::setVirtual(false);
  clock::reset();
}

TEST_F(NetFake, CallbacksMayCancelAndSendDuringDelivery) {
  fake->respondToOthers({.status = 200, .body = "b"});
  // The first callback reads this id by reference. It is filled in by then because callbacks never
  // run inside the call that sends the request.
  net::RequestId second = 0;
  std::vector<std::string> order;
  net::get("http://a.test/first", [&](const Event&) {
    order.push_back("first");
    net::cancel(second);  // ended in the same poll, not yet delivered
    net::get("http://a.test/third", [&](const Event&) { order.push_back("third"); });
  });
  second = net::get("http://a.test/second", [&](const Event&) { order.push_back("second"); });
  frames();
  // Both answers were ready in the same frame, but the cancel must still silence the second. The
  // third request, sent during delivery, waits for the next frame even though its answer needs no
  // delay.
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  frames();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
}

// A refused address fails the same way as any other request: nothing from inside the call, then
// one error event in the next frame. The back-end never sees it, and the log gets one line for
// each of the three addresses.
TEST_F(NetFake, OnlyHttpAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://host.test/x", "no scheme"}) {
    SCOPED_TRACE(url);
    events.clear();
    net::get(url, record());
    EXPECT_TRUE(events.empty());
    frames();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].isError);
  }
  EXPECT_TRUE(fake->requests().empty());
  EXPECT_EQ(log::count("only http and https"), 3);
}

TEST_F(NetFake, ConnectionStatusComesFromTheBackEnd) {
  EXPECT_TRUE(net::isConnected());
  fake->setConnected(false);
  EXPECT_FALSE(net::isConnected());
}

TEST_F(NetFake, RequestsStillCompleteAfterTheFrameHooksWereCleared) {
  fake->respondToOthers({.status = 200, .body = "b"});
  net::get("http://a.test/", record());
  frames();
  // This also removes the hook through which requests are polled, so the second one can complete
  // only if sending it puts the hook back.
  frame::clearAll();
  net::get("http://a.test/", record());
  frames();
  EXPECT_EQ(ended().size(), 2u);
}

TEST_F(NetFake, ResetDropsEverythingPending) {
  fake->respondToOthers({.status = 200, .body = "b", .delayPolls = 1});
  net::get("http://a.test/", record());
  // The request has not been polled yet, so it is certainly still open here. The direct poll
  // afterwards shows that no late event slips through.
  net::reset();
  EXPECT_EQ(net::pendingCount(), 0);
  net::poll();
  EXPECT_TRUE(events.empty());
}
