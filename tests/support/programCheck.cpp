// programCheck: runs a program as CTest would and checks what a user would
// see: its exit status (a crash is never a pass), its output, and the picture
// it wrote.
//
//   programCheck [--status N] [--output REGEX] [--picture PNG [--colours N]]
//                [--absent PATH] -- PROGRAM ARGS...
//
// --status     the exit status the program must end with (default 0)
// --output     an ECMAScript regular expression its stdout and stderr must contain
// --picture    a PNG the program must have written (removed before the run):
//              at least --colours distinct colours (default 16) and at
//              least 5% of its pixels not the colour of its top-left corner,
//              so a blank or flat frame fails
// --absent     a path the program must not have read from (its output names
//              every folder it loads from)
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "programCheck: %s\n", why.c_str());
  return 1;
}

// Runs argv, its stdout and stderr into `output` (and echoed); the wait status.
int run(std::vector<char*> argv, std::string& output) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "programCheck: cannot start %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  close(fds[1]);
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
    output.append(buf, static_cast<size_t>(n));
    fwrite(buf, 1, static_cast<size_t>(n), stdout);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// A picture a player would call empty: too few colours, or nearly every pixel
// the background's.
std::string checkPicture(const std::string& path, int minColours) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return path + " was not written or is no picture (" + IMG_GetError() + ")";
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return "cannot read " + path;
  std::unordered_set<uint32_t> colours;
  long differing = 0;
  const auto* rows = static_cast<const uint8_t*>(s->pixels);
  const uint32_t corner = *reinterpret_cast<const uint32_t*>(rows);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(rows + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      colours.insert(row[x]);
      if (row[x] != corner) ++differing;
    }
  }
  const long total = long(s->w) * s->h;
  SDL_FreeSurface(s);
  std::printf("programCheck: %s: %zu colours, %.1f%% of the pixels not the background\n", path.c_str(),
              colours.size(), total ? 100.0 * double(differing) / double(total) : 0.0);
  if (int(colours.size()) < minColours)
    return path + " has " + std::to_string(colours.size()) + " colours, fewer than " + std::to_string(minColours);
  if (differing * 20 < total) return path + " is nearly all background";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0, minColours = 16;
  std::string pattern, picture, absent;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return fail("missing value for " + a);
    if (a == "--status") status = std::atoi(argv[++i]);
    else if (a == "--output") pattern = argv[++i];
    else if (a == "--picture") picture = argv[++i];
    else if (a == "--colours") minColours = std::atoi(argv[++i]);
    else if (a == "--absent") absent = argv[++i];
    else return fail("unknown option " + a);
  }
  if (i + 1 >= argc) return fail("usage: programCheck [options] -- PROGRAM ARGS...");
  std::vector<char*> command(argv + i + 1, argv + argc);
  if (!picture.empty()) std::remove(picture.c_str());

  std::string output;
  int wait = run(command, output);
  if (wait < 0) return fail("cannot run " + std::string(command[0]));
  if (WIFSIGNALED(wait)) return fail(std::string(command[0]) + " was killed by signal " + std::to_string(WTERMSIG(wait)));
  if (!WIFEXITED(wait)) return fail(std::string(command[0]) + " did not exit");
  if (WEXITSTATUS(wait) != status)
    return fail(std::string(command[0]) + " exited with " + std::to_string(WEXITSTATUS(wait)) + ", not " +
                std::to_string(status));
  if (!pattern.empty() && !std::regex_search(output, std::regex(pattern)))
    return fail("the output does not contain /" + pattern + "/");
  if (!absent.empty() && output.find(absent) != std::string::npos)
    return fail("the output names " + absent);
  if (!picture.empty()) {
    if (std::string why = checkPicture(picture, minColours); !why.empty()) return fail(why);
  }
  return 0;
}
