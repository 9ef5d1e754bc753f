/*
 * Plays the level service on the local machine for tests, holding worlds, levels and runs in
 * memory and answering the list and save requests over real HTTP. The constructor fills the tables
 * from texts in the wire format, start() binds a port and listens on a thread of its own, and the
 * save routes change what the next list request returns. Requests are recorded before they are
 * answered, and the current fault decides whether the answer is right, late, broken or refused.
 * Handlers run on the server's threads, so they share the tables, the fault and the record with
 * the test through mutex_.
 */
#include "support/referenceLevelServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>

#include "playCore/hardcodedData.h"

namespace support {

using nlohmann::json;

namespace {

// Sent for error500: HTML where the client expects JSON, along with the failing status.
constexpr const char* kHtmlError = "<html><body><h1>500 Internal Server Error</h1></body></html>";

// With exceptions off, a bad text gives nlohmann's discarded value, which is neither null nor an
// array, object or number. Callers therefore test for the type they need before reading.
json parseOrNull(std::string_view text) { return json::parse(text.begin(), text.end(), nullptr, false); }

// The text of a number or of a text holding one.
std::string textOf(const json& v) {
  // Lets seeded fields be written either way: 12 and "12" both give the text 12. Other types give
  // an empty text, which idOf then rejects.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return v.dump();
  return "";
}

std::optional<int> wholeAtLeastOne(const std::string& text) {
  // Nine digits at most reach 999999999, which fits an int, so from_chars cannot overflow. The
  // digit test also turns away signs and fractions, and 0 fails below, so a terminator's id is
  // never taken for a real one.
  if (text.empty() || text.size() > 9) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
  int v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  if (v < 1) return std::nullopt;
  return v;
}

std::optional<int> idOf(const json& v) { return wholeAtLeastOne(textOf(v)); }

// An object row is a text, six numbers and up to three more values that are not looked at. An
// empty array passes, which is what creating a level needs.
bool isLevelWireText(const json& v) {
  if (!v.is_array()) return false;
  for (const auto& o : v) {
    if (!o.is_array() || o.size() < 7 || o.size() > 10 || !o[0].is_string()) return false;
    for (size_t i = 1; i < 7; ++i)
      if (!o[i].is_number()) return false;
  }
  return true;
}

// The type tests come first because reading the numbers out as a vector of int would throw on a
// text.
bool isRunWireText(const json& v) {
  if (!v.is_object() || !v.contains("name") || !v["name"].is_string() || !v.contains("data") || !v["data"].is_array())
    return false;
  return std::all_of(v["data"].begin(), v["data"].end(), [](const json& n) { return n.is_number_integer(); });
}

// Follows JSON's number syntax, so "-1" and "2.5" pass while "+1", ".5" and "01" do not.
std::optional<double> numberOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  json v = parseOrNull(text);
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

}  // namespace

std::string formDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Names match in any case and the first match wins; a header that is absent looks the same as one
// that is empty.
std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (k.size() == name.size() &&
        std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return v;
  return "";
}

std::map<std::string, std::string> RecordedRequest::form() const {
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at <= body.size() && !body.empty()) {
    size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    std::string_view pair(body.data() + at, end - at);
    // Splitting comes before decoding, so an encoded %26 or %3D stays inside its value:
    // "data=a%3Db" gives "a=b". If a key comes twice, the last value stands.
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos)
      out[formDecode(pair)] = "";
    else
      out[formDecode(pair.substr(0, eq))] = formDecode(pair.substr(eq + 1));
    at = end + 1;
    if (end == body.size()) break;
  }
  return out;
}

ReferenceLevelServer::ReferenceLevelServer()
    : ReferenceLevelServer(hardcodedData::getWorldData(), hardcodedData::getData(), hardcodedData::getRunData()) {}

ReferenceLevelServer::ReferenceLevelServer(std::string_view worldText, std::string_view levelText,
                                           std::string_view runText) {
  seed(worldText, levelText, runText);
}

// The thread must be joined before its std::thread member is destroyed, or the process terminates.
ReferenceLevelServer::~ReferenceLevelServer() { stop(); }

void ReferenceLevelServer::seed(std::string_view worldText, std::string_view levelText, std::string_view runText) {
  json world = parseOrNull(worldText);
  if (world.is_array() && !world.empty()) {
    // The last row is dropped without a look at it, here and in the two loops below, so the texts
    // passed in must end with a terminator.
    world.erase(world.end() - 1);  // the terminator
    world_ = world;
  }
  json levels = parseOrNull(levelText);
  if (levels.is_array())
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
      const json& row = levels[i];
      if (!row.is_array() || row.size() < 3) continue;
      auto id = idOf(row[0]);
      if (!id) continue;
      Level l;
      l.time = textOf(row[1]);
      l.rank = textOf(row[2]);
      // The objects sit one array deeper in the row, as [id, time, rank, [objects]]; levelText
      // wraps them again on the way out.
      if (row.size() > 3 && row[3].is_array() && !row[3].empty()) l.objects = row[3][0];
      levels_[*id] = l;
    }
  json runs = parseOrNull(runText);
  if (runs.is_array())
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      const json& row = runs[i];
      if (!row.is_object() || !row.contains("id")) continue;
      auto id = idOf(row["id"]);
      if (!id) continue;
      Run r;
      if (row.contains("data") && isRunWireText(row["data"])) {
        r.name = row["data"]["name"];
        r.data = row["data"]["data"].get<std::vector<int>>();
      }
      // A run whose data does not fit still keeps its id, with no name and no levels.
      runs_[*id] = r;
    }
}

