// The my-network tree's rules without a tree: user ids read back from node texts, the tooltips
// of sites and friends and what the tree shows of them, the context menus, the links a double
// click opens, and the friend-list requests with their time-out.

#include "ui/people/core/friend_tree_rules.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

// The two id readers part ways on damaged texts: for "nick(12x)" ParseUidFromNodeText keeps the
// leading digits and gives 12, while UidByParentheses gives 0 because the parentheses hold more
// than digits. Both go by the last "(", so "a(b)(77)" is user 77 with the name "a(b)". An id of 0
// stands for no user.
TEST(FriendTreeRules, NodeTextsNameTheirUser) {
  struct Case {
    std::string text;
    uint32_t parsed;      // ParseUidFromNodeText
    uint32_t byBrackets;  // UidByParentheses
    // The text before the last "(". A text without one, such as a placeholder node's, gives an
    // empty name and not the whole text.
    std::string name;     // NodeNameOf
    // What stands between the parentheses, unchecked: "12x" and a number beyond 32 bits come back
    // as they are, though neither is a usable id.
    std::string site;     // SiteIdOfNodeText
  };
  const Case cases[] = {
      {"nick1(12345)", 12345, 12345, "nick1", "12345"},
      {"a(b)(77)", 77, 77, "a(b)", "77"},
      {"(5)", 5, 5, "", "5"},
      {"nick(12x)", 12, 0, "nick", "12x"},
      {"nick(abc)", 0, 0, "nick", "abc"},
      {"nick(12345", 1234, 0, "nick", ""},  // no ")": the last character is cut, nothing to browse
      {GBK("查询中"), 0, 0, "", ""},
      {"", 0, 0, "", ""},
      {"n(99999999999)", 0, 0, "n", "99999999999"},  // beyond 32 bits reads as no user
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseUidFromNodeText(c.text), UserId{c.parsed});
    EXPECT_EQ(UidByParentheses(c.text), UserId{c.byBrackets});
    EXPECT_EQ(NodeNameOf(c.text), c.name);
    EXPECT_EQ(SiteIdOfNodeText(c.text), c.site);
  }
  // The inverse of the first case above: what this builds, the readers must take apart again.
  EXPECT_EQ(UserNodeText("nick1", UserId{12345}), "nick1(12345)");
}

// The uid is fixed because no expected tooltip shows it. The level is stored from zero and shown
// one higher, so a stored 4 reads "[5".
UserInfoItem User(uint32_t state, const std::string& ip, uint16_t level) {
  UserInfoItem user;
  user.uid = UserId{7};
  user.state = state;
  user.ip = ip;
  user.level = level;
  return user;
}

// The second argument is the viewer's own level, the third tells the neighbour branch. Level 3
// hides two address fields, 6 hides one and 9 hides none.
TEST(FriendTreeRules, SiteToolTipsHideTheAddressByTheOwnLevel) {
  const std::string hint = GBK("(提示：十级以上可以看对方IP全值)");
  EXPECT_EQ(SiteToolTip(User(224, "10.1.2.3", 4), 3, true),
            GBK("状态: 联机 (可下载,在线聊天)") + "\n" + GBK("来源: ") + "10.1.*.*[5" + GBK("级] ") + hint);
  EXPECT_EQ(SiteToolTip(User(192, "10.1.2.3", 0), 6, false),
            GBK("状态: 离开 (可下载,发离线消息)") + "\n" + GBK("来源: ") + "10.1.2.*[1" + GBK("级] ") + hint);
  // Own level 9 is the tenth level when counted from one, which is what the hint asks for, so the
  // full address appears and the hint is gone.
  EXPECT_EQ(SiteToolTip(User(160, "10.1.2.3", 0), 9, false),
            GBK("状态: 未知状态") + "\n" + GBK("来源: ") + "10.1.2.3[1" + GBK("级] "));
  // Only the neighbour branch's unknown state ends with a blank.
  EXPECT_EQ(SiteToolTip(User(160, "1.2.3.4", 0), 9, true).substr(0, StateText(160, true).size()),
            GBK("状态: 未知状态 "));
  // State 5 has no text at all, unlike 160 with its "unknown" wording, yet the line break before
  // the source stays.
  EXPECT_EQ(SiteToolTip(User(5, "1.2.3.4", 0), 9, false), "\n" + GBK("来源: ") + "1.2.3.4[1" + GBK("级] "));
}

