/*
 * Formats dated entries with "\n" line ends, which become CR LF only when an entry is appended to
 * the capped log.
 */
#include "ui/core/system_message_log.h"

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "platform/file_system.h"
#include "ui/core/capped_log.h"
#include "ui/core/size_time_text.h"

std::string BroadcastLogEntry(const std::string& text, time_t now) {
  return GBK(" ***** VornTibo 系统消息 ***** ") + FormatDateTime(now) + "\n" + text + "\n\n";
}

std::string FriendNoticeLogEntry(const std::string& content, const std::string& noticeTime, time_t now) {
  return GBK(" ===== 加好友消息 ===== ") + FormatDateTime(now) + "\n" + content + "\n" + noticeTime + "\n\n";
}

bool AppendSystemMessage(const std::string& programDir, const std::string& entry) {
  // Runs before each append, since the folder may be missing; the answer comes from the append
  // alone.
  platform::MakeDirs(platform::JoinPath(programDir, "Chat"));
  return AppendToCappedLog(platform::JoinPath(programDir, kSystemMessageLogFile), LfToCrLf(entry));
}
