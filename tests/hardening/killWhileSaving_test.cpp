// Killed while saving: a child process saves the player's data in a loop
// (settings, a run's end with its best time and splits, par and pickup
// flags, the run's recordings) and the parent kills it with SIGKILL at
// seeded random moments. After every kill each store and recording file
// must open, pass its integrity check and hold exactly what the last save
// completed or what the save under way was writing; the next start must
// find nothing damaged.
//
// The child tells the parent, through a pipe, every save it begins ("B"),
// with the content it is about to write, and every save it completes
// ("C"). Rounds: 200 here; TUMBIT_KILL_ROUNDS sets another number (the long
// run in docs/hardening.md).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/store.h"
#include "foundation/gameVars.h"
#include "foundation/playerData.h"
#include "hero/recordings.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kRecordedLevels[] = {11, 12};
const char* const kRunId = "w1r1";
const char* const kRunKey = "world1run1";

// ---- the child --------------------------------------------------------------------

json entriesOf(const SaveStore& s) {
  json out = json::object();
  for (const auto& key : s.keys()) out[key] = *s.get(key);
  return out;
}

class Reporter {
 public:
  explicit Reporter(int fd) : fd_(fd) {}
  // One write per line: a pipe keeps a write of up to PIPE_BUF bytes whole.
  void say(char what, const std::string& file, const json& content = nullptr) {
    std::string line = std::string(1, what) + " " + file + " " + content.dump() + "\n";
    if (line.size() > PIPE_BUF) _exit(4);
    if (::write(fd_, line.data(), line.size()) != ssize_t(line.size())) _exit(5);
  }

 private:
  int fd_;
};

std::string fileOf(const SaveStore& s) { return "boxes/" + s.name() + ".box"; }

// Saves `store` after `change`, with the reports around the save.
template <class Change>
void saveWith(Reporter& r, SaveStore& store, Change change) {
  change(store);
  const json expected = entriesOf(store);
  r.say('B', fileOf(store), expected);
  if (!store.save()) _exit(6);
  r.say('C', fileOf(store), expected);
}

[[noreturn]] void childSaves(int fd, long first, long saves) {
  Reporter r(fd);
  engine::log::setEcho(false);
  playerData = PlayerData{};
  playerData.init();
  int damaged = 0;
  for (SaveStore* s : playerData.allStores())
    if (s->openState() == engine::storage::OpenState::damaged) ++damaged;
  const int modified = engine::log::lines().empty() ? 0 : [] {
    int n = 0;
    for (const auto& l : engine::log::lines())
      if (l.find("save data been modified") != std::string::npos) ++n;
    return n;
  }();
  r.say('S', "start", json{{"damaged", damaged}, {"modified", modified}});
  recordings::init();

  for (long k = first; saves < 0 || k < first + saves; ++k) {
    switch (k % 4) {
      case 0:  // the settings screen
        saveWith(r, playerData.settings, [k](SaveStore& s) {
          s.set("bgMusic", k % 4);
          s.set("playedLevels", k);
        });
        break;
      case 1: {  // a run's end: a best time (always faster) and its splits
        const double time = double(1'000'000'000 - k);
        const std::vector<double> splits = {double(k), double(k + 1), double(k + 2), double(k + 3), time};
        json scores = entriesOf(playerData.scores), runTimes = entriesOf(playerData.runTimes);
        scores[kRunKey] = time;
        runTimes[std::string("run") + kRunId] = splits;
        r.say('B', fileOf(playerData.runTimes), runTimes);
        r.say('B', fileOf(playerData.scores), scores);
        playerData.saveScore(kRunId, time, splits, kRunKey);
        if (entriesOf(playerData.scores) != scores || entriesOf(playerData.runTimes) != runTimes) _exit(7);
        r.say('C', fileOf(playerData.runTimes), runTimes);
        r.say('C', fileOf(playerData.scores), scores);
        break;
      }
      case 2: {  // the run's par and pickup flags
        const std::string key = "world1run" + std::to_string(k % 10 + 1);
        saveWith(r, playerData.pars, [&](SaveStore& s) { s.set(key, (k / 4) % 2 == 0); });
        saveWith(r, playerData.gameboys, [&](SaveStore& s) { s.set(key, (k / 4) % 2 == 1); });
        break;
      }
      case 3: {  // the run's recordings
        gameVars.levelOrder.assign(std::begin(kRecordedLevels), std::end(kRecordedLevels));
        gameVars.recordings.clear();
        json saved = entriesOf(playerData.savedRecordings);
        for (int id : kRecordedLevels) {
          auto rec = std::make_shared<json>(json{{"2", {6, k, id, 0}}, {"40", {6, k + 1, id, 0}}});
          gameVars.recordings.push_back(rec);
          r.say('B', recordings::fileName(id), *rec);
          saved[std::to_string(id)] = true;
        }
        r.say('B', fileOf(playerData.savedRecordings), saved);
        saveRecordings::save();
        if (entriesOf(playerData.savedRecordings) != saved) _exit(8);
        for (size_t i = 0; i < gameVars.recordings.size(); ++i)
          r.say('C', recordings::fileName(kRecordedLevels[i]), *gameVars.recordings[i]);
        r.say('C', fileOf(playerData.savedRecordings), saved);
        break;
      }
    }
  }
  _exit(0);
}

// ---- the parent -------------------------------------------------------------------

struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::string buffer;

  // Reads until a whole line is there (or the pipe ends); the line or nothing.
  std::optional<std::string> line() {
    for (;;) {
      if (auto eol = buffer.find('\n'); eol != std::string::npos) {
        std::string l = buffer.substr(0, eol);
        buffer.erase(0, eol + 1);
        return l;
      }
      char chunk[4096];
      ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer.append(chunk, size_t(n));
    }
  }
};