TEST(FriendTreeRules, FriendToolTipsDifferFromSites) {
  const std::string hint = GBK("(提示：十级以上可以看对方IP全值)");
  // Levels 6 to 8 still hide two fields; the hint is always there; level 99 leaves the state.
  EXPECT_EQ(FriendToolTip(User(224, "10.1.2.3", 2), 7),
            GBK("状态: 联机 (可下载,在线聊天)") + "\n" + GBK("来源: ") + "10.1.*.*[3" + GBK("级] ") + hint);
  EXPECT_EQ(FriendToolTip(User(160, "10.1.2.3", 2), 9),
            GBK("状态: 未知状态") + "\n" + GBK("来源: ") + "10.1.2.3[3" + GBK("级] ") + hint);
  // The 99 is the friend's level; the viewer's is still 9. The text ends after the state, with no
  // line break, address or hint.
  EXPECT_EQ(FriendToolTip(User(192, "10.1.2.3", 99), 9), GBK("状态: 离开 (可下载,发离线消息)"));
}

// Both additions check what the tooltip already holds, so applying them again to a finished text
// doesn't repeat them.
TEST(FriendTreeRules, StatementsJoinTheToolTipOnce) {
  const std::string line = GBK("\r\n(鼠标右键,功能更加丰富..)");
  EXPECT_EQ(ToolTipWithStatement("tip", ""), "tip" + line);
  EXPECT_EQ(ToolTipWithStatement("tip" + line, ""), "tip" + line);
  EXPECT_EQ(ToolTipWithStatement("tip", "hello"), "tip" + GBK("\r\n宣言: ") + "hello" + line);
  // With no tooltip to join, the statement stands alone, without its label or a leading line
  // break.
  EXPECT_EQ(ToolTipWithStatement("", "hello"), "hello" + line);
  // The check is for the statement anywhere in the tooltip: "say hello" already contains "hello",
  // so just the mouse hint is added.
  EXPECT_EQ(ToolTipWithStatement("say hello", "hello"), "say hello" + line);
  // Face images run up to 84; a number on either side of the range falls back to image 0.
  EXPECT_EQ(FaceImageOf(85), 0);
  EXPECT_EQ(FaceImageOf(-1), 0);
  EXPECT_EQ(FaceImageOf(84), 84);
}

