#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine::log {
namespace {
std::vector<std::string> g_lines;
bool g_echo = true;
// Bounded so a log spam loop in a long session cannot eat memory.
constexpr size_t kMaxLines = 20000;
}  // namespace

void print(std::string_view line) {
  if (g_lines.size() >= kMaxLines) g_lines.erase(g_lines.begin(), g_lines.begin() + kMaxLines / 2);
  g_lines.emplace_back(line);
  if (g_echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

void printf(const char* fmt, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  print(buf);
}

void setEcho(bool echo) { g_echo = echo; }
const std::vector<std::string>& lines() { return g_lines; }
void clear() { g_lines.clear(); }

bool contains(std::string_view fragment) { return count(fragment) > 0; }

int count(std::string_view fragment) {
  int n = 0;
  for (const auto& l : g_lines)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine::log
