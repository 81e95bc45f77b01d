/*
 * Builds the line from left to right, leaving out what the status lacks.
 */
#include "ui/views/core/own_status_line.h"

#include "common/gbk_text.h"
#include "ui/core/user_names.h"

std::string BuildOwnStatusLine(const SelfStatusInfo& status) {
  if (!status.uid.IsSet()) return {};
  std::string line = ToString(status.uid);
  // The state label belongs to this part, so it goes when the nickname does.
  if (!status.nickname.empty()) line += "(" + status.nickname + GBK("),  状态: ");
  line += GetOnlineStateName(static_cast<uint32_t>(status.onlineState));
  if (status.level >= 0) line += GBK(",  级别: ") + GetLevelName(status.level);
  return line;
}
