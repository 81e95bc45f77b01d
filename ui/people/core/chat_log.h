#pragma once
// The chat log of one peer: "Chat\<own id>\<peer id>.txt" below the program folder, which holds
// the conversations of every closed chat window with that peer, one after another. A
// conversation is appended as text (each line end written as CR LF, so the CR LF that ends a
// chat line stands as CR CR LF, and reads back as CR LF); the window shows the log's last
// 51,200 bytes. A log is kept under a cap (capped_log.h): what a peer sends cannot make it grow
// without end. Every path is built whole from the program folder: nothing here changes or
// relies on the process's current folder.

#include <cstdint>
#include <string>

#include "common/user_id.h"

// The program folder (GBK, ending with a separator) + "Chat\" + own id.
std::string ChatLogFolder(const std::string& programDir, UserId ownUid);
// The folder + "\" + peerIdText + ".txt".
std::string ChatLogPath(const std::string& programDir, UserId ownUid, const std::string& peerIdText);
// Creates the folder (and "Chat") when missing; true when it exists afterwards.
bool MakeChatLogFolder(const std::string& programDir, UserId ownUid);

// Appends a conversation; true when it was written whole. An empty conversation writes nothing
// and is no failure.
bool AppendChatLog(const std::string& path, const std::string& conversation);
// The last 51,200 bytes of the log as the window shows them; "" for a missing log. When the log
// is longer, the text starts after the first line end of that tail, so it never starts inside a
// double-byte character or a line.
std::string ReadChatLogTail(const std::string& path);
