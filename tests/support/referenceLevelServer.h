// ReferenceLevelServer: a level server of our own for the developer tools'
// tests and for trying a developer build by hand. A real HTTP server
// (cpp-httplib) on 127.0.0.1 and a free port, on a thread of its own,
// started and stopped by its owner.
//
// It holds its data in memory, seeded from the three texts the game builds
// in (or a test's own), and answers the game's requests:
//   GET  /tumbitRunCreator/getRunData.php, /quorLevels/level.php,
//        /quorLevels/runs.php       the lists, each ending in one terminator
//   POST /quorLevels/saveLevel.php  ID + data (a level wire text)
//   POST /quorLevels/saveLevel.php? data=[] without ID: a new level with the
//                                   highest id + 1, time "99", rank "-1"
//   POST /quorLevels/saveTime.php, saveRank.php, saveRun.php
// Form bodies are decoded by the usual rules ("+" is a space, %XX a byte).
// An ID must be a whole number of at least 1 naming a stored level (runs:
// any such number), data must be JSON of the expected shape, time a number
// and rank a whole number; anything else is answered 400 and changes
// nothing. No path, query or file name is ever built from a request.
//
// Every request is recorded (method, raw target, headers, raw body), and a
// fault can be switched on to see how the game copes.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace support {

struct RecordedRequest {
  std::string method, target, body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string header(const std::string& name) const;  // "" when absent
  // The body decoded as a form: name -> value.
  std::map<std::string, std::string> form() const;
};

enum class ServerFault {
  none,
  refused,       // the listener is closed: connections are refused
  error500,      // every answer is a 500 with an HTML page
  malformed,     // list answers are not JSON
  noTerminator,  // list answers lack their last element
  lateReply,     // every answer waits lateReplyMs first
  hugeLevelId,   // the level list holds a level with id 10^9
};

class ReferenceLevelServer {
 public:
  struct Level {
    std::string time = "99", rank = "-1";
    nlohmann::json objects = nlohmann::json::array();
  };
  struct Run {
    std::string name;
    std::vector<int> data;
  };

  ReferenceLevelServer();  // seeded from the built-in texts
  ReferenceLevelServer(std::string_view worldText, std::string_view levelText, std::string_view runText);
  ~ReferenceLevelServer();
  ReferenceLevelServer(const ReferenceLevelServer&) = delete;
  ReferenceLevelServer& operator=(const ReferenceLevelServer&) = delete;

  // Binds 127.0.0.1 on a free port (or `port`, or the port it had before)
  // and serves; false when it cannot.
  bool start(int port = 0);
  void stop();
  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string address() const;

  void setFault(ServerFault fault);
  double lateReplyMs = 400;

  // Runs re-numbered with gaps: ids 1, 2, 4, 7, ... (the n-th run gets id
  // n(n-1)/2 + 1), to show a write that names a run by its place.
  void spreadRunIds();

  // A copy of what is stored / was asked, taken under the lock.
  std::map<int, Level> levels() const;
  std::map<int, Run> runs() const;
  std::vector<RecordedRequest> requests() const;
  void clearRequests();

  // The list texts as the server answers them (with the terminator).
  std::string levelText() const;
  std::string runText() const;

 private:
  void seed(std::string_view worldText, std::string_view levelText, std::string_view runText);
  void routes();

  mutable std::mutex mutex_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  ServerFault fault_ = ServerFault::none;
  nlohmann::json world_ = nlohmann::json::array();
  std::map<int, Level> levels_;
  std::map<int, Run> runs_;
  std::vector<RecordedRequest> requests_;
};

// "+" to space, %XX to the byte; a bad escape is kept as it stands.
std::string formDecode(std::string_view text);

}  // namespace support
