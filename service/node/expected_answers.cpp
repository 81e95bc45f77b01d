/*
 * Matches answers from peers to requests made earlier, through one map from a text key to a
 * deadline. Expect sets the deadline; Admit looks the key up and, for a listing, moves the
 * deadline on. Answers that match nothing go to a counter for their kind, which becomes a console
 * line at intervals or through Report. The methods named Locked need their caller to hold lock_.
 */
#include "service/node/expected_answers.h"

#include <algorithm>

#include "common/answer_words.h"
#include "common/log.h"
#include "common/text_numbers.h"

namespace {

constexpr const char* kKindNames[] = {"AckDir", "AckFileMd5"};

// The SID of the request a listing's busy answer answers; "" when the SID is not a busy one.
std::string RequestSidOfBusy(const std::string& sid) {
  const uint32_t value = StringToUInt(sid);
  // The text must equal its own number printed back, so "007" is refused: requests are keyed by
  // the SID's text, not by its value.
  if (sid.empty() || UIntToString(value) != sid || (value & answerword::kListingBusySidBit) == 0) return {};
  return UIntToString(value & ~answerword::kListingBusySidBit);
}

}  // namespace

std::string ExpectedAnswers::Key(uint32_t peer, Kind kind, const std::string& sid) {
  return UIntToString(peer) + (kind == Kind::Listing ? "/d/" : "/m/") + sid;
}

void ExpectedAnswers::Expect(uint32_t peer, Kind kind, const std::string& sid) {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  ForgetLocked(now);
  const std::string key = Key(peer, kind, sid);
  // A key that already waits only gets a new deadline, so it pushes no other request out of a full
  // map.
  if (waiting_.size() >= kMaxRequests && waiting_.count(key) == 0) {
    waiting_.erase(std::min_element(waiting_.begin(), waiting_.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; }));
  }
  waiting_[key] = now + kWaitMs;
}

bool ExpectedAnswers::Admit(uint32_t peer, Kind kind, const std::string& sid) {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  ForgetLocked(now);
  auto found = waiting_.find(Key(peer, kind, sid));
  if (found == waiting_.end() && kind == Kind::Listing) {
    const std::string asked = RequestSidOfBusy(sid);
    if (!asked.empty()) found = waiting_.find(Key(peer, kind, asked));
  }
  // ForgetLocked sweeps at most once a second, so an entry due at 5000 can still be in the map at
  // 5200. The deadline is therefore tested here as well.
  if (found == waiting_.end() || now >= found->second) {
    CountDroppedLocked(kind, now);
    return false;
  }
  if (kind == Kind::Listing) found->second = now + kWaitMs;
  return true;
}

void ExpectedAnswers::Report() {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  for (Kind kind : {Kind::Listing, Kind::Digest}) {
    if (dropped_[static_cast<int>(kind)].count != 0) WriteLocked(kind, now);
  }
}

size_t ExpectedAnswers::Size() {
  std::lock_guard<std::mutex> guard(lock_);
  return waiting_.size();
}

void ExpectedAnswers::ForgetLocked(int64_t now) {
  if (now < nextForgetMs_) return;
  std::erase_if(waiting_, [now](const auto& item) { return now >= item.second; });
  nextForgetMs_ = now + 1000;
}

void ExpectedAnswers::CountDroppedLocked(Kind kind, int64_t now) {
  Dropped& dropped = dropped_[static_cast<int>(kind)];
  ++dropped.count;
  // The first drop is told at once. Drops at 0, 10 and 61 seconds give a line with 1 at 0 and a
  // line with 2 at 61.
  if (!dropped.written || now - dropped.lastLineMs >= kReportMs) WriteLocked(kind, now);
}

void ExpectedAnswers::WriteLocked(Kind kind, int64_t now) {
  Dropped& dropped = dropped_[static_cast<int>(kind)];
  LogPrintf("PeerNode: %llu %s nobody asked for were dropped", static_cast<unsigned long long>(dropped.count),
            kKindNames[static_cast<int>(kind)]);
  dropped.count = 0;
  dropped.lastLineMs = now;
  dropped.written = true;
}
