/*
 * Checks a typed speed limit, converts it from units of 1024 bytes to bytes per second and pairs
 * it with each chosen user id. Blanks around the number and one leading sign are accepted; a
 * refused text returns early with the message to show.
 */
#include "ui/core/limit_speed_request.h"

#include <cstddef>

#include "common/gbk_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

LimitSpeedCheck CheckLimitSpeed(const std::string& text) {
  LimitSpeedCheck check;
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
  if (begin == end) {
    check.message = GBK("请输入一个整数。");
    return check;
  }
  uint64_t value = 0;
  // The loop goes on past the limit to check the remaining characters, so a long number ending in
  // a letter is still refused as no integer; value stops growing there and cannot overflow.
  for (size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') {
      check.message = GBK("请输入一个整数。");
      return check;
    }
    // Past the largest limit the exact figure no longer matters.
    if (value <= kLargestSpeedLimitK) value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // "-0" passes as 0, while "-5" is out of range.
  if ((negative && value != 0) || value > kLargestSpeedLimitK) {
    check.message = GBK("请输入0到4194303之间的整数。");
    return check;
  }
  check.accepted = true;
  // 4194303 shifted by 10 is 4294966272, which still fits 32 bits.
  check.bytesPerSecond = static_cast<uint32_t>(value) << 10;
  return check;
}

std::vector<LimitSpeedCall> LimitSpeedCalls(const std::vector<UserId>& userIds, uint32_t bytesPerSecond) {
  std::vector<LimitSpeedCall> calls;
  calls.reserve(userIds.size());
  for (const UserId id : userIds) calls.push_back({id, bytesPerSecond});
  return calls;
}
