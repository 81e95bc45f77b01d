// The friend commands: the requests the bridge writes -> the exact answers, and what each did to
// the account's friend files and to the node; "UID" outside 1..30,000,000 refused by every command.

#include "service/command/friend_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/command_text.h"
#include "common/gbk_text.h"
#include "tests/service/command_test_support.h"
#include "tests/service/friend_store_fixture.h"

namespace {

using commandtest::Answers;

// Sends command texts through a command table and compares the answers word for word, then checks
// the side effects: the account's friend list and log, the notices to new friends and the contact
// lists sent to the node. The fixture registers the commands on the friend list it inherits, so
// the table, the store and the node see the same state. Requests in one batch run in order on that
// state, and a later answer can depend on an earlier request.
struct Case {
  std::string request;
  std::string answer;
};

class FriendCommandsTest : public friendtest::FriendListFixture {
 protected:
  // The desktop file must be written before LoadFriends, which takes it into the account's list.
  // Each test therefore starts with 123 as a friend, and DELFRIEND has someone to remove.
  FriendCommandsTest() {
    RegisterFriendCommands(table, friends);
    DesktopWrites("<123>bob</123>\r\n");
    store.LoadFriends();
  }
  void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.request);
      // Comparing whole vectors also fails a command that answers twice or not at all.
      EXPECT_EQ(Answers(table, c.request), std::vector<std::string>{c.answer});
    }
  }
  std::vector<uint32_t> NoticedUids() {
    std::vector<uint32_t> uids;
    for (const auto& notice : node.notices) uids.push_back(notice.first);
    return uids;
  }

  CommandTable table;
  const std::string invalid = "<Err>" + GBK("用户UID不合法") + "</Err>\n";
};

TEST_F(FriendCommandsTest, AddFriendAnnouncesValidIdsOnly) {
  DesktopWrites("<123>bob</123>\r\n<124>eve</124>\r\n");
  // SID is echoed as it came: with its value, as an empty tag, or left out when the request has
  // none. Too large, zero, not a number, empty and missing ids share one refusal.
  Expect({
      {CommandText("ADDFRIEND").Add("SID", 7u).Add("UID", 124u).Add("NAME", "eve").Text(),
       "<Cmd>ADDFRIEND</Cmd>\n<SID>7</SID>\n<Success/>\n"},
      {"<Cmd>ADDFRIEND</Cmd>\n<UID>30000000</UID>\n", "<Cmd>ADDFRIEND</Cmd>\n<Success/>\n"},
      {"<Cmd>ADDFRIEND</Cmd>\n<SID/>\n<UID>125</UID>\n<NAME>x</NAME>\n<GROUP>g</GROUP>\n",
       "<Cmd>ADDFRIEND</Cmd>\n<SID/>\n<Success/>\n"},
      {"<Cmd>ADDFRIEND</Cmd>\n<SID>8</SID>\n<UID>30000001</UID>\n", "<Cmd>ADDFRIEND</Cmd>\n<SID>8</SID>\n" + invalid},
      {"<Cmd>ADDFRIEND</Cmd>\n<UID>0</UID>\n", "<Cmd>ADDFRIEND</Cmd>\n" + invalid},
      {"<Cmd>ADDFRIEND</Cmd>\n<UID>abc</UID>\n", "<Cmd>ADDFRIEND</Cmd>\n" + invalid},
      {"<Cmd>ADDFRIEND</Cmd>\n<UID/>\n", "<Cmd>ADDFRIEND</Cmd>\n" + invalid},
      {"<Cmd>ADDFRIEND</Cmd>\n", "<Cmd>ADDFRIEND</Cmd>\n" + invalid},
  });
  // The accepted ids, in request order; the five refused requests leave no notice. Success does
  // not depend on the desktop file naming the friend: 30000000 and 125 are announced and logged,
  // yet the list taken over holds just 123 and 124.
  EXPECT_EQ(NoticedUids(), (std::vector<uint32_t>{124, 30000000, 125}));
  EXPECT_EQ(node.notices[0].second, "[001001] " + GBK("小明") + GBK(" 把您加为好友!"));
  EXPECT_EQ(node.contactLists.size(), 3u);
  // The account's list has taken the desktop program's file over; the log holds the three.
  EXPECT_EQ(store.ReadFriends(), Groups("<123>bob</123>\n<124>eve</124>\n"));
  const std::string log = store.ReadFriendsLog();
  for (const char* uid : {"000124", "30000000", "000125"}) {
    EXPECT_NE(log.find(std::string("<uid>") + uid + "</uid>"), std::string::npos) << uid;
  }
}

