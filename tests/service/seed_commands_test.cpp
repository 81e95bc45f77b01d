// The seed commands: what reaches the seed server, the answers with and without "SID", the
// refusal of an empty seed number without asking the server, and each command's own error.

#include "service/command/seed_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/service/user_command_fakes.h"

namespace {

using commandtest::Answers;
using Calls = std::vector<std::string>;

// Sends command texts through the real table to the real handlers, with a recording fake in place
// of the seed server. The fake keeps what it was asked, and its accept flag decides whether it
// reports success.
class SeedCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSeedCommands(table, seeds); }
  // Returns every answer as a list, so comparing it with a list of one also proves that nothing
  // else was sent.
  std::vector<std::string> Run(const std::string& command) { return Answers(table, command); }

  commandtest::RecordingSeeds seeds;
  CommandTable table;
};

TEST_F(SeedCommandsTest, NewSeedPublishesFileAndFolderSeeds) {
  const std::string urls = "<URL>vorn://10001/a.mp3</URL>\n<URL>http://h/a.mp3</URL>\n";
  // As the bridge writes it: "DIRECTORY" last, only for a folder.
  const std::string file =
      "<Cmd>NEWSEED</Cmd>\n<SID>6</SID>\n<FILENAME>a.mp3</FILENAME>\n<FILESIZE>9000</FILESIZE>\n"
      "<MD5>0123456789abcdef0123456789abcdef</MD5>\n<URLS>" +
      urls + "</URLS>\n<DESCRIBE>" + GBK("好歌") + "</DESCRIBE>\n";
  EXPECT_EQ(Run(file), std::vector<std::string>{"<Cmd>NEWSEED</Cmd>\n<SID>6</SID>\n<Success/>\n"});
  // The same request with only the folder mark added, so the second record shows what that element
  // changes.
  EXPECT_EQ(Run(file + "<DIRECTORY/>\n"), std::vector<std::string>{"<Cmd>NEWSEED</Cmd>\n<SID>6</SID>\n<Success/>\n"});
  ASSERT_EQ(seeds.created.size(), 2u);
  const SeedRecord& seed = seeds.created[0];
  EXPECT_EQ(seed.FileName, "a.mp3");
  EXPECT_EQ(seed.FileSize, "9000");
  EXPECT_EQ(seed.MD5, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(seed.URLS, urls) << "the URL children as they came";
  EXPECT_EQ(seed.Describe, GBK("好歌"));
  EXPECT_FALSE(seed.directory);
  EXPECT_TRUE(seeds.created[1].directory);

  seeds.accept = false;
  // No SID was sent, so the failure answer carries none either; the error text follows the command
  // directly.
  EXPECT_EQ(Run("<Cmd>NEWSEED</Cmd>\n<FILENAME>b</FILENAME>\n"),
            std::vector<std::string>{"<Cmd>NEWSEED</Cmd>\n<Err>" + GBK("创建种子失败") + "</Err>\n"});
}

TEST_F(SeedCommandsTest, DeleteAndHotSeedAnswerTheOutcomeAndRefuseAnEmptySeedNumberAtOnce) {
  // word is the command, call is the verb the fake records for it, and failure is the error text
  // when the server refuses.
  struct Case {
    const char* word;
    const char* call;
    const char* failure;
  };
  for (const Case& c : {Case{"DELSEED", "del", "删除种子失败"}, Case{"HOTSEED", "hot", "设置热门种子失败"}}) {
    SCOPED_TRACE(c.word);
    // The round before ends with accept set to false and with recorded calls, so both are reset
    // for the second command.
    seeds.Clear();
    seeds.accept = true;
    const std::string cmd = std::string("<Cmd>") + c.word + "</Cmd>\n";
    EXPECT_EQ(Run(cmd + "<SID>2</SID>\n<SEEDNUM>41</SEEDNUM>\n"),
              std::vector<std::string>{cmd + "<SID>2</SID>\n<Success/>\n"});
    const std::string empty = "<Err>" + GBK("种子编号不能为空") + "</Err>\n";
    EXPECT_EQ(Run(cmd + "<SID>3</SID>\n<SEEDNUM/>\n"), std::vector<std::string>{cmd + "<SID>3</SID>\n" + empty});
    // A missing SEEDNUM element is treated like an empty one.
    EXPECT_EQ(Run(cmd), std::vector<std::string>{cmd + empty}) << "no SID sent, none answered";
    // Three commands have run by now, but only the one with number 41 may appear among the calls.
    EXPECT_EQ(seeds.Calls(), Calls{std::string(c.call) + " 41"}) << "an empty seed number never reaches the server";
    seeds.accept = false;
    EXPECT_EQ(Run(cmd + "<SEEDNUM>42</SEEDNUM>\n"),
              std::vector<std::string>{cmd + "<Err>" + InternGbkLiteral(c.failure) + "</Err>\n"});
  }
}

TEST_F(SeedCommandsTest, SeedInfoAnswersTheSourceUrlsInTheServersOrder) {
  const std::string request =
      "<Cmd>GETSEEDINFO</Cmd>\n<SID>5</SID>\n<SEEDINFO><PublishUID>10001</PublishUID>\n"
      "<FileName>a.mp3</FileName>\n<FileSize>9000</FileSize>\n<MD5>abc</MD5>\n"
      "<Describe>x</Describe>\n<Directory>No</Directory>\n</SEEDINFO>\n";
  // The order is not alphabetical, so an answer that sorted the addresses would fail.
  seeds.urls = {"vorn://10001/a.mp3", "vorn://10002/b/a.mp3", "http://h/a.mp3"};
  EXPECT_EQ(Run(request), std::vector<std::string>{"<Cmd>GETSEEDINFO</Cmd>\n<SID>5</SID>\n<URLS>"
                                                   "<URL>vorn://10001/a.mp3</URL>\n<URL>vorn://10002/b/a.mp3</URL>\n"
                                                   "<URL>http://h/a.mp3</URL>\n</URLS>\n"});
  // Of the whole SEEDINFO text, only the file name and the MD5 reach the server call.
  EXPECT_EQ(seeds.Calls(), Calls{"geturl a.mp3|abc"});
  seeds.accept = false;
  // A failed lookup is answered with an empty URLS element and no Err, even though the fake still
  // has three addresses set.
  EXPECT_EQ(Run(request), std::vector<std::string>{"<Cmd>GETSEEDINFO</Cmd>\n<SID>5</SID>\n<URLS/>\n"});
}

}  // namespace
