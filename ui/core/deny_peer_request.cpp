/*
 * Checks a typed count of seconds and pairs the accepted value with each user id; the result
 * starts as a refusal with its message, which only a fully valid text clears.
 */
#include "ui/core/deny_peer_request.h"

#include <cstddef>
#include <limits>

#include "common/gbk_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

DenyPeerCheck CheckDenySeconds(const std::string& text) {
  DenyPeerCheck check;
  check.message = GBK("请输入一个整数。");
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
  if (begin == end) return check;
  int64_t value = 0;
  for (size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return check;
    value = value * 10 + (c - '0');
    // Tested after each digit, so a long text stops before the 64-bit value can overflow. The
    // extra one admits 2147483648 for "-2147483648"; without the minus sign the range test below
    // refuses it.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return check;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return check;
  check.accepted = true;
  check.seconds = static_cast<int32_t>(value);
  check.message.clear();
  return check;
}

std::vector<KillUserCall> DenyPeerCalls(const std::vector<UserId>& userIds, int32_t seconds) {
  std::vector<KillUserCall> calls;
  calls.reserve(userIds.size());
  // A negative count wraps here: -1 becomes 4294967295.
  for (const UserId id : userIds) calls.push_back({id, static_cast<uint32_t>(seconds)});
  return calls;
}
