// What the developer tools' tests share: waiting for the reference level
// server's answers, which arrive in real time while the game's clock is
// virtual.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace devtoolstest {

// Calls stepFrame and waits a little until pred() holds or `seconds` of
// real time have passed.
inline bool pumpUntil(const std::function<void()>& stepFrame, const std::function<bool()>& pred,
                      double seconds = 5) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
  while (std::chrono::steady_clock::now() < end) {
    stepFrame();
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return pred();
}

}  // namespace devtoolstest
