#pragma once
// Whom the version exchange answers and delivers to. A version question is answered only to an
// address this program has itself asked (a user it is talking to), and at most once a second per
// address, so a forged source address cannot turn the library into a reflector. A version answer
// is delivered only to a window that asked with that SID, and only when it comes from the
// address asked.

#include <cstddef>
#include <cstdint>
#include <map>

class VersionPeers {
 public:
  // The window sid asked the peer at address (host byte order).
  void Asked(uint32_t sid, uint32_t address);
  // True when a question from address may be answered at nowMs (and counts it as answered).
  bool MayAnswer(uint32_t address, int64_t nowMs);
  // True when sid asked address.
  bool Expects(uint32_t sid, uint32_t address) const;

 private:
  static constexpr size_t kMaxEntries = 4096;  // bounds the tables whatever the callers do

  std::map<uint32_t, uint32_t> askedBySid_;  // sid -> peer address
  std::map<uint32_t, int64_t> lastAnswer_;   // peer address -> ms of the last answer (-1: none yet)
};
