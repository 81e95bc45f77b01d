/*
 * Checks the typed seconds and pairs the accepted number with each chosen peer.
 */
#include "ui/views/core/deny_peer_request.h"

#include <limits>

#include "common/gbk_text.h"
#include "ui/views/core/typed_integer.h"

DenyPeerCheck CheckDenySeconds(const std::string& text) {
  DenyPeerCheck check;
  // Set up front so that each early return carries the refusal; only success clears it.
  check.message = GBK("请输入一个整数。");
  // The cap is 2147483648, the magnitude of the smallest int32_t. So -2147483648 is accepted,
  // while the positive number passes this cap and is refused by the check on value.
  constexpr uint64_t kMagnitudeCap = uint64_t{std::numeric_limits<int32_t>::max()} + 1;
  const std::optional<TypedInteger> typed = ReadTypedInteger(text, kMagnitudeCap);
  if (!typed || typed->magnitude > kMagnitudeCap) return check;
  const int64_t value =
      typed->negative ? -static_cast<int64_t>(typed->magnitude) : static_cast<int64_t>(typed->magnitude);
  if (value > std::numeric_limits<int32_t>::max()) return check;
  check.accepted = true;
  check.seconds = static_cast<int32_t>(value);
  check.message.clear();
  return check;
}

std::vector<KillUserCall> DenyPeerCalls(const std::vector<UserId>& userIds, int32_t seconds) {
  std::vector<KillUserCall> calls;
  calls.reserve(userIds.size());
  // A negative number keeps its bits: -1 is sent as 4294967295.
  for (const UserId id : userIds) calls.push_back({id, static_cast<uint32_t>(seconds)});
  return calls;
}
