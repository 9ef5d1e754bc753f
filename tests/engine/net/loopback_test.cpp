// The real libcurl path against a server the test starts on 127.0.0.1 with
// an ephemeral port. No other address is contacted.
#include <httplib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/storage/files.h"

using namespace engine;
using net::Event;
using net::Phase;

namespace {

// This comes to 3145745 bytes. The number is odd, so it doesn't divide evenly into buffers of an
// even size, and a short last piece has to be handled too.
constexpr size_t kBigSize = 3 * 1024 * 1024 + 17;

std::string bigBody() {
  std::string s(kBigSize, '\0');
  // Since 7 and 26 share no factor, the text runs through all 26 letters (a, h, o, v, c and so on)
  // before it repeats. A lost or misplaced piece changes the text unless it is off by a multiple
  // of 26.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

// One server on its own thread serves the whole suite, while the network state, the events and the
// folder are new for each test.
class NetLoopback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new httplib::Server;
    server->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello, world", "text/plain");
    });
    server->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    // Sends back what the server made of the request. The library decodes a form body into
    // `params`, so the test can compare values after a full round trip through encoding and
    // decoding.
    server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      nlohmann::json out;
      out["contentType"] = req.get_header_value("Content-Type");
      out["language"] = req.get_header_value("Accept-Language");
      out["raw"] = req.body;
      for (const auto& [k, v] : req.params) out["fields"][k] = v;
      res.set_content(out.dump(), "application/json");
    });
    server->Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(bigBody(), "application/octet-stream");
    });
    server->Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("internal error page", "text/html");
    });
    // Promises 100000 bytes, sends 1000 and hangs up.
    server->Get("/dropped", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100000, "application/octet-stream",
                               [](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The first call, at offset 0, sends 1000 bytes; the next comes
                                 // with offset 1000, and returning false there breaks the
                                 // connection off.
                                 if (offset > 0) return false;
                                 std::string part(1000, 'x');
                                 sink.write(part.data(), part.size());
                                 return true;
                               });
    });
    // Binding happens before the thread starts, so the port is known and fixed by the time anyone
    // asks for a url. The wait below holds the tests back until the server is really running.
    port = server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = new std::thread([] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static void TearDownTestSuite() {
    // Stopping makes listen_after_bind return, which lets the join finish. Only then may the
    // server be deleted, because the thread uses it until its last moment.
    server->stop();
    thread->join();
    delete thread;
    delete server;
  }

  void SetUp() override {
    log::setEcho(false);
    net::reset();  // the real back-end
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbit-loop-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    net::reset();
    log::setEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // Polls as the frame loop would until the request has ended.
  void waitForEnd() {
    // The deadline uses the steady clock, so a stuck transfer fails the test after 20 seconds
    // instead of hanging it, and changes to the system time don't matter.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (net::pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      net::poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A failed assertion leaves only this helper, not the calling test, so callers check the
    // number of events themselves before they read one.
    ASSERT_EQ(net::pendingCount(), 0) << "the request never ended";
  }
  net::Callback record() {
    return [this](const Event& e) { events.push_back(e); };
  }
  // Needs at least one event, since back() on an empty vector is undefined.
  const Event& last() const { return events.back(); }

  // Static because the set-up for the suite runs without a fixture object and the tests share one
  // server.
  static inline httplib::Server* server = nullptr;
  static inline std::thread* thread = nullptr;
  static inline int port = 0;
  std::vector<Event> events;
  std::string dir;
};

}  // namespace

// Over a real connection too, a 404 is an answer and not an error, and its body is kept.
TEST_F(NetLoopback, GetReturnsTheBodyAndA404ItsStatus) {
  net::get(url("/hello"), record());
  waitForEnd();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(last().isError);
  EXPECT_EQ(last().status, 200);
  EXPECT_EQ(last().body, "hello, world");

  events.clear();
  net::get(url("/missing"), record());
  waitForEnd();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(last().isError);
  EXPECT_EQ(last().status, 404);
  EXPECT_EQ(last().body, "no such page");
}

