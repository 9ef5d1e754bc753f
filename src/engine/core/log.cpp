/*
 * Funnels plain and formatted text into log::print(), which stores the line and, with echo on,
 * also writes it to stderr. A Quota sits in front of that path: take() decides per call whether a
 * line goes through or is only counted, and finish() reports that count and refills the quota.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/log_quota.h"

namespace engine::log {
namespace {
std::vector<std::string> g_lines;
bool g_echo = true;
// Bounded so a log spam loop in a long session cannot eat memory.
constexpr size_t kMaxLines = 20000;
}  // namespace

void print(std::string_view line) {
  // At 20000 stored lines the oldest 10000 go in one erase, so the shifting is paid once per 10000
  // prints; lines() and count() no longer see them.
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
  // Longer text is cut to 2047 characters plus the terminator.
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

bool Quota::take() {
  if (printed_ < shown_) {
    ++printed_;
    return true;
  }
  ++heldBack_;
  return false;
}

void Quota::print(std::string_view line) {
  if (take()) log::print(line);
}

void Quota::printf(const char* fmt, ...) {
  if (!take()) return;  // not even formatted: a flood costs next to nothing
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  log::print(buf);
}

void Quota::finish() {
  if (heldBack_ > 0) log::printf("%s: %d more like these not shown", what_.c_str(), heldBack_);
  printed_ = heldBack_ = 0;
}

}  // namespace engine::log
