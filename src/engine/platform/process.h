// Running a fixed program: a program name and a fixed argument list, started
// directly (posix_spawnp, searched on PATH), never through a shell, so no
// argument is ever read as shell syntax ("; id" and "$(id)" arrive as they
// are written). The call waits for the program to end and reports how.
//
// Who calls it: developer conveniences only (clearing the console of a debug
// start). Nothing of the player's input ever reaches it.
#pragma once
#include <string>
#include <vector>

namespace engine::platform {

struct ProcessOptions {
  bool captureOutput = false;  // collect the program's standard output instead of passing it through
};

struct ProcessResult {
  bool started = false;   // false: the program could not be started (missing, not executable)
  int exitStatus = -1;    // the program's exit status; -1 when it did not exit normally or never started
  std::string output;     // standard output, with captureOutput
  std::string error;      // why it did not start, for the log
  bool succeeded() const { return started && exitStatus == 0; }
};

// Runs `program` with `args` (not counting the program name itself) and
// waits for it. A program that cannot be started gives started = false and
// one log line.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args = {},
                         const ProcessOptions& options = {});

}  // namespace engine::platform
