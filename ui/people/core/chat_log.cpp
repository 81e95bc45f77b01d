/*
 * Builds a peer's log path, appends finished conversations and reads back the end of the file for
 * display. Line ends are converted on the way out and again on the way in.
 */
#include "ui/people/core/chat_log.h"

#include "common/line_ends.h"
#include "platform/file_system.h"
#include "ui/core/capped_log.h"
#include "ui/core/file_helpers.h"

namespace {

constexpr uint64_t kTailBytes = 51200;

}  // namespace

std::string ChatLogFolder(const std::string& programDir, UserId ownUid) {
  return platform::JoinPath(programDir, "Chat\\" + ToString(ownUid));
}

std::string ChatLogPath(const std::string& programDir, UserId ownUid, const std::string& peerIdText) {
  return platform::JoinPath(ChatLogFolder(programDir, ownUid), peerIdText + ".txt");
}

bool MakeChatLogFolder(const std::string& programDir, UserId ownUid) {
  return platform::MakeDirs(ChatLogFolder(programDir, ownUid));
}

bool AppendChatLog(const std::string& path, const std::string& conversation) {
  // Does not create the folder itself; MakeChatLogFolder is the separate step for that.
  return AppendToCappedLog(path, LfToCrLf(conversation));
}

std::string ReadChatLogTail(const std::string& path) {
  const platform::FileStatus status = platform::StatFile(path);
  if (!status.exists || status.isDirectory) return {};
  // One byte more than the tail: whether the tail starts right after a line end.
  const bool cut = status.size > kTailBytes;
  // For 60,000 bytes reading starts at 8,799, one before the tail. If that byte is a line end, the
  // whole tail is kept.
  std::string bytes = ReadFileFrom(path, cut ? status.size - kTailBytes - 1 : 0);
  if (cut) {
    const size_t lineEnd = bytes.find('\n');
    // A tail without any line end gives an empty text rather than a partial line.
    bytes = lineEnd == std::string::npos ? std::string() : bytes.substr(lineEnd + 1);
  }
  return CrLfToLf(bytes);
}
