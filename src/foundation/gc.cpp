/*
 * Translates the game's board and achievement keys into platform ids and passes requests to the
 * game network. init() leads to signIn(), at once or from the application-start event; success
 * sets loggedIntoGC and fetches playerID, which getLocalPosition() may need to recognise the
 * player. Callbacks compare the generation they captured with g_generation before they touch any
 * state. The stores in playerData decide whether a total, a best time or an unlock may be sent,
 * and confirmed unlocks are written back there.
 */
#include "foundation/gc.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/playerData.h"

namespace gc {
namespace {

constexpr int kStages = 5;
constexpr int kRunsPerStage = 12;   // run 11 is the bonus run, 12 the hardcore run
constexpr int kCountedDeathRuns = 11;  // the hardcore run's deaths are not in the total

// Answers carry the generation they were asked in; reset() moves it on, so a
// late answer from before a reset touches nothing.
long g_generation = 0;
// 0 means no listener is waiting; init() tests this before adding one and reset() before removing
// it.
engine::ListenerId g_startListener = 0;
bool g_started = false;

// The Android game service's ids: 18 characters each, fixed by the order of
// the keys below (kind letter, then the position, zero-padded).
std::map<std::string, NetworkIds> makeIds(const std::vector<std::string>& keys, char kind) {
  // The iOS id is the key itself. The Android number is the key's place in the list, padded to 12
  // digits: "hardcore1" comes after the 60 run boards, so it gets ten zeros and 61. Inserting or
  // moving a key shifts the Android ids of those behind it.
  std::map<std::string, NetworkIds> ids;
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string n = std::to_string(i + 1);
    std::string android = std::string("TmbtG") + kind + std::string(12 - n.size(), '0') + n;
    ids[keys[i]] = {keys[i], android};
  }
  return ids;
}

std::string two(int n) { return helperFunctions::zeroBasedNumber(n); }

// Store keys are not padded, unlike board keys: stage 1, run 1 is "world1run1" here but "0101" as
// a board.
std::string runKey(int stage, int run) { return "world" + std::to_string(stage) + "run" + std::to_string(run); }

std::shared_ptr<engine::platform::GameNetwork> network() { return engine::platform::gameNetwork(); }

// A run board's "SSRR" back to the run key of the scores store; nullopt for
// the boards that are not runs.
std::optional<std::string> runKeyOfBoard(const std::string& board) {
  // The digit test also keeps std::stoi from throwing. "0512" splits into 5 and 12 and gives
  // "world5run12"; "hardcore1" gives nullopt.
  if (board.size() != 4 || board.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return runKey(std::stoi(board.substr(0, 2)), std::stoi(board.substr(2, 2)));
}

bool bestTimeTrusted(const std::string& board) {
  // A board that is not a run has no key to look up in the scores store, so it passes.
  auto key = runKeyOfBoard(board);
  return !key || playerData.scores.isTrusted(*key);
}

bool countedDeathsTrusted() {
  // One failing entry among the 5 * 11 = 55 is enough to hold the total back.
  for (int stage = 1; stage <= kStages; ++stage)
    for (int run = 1; run <= kCountedDeathRuns; ++run)
      if (!playerData.deaths.isTrusted(runKey(stage, run))) return false;
  return true;
}

// Saved at once, so the unlock does not depend on a later save of the store.
void recordUnlocked(const std::string& key) {
  playerData.achievements.set(key, true);
  playerData.achievements.save();
}

void signIn() {
  auto net = network();
  if (!net) return;
  long gen = g_generation;
  net->signIn([gen](bool ok) {
    if (gen != g_generation || !ok) return;
    if (globals::Platform.android) engine::log::print("Logged into gps");
    loggedIntoGC = true;
    // Fetched on every platform: the rank lookup needs the id to recognise
    // the player at the top of a list.
    getLocalPlayer();
  });
}

}  // namespace

// Built once, on the first call, and then shared. The order of the loops sets the Android numbers:
// 60 run boards, 5 hardcore boards, then the total. Add new keys at the end.
const std::map<std::string, NetworkIds>& leaderboardIds() {
  static const auto ids = [] {
    std::vector<std::string> keys;
    for (int stage = 1; stage <= kStages; ++stage)
      for (int run = 1; run <= kRunsPerStage; ++run) keys.push_back(two(stage) + two(run));
    for (int stage = 1; stage <= kStages; ++stage) keys.push_back("hardcore" + std::to_string(stage));
    keys.push_back("totalDeaths");
    return makeIds(keys, 'L');
  }();
  return ids;
}

const std::map<std::string, NetworkIds>& achievementIds() {
  static const auto ids = [] {
    std::vector<std::string> keys = {"completeFirstRun", "parRun",    "dieUnderOneSecond", "findFirstPortable",
                                     "deaths100",        "deaths1000", "deaths5000"};
    // The family is the outer loop, so after the seven single keys "world1" is number 8 and
    // "unlock1" number 13.
    for (const char* family : {"world", "unlock", "bonus", "completeBonus", "hardcoreComplete", "hardcorePar",
                               "hardcoreGameboy"})
      for (int stage = 1; stage <= kStages; ++stage) keys.push_back(family + std::to_string(stage));
    return makeIds(keys, 'A');
  }();
  return ids;
}

std::string platformKey() { return globals::Platform.android ? "android" : "iOS"; }

namespace {
std::optional<std::string> idIn(const std::map<std::string, NetworkIds>& table, const std::string& key) {
  auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return globals::Platform.android ? it->second.android : it->second.iOS;
}
}  // namespace

std::optional<std::string> leaderboardId(const std::string& boardKey) { return idIn(leaderboardIds(), boardKey); }
std::optional<std::string> achievementId(const std::string& achievementKey) {
  return idIn(achievementIds(), achievementKey);
}

bool hasNetwork() {
  const auto& p = globals::Platform;
  return !(p.desktop || p.tvOS || p.simulator || globals::game.expoMode);
}

void init() {
  if (!hasNetwork()) return;
  if (g_started) {
    signIn();
    return;
  }
  // Already waiting for the start event; another listener would sign in a second time.
  if (g_startListener) return;
  long gen = g_generation;
  g_startListener = engine::input::addSystemListener([gen](engine::SystemEvent& e) {
    if (gen != g_generation || e.type != engine::SystemEventType::applicationStart) return;
    // From here on init() signs in directly, since the start event it would wait for has passed.
    g_started = true;
    signIn();
  });
}

void submitScore(const std::string& boardKey, double value) {
  if (!hasNetwork()) return;
  auto id = leaderboardId(boardKey);
  if (!id) {
    engine::log::print("gc: no leaderboard " + boardKey);
    return;
  }
  // Stops NaN and infinities before they reach the network.
  if (!std::isfinite(value)) {
    engine::log::print("gc: score for " + boardKey + " is not a number; not sent");
    return;
  }
  if (boardKey == "totalDeaths" && !countedDeathsTrusted()) {
    engine::log::print("gc: totalDeaths not sent: the deaths store failed its integrity check");
    return;
  }
  long gen = g_generation;
  network()->submitScore(*id, value, [gen, boardKey, value](bool ok) {
    if (gen != g_generation || !ok) return;
    engine::log::print("Sent score " + boardKey + " " + helperFunctions::numberText(value));
  });
}

// The answer serves two purposes: it may trigger a resubmission of the stored best, and it gives
// the callback its rank. The resubmission goes first, but the rank passed on is still the one in
// the answer.
void getLocalPosition(std::string_view playerScope, const std::string& boardKey, std::function<void(int)> callback,
                      std::optional<double> score) {
  if (!hasNetwork()) return;
  auto id = leaderboardId(boardKey);
  if (!id) {
    engine::log::print("gc: no leaderboard " + boardKey);
    return;
  }
  engine::platform::ScoreQuery query;
  query.board = *id;
  query.playerScope = playerScope == "FriendsOnly" ? engine::platform::PlayerScope::friendsOnly
                                                   : engine::platform::PlayerScope::global;
  query.timeScope = engine::platform::TimeScope::allTime;
  query.rangeFirst = 1;
  query.rangeCount = 5;
  query.centredOnPlayer = true;
  long gen = g_generation;
  network()->loadScores(query, [gen, boardKey, callback = std::move(callback),
                                score](const engine::platform::ScoresAnswer& answer) {
    if (gen != g_generation) return;
    auto resubmit = [&](double boardValue) {
      if (!score || !std::isfinite(*score)) return;
      // Brings the stored time to the board's unit: a best of 950 is compared, and sent, as 9500
      // on Android.
      double mine = *score * (globals::Platform.android ? 10 : 1);
      // Lower is better, so 950 replaces a board value of 1000, while an equal time is not sent
      // again. Zero and negative times are rejected, or they would beat every real one.
      if (!(mine > 0 && mine < boardValue)) return;
      // Asked at answer time: the best may have been replaced meanwhile.
      if (!bestTimeTrusted(boardKey)) {
        engine::log::print("gc: best time for " + boardKey + " failed its integrity check; not resubmitted");
        return;
      }
      submitScore(boardKey, mine);
    };
    auto reply = [&](int rank) {
      auto fn = callback;
      // The callback may be empty, for a caller that wants no rank.
      if (fn) fn(rank);
    };
    if (answer.localPlayerScore) {
      resubmit(answer.localPlayerScore->value);
      reply(answer.localPlayerScore->rank);
    } else if (!answer.scores.empty()) {
      const auto& first = answer.scores.front();
      // Without a separate player entry, the first row counts only if it carries the local
      // player's id. Until getLocalPlayer() has answered, playerID is empty and the callback is
      // not called.
      if (!playerID || first.playerId != *playerID) return;
      resubmit(first.value);
      reply(first.rank);
    }
  });
}

void getLocalPlayer() {
  if (!hasNetwork()) return;
  long gen = g_generation;
  network()->getLocalPlayer([gen](std::optional<engine::platform::Player> p) {
    if (gen != g_generation || !p) return;
    playerID = p->id;
  });
}

void openLeaderboard(const std::string& boardKey) {
  if (!hasNetwork()) return;
  auto id = leaderboardId(boardKey);
  if (!id) {
    engine::log::print("gc: no leaderboard " + boardKey);
    return;
  }
  network()->showLeaderboard(*id, engine::platform::TimeScope::allTime);
}

void unlock(const std::string& achievementKey, std::optional<double> percent) {
  auto& store = playerData.achievements;
  // An entry that failed the integrity check was never confirmed by us.
  if (store.has(achievementKey) && store.isTrusted(achievementKey)) return;
  double p = percent.value_or(100);
  // Looked up before the network test, so an unknown key is not stored even where there is no
  // network.
  auto id = achievementId(achievementKey);
  if (!id) {
    engine::log::print("gc: no achievement " + achievementKey);
    return;
  }
  // Must come before the comparison with 100, where positive infinity would pass as full progress.
  if (!std::isfinite(p)) {
    engine::log::print("gc: progress of " + achievementKey + " is not a number; not sent");
    return;
  }
  bool full = p >= 100;
  if (!hasNetwork()) {
    // Nothing to send it to: the store is the only record there is.
    if (full) recordUnlocked(achievementKey);
    return;
  }
  if (globals::Platform.android && !full) return;
  long gen = g_generation;
  network()->unlockAchievement(*id, p, true, [gen, achievementKey, full](bool ok) {
    // Recorded only once confirmed: an unlock lost on the way is sent again
    // at the next call instead of being remembered as done.
    if (gen != g_generation || !ok || !full) return;
    recordUnlocked(achievementKey);
  });
}

void reset() {
  // Outdates the callbacks and the start listener created so far, as they hold the old number.
  // Only this unit's state is cleared; the saved achievements stay.
  ++g_generation;
  if (g_startListener) engine::input::removeListener(g_startListener);
  g_startListener = 0;
  g_started = false;
  loggedIntoGC = false;
  playerID.reset();
}

}  // namespace gc
