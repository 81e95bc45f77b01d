// The program's capped text logs: appends below the cap as they come; an append past it keeps the
// newest part of the log from a line start and the new text after it; a flood of friend notices
// and a long chat leave "Chat\SysMsg.txt" and the chat log under the cap, the newest text last.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "ui/core/capped_log.h"
#include "ui/people/core/chat_log.h"
#include "ui/core/system_message_log.h"

namespace {

namespace fs = std::filesystem;

TEST(CappedLog, AnAppendPastTheCapKeepsTheNewestLinesAndTheNewText) {
  struct Case {
    std::string what;
    std::string before;  // the log's bytes
    std::string append;
    std::string after;
  };
  // Cap 40: what is kept of the old log is at most 20 bytes less the new text, from a line start.
  const std::vector<Case> cases = {
      {"below the cap", "aaaa\r\n", "bbbb\r\n", "aaaa\r\nbbbb\r\n"},
      {"up to the cap", std::string(34, 'a') + "\r\n", "bbbb", std::string(34, 'a') + "\r\nbbbb"},
      {"past the cap: the newest lines", "0000000\r\n1111111\r\n2222222\r\n3333333\r\n", "new\r\n",
       "3333333\r\nnew\r\n"},
      {"a cut right after a line end keeps that line", std::string(19, '0') + "\r\n3333333333333\r\n", "new\r\n",
       "3333333333333\r\nnew\r\n"},
      {"no line start in what is kept", std::string(38, 'a') + "\r\n", "new\r\n", "new\r\n"},
      {"a new text over half the cap: its newest lines alone", "old\r\n", "0000000000\r\n1111111111\r\n2222222222\r\n",
       "2222222222\r\n"},
      {"nothing to append", std::string(50, 'a'), "", std::string(50, 'a')},
  };
  testsupport::TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir / std::to_string(++n);
    testsupport::WriteBytes(path, c.before);
    EXPECT_TRUE(AppendToCappedLog(path, c.append, 40)) << c.what;
    EXPECT_EQ(testsupport::ReadBytes(path), c.after) << c.what;
  }
  // A new log, and one where a folder stands.
  EXPECT_TRUE(AppendToCappedLog(dir / "new", "x\r\n", 40));
  EXPECT_EQ(testsupport::ReadBytes(dir / "new"), "x\r\n");
  fs::create_directories(dir / "folder");
  EXPECT_FALSE(AppendToCappedLog(dir / "folder", "x\r\n", 40));
}

// Friend notices without end: the system-message log stays under the cap, its newest notice last
// and whole; so does a chat log after many long conversations.
TEST(CappedLog, FloodsLeaveTheSystemMessageLogAndAChatLogUnderTheCap) {
  testsupport::TempDir home;
  const std::string programDir = home.path() + "/";
  const std::string content = "[010002] " + std::string(400, 'x') + GBK(" 把您加为好友!");
  const int notices = 4000;  // about 1.8 MB of entries
  for (int i = 0; i < notices; ++i) {
    ASSERT_TRUE(AppendSystemMessage(programDir, FriendNoticeLogEntry(content, std::to_string(i), 1238000000)));
  }
  const std::string log = testsupport::ReadBytes(home / "Chat/SysMsg.txt");
  EXPECT_LE(log.size(), kTextLogCapBytes);
  EXPECT_GE(log.size(), kTextLogCapBytes / 2);
  const std::string last = FriendNoticeLogEntry(content, std::to_string(notices - 1), 1238000000);
  std::string lastOnDisk;
  for (const char c : last) lastOnDisk += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_GE(log.size(), lastOnDisk.size());
  EXPECT_EQ(log.substr(log.size() - lastOnDisk.size()), lastOnDisk);

  ASSERT_TRUE(MakeChatLogFolder(programDir, UserId{10001}));
  const std::string chat = ChatLogPath(programDir, UserId{10001}, "10002");
  const std::string line = "bob(10002) 2009.3.26 09:05:07\r\n" + std::string(6800, 'y') + "\r\n";
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(AppendChatLog(chat, line + line));
  EXPECT_LE(fs::file_size(chat), kTextLogCapBytes);
  EXPECT_EQ(ReadChatLogTail(chat).substr(ReadChatLogTail(chat).size() - line.size()), line);
}

}  // namespace
