// What every fuzz target shares: the real program started once, headless,
// on a scratch documents folder, with no scene left running, so each input
// goes through the same units the game uses and nothing else.
//
// Who calls it: the targets in this folder (one per reader of outside data)
// and replay.cpp, which runs the committed inputs through them as an
// ordinary test of the normal build.
//
// An input larger than kMaxInput is refused (the readers of real files cap
// theirs far lower). Each target restores the units it touched before it
// returns, so one input never depends on the one before it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/app.h"

class LevelBuilder;

namespace fuzzHost {

inline constexpr size_t kMaxInput = 1 << 20;

// Starts the program the first time (and only then); the app afterwards.
engine::App& boot();
// The scratch documents folder, empty of everything but what the start-up
// wrote.
const std::string& documents();

// The game's tables back at their start-up state and the log emptied.
void freshState();

// `text` cut at every line that holds only "====", into exactly `count`
// parts (missing parts are empty; extra separators stay in the last part).
std::vector<std::string_view> split(std::string_view text, size_t count);

// A reply input: its first line (a list's name, or the reply's status) and
// the body after it (empty when there is no line break).
struct Reply {
  std::string_view head, body;
  // The first line as a status: its digits, or `otherwise` when it is not
  // a whole number.
  int status(int otherwise = 200) const;
};
Reply reply(const uint8_t* data, size_t size);

// Builds `levelId` from levelData as the gameplay scene does (layers,
// physics, builder, collision dispatcher), runs `frames` frames over it, and
// tears it all down again.
void buildAndRun(int levelId, int frames);

// The lowest level id whose object list is not empty, or 0.
int firstNonEmptyLevel();

}  // namespace fuzzHost

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