// Without an account whose files could take the change, the desktop program hears that it failed
// rather than "Success".
TEST_F(FriendCommandsTest, AddFriendWithoutAnAccountFails) {
  // Cleared after the fixture has loaded the list, so the request itself is valid and the missing
  // account alone makes it fail.
  config.SetString("UID", "");
  Expect({{CommandText("ADDFRIEND").Add("SID", 7u).Add("UID", 124u).Add("NAME", "eve").Text(),
           "<Cmd>ADDFRIEND</Cmd>\n<SID>7</SID>\n<Err>" + GBK("添加好友失败") + "</Err>\n"}});
  EXPECT_TRUE(node.notices.empty());
  EXPECT_TRUE(node.contactLists.empty());
}

TEST_F(FriendCommandsTest, DelFriendEchoesTheUidAsSent) {
  const std::string failed = "<Err>" + GBK("删除用户失败") + "</Err>\n";
  // The desktop program has already dropped 123 from its file, while the account's list still
  // holds him until DELFRIEND takes the file over.
  DesktopWrites("");
  // The order matters: "0123" is read as 123 and removes him, though the answer repeats the text
  // as sent, so the last request for 123 finds nobody. 124 is a valid id but no friend, which
  // gives a different error from an invalid id. A missing UID is answered with an empty tag.
  Expect({
      {"<Cmd>DELFRIEND</Cmd>\n<SID>3</SID>\n<UID/>\n", "<Cmd>DELFRIEND</Cmd>\n<SID>3</SID>\n<UID/>\n" + invalid},
      {"<Cmd>DELFRIEND</Cmd>\n", "<Cmd>DELFRIEND</Cmd>\n<UID/>\n" + invalid},
      {"<Cmd>DELFRIEND</Cmd>\n<UID>30000001</UID>\n", "<Cmd>DELFRIEND</Cmd>\n<UID>30000001</UID>\n" + invalid},
      {CommandText("DELFRIEND").Add("SID", 3u).Add("UID", 124u).Text(),
       "<Cmd>DELFRIEND</Cmd>\n<SID>3</SID>\n<UID>124</UID>\n" + failed},
      {"<Cmd>DELFRIEND</Cmd>\n<UID>0123</UID>\n", "<Cmd>DELFRIEND</Cmd>\n<UID>0123</UID>\n<Success/>\n"},
      {CommandText("DELFRIEND").Add("SID", 4u).Add("UID", 123u).Text(),
       "<Cmd>DELFRIEND</Cmd>\n<SID>4</SID>\n<UID>123</UID>\n" + failed},
  });
  EXPECT_EQ(store.ReadFriends(), Groups(""));
  // One contact list for six requests: just the successful removal sends one.
  EXPECT_EQ(node.contactLists, std::vector<std::string>{Groups("")});
  EXPECT_TRUE(node.notices.empty());
}

// SYNCFRIENDS takes the desktop program's groups over and answers nothing.
TEST_F(FriendCommandsTest, SyncFriendsTakesTheGroupsOverSilently) {
  // Bob moves from the default group to another one. Nobody joins or leaves, so neither a contact
  // list nor a notice is due.
  Write("Doc/Friends.txt",
        "<Friends>" + GBK("<*我的好友*/>") + "\r\n<*work*><123>bob</123>\r\n</*work*>\r\n</Friends>\r\n");
  EXPECT_TRUE(Answers(table, CommandText("SYNCFRIENDS").Text()).empty());
  EXPECT_EQ(store.ReadFriends(), GBK("<*我的好友*/>") + "\n<*work*><123>bob</123>\n</*work*>\n");
  EXPECT_TRUE(node.contactLists.empty());
  EXPECT_TRUE(node.notices.empty());
}

