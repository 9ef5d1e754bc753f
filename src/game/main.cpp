// The tumbit program: the command line, then game::Program (program.h),
// which starts the game in the order of foundation/startup.h. The engine's
// own test scene stays reachable with --engine-test; CI checks rendering
// with `tumbit --offscreen --frames 60 --screenshot out.png`.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/log.h"
#include "engine/display/pixels.h"
#include "game/options.h"
#include "game/program.h"

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build run as a player runs it: the graphics driver libraries
// (Mesa's GL, EGL and DRI drivers, LLVM behind its software renderer) keep
// allocations until the process ends, which the leak checker would count
// against the game; so does the desktop bus library (below). Only those
// system libraries are excused; the game's own leaks still fail the run.
namespace {
bool isGraphicsDriver(std::string_view path) {
  for (std::string_view part : {"mesa", "/dri/", "_dri", "gallium", "LLVM", "libEGL", "libGL", "libdrm", "glapi"})
    if (path.find(part) != std::string_view::npos) return true;
  return false;
}

// The drivers are unloaded when the window closes, and a leak inside an
// unloaded library can no longer be told by its name: they stay mapped
// until the process ends, so the suppressions below can match them.
void keepGraphicsDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && isGraphicsDriver(info->dlpi_name))
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libgallium\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n"
         "leak:libdrm\n"
         "leak:libglapi.so\n"
         // The desktop bus library, which SDL loads in a real window (screen
         // saver, input methods), keeps its connection's buffers to the end.
         "leak:libdbus-1.so\n";
}
#endif

namespace {

bool writeScreenshot(const std::string& path) {
  engine::display::Pixels p = engine::display::readPixels();
  if (p.empty()) {
    engine::log::printf("tumbit: no frame was drawn; %s not written", path.c_str());
    return false;
  }
  if (!engine::display::savePng(p, path)) {
    engine::log::printf("tumbit: could not write %s", path.c_str());
    return false;
  }
  engine::log::printf("tumbit: wrote %s (%d x %d)", path.c_str(), p.width, p.height);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  game::ParseResult parsed = game::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tumbit: %s\n%s", parsed.error.c_str(), game::usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(game::usage().c_str(), stdout);
    return 0;
  }

  game::Program program(parsed.options);
  if (!program.start()) return 1;
#if defined(__SANITIZE_ADDRESS__)
  keepGraphicsDriversLoaded();
#endif
  program.run();

  int rc = 0;
  if (!parsed.options.screenshot.empty() && !writeScreenshot(parsed.options.screenshot)) rc = 1;
  return rc;
}
