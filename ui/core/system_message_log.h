#pragma once
// The system-message log "Chat\SysMsg.txt" under the program folder: server broadcasts and friend
// notices, appended as GBK text with CR LF line ends, each entry followed by an empty line, and
// kept under the cap of the program's text logs (capped_log.h), as the chat logs are: a flood of
// notices cannot make it grow without end. The button bar shows it and empties it.

#include <ctime>
#include <string>

inline constexpr char kSystemMessageLogFile[] = "Chat\\SysMsg.txt";

// " ***** VornTibo 系统消息 ***** " + the time + "\n" + the text + "\n\n".
std::string BroadcastLogEntry(const std::string& text, time_t now);
// " ===== 加好友消息 ===== " + the time + "\n" + content + "\n" + the notice's time + "\n\n".
std::string FriendNoticeLogEntry(const std::string& content, const std::string& noticeTime, time_t now);
// Appends the entry (each "\n" stored as CR LF), making the "Chat" folder when it is missing;
// the oldest entries go once the log reaches its cap.
bool AppendSystemMessage(const std::string& programDir, const std::string& entry);
