/*
 * Turns the typed limit into a checked byte rate, and a rate into one call per user id.
 */
#include "ui/views/core/limit_speed_request.h"

#include "common/gbk_text.h"
#include "ui/views/core/typed_integer.h"

LimitSpeedCheck CheckLimitSpeed(const std::string& text) {
  LimitSpeedCheck check;
  const std::optional<TypedInteger> typed = ReadTypedInteger(text, kLargestSpeedLimitK);
  if (!typed) {
    check.message = GBK("请输入一个整数。");
    return check;
  }
  // A typed minus zero passes as 0.
  if ((typed->negative && typed->magnitude != 0) || typed->magnitude > kLargestSpeedLimitK) {
    check.message = GBK("请输入0到4194303之间的整数。");
    return check;
  }
  check.accepted = true;
  // The largest limit gives 4194303 * 1024 = 4294966272, just below 2^32; one more would wrap to
  // 0.
  check.bytesPerSecond = static_cast<uint32_t>(typed->magnitude) << 10;
  return check;
}

std::vector<LimitSpeedCall> LimitSpeedCalls(const std::vector<UserId>& userIds, uint32_t bytesPerSecond) {
  std::vector<LimitSpeedCall> calls;
  calls.reserve(userIds.size());
  for (const UserId id : userIds) calls.push_back({id, bytesPerSecond});
  return calls;
}