TEST_F(FriendCommandsTest, ReadCommandsAnswerFromTheCaches) {
  // Nothing is stored for 7 yet, and 7 is not in the account's list either. The answers are still
  // no errors: description and friends come back empty, and the name falls back to the id padded
  // to six digits.
  Expect({
      {CommandText("GETFRIENDDESC").Add("UID", 7u).Add("SID", 1u).Text(),
       "<Cmd>GETFRIENDDESC</Cmd>\n<UID>7</UID>\n<SID>1</SID>\n<DESC/>\n"},
      {CommandText("GETFRIENDFRIENDS").Add("SID", 2u).Add("UID", 7u).Text(),
       "<Cmd>GETFRIENDFRIENDS</Cmd>\n<SID>2</SID>\n<FRIENDS/>\n"},
      {"<Cmd>GETFRIENDNAME</Cmd>\n<SID>4</SID>\n<UID>7</UID>\n",
       "<Cmd>GETFRIENDFRIENDS</Cmd>\n<SID>4</SID>\n<NAME>000007</NAME>\n"},
      {"<Cmd>GETFRIENDNAME</Cmd>\n<UID>1234567</UID>\n", "<Cmd>GETFRIENDFRIENDS</Cmd>\n<NAME>1234567</NAME>\n"},
  });
  store.StoreDescription(7, "<Name>eve</Name>\n<Statement>hi</Statement>\n");
  Write("user/7.friends", "<8>dan</8>\r\n");
  // The earlier empty answers must not stick. The name now comes from the Name element of the
  // stored description, and the friends file is passed on with its line ends unchanged.
  Expect({
      {CommandText("GETFRIENDDESC").Add("UID", 7u).Add("SID", 1u).Text(),
       "<Cmd>GETFRIENDDESC</Cmd>\n<UID>7</UID>\n<SID>1</SID>\n<DESC><Name>eve</Name>\n<Statement>hi</Statement>\n</"
       "DESC>\n"},
      {"<Cmd>GETFRIENDDESC</Cmd>\n<UID>7</UID>\n",
       "<Cmd>GETFRIENDDESC</Cmd>\n<UID>7</UID>\n<DESC><Name>eve</Name>\n<Statement>hi</Statement>\n</DESC>\n"},
      {CommandText("GETFRIENDFRIENDS").Add("SID", 2u).Add("UID", 7u).Text(),
       "<Cmd>GETFRIENDFRIENDS</Cmd>\n<SID>2</SID>\n<FRIENDS><8>dan</8>\r\n</FRIENDS>\n"},
      {"<Cmd>GETFRIENDNAME</Cmd>\n<SID/>\n<UID>7</UID>\n", "<Cmd>GETFRIENDFRIENDS</Cmd>\n<SID/>\n<NAME>eve</NAME>\n"},
  });
}

TEST_F(FriendCommandsTest, EveryCommandRefusesIdsAboveTheRangeAndTakesItsTop) {
  const std::vector<Case> refused = {
      {"<Cmd>ADDFRIEND</Cmd>\n<SID>1</SID>\n<UID>30000001</UID>\n", "<Cmd>ADDFRIEND</Cmd>\n<SID>1</SID>\n" + invalid},
      {"<Cmd>DELFRIEND</Cmd>\n<SID>1</SID>\n<UID>30000001</UID>\n",
       "<Cmd>DELFRIEND</Cmd>\n<SID>1</SID>\n<UID>30000001</UID>\n" + invalid},
      {"<Cmd>GETFRIENDDESC</Cmd>\n<UID>30000001</UID>\n<SID>1</SID>\n",
       "<Cmd>GETFRIENDDESC</Cmd>\n<UID>30000001</UID>\n<SID>1</SID>\n" + invalid},
      {"<Cmd>GETFRIENDFRIENDS</Cmd>\n<SID>1</SID>\n<UID>30000001</UID>\n",
       "<Cmd>GETFRIENDFRIENDS</Cmd>\n<SID>1</SID>\n" + invalid},
      {"<Cmd>GETFRIENDNAME</Cmd>\n<SID>1</SID>\n<UID>30000001</UID>\n",
       "<Cmd>GETFRIENDFRIENDS</Cmd>\n<SID>1</SID>\n" + invalid},
  };
  Expect(refused);
  EXPECT_TRUE(node.notices.empty());
  EXPECT_TRUE(node.contactLists.empty());

  // 30000000 must be in the desktop file: ADDFRIEND takes that file over, and the DELFRIEND at the
  // end succeeds because the account's list then holds the id.
  DesktopWrites("<123>bob</123>\r\n<30000000>top</30000000>\r\n");
  Expect({
      {"<Cmd>ADDFRIEND</Cmd>\n<UID>30000000</UID>\n", "<Cmd>ADDFRIEND</Cmd>\n<Success/>\n"},
      {"<Cmd>GETFRIENDDESC</Cmd>\n<UID>30000000</UID>\n", "<Cmd>GETFRIENDDESC</Cmd>\n<UID>30000000</UID>\n<DESC/>\n"},
      {"<Cmd>GETFRIENDFRIENDS</Cmd>\n<UID>30000000</UID>\n", "<Cmd>GETFRIENDFRIENDS</Cmd>\n<FRIENDS/>\n"},
      {"<Cmd>GETFRIENDNAME</Cmd>\n<UID>30000000</UID>\n", "<Cmd>GETFRIENDFRIENDS</Cmd>\n<NAME>30000000</NAME>\n"},
      {"<Cmd>DELFRIEND</Cmd>\n<UID>30000000</UID>\n", "<Cmd>DELFRIEND</Cmd>\n<UID>30000000</UID>\n<Success/>\n"},
  });
}

}  // namespace
