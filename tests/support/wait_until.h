#pragma once
// Waits in real time for a condition that another thread or process brings about. The bound only
// ends a test whose event never comes; a slow machine makes the wait longer, never the test wrong.

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// How long a wait lasts at most unless told otherwise: long enough for two services under
// AddressSanitizer to log in on a machine at load 30 (30 s was not).
constexpr int kWaitBoundMs = 120000;

// True as soon as done() holds; false when it still does not after timeoutMs.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kWaitBoundMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testsupport
