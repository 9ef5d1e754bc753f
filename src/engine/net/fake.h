// A scripted back-end for unit tests: no socket is opened. Answers are
// scripted per URL; every request is recorded with its encoded body, so a
// test can check what the game sent.
//
//   auto fake = std::make_shared<net::FakeBackend>();
//   net::setBackend(fake);
//   fake->respond("http://levels/run.php", {.status = 200, .body = "..."});
//   ... game code sends ...;  net::poll();
//   EXPECT_EQ(fake->requests()[0].body, "ID=3&data=%5B%5D");
//
// A transfer reports `began` on the first poll after it starts, then waits
// `delayPolls` polls, then ends (downloads: after one progress event). Put
// the real back-end back with net::reset() or net::setBackend(nullptr).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/net/backend.h"

namespace engine::net {

struct FakeResponse {
  int status = 200;
  std::string body{};
  // Non-empty: the transfer fails with this text and no answer (status 0).
  std::string error{};
  int delayPolls = 0;
  // A failing download writes this much of `body` before the error, as a
  // connection dropped half-way would.
  size_t partialBytes = 0;
};

class FakeBackend final : public Backend {
 public:
  struct Recorded {
    RequestId id = 0;
    Request request{};
    std::string body{};  // as it would go on the wire
  };

  // Scripted answers for one exact URL are used in order, one per request;
  // once they run out, the last one used answers every later request.
  void respond(const std::string& url, FakeResponse response);
  // For URLs with nothing scripted. Default: error "no answer scripted".
  void respondToOthers(FakeResponse response) { others_ = std::move(response); }
  void setConnected(bool on) { connected_ = on; }

  const std::vector<Recorded>& requests() const { return recorded_; }
  const std::vector<RequestId>& cancelled() const { return cancelled_; }
  int activeCount() const { return static_cast<int>(active_.size()); }

  void start(const Transfer& transfer) override;
  void cancel(RequestId id) override;
  void poll(std::vector<BackendEvent>& out) override;
  bool isConnected() override { return connected_; }

 private:
  struct Active {
    Transfer transfer;
    FakeResponse response;
    bool began = false;
  };
  FakeResponse answerFor(const std::string& url);

  std::map<std::string, std::vector<FakeResponse>> scripted_;
  std::map<std::string, FakeResponse> lastUsed_;
  FakeResponse others_{.status = 0, .error = "no answer scripted"};
  bool connected_ = true;
  std::vector<Recorded> recorded_;
  std::vector<RequestId> cancelled_;
  std::vector<Active> active_;  // in start order
};

}  // namespace engine::net
