// The preload worker and its table of sounds (audio.h, preload()).
//
// One mutex guards the table and the queue; the worker holds it only to pick
// the next file and to hand in what it decoded, never while decoding, so a
// game thread that asks for a sound waits at most for the one file being
// decoded at that moment. A sound leaves the table when it is handed out:
// from then on the caller owns it, and a later load of the same path reads
// the file afresh, as loadSound() always did.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace engine::audio {
namespace {

enum class State { queued, decoding, done };

struct Entry {
  State state = State::queued;
  std::shared_ptr<SoundData> data;
  std::vector<std::string> lines;  // what the decode would have logged
};

struct Preload {
  std::mutex mutex;
  std::condition_variable changed;  // an entry was decoded, or the worker stopped
  std::map<std::string, Entry, std::less<>> table;
  std::deque<std::string> queue;
  std::thread worker;
  bool running = false, stopping = false;

  // Stops the worker after the file it is on and waits for it. Entries it
  // never reached stay queued (a later ask decodes them at once).
  void join() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> lock(mutex);
    stopping = false;
  }
  ~Preload() { join(); }

  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping && !queue.empty()) {
      std::string path = std::move(queue.front());
      queue.pop_front();
      auto it = table.find(path);
      if (it == table.end() || it->second.state != State::queued) continue;  // asked for and taken already
      it->second.state = State::decoding;
      lock.unlock();
      std::vector<std::string> lines;
      auto data = decodeFile(path, false, lines);
      lock.lock();
      // The entry is still there: nobody takes one that is being decoded.
      Entry& e = table[path];
      e.data = std::move(data);
      e.lines = std::move(lines);
      e.state = State::done;
      changed.notify_all();
    }
    running = false;
    changed.notify_all();
  }
};

Preload& P() {
  static Preload p;
  return p;
}

}  // namespace

void preload(const std::vector<std::string>& paths) {
  Preload& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  for (const auto& path : paths)
    if (p.table.emplace(path, Entry{}).second) p.queue.push_back(path);
  if (p.running || p.queue.empty()) return;
  // A worker that ran out of work has left run() (running is false), so
  // joining it here cannot wait on this lock.
  if (p.worker.joinable()) p.worker.join();
  p.running = true;
  p.worker = std::thread([&p] { p.run(); });
}

bool waitForPreload() {
  Preload& p = P();
  std::unique_lock<std::mutex> lock(p.mutex);
  bool had = p.running;
  p.changed.wait(lock, [&p] { return !p.running; });
  return had;
}

void cancelPreload() {
  Preload& p = P();
  p.join();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.queue.clear();
  p.table.clear();
}

namespace detail {

// loadSound()'s part: the sound of a preloaded path, or nothing when the
// path was never queued (or was handed out already).
std::optional<Sound> takePreloaded(const std::string& path) {
  Preload& p = P();
  std::unique_lock<std::mutex> lock(p.mutex);
  auto it = p.table.find(path);
  if (it == p.table.end()) return std::nullopt;
  if (it->second.state == State::queued) {
    // Not reached yet: decoded here and now, and the worker skips it.
    p.table.erase(it);
    lock.unlock();
    return Sound(decodeFile(path, false));
  }
  p.changed.wait(lock, [&] { return p.table.at(path).state == State::done; });
  Entry e = std::move(p.table.at(path));
  p.table.erase(path);
  lock.unlock();
  for (const auto& line : e.lines) log::print(line);
  return Sound(std::move(e.data));
}

}  // namespace detail
}  // namespace engine::audio
