// The share commands: request -> exact answer and the shares afterwards; a missing folder is
// answered "Err" and changes nothing.

#include "service/command/share_commands.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/service/command_test_support.h"
#include "tests/service/share_fixture.h"

namespace {

using commandtest::Answers;

// The base fixture supplies the folders, the store and the share manager; this class adds the
// command table and a way to send requests to it.
class ShareCommandsTest : public sharetest::ShareFixture {
 protected:
  // The base SetUp has to run first: it loads the store and creates the Pub and Music folders that
  // the requests name.
  void SetUp() override {
    ShareFixture::SetUp();
    RegisterShareCommands(table, shares);
  }
  std::vector<std::string> Run(const std::string& command) { return Answers(table, command); }

  CommandTable table;
};

TEST_F(ShareCommandsTest, AddSharePathEchoesTheNameAndRefusesWhatCannotBeShared) {
  const std::string gone = disk / "Gone";
  struct Case {
    std::string request;
    std::string answer;
  };
  // The rows build on each other, so their order matters. The first shares Music as Songs, the
  // second repeats it with a trailing slash and still succeeds, and the last asks for the same
  // name with another folder and is refused.
  const Case cases[] = {
      {"<Cmd>ADDSHAREPATH</Cmd>\n<LOCALPATH>" + music + "</LOCALPATH>\n<PATH>Songs</PATH>\n",
       "<Cmd>ADDSHAREPATH</Cmd>\n<PATH>Songs</PATH>\n<Success/>\n"},
      {"<Cmd>ADDSHAREPATH</Cmd>\n<LOCALPATH>" + music + "/</LOCALPATH>\n<PATH>Songs</PATH>\n",
       "<Cmd>ADDSHAREPATH</Cmd>\n<PATH>Songs</PATH>\n<Success/>\n"},
      {"<Cmd>ADDSHAREPATH</Cmd>\n<LOCALPATH>" + gone + "</LOCALPATH>\n<PATH>Gone</PATH>\n",
       "<Cmd>ADDSHAREPATH</Cmd>\n<PATH>Gone</PATH>\n<Err>" + GBK("共享目录不存在") + "</Err>\n"},
      {"<Cmd>ADDSHAREPATH</Cmd>\n<PATH>NoFolder</PATH>\n",
       "<Cmd>ADDSHAREPATH</Cmd>\n<PATH>NoFolder</PATH>\n<Err>" + GBK("共享目录不存在") + "</Err>\n"},
      {"<Cmd>ADDSHAREPATH</Cmd>\n<LOCALPATH>" + pub + "</LOCALPATH>\n<PATH>Songs</PATH>\n",
       "<Cmd>ADDSHAREPATH</Cmd>\n<PATH>Songs</PATH>\n<Err>" + GBK("共享名已被使用") + "</Err>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(Run(c.request), std::vector<std::string>{c.answer});
  }
  // One entry without the trailing slash is left: the repeat added no second share, and the
  // refused rows changed nothing.
  EXPECT_EQ(shares.Shares(), (std::map<std::string, std::string>{{"Songs", music}}));
}

TEST_F(ShareCommandsTest, SetRootTakesAnExistingFolderOnly) {
  EXPECT_EQ(Run("<Cmd>SETROOT</Cmd>\n<PATH>" + pub + "</PATH>\n"),
            std::vector<std::string>{"<Cmd>SETROOT</Cmd>\n<Success/>\n"});
  EXPECT_EQ(shares.Root(), pub);
  // The new root must reach both the running manager and the stored setting.
  EXPECT_EQ(store.GetString("PubRoot"), pub);

  const std::string err = "<Cmd>SETROOT</Cmd>\n<Err>" + GBK("共享根目录不存在") + "</Err>\n";
  EXPECT_EQ(Run("<Cmd>SETROOT</Cmd>\n<PATH>" + (disk / "Gone") + "</PATH>\n"), std::vector<std::string>{err});
  EXPECT_EQ(Run("<Cmd>SETROOT</Cmd>\n"), std::vector<std::string>{err});
  // A path that exists but is a plain file is refused just like a missing one.
  sharetest::Touch(disk / "file.txt");
  EXPECT_EQ(Run("<Cmd>SETROOT</Cmd>\n<PATH>" + (disk / "file.txt") + "</PATH>\n"), std::vector<std::string>{err});
  // After three refusals the root set at the start is still in use and still stored.
  EXPECT_EQ(shares.Root(), pub);
  EXPECT_EQ(store.GetString("PubRoot"), pub);
}

TEST_F(ShareCommandsTest, RemoveSharePathEchoesTheName) {
  shares.AddSharePath("Songs", music);
  EXPECT_EQ(Run("<Cmd>REMOVESHAREPATH</Cmd>\n<PATH>Songs</PATH>\n"),
            std::vector<std::string>{"<Cmd>REMOVESHAREPATH</Cmd>\n<PATH>Songs</PATH>\n<Success/>\n"});
  EXPECT_TRUE(shares.Shares().empty());
  // Removing the last share leaves the stored map empty, so no trace of Songs remains in the
  // settings.
  EXPECT_EQ(store.GetString("MAP"), "");
}

}  // namespace
