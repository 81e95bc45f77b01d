#pragma once
// The limit-speed dialog's decisions: the limit typed in kilobytes a second, and the calls that
// cap each chosen peer at it in bytes a second.

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"

// The largest limit whose bytes a second still fit the 32 bits the service reads.
inline constexpr uint32_t kLargestSpeedLimitK = 4194303;

struct LimitSpeedCheck {
  bool accepted = false;
  uint32_t bytesPerSecond = 0;  // the limit times 1024
  std::string message;          // why it was refused (GBK)
};

// A whole number (blanks around it and a sign allowed, as the integer field takes it) from 0 to
// kLargestSpeedLimitK; 0 is sent as 0.
LimitSpeedCheck CheckLimitSpeed(const std::string& text);

struct LimitSpeedCall {
  UserId userId;
  uint32_t bytesPerSecond = 0;
  bool operator==(const LimitSpeedCall&) const = default;
};
// One call per peer, in the order of the list.
std::vector<LimitSpeedCall> LimitSpeedCalls(const std::vector<UserId>& userIds, uint32_t bytesPerSecond);
