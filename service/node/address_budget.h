#pragma once
// What the node may send to a peer address that has not shown that it receives what is sent there.
// A datagram's source can be forged: an answer to it would land on a third party, many times the
// size of the request. As QUIC does against the same danger (RFC 9000, section 8.1), such an
// address is sent at most kFactor times the bytes received from it. An address shows that it
// receives by acknowledging the node's probe to it (a numbered message whose number is drawn at
// random for that address, so only who receives it can acknowledge it; the node's own message
// numbers count up and can be guessed), as the user the probe named (a node of another user at the
// forged address acknowledges every numbered datagram too), or by being the address the heartbeat
// server gives for its user. The central servers' own addresses are not kept here: their sends never ask.
//
// At most kMaxAddresses are kept: an address not heard from for its keeping time is forgotten, and
// when the table is full the longest quiet quarter goes. Thread-safe; its lock is the last one
// taken (after the peer table's and a record's), and nothing is called while it is held.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <unordered_map>

#include "platform/clock.h"
#include "service/messages/net_address.h"

class AddressBudget {
 public:
  static constexpr uint64_t kFactor = 3;
  static constexpr size_t kMaxAddresses = 8192;
  static constexpr int64_t kProbeSpacingMs = 1000;
  static constexpr int64_t kKeepUnshownMs = 60 * 1000;
  static constexpr int64_t kKeepShownMs = 30 * 60 * 1000;

  explicit AddressBudget(const platform::Clock& clock);

  // A datagram of that many bytes came from the address.
  void Received(const NetAddress& from, size_t bytes);
  // Bytes sent to the address whatever its budget: an acknowledgement, which is never longer than
  // the datagram it acknowledges.
  void Spent(const NetAddress& to, size_t bytes);
  // Counts the bytes as sent when the address has shown that it receives, or when they fit in its
  // budget with keep bytes to spare (room for a probe); false when they may not go now.
  bool TrySpend(const NetAddress& to, size_t bytes, size_t keep);
  // The number of the address's probe when one is due (the address has not shown that it receives,
  // it has been heard from, and no probe went to it within kProbeSpacingMs); 0 when none is.
  uint32_t ProbeDue(const NetAddress& to);
  // TrySpend for that probe to the user, which then counts as sent now; false when it does not fit
  // or is no longer due.
  bool TrySpendProbe(const NetAddress& to, uint32_t number, size_t bytes, uint32_t uid);
  // An AckNo from the address and user: true when it acknowledges the address's last probe, sent to
  // that user, so that the address has now shown that it receives.
  bool ConfirmProbe(const NetAddress& from, uint32_t number, uint32_t uid);
  // The heartbeat server gave the address for a user.
  void MarkShown(const NetAddress& address);
  bool IsShown(const NetAddress& address);
  // Forgets the addresses not heard from for their keeping time.
  void ForgetQuiet();
  size_t Size();

 private:
  struct Entry {
    uint64_t received = 0;
    uint64_t sent = 0;
    bool shown = false;
    uint32_t probe = 0;     // the probe's number, drawn when the first is due
    uint32_t probeUid = 0;  // the user the last probe named
    bool probed = false;    // a probe went
    int64_t probeMs = 0;    // when the last one went
    int64_t heardMs = 0;    // last datagram from the address (or its showing)
  };
  static uint64_t Key(const NetAddress& address);
  // The address's entry, made (room made first) when there is none. Lock held.
  Entry& Touch(uint64_t key, int64_t now);
  Entry* Find(uint64_t key);
  bool Fits(const Entry& entry, size_t bytes) const { return entry.sent + bytes <= kFactor * entry.received; }
  void ForgetQuietLocked(int64_t now);

  const platform::Clock& clock_;
  std::mutex lock_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::mt19937 random_;
};
