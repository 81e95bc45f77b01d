// The pending-text file ".\Chat\uimsg.xml": any text comes back byte for byte, an empty element
// does not end the file, and files of older versions still read.

#include "service/command/pending_ui_file.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PendingUiFile, AnyTextSurvivesTheRoundTrip) {
  // The second text holds the file's own element tags, and the third mixes CR LF, a lone CR, bare
  // LF and ready-made entities; plain line-end translation or a single careless unescape would
  // change them.
  const std::vector<std::string> texts = {
      "<Cmd>TASKOVER</Cmd>\n<LOCALPATH>/d/a.zip</LOCALPATH>\n<STATE>1</STATE>\n<REASON>" + GBK("下载完成！") +
          "</REASON>\n",
      "<Cmd>MSG</Cmd>\n<MSG><MsgTp>Chat</MsgTp>\n<Cnt>see </OffLineMsg> and <OffLineMsg> here</Cnt>\n</MSG>\n",
      "lines\r\nwith CR LF\rand a lone CR\n\nand &amp; &lt; &#13; as they are",
      "x",
  };
  const std::string file = BuildPendingUiFile(texts);
  EXPECT_EQ(ParsePendingUiFile(file), texts);
  size_t closes = 0;
  // The second text contains a closing tag of its own, so storing it unescaped would give five
  // matches for four texts.
  for (size_t at = file.find("</OffLineMsg>"); at != std::string::npos; at = file.find("</OffLineMsg>", at + 1))
    ++closes;
  EXPECT_EQ(closes, texts.size()) << "a text's own tags are stored escaped: " << file;
  size_t lineFeeds = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n') {
      ++lineFeeds;
      EXPECT_EQ(file[i - 1], '\r') << "every line ends with CR LF";
    }
  }
  // More line feeds than texts shows that line breaks inside a text stay real lines of the file
  // and are not all escaped away.
  EXPECT_GT(lineFeeds, texts.size());
}

TEST(PendingUiFile, EmptyTextsAreNotStoredAndEmptyElementsAreSkipped) {
  EXPECT_EQ(BuildPendingUiFile({"", "<Cmd>A</Cmd>\n", ""}), BuildPendingUiFile({"<Cmd>A</Cmd>\n"}));
  EXPECT_EQ(BuildPendingUiFile({}), "");
  // Empty elements, in both spellings, stand before and between the real ones, so a reader that
  // stopped at the first empty text would lose "B".
  const std::string file =
      "<OffLineMsg/>\r\n<OffLineMsg></OffLineMsg>\r\n<OffLineMsg>&lt;Cmd&gt;A&lt;/Cmd&gt;</OffLineMsg>\r\n"
      "<OffLineMsg/>\r\n<OffLineMsg>B</OffLineMsg>\r\n";
  EXPECT_EQ(ParsePendingUiFile(file), (std::vector<std::string>{"<Cmd>A</Cmd>", "B"}));
}

TEST(PendingUiFile, FilesOfOlderVersionsRead) {
  // Written unescaped, in text mode.
  const std::string old =
      "<OffLineMsg><Cmd>TASKOVER</Cmd>\r\n<STATE>1</STATE>\r\n</OffLineMsg>\r\n"
      "<OffLineMsg><Cmd>LOGIN</Cmd>\r\n</OffLineMsg>\r\n";
  // The CR LF pairs inside the old elements come back as bare LF, because text mode had added the
  // CR on writing.
  EXPECT_EQ(ParsePendingUiFile(old),
            (std::vector<std::string>{"<Cmd>TASKOVER</Cmd>\n<STATE>1</STATE>\n", "<Cmd>LOGIN</Cmd>\n"}));
  // An element without its closing tag yields no text, not a truncated one.
  EXPECT_TRUE(ParsePendingUiFile("<OffLineMsg>cut short").empty());
}

TEST(PendingUiFile, IsWrittenPrivatelyUnderChatAndReadBack) {
  testsupport::TempDir home;
  EXPECT_TRUE(ReadPendingUiFile(home.path()).empty()) << "no file: nothing pending";
  const std::vector<std::string> texts = {"<Cmd>A</Cmd>\n", "<Cmd>B</Cmd>\n"};
  ASSERT_TRUE(WritePendingUiFile(home.path(), texts));
  EXPECT_EQ(ReadPendingUiFile(home.path()), texts);
  struct stat info {};
  ASSERT_EQ(::stat((home / "Chat/uimsg.xml").c_str(), &info), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Writing an empty list must replace the earlier contents, or the two old texts would be read
  // back again.
  ASSERT_TRUE(WritePendingUiFile(home.path(), {}));
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(home / "Chat/uimsg.xml", bytes));
  EXPECT_EQ(bytes, "") << "an empty list leaves an empty file";
}

}  // namespace
