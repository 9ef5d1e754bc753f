/*
 * Starts one child program, optionally collects its standard output through a pipe, then blocks
 * until it ends and turns the wait status into a result. With capture on, the parent closes its
 * write end, reads to the end of the output, and only then waits. Waiting first could hang: a
 * child that fills the pipe stops until somebody reads it.
 */
#include "engine/platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace engine::platform {

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  ProcessResult r;
  // Borrows the strings' own buffers, valid until the call returns. One argument gives three
  // entries: program, argument, null.
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.captureOutput) {
    if (pipe(pipeFds) != 0) {
      r.error = std::strerror(errno);
      posix_spawn_file_actions_destroy(&actions);
      log::printf("runProgram: %s: %s", program.c_str(), r.error.c_str());
      return r;
    }
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  }

  pid_t pid = 0;
  // posix_spawnp returns its error number instead of setting errno, so rc is what strerror gets.
  int rc = program.empty() ? ENOENT : posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stays open here, read() never reports end of file.
  if (options.captureOutput) close(pipeFds[1]);
  if (rc != 0) {
    if (options.captureOutput) close(pipeFds[0]);
    r.error = std::strerror(rc);
    log::printf("runProgram: cannot start \"%s\": %s", program.c_str(), r.error.c_str());
    return r;
  }
  r.started = true;
  if (options.captureOutput) {
    char buf[4096];
    for (;;) {
      ssize_t n = read(pipeFds[0], buf, sizeof buf);
      if (n > 0) {
        r.output.append(buf, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    close(pipeFds[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      r.error = std::strerror(errno);
      return r;
    }
  }
  // A program ended by a signal keeps exitStatus -1 with started true, so succeeded() is false.
  if (WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
  return r;
}

}  // namespace engine::platform
