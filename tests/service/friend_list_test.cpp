// The friend operations behind the friend commands: what each does to the files, the contact
// list and the new friend, in the order the desktop program relies on; and the user-id rules.

#include "service/command/friend_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "service/command/user_id.h"
#include "tests/service/friend_store_fixture.h"

namespace {

class FriendListTest : public friendtest::FriendListFixture {};

std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST_F(FriendListTest, AddLogsTakesTheSharedFileOverAndTellsTheHeartbeatServerAndTheFriend) {
  DesktopWrites("");
  store.LoadFriends();
  DesktopWrites("<123>bob</123>\r\n");
  ASSERT_TRUE(friends.Add(123, "bob", GBK("我的好友")));
  EXPECT_EQ(store.ReadFriends(), Groups("<123>bob</123>\n"));
  // The contact list is built once the account's list holds the new friend.
  EXPECT_EQ(node.contactLists, std::vector<std::string>{Groups("<123>bob</123>\n")});
  ASSERT_EQ(node.notices.size(), 1u);
  EXPECT_EQ(node.notices[0].first, 123u);
  EXPECT_EQ(node.notices[0].second, "[001001] " + GBK("小明") + GBK(" 把您加为好友!"));
  EXPECT_EQ(uploads.Texts().back(), Now() + "+000123\r\n");
}

TEST_F(FriendListTest, DeleteOfAFriendAndOfSomeoneElse) {
  DesktopWrites("<123>bob</123>\r\n");
  store.LoadFriends();
  const size_t uploadsBefore = uploads.Texts().size();

  // Not in the account's list: nothing is sent, logged or copied.
  DesktopWrites("");
  EXPECT_FALSE(friends.Delete(124));
  EXPECT_TRUE(node.contactLists.empty());
  EXPECT_EQ(uploads.Texts().size(), uploadsBefore);
  EXPECT_EQ(store.ReadFriends(), Groups("<123>bob</123>\n"));

  ASSERT_TRUE(friends.Delete(123));
  EXPECT_EQ(store.ReadFriends(), Groups(""));
  EXPECT_EQ(node.contactLists, std::vector<std::string>{Groups("")});
  EXPECT_TRUE(node.notices.empty());
  EXPECT_EQ(uploads.Texts().back(), Now() + "+123\r\n" + Now() + "-123\r\n");
}

TEST_F(FriendListTest, RefusedChangesDoNothing) {
  DesktopWrites("");
  store.LoadFriends();
  const std::string log = store.ReadFriendsLog();
  for (uint32_t uid : {0u, 30000001u}) {
    EXPECT_FALSE(friends.Add(uid, "x", "")) << uid;
    EXPECT_FALSE(friends.Delete(uid)) << uid;
  }
  // A configured "UID" that is no user id: no account to change.
  config.SetString("UID", "5/../../x");
  EXPECT_FALSE(friends.Add(7, "x", ""));
  EXPECT_TRUE(node.contactLists.empty());
  EXPECT_TRUE(node.notices.empty());
  config.SetString("UID", "1001");
  EXPECT_EQ(store.ReadFriendsLog(), log);
}

// The desktop program changes the groups without adding or removing anyone (a group renamed, a
// friend moved): the account's copy takes the file over, so the next start gives it back; no
// contact list or log entry follows. A group deleted with its friends: they are logged as
// removed and the contact list goes out without them.
TEST_F(FriendListTest, RegroupTakesTheGroupsOverAndLogsTheFriendsThatLeft) {
  DesktopWrites("<123>bob</123>\r\n<124>eve</124>\r\n");
  store.LoadFriends();
  const std::string log = store.ReadFriendsLog();
  const std::string moved =
      GBK("<*我的好友*>") + "<124>eve</124>\n" + GBK("</*我的好友*>") + "\n<*work*><123>bob</123>\n</*work*>\n";
  Write("Doc/Friends.txt", "<Friends>" + CrLf(moved) + "</Friends>\r\n");
  ASSERT_TRUE(friends.Regroup());
  EXPECT_EQ(store.ReadFriends(), moved);
  EXPECT_TRUE(node.contactLists.empty());
  EXPECT_EQ(store.ReadFriendsLog(), log);

  const std::string gone = GBK("<*我的好友*>") + "<124>eve</124>\n" + GBK("</*我的好友*>") + "\n";
  Write("Doc/Friends.txt", "<Friends>" + CrLf(gone) + "</Friends>\r\n");
  const size_t uploadsBefore = uploads.Texts().size();
  ASSERT_TRUE(friends.Regroup());
  EXPECT_EQ(store.ReadFriends(), gone);
  EXPECT_EQ(node.contactLists, std::vector<std::string>{gone});
  EXPECT_EQ(store.ReadFriendsLog().substr(log.size()),
            "<deling><time>" + Now() + "</time>\n<uid>123</uid>\n</deling>\n");
  EXPECT_EQ(uploads.Texts().size(), uploadsBefore + 1);
  EXPECT_TRUE(node.notices.empty());

  // A file that holds no friend list, or no account: nothing is taken over.
  Write("Doc/Friends.txt", "not a list\r\n");
  EXPECT_FALSE(friends.Regroup());
  config.SetString("UID", "");
  Write("Doc/Friends.txt", "<Friends/>\r\n");
  EXPECT_FALSE(friends.Regroup());
  config.SetString("UID", "1001");
  EXPECT_EQ(store.ReadFriends(), gone);
  EXPECT_EQ(node.contactLists.size(), 1u);
}

TEST_F(FriendListTest, ReadOperations) {
  EXPECT_EQ(friends.GetName(30000000), "30000000");
  EXPECT_EQ(friends.GetName(7), "000007");
  EXPECT_EQ(friends.GetDescription(7), "");
  EXPECT_EQ(friends.GetFriendsOfFriend(7), "");
  store.StoreDescription(7, "<Name>eve</Name>\n<Statement>s</Statement>\n");
  EXPECT_EQ(friends.GetName(7), "eve");
  EXPECT_EQ(friends.GetDescription(7), "<Name>eve</Name>\n<Statement>s</Statement>\n");
}

TEST(UserId, CommandAndFileNameRules) {
  struct Case {
    const char* text;
    bool command;   // ParseUserId
    bool fileName;  // ParseCanonicalUserId
    uint32_t value;
  };
  const Case cases[] = {
      {"1", true, true, 1},          {"30000000", true, true, 30000000},
      {"30000001", false, false, 0}, {"0", false, false, 0},
      {"", false, false, 0},         {"abc", false, false, 0},
      {"5/../../x", true, false, 5}, {"00123", true, false, 123},
      {" 123", true, false, 123},    {"+123", true, false, 123},
      {"-1", false, false, 0},       {"99999999999", false, false, 0},
  };
  for (const Case& c : cases) {
    uint32_t uid = 0;
    EXPECT_EQ(ParseUserId(c.text, uid), c.command) << c.text;
    if (c.command) {
      EXPECT_EQ(uid, c.value) << c.text;
    }
    uid = 0;
    EXPECT_EQ(ParseCanonicalUserId(c.text, uid), c.fileName) << c.text;
    if (c.fileName) {
      EXPECT_EQ(uid, c.value) << c.text;
    }
  }
}

}  // namespace
