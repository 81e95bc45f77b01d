#pragma once
// Texts for a desktop program that is not connected, oldest first. The list is bounded by count
// and bytes: the oldest texts are dropped first and the drops are counted in one console line
// when the list is next handed over (or the list ends), so no peer can grow the service without
// end by sending chats while nobody reads them. A text that holds a secret (MemoryOnly) is never
// written to disk and leaves the list once handed over or after kMemoryOnlyKeepMs of clock time.
//
// Not locked: the command server holds its pending lock around every call.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"

class PendingUiList {
 public:
  static constexpr size_t kMaxTexts = 1000;
  static constexpr size_t kMaxBytes = 1 << 20;
  static constexpr int64_t kMemoryOnlyKeepMs = 60000;

  // clock: the time the MemoryOnly texts are kept by.
  explicit PendingUiList(const platform::Clock& clock) : clock_(clock) {}
  ~PendingUiList();
  PendingUiList(const PendingUiList&) = delete;
  PendingUiList& operator=(const PendingUiList&) = delete;

  void Add(std::string text, bool storable);
  bool Empty();
  // The oldest text; only when not Empty().
  const std::string& Front();
  void PopFront();
  // The texts, oldest first; StorableTexts leaves out the MemoryOnly ones.
  std::vector<std::string> Texts();
  std::vector<std::string> StorableTexts();
  // The one line counting the texts dropped since the last report (nothing when none was).
  void ReportDrops();

 private:
  struct Entry {
    std::string text;
    bool storable;
    int64_t queuedMs;
  };

  void DropExpired();

  const platform::Clock& clock_;
  std::deque<Entry> entries_;
  size_t bytes_ = 0;
  uint64_t dropped_ = 0;
};
