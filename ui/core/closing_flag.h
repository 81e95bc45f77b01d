#pragma once
// The application's closing flag: set once the main frame starts to close. From then on every
// handler of a registered message answers 0 and does nothing, so a window being torn down is
// never driven by a late answer of the service.

#include <atomic>

class ClosingFlag {
 public:
  void Set() { set_.store(true); }
  bool IsSet() const { return set_.load(); }

 private:
  std::atomic<bool> set_{false};
};
