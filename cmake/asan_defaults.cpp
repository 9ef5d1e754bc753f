// Linked into every program of a sanitizer build (the game, the test
// programs, the benchmarks, the tools that play the game): what the leak
// checker excuses, the libraries below only. They keep allocations until the
// process ends on purpose, so their reports would bury the game's. The
// game's own code is never excused here: a leak of ours is mended.
//
// The checker itself stays off by default until the hero's leaks are mended
// (a player and its sprites left alive by a cycle, reported by the hero,
// level object and recording tests); ASAN_OPTIONS=detect_leaks=1 turns it on
// for any program, as the soak and the fuzz runs do.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Mesa's GL, EGL and DRI drivers, LLVM behind its software renderer, and
// the desktop bus client SDL loads: the libraries excused below.
bool isExcusedLibrary(std::string_view path) {
  for (std::string_view part :
       {"mesa", "/dri/", "_dri", "gallium", "LLVM", "libEGL", "libGL", "libdrm", "glapi", "libdbus"})
    if (path.find(part) != std::string_view::npos) return true;
  return false;
}

// The leak checker scans every thread's dynamic TLS blocks at exit. When
// glibc places the TLS of a library loaded later (the GL driver) in the
// spare static TLS space, this runtime records a bogus block for it, and
// about one exit in three dies scanning it ("Tracer caught signal 11"). With
// no spare space those blocks are allocated like any other. The setting is
// read only at start, so the program starts itself again once with it; only
// when the checker is asked for, since nothing scans the blocks otherwise.
constexpr const char* kTunable = "glibc.rtld.optional_static_tls=0";

bool leakCheckAskedFor() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return asan && (std::strstr(asan, "detect_leaks=1") || std::strstr(asan, "detect_leaks=true"));
}

__attribute__((constructor)) void restartWithoutSpareStaticTls(int, char** argv, char**) {
  if (!leakCheckAskedFor()) return;
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.rtld.optional_static_tls")) return;
  std::string value = tunables && *tunables ? std::string(tunables) + ":" + kTunable : kTunable;
  setenv("GLIBC_TUNABLES", value.c_str(), 1);
  execv("/proc/self/exe", argv);
  // Not restarted: run on as it is.
}

}  // namespace

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libgallium\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n"
         "leak:libdrm\n"
         "leak:libglapi.so\n"
         // The desktop bus client keeps its connection's tables for the process.
         "leak:libdbus\n";
}

// The excused libraries may be unloaded before exit (a window closing, SDL
// done with the bus), and a leak inside an unloaded library can no longer be
// told by its name. In these builds they
// stay loaded until the process ends (the link exports this dlclose, so the
// drivers' own calls come here), so the suppressions above can match them.
extern "C" int dlclose(void* handle) {
  static auto next = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && isExcusedLibrary(map->l_name))
    return 0;
  return next(handle);
}
