// Linked into every program of a sanitizer build (the game, the test
// programs, the benchmarks, the tools that play the game): the leak checker
// is on, and it excuses the libraries below only. They keep allocations until
// the process ends on purpose, so their reports would bury the game's. The
// game's own code is never excused here: a leak of ours fails the program
// that shows it, and is mended.
//
// ASAN_OPTIONS=detect_leaks=0 turns the checker off for one run.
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
// read only at start, so the program starts itself again once with it; not
// when the checker is turned off, since nothing scans the blocks then.
constexpr const char* kTunable = "glibc.rtld.optional_static_tls=0";

// As the runtime reads its options: on by default, the last detect_leaks
// in ASAN_OPTIONS decides.
bool leakCheckOn() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  if (!asan) return true;
  const char* last = nullptr;
  for (const char* p = std::strstr(asan, "detect_leaks="); p; p = std::strstr(p + 1, "detect_leaks=")) last = p;
  if (!last) return true;
  std::string_view value(last + std::strlen("detect_leaks="));
  value = value.substr(0, value.find_first_of(": ,\t"));
  return !(value == "0" || value == "no" || value == "false");
}

__attribute__((constructor)) void restartWithoutSpareStaticTls(int, char** argv, char**) {
  if (!leakCheckOn()) return;
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.rtld.optional_static_tls")) return;
  std::string value = tunables && *tunables ? std::string(tunables) + ":" + kTunable : kTunable;
  setenv("GLIBC_TUNABLES", value.c_str(), 1);
  execv("/proc/self/exe", argv);
  // Not restarted: run on as it is.
}

}  // namespace

// intercept_tls_get_addr=0: the runtime also keeps its own list of the
// dynamic TLS blocks of libraries loaded later, made by intercepting
// __tls_get_addr, and with this glibc it records nonsense for some of them
// (seen: "DTLS 27 at 0x66d-0x180000176f", a GL driver's). The checker died
// scanning that range at the exit of a few offscreen tests in each run of the
// suite, even with the restart above. Without the list the blocks are still
// scanned: they are ordinary heap blocks, reached from each thread's control
// block, which is scanned with the thread's static TLS.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:intercept_tls_get_addr=0"; }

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