TEST_F(NetLoopback, FormPostArrivesDecodedWithItsHeaders) {
  // Each character here can go wrong: & and = would split the field, a bare + would turn into a
  // space, and %20 would do so if it were decoded twice. The two escaped bytes are a UTF-8 ü.
  const std::string awkward = "A&B=C d+e%20f/\xC3\xBC?";
  // The address ends in a bare question mark, an empty query that must not disturb the form in the
  // body.
  net::postForm(url("/echo?"), {{"name", awkward}, {"score", "12345"}, {"board", "3"}}, record(),
                {.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                             {"Accept-Language", "en-US"},
                             // The server library drops empty headers on
                             // arrival; sending one must not upset the request.
                             {"Accept-Encoding", ""}}});
  waitForEnd();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_FALSE(last().isError) << last().error;
  EXPECT_EQ(last().status, 200);
  auto echo = nlohmann::json::parse(last().body);
  EXPECT_EQ(echo["fields"]["name"], awkward);
  EXPECT_EQ(echo["fields"]["score"], "12345");
  EXPECT_EQ(echo["fields"]["board"], "3");
  EXPECT_EQ(echo["contentType"], "application/x-www-form-urlencoded");
  EXPECT_EQ(echo["language"], "en-US");
}

TEST_F(NetLoopback, DownloadReportsProgressAndWritesTheWholeFile) {
  std::string path = dir + "/music/big.mp3";
  net::download(url("/big"), path, record());
  waitForEnd();
  // How many progress events come depends on how the data arrives, so only a minimum of three
  // events is fixed: began, at least one progress, ended.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().phase, Phase::began);
  EXPECT_EQ(last().phase, Phase::ended);
  ASSERT_FALSE(last().isError) << last().error;
  EXPECT_EQ(last().status, 200);
  EXPECT_EQ(last().filePath, path);
  int64_t previous = -1;
  int progress = 0;
  for (const auto& e : events) {
    if (e.phase != Phase::progress) continue;
    ++progress;
    // The byte count may stand still but never fall, and its last value must be the full size, so
    // a progress bar can rely on it.
    EXPECT_GE(e.bytesTransferred, previous);
    previous = e.bytesTransferred;
  }
  EXPECT_GE(progress, 1);
  EXPECT_EQ(previous, static_cast<int64_t>(kBigSize));
  // The comparison is reduced to a bool so that a mismatch doesn't print two texts of three
  // megabytes each.
  EXPECT_EQ(storage::readFile(path).value_or("") == bigBody(), true);
  EXPECT_FALSE(storage::exists(path + ".part"));
}

TEST_F(NetLoopback, FailedDownloadsLeaveNoFile) {
  struct Case {
    const char* path;
    int status;
  };
  // The dropped transfer has status 200 because its headers arrived in good order before the
  // connection broke. A good status alone therefore doesn't prove that a download worked.
  for (const Case& c : {Case{"/broken", 500}, Case{"/missing", 404}, Case{"/dropped", 200}}) {
    SCOPED_TRACE(c.path);
    events.clear();
    // All three cases use the same name, and each checks that nothing is left there before the
    // next one starts.
    std::string file = dir + "/out.bin";
    net::download(url(c.path), file, record());
    waitForEnd();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(last().isError);
    EXPECT_EQ(last().status, c.status);
    EXPECT_FALSE(last().error.empty());
    EXPECT_FALSE(storage::exists(file));
    EXPECT_FALSE(storage::exists(file + ".part"));
  }
}

TEST_F(NetLoopback, RefusedConnectionIsANetworkError) {
  // Port 1 on loopback: nothing listens there.
  net::get("http://127.0.0.1:1/", record());
  waitForEnd();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(last().isError);
  // No server answered, so there is no status to report and it stays 0.
  EXPECT_EQ(last().status, 0);
  EXPECT_FALSE(last().error.empty());
}

TEST_F(NetLoopback, CancelledDownloadLeavesNothing) {
  std::string path = dir + "/cancelled.bin";
  net::RequestId id = net::download(url("/big"), path, record());
  // One poll gets the transfer going, so the cancel hits a running request and not one that is
  // still waiting.
  net::poll();
  EXPECT_TRUE(net::cancel(id));
  for (int i = 0; i < 20; ++i) net::poll();
  // Began or progress events may have come before the cancel, so only an ended event is ruled out.
  for (const auto& e : events) EXPECT_NE(e.phase, Phase::ended);
  EXPECT_FALSE(storage::exists(path));
  EXPECT_FALSE(storage::exists(path + ".part"));
}
