#pragma once
// The answers the desktop program waits for: the folder listings (ReqDir) and file digests
// (ReqFileMd5) that its messages ask of peers through the service. An AckDir or AckFileMd5 is the
// program's only when it answers one of them: it comes from the user asked, is of the kind asked
// and carries the request's SID (a listing's busy answer carries it with
// answerword::kListingBusySidBit set). Any other is dropped and counted, with one console line a
// minute at most for each kind.
//
// A request is waited for kWaitMs, a listing from its last part on (its parts come half a second
// apart, hundreds of them for a large folder). At most kMaxRequests are kept; when that many wait,
// the one waited for longest goes. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/clock.h"

class ExpectedAnswers {
 public:
  enum class Kind { Listing, Digest };
  static constexpr int64_t kWaitMs = 120 * 1000;
  static constexpr size_t kMaxRequests = 4096;
  static constexpr int64_t kReportMs = 60 * 1000;

  explicit ExpectedAnswers(const platform::Clock& clock) : clock_(clock) {}

  // The program asked the user for an answer of that kind under the SID.
  void Expect(uint32_t peer, Kind kind, const std::string& sid);
  // An answer from the user: true when it answers a request still waited for (a listing is then
  // waited for kWaitMs more); false when it does not, and it is counted.
  bool Admit(uint32_t peer, Kind kind, const std::string& sid);
  // Writes the counts that no console line has told yet.
  void Report();
  size_t Size();

 private:
  struct Dropped {
    uint64_t count = 0;
    int64_t lastLineMs = 0;
    bool written = false;  // a line was written (lastLineMs holds its time)
  };
  static std::string Key(uint32_t peer, Kind kind, const std::string& sid);
  // Forgets the requests no longer waited for. Lock held.
  void ForgetLocked(int64_t now);
  void CountDroppedLocked(Kind kind, int64_t now);
  void WriteLocked(Kind kind, int64_t now);

  const platform::Clock& clock_;
  std::mutex lock_;
  std::unordered_map<std::string, int64_t> waiting_;  // key -> until (clock ms)
  int64_t nextForgetMs_ = 0;
  Dropped dropped_[2];
};
