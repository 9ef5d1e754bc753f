// The game's console. Every line the game prints goes through here so that a
// test can read back exactly what was said. Lines go to stderr as well unless
// the log is muted (the headless harness mutes it to keep test output clean).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

void print(std::string_view line);
// printf-style convenience; the result is one line.
void printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void setEcho(bool echoToStderr);
// Every line printed since the last clear(), in order.
const std::vector<std::string>& lines();
void clear();
bool contains(std::string_view fragment);
// How many lines contain the fragment.
int count(std::string_view fragment);

}  // namespace engine::log