Child spawn(const std::string& documents, long first, long saves) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    engine::storage::setDocumentsDirectory(documents);
    childSaves(fds[1], first, saves);
  }
  ::close(fds[1]);
  return {pid, fds[0], {}};
}

struct Expectation {
  json known = nullptr;                 // on disk for certain (null: no file)
  std::optional<json> pending;          // a save begun and not completed
};

class KillWhileSaving : public ::testing::Test {
 protected:
  std::string docs;
  std::map<std::string, Expectation> files;

  void SetUp() override {
    docs = (fs::path(::testing::TempDir()) / ("tumbit-kill-" + std::to_string(::getpid()))).string();
    fs::remove_all(docs);
    fs::create_directories(docs);
    engine::log::setEcho(false);
  }
  void TearDown() override {
    engine::storage::setDocumentsDirectory("");
    fs::remove_all(docs);
  }

  // The content of a file as the game would read it, or null when absent.
  ::testing::AssertionResult readBack(const std::string& file, json& out) {
    const std::string path = docs + "/" + file;
    if (!fs::exists(path)) {
      out = nullptr;
      return ::testing::AssertionSuccess();
    }
    if (file.rfind("boxes/", 0) == 0) {
      const std::string name = fs::path(file).stem().string();
      const bool checked = name == "scores" || name == "pars" || name == "runTimes" || name == "gameboys" ||
                           name == "achievements" || name == "deaths";
      engine::storage::StoreOptions o;
      if (checked) o.integrityKey = PlayerData::integrityKey();
      auto store = engine::storage::Store::open(path, o);
      if (store.openState() == engine::storage::OpenState::damaged)
        return ::testing::AssertionFailure() << file << " is damaged";
      if (!store.verify().empty()) return ::testing::AssertionFailure() << file << " fails its integrity check";
      out = json::object();
      for (const auto& key : store.keys()) out[key] = *store.get(key);
      return ::testing::AssertionSuccess();
    }
    auto text = engine::storage::readFile(path);
    if (!text) return ::testing::AssertionFailure() << file << " cannot be read";
    out = json::parse(*text, nullptr, false);
    if (out.is_discarded() || !recordings::isValidRecording(out))
      return ::testing::AssertionFailure() << file << " is not a recording: " << *text;
    return ::testing::AssertionSuccess();
  }