void ReferenceLevelServer::spreadRunIds() {
  std::lock_guard lock(mutex_);
  std::map<int, Run> spread;
  int n = 0;
  for (auto& [id, run] : runs_) {
    ++n;
    // Leaves growing gaps: the runs, in id order, become 1, 2, 4, 7, 11 and so on, with names and
    // data unchanged.
    spread[n * (n - 1) / 2 + 1] = run;
  }
  runs_ = spread;
}

// The port outlives stop(), so the address still holds after a restart.
std::string ReferenceLevelServer::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

// Takes no lock itself: the route that calls it already holds mutex_. The same goes for runText.
std::string ReferenceLevelServer::levelText() const {
  json out = json::array();
  for (const auto& [id, l] : levels_) {
    // Time and rank go out as numbers, as the game's own texts hold them.
    json row = {id, numberOf(l.time).value_or(99), numberOf(l.rank).value_or(-1)};
    // A level without objects goes out as a row of three, which seed accepts as well.
    if (!l.objects.empty()) row.push_back(json::array({l.objects}));
    out.push_back(row);
  }
  // Ten digits, one more than wholeAtLeastOne takes, and with time and rank as texts rather than
  // numbers.
  if (fault_ == ServerFault::hugeLevelId) out.push_back({1000000000, "99", "-1"});
  if (fault_ != ServerFault::noTerminator) out.push_back({0, 0, 0});
  return out.dump();
}

std::string ReferenceLevelServer::runText() const {
  json out = json::array();
  // Run ids go out as texts, unlike level ids.
  for (const auto& [id, r] : runs_) out.push_back({{"id", std::to_string(id)}, {"data", {{"name", r.name}, {"data", r.data}}}});
  if (fault_ != ServerFault::noTerminator) out.push_back({{"id", "0"}});
  return out.dump();
}

