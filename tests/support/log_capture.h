#pragma once
// Captures the console lines written through the log sink, in place of the console.
// StartLogCapture() begins (nesting is not supported); TakeLogCapture() ends it and returns what
// was written to either channel since; PeekLogCapture() reads it without ending it.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "tests/support/log_capture.h"
#include "common/log.h"

namespace testsupport {

namespace detail {
struct LogCaptureState {
  std::mutex mutex;
  std::string text;
  LogSink previous;
};
inline LogCaptureState& CaptureState() {
  static LogCaptureState state;
  return state;
}
}  // namespace detail

inline void StartLogCapture() {
  auto& state = detail::CaptureState();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.text.clear();
  }
  state.previous = SetLogSink([&state](LogChannel, std::string_view bytes) {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.text.append(bytes);
  });
}

inline std::string TakeLogCapture() {
  auto& state = detail::CaptureState();
  SetLogSink(std::move(state.previous));
  state.previous = nullptr;
  std::lock_guard<std::mutex> lock(state.mutex);
  return std::move(state.text);
}

// What was captured so far; the capture goes on.
inline std::string PeekLogCapture() {
  auto& state = detail::CaptureState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.text;
}

// Runs f with the console captured into console; f's result.
template <typename F>
auto CapturingLog(std::string& console, F f) {
  StartLogCapture();
  auto result = f();
  console = TakeLogCapture();
  return result;
}

// Counts lines and drops them: for tests that make the service log a great deal.
class LogSilencer {
 public:
  LogSilencer() {
    previous_ = SetLogSink([this](LogChannel, std::string_view bytes) {
      for (char c : bytes) {
        if (c == '\n') lines_.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  ~LogSilencer() { SetLogSink(std::move(previous_)); }
  LogSilencer(const LogSilencer&) = delete;
  LogSilencer& operator=(const LogSilencer&) = delete;
  size_t lines() const { return lines_.load(); }

 private:
  LogSink previous_;
  std::atomic<size_t> lines_{0};
};

}  // namespace testsupport
