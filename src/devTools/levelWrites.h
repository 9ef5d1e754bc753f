// levelWrites: everything the developer tools send to the level server, and
// the two texts they send.
//
// The paths, appended exactly as written to levelServer::address() (the
// readers' base address, playCore/dataLoading.h), so the create-level path
// keeps its trailing "?". Every POST carries the two headers below and a
// form body; the values are url-encoded, so a run named "A&B" reaches the
// server whole.
//
// The shared write steps (send): the request goes out and the activity
// indicator comes on. An answer with a 2xx status switches it off and runs
// the sender's continuation with the answer. A transport failure, or an
// answer outside 2xx (an error page is never taken for a save), logs
// "Network error!" (with the status when there is one), switches the
// indicator off and runs nothing. Continuations are not tied to the screen
// that sent them: each sender holds its objects weakly, so a late answer
// acts on nothing that is gone.
//
// Nothing is sent unless the levels in play came from the server
// (dataLoading::usingServer): on the built-in texts, or after the start-up
// fell back to them, send() logs the failure and why, sends nothing and
// runs onFailed as for a failure.
//
// Only developer builds (TUMBIT_DEVELOPER_BUILD) carry the writers: in a
// normal build send() logs that writes are off, sends nothing and runs no
// continuation. writesBuiltIn() says which build this is.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "foundation/levelRecords.h"

namespace levelServer {

inline constexpr const char* kSaveLevelPath = "/quorLevels/saveLevel.php";
inline constexpr const char* kNewLevelPath = "/quorLevels/saveLevel.php?";
inline constexpr const char* kSaveTimePath = "/quorLevels/saveTime.php";
inline constexpr const char* kSaveRankPath = "/quorLevels/saveRank.php";
inline constexpr const char* kSaveRunPath = "/quorLevels/saveRun.php";

inline constexpr const char* kContentType = "application/x-www-form-urlencoded";
inline constexpr const char* kLanguage = "en-US";

bool writesBuiltIn();

// The answer of a successful write.
using Continuation = std::function<void(const engine::net::Event& answer)>;

// The shared write steps above. 0 when nothing was sent. onFailed, when
// given, hears of a failure after its steps (a screen that wants to offer a
// way out); it is called at once when writes are not built in. With
// indicator false the activity indicator is left alone (a tool that runs
// over many levels without a screen of its own).
engine::net::RequestId send(const std::string& path, engine::net::Form form, Continuation onDone,
                            std::function<void()> onFailed = {}, bool indicator = true);

// The five writes.
engine::net::RequestId saveLevel(int id, const ObjectList& objects, Continuation onDone);
engine::net::RequestId newLevel(Continuation onDone, std::function<void()> onFailed = {});
engine::net::RequestId saveTime(int id, double seconds, Continuation onDone);
engine::net::RequestId saveRank(int id, int rank, Continuation onDone);
engine::net::RequestId saveRun(int id, const RunContent& run, Continuation onDone);

}  // namespace levelServer

namespace wireText {

// A number as the server texts hold it: a whole number without fraction or
// exponent, anything else in at most 14 significant digits without
// trailing zeros, -0 as 0 (and a value that is not finite as 0, logged).
std::string number(double value);

// Half-up rounding to a whole number (22.5 -> 23, -2.5 -> -2).
double roundWhole(double value);

// The level wire text: one array per object, [kind, rot, x, y, vx, vy, av,
// waypoints, speed, links], slots 2 to 7 rounded; a missing slot is null
// when a later one follows and left off otherwise. An empty level is "[]".
std::string level(const ObjectList& objects);

// The run wire text: {"name":..., "data":[ids]}.
std::string run(const RunContent& run);

}  // namespace wireText