void ReferenceLevelServer::routes() {
  auto& s = *server_;
  // Records the request and answers the faults that apply to every route;
  // true when the fault has answered.
  auto pre = [this](const httplib::Request& req, httplib::Response& res) {
    ServerFault fault;
    double late;
    {
      std::lock_guard lock(mutex_);
      RecordedRequest r{req.method, req.target, req.body, {}};
      for (const auto& [k, v] : req.headers)
        if (k != "REMOTE_ADDR" && k != "REMOTE_PORT" && k != "LOCAL_ADDR" && k != "LOCAL_PORT") r.headers.push_back({k, v});
      requests_.push_back(std::move(r));
      // Fault and delay are copied so that the wait below happens without the lock; a test can
      // read the requests or change the fault meanwhile.
      fault = fault_;
      late = lateReplyMs;
    }
    if (fault == ServerFault::lateReply)
      std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(late)));
    if (fault == ServerFault::error500) {
      res.status = 500;
      res.set_content(kHtmlError, "text/html");
      return true;
    }
    return false;
  };
  auto list = [this, pre](std::string (ReferenceLevelServer::*text)() const) {
    return [this, pre, text](const httplib::Request& req, httplib::Response& res) {
      if (pre(req, res)) return;
      std::lock_guard lock(mutex_);
      // The text stops in the middle of a row, and no error status is set, so only parsing reveals
      // the fault.
      if (fault_ == ServerFault::malformed) {
        res.set_content("[[1,\"99\",", "application/json");
        return;
      }
      res.set_content((this->*text)(), "application/json");
    };
  };
  s.Get("/tumbitRunCreator/getRunData.php", [this, pre](const httplib::Request& req, httplib::Response& res) {
    if (pre(req, res)) return;
    std::lock_guard lock(mutex_);
    if (fault_ == ServerFault::malformed) return res.set_content("[{\"id\":", "application/json");
    json out = world_;
    if (fault_ != ServerFault::noTerminator) out.push_back({{"id", "0"}});
    res.set_content(out.dump(), "application/json");
  });
  s.Get("/quorLevels/level.php", list(&ReferenceLevelServer::levelText));
  s.Get("/quorLevels/runs.php", list(&ReferenceLevelServer::runText));

  auto bad = [](httplib::Response& res, const char* why) {
    res.status = 400;
    res.set_content(why, "text/plain");
  };
  s.Post("/quorLevels/saveLevel.php", [this, pre, bad](const httplib::Request& req, httplib::Response& res) {
    if (pre(req, res)) return;
    RecordedRequest r{req.method, req.target, req.body, {}};
    auto form = r.form();
    json data = form.count("data") ? parseOrNull(form["data"]) : json();
    if (!isLevelWireText(data)) return bad(res, "data is not a level");
    std::lock_guard lock(mutex_);
    if (!form.count("ID")) {
      if (!data.empty()) return bad(res, "a new level starts empty");
      // One above the highest id, so gaps are not filled: after 1, 2 and 7 comes 8. The client
      // learns the id from the reply's text.
      const int id = levels_.empty() ? 1 : levels_.rbegin()->first + 1;
      levels_[id] = Level{};
      res.set_content(std::to_string(id), "text/plain");
      return;
    }
    auto id = wholeAtLeastOne(form["ID"]);
    if (!id || !levels_.count(*id)) return bad(res, "no such level");
    // Only the objects are replaced; time and rank have routes of their own.
    levels_[*id].objects = data;
    res.set_content("ok", "text/plain");
  });
  // Builds the handler for a single number of a level. With whole set, 2.5 is refused but -1 and
  // 3.0 pass, and the text is stored as it was sent.
  auto field = [this, pre, bad](const char* name, bool whole) {
    return [this, pre, bad, name, whole](const httplib::Request& req, httplib::Response& res) {
      if (pre(req, res)) return;
      RecordedRequest r{req.method, req.target, req.body, {}};
      auto form = r.form();
      auto id = form.count("ID") ? wholeAtLeastOne(form["ID"]) : std::nullopt;
      auto value = form.count(name) ? numberOf(form[name]) : std::nullopt;
      if (!value || (whole && *value != std::floor(*value))) return bad(res, "bad value");
      std::lock_guard lock(mutex_);
      if (!id || !levels_.count(*id)) return bad(res, "no such level");
      (std::string(name) == "time" ? levels_[*id].time : levels_[*id].rank) = form[name];
      res.set_content("ok", "text/plain");
    };
  };
  s.Post("/quorLevels/saveTime.php", field("time", false));
  s.Post("/quorLevels/saveRank.php", field("rank", true));
  s.Post("/quorLevels/saveRun.php", [this, pre, bad](const httplib::Request& req, httplib::Response& res) {
    if (pre(req, res)) return;
    RecordedRequest r{req.method, req.target, req.body, {}};
    auto form = r.form();
    auto id = form.count("ID") ? wholeAtLeastOne(form["ID"]) : std::nullopt;
    json data = form.count("data") ? parseOrNull(form["data"]) : json();
    if (!id) return bad(res, "bad run id");
    if (!isRunWireText(data)) return bad(res, "data is not a run");
    std::lock_guard lock(mutex_);
    // Unlike a level, a run need not exist yet: an unknown id creates it.
    runs_[*id] = Run{data["name"], data["data"].get<std::vector<int>>()};
    res.set_content("ok", "text/plain");
  });
}

bool ReferenceLevelServer::start(int port) {
  // A running server is left alone, even if another port is asked for.
  if (server_) return true;
  if (port > 0) port_ = port;
  server_ = std::make_unique<httplib::Server>();
  // One request per connection: a kept-alive socket would hold stop() up.
  server_->set_keep_alive_max_count(1);
  routes();
  if (port_ > 0) {
    // Binding on the caller's thread lets a failure be returned and makes the port known before
    // anyone asks for the address.
    if (!server_->bind_to_port("127.0.0.1", port_)) {
      server_.reset();
      return false;
    }
  } else {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      server_.reset();
      // Back to 0, so the next start() asks for a free port again.
      port_ = 0;
      return false;
    }
  }
  thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ReferenceLevelServer::stop() {
  if (!server_) return;
  // The order matters: stopping ends the listen call, the join waits for the thread that uses the
  // raw server pointer, and only then may the server be destroyed.
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void ReferenceLevelServer::setFault(ServerFault fault) {
  {
    // The lock ends before stop(), which waits for handlers that may themselves be waiting for
    // mutex_.
    std::lock_guard lock(mutex_);
    fault_ = fault;
  }
  // A closed port is what makes connections fail. Any other fault brings the server back, on the
  // port it had.
  if (fault == ServerFault::refused)
    stop();
  else
    start();
}

// Returns a copy taken under the lock, as runs() and requests() do, so a test can go through it
// while requests still arrive.
std::map<int, ReferenceLevelServer::Level> ReferenceLevelServer::levels() const {
  std::lock_guard lock(mutex_);
  return levels_;
}
std::map<int, ReferenceLevelServer::Run> ReferenceLevelServer::runs() const {
  std::lock_guard lock(mutex_);
  return runs_;
}
std::vector<RecordedRequest> ReferenceLevelServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}
void ReferenceLevelServer::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace support
