// The people dialogs' decisions: the ids the add-friend dialog takes, the group names the group
// dialogs refuse, the id in a "someone added you" notice, and the box of a user's information.

#include "ui/core/people_dialog_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

// Ids from 1 to 30000000 are accepted; a refused one leaves uid 0, and 99999999999 must not wrap
// into the valid range.
TEST(PeopleDialogRules, TheAddFriendDialogTakesTheIdsTheServiceTakes) {
  struct Case {
    std::string text;
    bool accepted;
    uint32_t uid;
  };
  const std::vector<Case> cases = {
      {"", false, 0},
      {"0", false, 0},
      {"1", true, 1},
      {"10002", true, 10002},
      {"30000000", true, 30000000},
      {"30000001", false, 0},
      {"4294967295", false, 0},
      {"99999999999", false, 0},
  };
  for (const Case& c : cases) {
    const AddFriendCheck check = CheckAddFriendId(c.text);
    EXPECT_EQ(check.accepted, c.accepted) << c.text;
    EXPECT_EQ(check.uid, UserId{c.uid}) << c.text;
    // The message is empty exactly when the id is accepted, so either can be tested for the
    // outcome.
    EXPECT_EQ(check.message.empty(), c.accepted) << c.text;
  }
  EXPECT_EQ(CheckAddFriendId("").message, GBK("     您想加谁为好友呢？"));
}

// An empty result means the name may be used; otherwise the result is the text of the problem. The
// empty name passes this check, so a caller that needs a name must test for that itself.
TEST(PeopleDialogRules, GroupNamesThatWouldBreakTheFileAreRefused) {
  for (const std::string& name : {std::string(), std::string("work"), GBK("我的分组"), std::string("a*b/c")}) {
    EXPECT_EQ(GroupNameProblem(name), "") << name;
  }
  for (const std::string& name : {std::string("a<b"), std::string("a>b"), std::string("a\r\nb"), std::string("\t")}) {
    EXPECT_NE(GroupNameProblem(name), "") << name;
  }
}

TEST(PeopleDialogRules, TheNoticeNamesTheOtherUserBetweenTheBrackets) {
  EXPECT_EQ(PeerIdOfNotice("[12345] bob " + GBK("把您加为好友!")), UserId{12345});
  // The id is read as decimal despite its leading zero: 10001, not the octal 4097.
  EXPECT_EQ(PeerIdOfNotice("[010001] alice"), UserId{10001});
  EXPECT_EQ(PeerIdOfNotice("[] nobody"), UserId{0});
  EXPECT_EQ(PeerIdOfNotice("]x] nobody"), UserId{0});
  // Without a closing bracket the digits are not taken, and 0 stands for no id.
  EXPECT_EQ(PeerIdOfNotice("[12345 no bracket"), UserId{0});
  EXPECT_EQ(PeerIdOfNotice(""), UserId{0});
}

// The notice kept names the user it came from, whatever id its content wrote.
TEST(PeopleDialogRules, ANoticeNamesItsSender) {
  // A closed bracket pair at the start is replaced by the sender's id, padded to six digits. An
  // unclosed one stays as content behind the new prefix.
  const struct {
    const char* what;
    std::string content;
    std::string kept;
  } cases[] = {
      {"the sender's own id", "[010002] bob", "[010002] bob"},
      {"another user's id", "[10003] bob", "[010002] bob"},
      {"an empty id", "[] bob", "[010002] bob"},
      {"no id", "bob", "[010002] bob"},
      {"an open bracket only", "[10003 bob", "[010002] [10003 bob"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoticeFromSender(UserId{10002}, c.content), c.kept) << c.what;
    // Reading the id back must give the sender, which ties the written form to what PeerIdOfNotice
    // accepts.
    EXPECT_EQ(PeerIdOfNotice(NoticeFromSender(UserId{10002}, c.content)), UserId{10002}) << c.what;
  }
  // Six digits is a minimum width: a longer id is not cut.
  EXPECT_EQ(NoticeFromSender(UserId{12345678}, "x"), "[12345678] x");
}

TEST(PeopleDialogRules, TheInformationBoxHidesTheLastTwoFieldsOfTheAddress) {
  UserInfoItem behindGateway;
  behindGateway.uid = UserId{10002};
  behindGateway.name = "bob";
  behindGateway.ip = "192.168.0.7";
  behindGateway.inGateway = true;
  const PeerInfoBox box = MakePeerInfoBox(behindGateway);
  EXPECT_EQ(box.caption, GBK("用户 10002 的个人信息"));
  EXPECT_EQ(box.text, "bob(10002)\n192.168.*.*" + GBK(" (内网用户)"));
  UserInfoItem site = behindGateway;
  site.inGateway = false;
  // An address that cannot be split into fields is left out of the box rather than shown as it is.
  site.ip = "no address";
  EXPECT_EQ(MakePeerInfoBox(site).text, "bob(10002)\n" + GBK(" (独立站点)"));
}

}  // namespace
