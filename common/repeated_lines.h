#pragma once
// Lines that outside input can make a process write at will, one for each datagram, frame or
// request a peer sends: of the lines of one shape (the line with its numbers and its quoted outside
// text masked, so "refused ReqDir from 12" and "refused ReqDir from 345" are alike), the first in
// a minute of clock time is written and the others are only counted. Once that minute is over,
// one line tells how many more there were: the first line's beginning, then "... and N more like
// it in the last minute"; the next line of the shape is written again. At most kMaxShapes shapes
// are followed at once: lines of further shapes are counted together meanwhile, so what a flood
// can make the log hold stays bounded whatever its lines look like.
//
// Not thread-safe: the log calls it under its own lock (common/log.h, LogCountedLine).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/clock.h"

class RepeatedLines {
 public:
  static constexpr int64_t kWindowMs = 60000;
  static constexpr size_t kMaxShapes = 256;
  static constexpr size_t kShownBytes = 120;  // of the first line, in its count's line

  explicit RepeatedLines(const platform::Clock& clock) : clock_(clock) {}
  RepeatedLines(const RepeatedLines&) = delete;
  RepeatedLines& operator=(const RepeatedLines&) = delete;

  // Whether the line (its bytes as they are written) is to be written now; one that is not has
  // been counted. The count lines of the minutes that have ended are appended to counts first.
  bool Admit(std::string_view line, std::string& counts);
  // Appends the count lines of the minutes that have ended, or with all of every minute begun,
  // and forgets those minutes.
  void TakeCounts(bool all, std::string& counts);

  // The shape of a line, as a hash: a run of digits counts as one digit, and a quoted text (from
  // a double quote to the next one not escaped by a backslash) as an empty one.
  static uint64_t ShapeOf(std::string_view line);

 private:
  struct Window {
    int64_t startMs = 0;
    uint64_t more = 0;  // lines counted after the first
    std::string first;  // the beginning of the first line, without its line end
  };
  void Sweep(int64_t now, bool all, std::string& counts);
  static void AppendCount(const Window& window, std::string& counts);

  const platform::Clock& clock_;
  std::unordered_map<uint64_t, Window> windows_;  // by shape
  Window others_;                                 // lines of shapes beyond kMaxShapes
  int64_t nextEndMs_ = INT64_MAX;                 // the earliest end of a window
};
