#pragma once
// Windows that record what the bridge sends them: the message's name, the request id wParam
// points to (if any) and lParam read as the kind that the message's name carries, each turned
// into text while the call lasts (the payload is gone afterwards).

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_messages.h"

namespace bridgetest {

// The bridge library's 50 registered names, from its own table, in the order it registers them.
const std::vector<std::string>& BridgeMessageNames();

// One message as a window got it.
struct Delivery {
  platform::HWND window = 0;
  std::string message;
  bool hasRequestId = false;
  uint32_t requestId = 0;
  // "text:<text>", "flag:1", "account:<sid>,<last time>,<account>", "register:<error>|<uid>",
  // "login:<error>|<card time-out>|<last account time>", "states:<id>,<old>,<new>;...", "none"
  // (lParam 0), or "?" for a name that is not the bridge's.
  std::string payload;
};

std::string DecodePayload(const std::string& message, platform::LPARAM lParam);

// A main window and a file-digest window bound to the thread that makes them.
class RecordingWindows {
 public:
  RecordingWindows();
  ~RecordingWindows();
  RecordingWindows(const RecordingWindows&) = delete;
  RecordingWindows& operator=(const RecordingWindows&) = delete;

  platform::HWND mainWindow() const { return main_; }
  platform::HWND fileDigestWindow() const { return fileDigest_; }

  std::vector<Delivery> Deliveries() const;
  size_t Count() const;
  size_t CountOf(const std::string& message) const;
  // Waits (real time) until at least count messages arrived; the caller's thread must not be the
  // windows' own thread unless the bridge sends from it.
  bool WaitForCount(size_t count, int timeoutMs = 10000) const;
  void Clear();

 private:
  platform::LRESULT Record(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                           platform::LPARAM lParam);

  mutable std::mutex mutex_;
  std::vector<Delivery> deliveries_;
  platform::HWND main_ = 0;
  platform::HWND fileDigest_ = 0;
};

// RecordingWindows on a thread of their own that pumps messages, like the desktop program's UI
// thread.
class WindowThread {
 public:
  WindowThread();
  ~WindowThread();
  RecordingWindows& windows() { return *windows_; }

 private:
  RecordingWindows* windows_ = nullptr;
  std::mutex mutex_;
  bool ready_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace bridgetest
