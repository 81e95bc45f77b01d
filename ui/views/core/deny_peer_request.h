#pragma once
// The deny-peer dialog's decisions: the number of seconds typed (a whole number, sent as entered,
// 0 and negative numbers included) and the kill calls it makes, one per chosen peer.

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"

struct DenyPeerCheck {
  bool accepted = false;
  int32_t seconds = 0;
  std::string message;  // why it was refused (GBK)
};

// A whole 32-bit number, blanks around it and a sign allowed, as the integer field takes it.
DenyPeerCheck CheckDenySeconds(const std::string& text);

struct KillUserCall {
  UserId userId;
  uint32_t seconds = 0;  // the number as entered, in the 32 bits the command carries
  bool operator==(const KillUserCall&) const = default;
};
// One call per peer, in the order of the list.
std::vector<KillUserCall> DenyPeerCalls(const std::vector<UserId>& userIds, int32_t seconds);