// Placeholder addresses count only as whole addresses.
TEST(FriendTreeRules, PlaceholderAddressesAreWholeAddresses) {
  const std::string none = GBK("无法获取ip");
  struct Case {
    std::string tip;
    bool placeholder;
  };
  const Case cases[] = {
      {"0.0.0.0", true},
      {"from 0.0.0.0[3]", true},
      {"204.204.204.204", true},
      {"204.204.204.7.", true},
      {"10.0.0.5", false},
      {"100.0.0.0", false},
      {"0.0.0.01", false},
      {"204.204.204.2045", false},
      {"1204.204.204.5", false},
      {"10.1.*.*", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    EXPECT_EQ(HoldsPlaceholderAddress(c.tip), c.placeholder);
    // A placeholder replaces the whole tooltip, including text around the address such as "from "
    // and "[3]"; other tooltips pass through unchanged.
    EXPECT_EQ(DisplayedToolTip(c.tip, false, kUserImage), c.placeholder ? none : c.tip);
  }
  EXPECT_EQ(DisplayedToolTip("group tip", true, kGroupImage), "");
  EXPECT_EQ(DisplayedToolTip("x", true, kPlaceholderImage), "");
  // The same placeholder image as above keeps its tooltip once the flag is false, so the image
  // alone doesn't suppress it.
  EXPECT_EQ(DisplayedToolTip("x", false, kPlaceholderImage), "x");
}

TEST(FriendTreeRules, OnlyWebLinksOpen) {
  EXPECT_TRUE(IsOpenableLink("http://example.org/"));
  EXPECT_TRUE(IsOpenableLink("https://example.org/"));
  EXPECT_FALSE(IsOpenableLink("file:///etc/passwd"));
  EXPECT_FALSE(IsOpenableLink("javascript:alert(1)//http://"));
  EXPECT_FALSE(IsOpenableLink("xhttp://a"));
  EXPECT_FALSE(IsOpenableLink(""));
}

TEST(FriendTreeRules, MenusFollowTheNode) {
  const std::string& friends = BranchRootText(TreeBranch::kFriends);
  struct Case {
    const char* what;
    // "bob(2)" with the same image is a site user or a friend depending on the fourth field alone.
    // A placeholder gets no menu even with that field set.
    FriendTreeMenuInput node;
    FriendTreeMenu menu;
  };
  const Case cases[] = {
      {"nothing selected", {false, "", -1, false, false}, FriendTreeMenu::kGroups},
      {"friends root", {true, friends, kRootImage, false, true}, FriendTreeMenu::kGroups},
      {"favourites root",
       {true, BranchRootText(TreeBranch::kFavourites), kRootImage, false, false},
       FriendTreeMenu::kNone},
      {"bookmark", {true, "site", kBookmarkImage, false, false}, FriendTreeMenu::kNone},
      {"bookmark group", {true, "g", kBookmarkGroupImage, false, false}, FriendTreeMenu::kNone},
      {"site user", {true, "bob(2)", kUserImage, false, false}, FriendTreeMenu::kSiteUser},
      {"site user with a face", {true, "bob(2)", 7, false, false}, FriendTreeMenu::kSiteUser},
      {"friend", {true, "bob(2)", kUserImage, true, false}, FriendTreeMenu::kFriend},
      {"group", {true, "work", kGroupImage, true, true}, FriendTreeMenu::kGroup},
      {"site root", {true, BranchRootText(TreeBranch::kNeighbours), kRootImage, false, false}, FriendTreeMenu::kNone},
      {"placeholder", {true, GBK("查询中"), kPlaceholderImage, false, false}, FriendTreeMenu::kNone},
      {"placeholder under friends", {true, GBK("没有好友"), kPlaceholderImage, true, false}, FriendTreeMenu::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseFriendTreeMenu(c.node), c.menu);
  }
  // Keeps the ids in menu order and drops the captions, so moving an item fails the checks below
  // while rewording one doesn't.
  auto ids = [](FriendTreeMenu menu) {
    std::vector<int> out;
    for (const auto& [id, text] : FriendTreeMenuItems(menu)) out.push_back(id);
    return out;
  };
  EXPECT_EQ(ids(FriendTreeMenu::kSiteUser),
            (std::vector<int>{kCmdChat, kCmdHomePage, kCmdBrowseSite, kCmdAddFriend, kCmdViewIp}));
  // Differs from the site user's menu in the fourth entry: delete in place of add.
  EXPECT_EQ(ids(FriendTreeMenu::kFriend),
            (std::vector<int>{kCmdChat, kCmdHomePage, kCmdBrowseSite, kCmdDeleteFriend, kCmdViewIp}));
  EXPECT_EQ(ids(FriendTreeMenu::kGroup),
            (std::vector<int>{kCmdRenameGroup, kCmdDeleteGroup, kCmdBrowseGroupSites, kCmdMassMessage}));
  EXPECT_EQ(ids(FriendTreeMenu::kGroups), (std::vector<int>{kCmdAddGroup}));
}

// Requests are told apart by user and request: the same user asked twice keeps two requests.
TEST(FriendTreeRules, FriendListRequestsTimeOutByRequest) {
  FriendListRequests requests;
  // Add takes the user, the request's number and the current time in milliseconds. The time is
  // passed in, so the test needs no waiting.
  const uint32_t first = requests.Add(UserId{7}, 100, 0);
  const uint32_t second = requests.Add(UserId{7}, 101, 5000);
  // Reuses number 100 for another user; the value Add returns still tells the two apart.
  const uint32_t other = requests.Add(UserId{9}, 100, 5000);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  EXPECT_NE(second, other);
  EXPECT_EQ(requests.Count(), 3u);
  EXPECT_TRUE(requests.TakeExpired(8000).empty());  // exactly 8 s is not more than 8 s
  // At 8001 the first request is 8001 ms old and the others 3001 ms, so one expires. Taking it
  // also removes it, as the count shows.
  EXPECT_EQ(requests.TakeExpired(8001), (std::vector<uint32_t>{100}));
  EXPECT_EQ(requests.Count(), 2u);
  // Both remaining requests are now 8001 ms old and come back in the order they were added, not
  // sorted by number.
  EXPECT_EQ(requests.TakeExpired(13001), (std::vector<uint32_t>{101, 100}));
  EXPECT_EQ(requests.Count(), 0u);
}

}  // namespace
