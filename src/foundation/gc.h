// gc: the game's only door to the platform's game network (leaderboards,
// achievements, sign-in), over engine::platform::gameNetwork().
//
// Who calls it: start-up calls init(); the run flow, the gameplay scene, the
// hero, the stage screen, the title scene and the end-of-run overlay call
// the rest.
//
// Which network: on desktop computers, TV devices and in the trade-show
// edition (globals::Platform.desktop / tvOS, globals::game.expoMode) there is
// none, and every operation does nothing except the bookkeeping of unlock()
// in the achievements store. On the simulator requests and sign-in do
// nothing as well. Elsewhere the registered game network is used; tests put
// an engine::platform::RecordingGameNetwork there and clear the desktop flag
// to see what would be sent. The choice is made at each call from the flags.
//
// Answers arrive on a later frame (platform::post). reset() drops interest
// in every answer still on its way.
//
// Saved data that failed its integrity check (saveStore.h) is never passed
// on as true: getLocalPosition does not resubmit an untrusted best time, the
// "totalDeaths" board is not sent while a counted deaths entry is untrusted,
// and an untrusted achievements entry does not count as already unlocked.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace gc {

struct NetworkIds {
  std::string iOS;
  std::string android;
};

// Board key -> ids (66 boards): "0101" to "0512" (stage and run, two digits
// each), "hardcore1" to "hardcore5", "totalDeaths".
const std::map<std::string, NetworkIds>& leaderboardIds();
// Achievement key -> ids (42 achievements).
const std::map<std::string, NetworkIds>& achievementIds();
// "android" on Android, "iOS" everywhere else: the id column used.
std::string platformKey();
// The id of a board or achievement for this platform; nullopt when unknown.
std::optional<std::string> leaderboardId(const std::string& boardKey);
std::optional<std::string> achievementId(const std::string& achievementKey);
// False where the network is absent (see above).
bool hasNetwork();

// False until a sign-in succeeds; once true it stays true for the run.
inline bool loggedIntoGC = false;
// The local player's id, once getLocalPlayer() answered.
inline std::optional<std::string> playerID;

// Signs in when the application-start event comes, or at once when the
// application has started already (the network buttons while signed out).
void init();
// Sends value unchanged as the local player's score on the board; prints
// "Sent score <board> <value>" when the network accepted it.
void submitScore(const std::string& boardKey, double value);
// Asks for the local player's all-time rank on the board (playerScope
// "FriendsOnly" or "Global"). callback(rank) when the answer carries the
// player; `score` (a stored best, centiseconds) is resubmitted when it beats
// the board's value (times 10 on Android). No answer, no callback.
void getLocalPosition(std::string_view playerScope, const std::string& boardKey,
                      std::function<void(int rank)> callback = {}, std::optional<double> score = std::nullopt);
// Fetches the local player and keeps its id in playerID.
void getLocalPlayer();
// Opens the platform's leaderboard view at the board, all-time scope.
void openLeaderboard(const std::string& boardKey);
// Reports progress (percent, default 100). An achievement already stored as
// unlocked is never sent again. At 100 percent it is stored as unlocked once
// the network confirms it (where there is no network: at once); a failed
// unlock stays unrecorded so a later call tries again. On Android progress
// below 100 is not sent; elsewhere it is sent every time and never stored.
void unlock(const std::string& achievementKey, std::optional<double> percent = std::nullopt);

// Back to a fresh start (tests): signed out, no player, no sign-in listener,
// answers still on their way ignored.
void reset();

}  // namespace gc
