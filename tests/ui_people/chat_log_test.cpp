// The chat log in a program folder of the test's own: the folder made by its whole path (the
// process's current folder untouched), conversations appended as text (CR LF ending a chat line
// stands as CR CR LF and reads back as CR LF), a failed write reported, and the window's view of
// at most the last 51,200 bytes, starting at a whole line.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/temp_dir.h"
#include "ui/people/core/chat_log.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ChatLogTest : public ::testing::Test {
 protected:
  std::string ProgramDir() const { return home_.path() + "/"; }
  testsupport::TempDir home_;
};

TEST_F(ChatLogTest, TheLogOfAPeerLiesInTheOwnFolderOfChatMadeByItsWholePath) {
  const fs::path before = fs::current_path();
  EXPECT_EQ(ChatLogPath(ProgramDir(), UserId{10001}, "10002"), home_ / "Chat/10001/10002.txt");
  EXPECT_FALSE(fs::exists(home_ / "Chat"));
  ASSERT_TRUE(MakeChatLogFolder(ProgramDir(), UserId{10001}));
  EXPECT_TRUE(fs::is_directory(home_ / "Chat/10001"));
  EXPECT_TRUE(MakeChatLogFolder(ProgramDir(), UserId{10001})) << "an existing folder is fine";
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ChatLogTest, ConversationsAreAppendedAsTextAndReadBackAsTheyWere) {
  ASSERT_TRUE(MakeChatLogFolder(ProgramDir(), UserId{10001}));
  const std::string path = ChatLogPath(ProgramDir(), UserId{10001}, "10002");
  const std::string first = "bob(10002) 2009.3.26 09:05:07\r\n" + GBK("你好") + "\r\n";
  const std::string second = "alice(10001) 2009.3.26 09:06:00\r\nhi\r\n";
  ASSERT_TRUE(AppendChatLog(path, first));
  ASSERT_TRUE(AppendChatLog(path, ""));  // an empty conversation writes nothing
  ASSERT_TRUE(AppendChatLog(path, second));
  EXPECT_EQ(Bytes(path), "bob(10002) 2009.3.26 09:05:07\r\r\n" + GBK("你好") +
                             "\r\r\nalice(10001) 2009.3.26 09:06:00\r\r\nhi\r\r\n");
  EXPECT_EQ(ReadChatLogTail(path), first + second);
  EXPECT_EQ(ReadChatLogTail(ChatLogPath(ProgramDir(), UserId{10001}, "10003")), "") << "no log yet";
}

TEST_F(ChatLogTest, AFailedWriteIsReported) {
  // The own folder is missing: nothing can be written there.
  EXPECT_FALSE(AppendChatLog(ChatLogPath(ProgramDir(), UserId{10001}, "10002"), "a\r\n"));
  // A folder where the log should be.
  ASSERT_TRUE(MakeChatLogFolder(ProgramDir(), UserId{10001}));
  fs::create_directories(home_ / "Chat/10001/10002.txt");
  EXPECT_FALSE(AppendChatLog(ChatLogPath(ProgramDir(), UserId{10001}, "10002"), "a\r\n"));
}

TEST_F(ChatLogTest, TheWindowShowsTheLast51200BytesFromAWholeLine) {
  ASSERT_TRUE(MakeChatLogFolder(ProgramDir(), UserId{10001}));
  std::string chars;  // 96 bytes of double-byte characters
  for (int i = 0; i < 48; ++i) chars += GBK("聊");
  struct Case {
    std::string line;   // without its line end
    size_t firstShown;  // of 1,000 lines
  };
  const std::vector<Case> cases = {
      // 99 bytes a line on disk: the last 51,200 of 99,000 bytes start 82 bytes into line 482,
      // which is left out.
      {chars, 483},
      // 100 bytes a line: they start exactly at line 488, which is shown.
      {chars + "x", 488},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = ChatLogPath(ProgramDir(), UserId{10001}, std::to_string(++n));
    std::string all;
    for (int i = 0; i < 1000; ++i) all += c.line + "\r\n";
    ASSERT_TRUE(AppendChatLog(path, all));
    ASSERT_GT(fs::file_size(path), 51200u);
    std::string expected;
    for (size_t i = c.firstShown; i < 1000; ++i) expected += c.line + "\r\n";
    EXPECT_EQ(ReadChatLogTail(path), expected) << c.line.size();
  }

  // A log that fits is shown whole, its first line too.
  const std::string small = ChatLogPath(ProgramDir(), UserId{10001}, "small");
  ASSERT_TRUE(AppendChatLog(small, chars + "\r\n"));
  EXPECT_EQ(ReadChatLogTail(small), chars + "\r\n");
}

}  // namespace
