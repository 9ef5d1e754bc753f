// reference_level_server: the tests' level server as a program, to try a
// developer build by hand against a copy of the built-in data.
//
//   reference_level_server [PORT]
//   TUMBIT_LEVEL_SERVER=http://127.0.0.1:PORT tumbit --level-server --scene devMenu
//
// It serves until it is interrupted; nothing it is sent is written to disk.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/referenceLevelServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
}

int main(int argc, char** argv) {
  support::ReferenceLevelServer server;
  long port = 0;
  if (argc > 1) {
    // The chosen port is only a number; it never names a file or a host.
    port = std::strtol(argv[1], nullptr, 10);
    if (port < 1 || port > 65535) {
      std::fprintf(stderr, "reference_level_server: %s is not a port\n", argv[1]);
      return 2;
    }
  }
  if (!server.start(static_cast<int>(port))) {
    std::fprintf(stderr, "reference_level_server: cannot listen\n");
    return 1;
  }
  std::printf("%s\n", server.address().c_str());
  std::fflush(stdout);
  std::signal(SIGINT, [](int) { g_stop = 1; });
  std::signal(SIGTERM, [](int) { g_stop = 1; });
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.stop();
  return 0;
}