  // One report of the child; false (with a failure) when it is not one.
  bool handle(const std::string& l, bool& started) {
    const size_t sp1 = l.find(' '), sp2 = sp1 == std::string::npos ? sp1 : l.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) {
      ADD_FAILURE() << "bad report: " << l;
      return false;
    }
    const char what = l[0];
    const std::string file = l.substr(sp1 + 1, sp2 - sp1 - 1);
    const json content = json::parse(l.substr(sp2 + 1));
    if (what == 'S') {
      started = true;
      EXPECT_EQ(content["damaged"], 0) << "the start after a kill found a damaged store";
      EXPECT_EQ(content["modified"], 0) << "the start after a kill found a store failing its check";
    } else if (what == 'B') {
      files[file].pending = content;
    } else if (what == 'C') {
      files[file].known = content;
      files[file].pending.reset();
    }
    return true;
  }
  // Every report until the pipe ends (the child has gone).
  bool takeAll(Child& c) {
    bool started = false;
    while (auto l = c.line())
      if (!handle(*l, started)) return false;
    return true;
  }
  // Reports until the child says it has started.
  bool waitForStart(Child& c) {
    bool started = false;
    while (!started) {
      auto l = c.line();
      if (!l || !handle(*l, started)) return false;
    }
    return true;
  }

  void checkFiles(int round) {
    for (auto& [file, e] : files) {
      json actual;
      ASSERT_TRUE(readBack(file, actual)) << "after kill " << round;
      const bool asBefore = actual == e.known, asBegun = e.pending && actual == *e.pending;
      ASSERT_TRUE(asBefore || asBegun) << "after kill " << round << ", " << file << " holds " << actual.dump()
                                       << "\nthe last completed save wrote " << e.known.dump()
                                       << "\nthe save under way was writing "
                                       << (e.pending ? e.pending->dump() : std::string("nothing"));
      e.known = actual;
      e.pending.reset();
    }
  }
};

TEST_F(KillWhileSaving, EveryFileHoldsTheOldContentOrTheNew) {
  long rounds = 200;
  if (const char* env = std::getenv("TUMBIT_KILL_ROUNDS")) rounds = std::max(1L, std::atol(env));
  std::mt19937 rng(20261227);
  // Kill moments spread over a few saves' time (a save fsyncs twice).
  std::uniform_int_distribution<int> delayUs(0, 8000);

  // A first start that writes the settings' defaults, left to finish.
  {
    Child c = spawn(docs, 0, 4);
    ASSERT_TRUE(takeAll(c));
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    ::close(c.fd);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    checkFiles(0);
  }

  long first = 4;
  for (int round = 1; round <= rounds; ++round) {
    Child c = spawn(docs, first, -1);
    first += 100000;
    // Wait for its start, then let it save for a random while.
    const bool started = waitForStart(c);
    if (started) ::usleep(useconds_t(delayUs(rng)));
    ::kill(c.pid, SIGKILL);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    ASSERT_TRUE(started) << "the child ended before it started (round " << round << ", status " << status << ")";
    ASSERT_TRUE(takeAll(c));
    ::close(c.fd);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself (status " << status << ") in round " << round;
    checkFiles(round);
    if (HasFatalFailure() || HasFailure()) return;
  }

  // A last start that saves each kind once and ends: it must find nothing
  // damaged, and leave no temporary file behind.
  Child c = spawn(docs, first, 4);
  ASSERT_TRUE(takeAll(c));
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  ::close(c.fd);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  checkFiles(int(rounds) + 1);
  for (const auto& e : fs::recursive_directory_iterator(docs)) {
    const std::string p = e.path().string();
    EXPECT_FALSE(p.size() > 4 && p.compare(p.size() - 4, 4, ".tmp") == 0) << p << " was left behind";
    EXPECT_EQ(p.find(".damaged-"), std::string::npos) << p << ": a store was found damaged";
  }
}

}  // namespace
