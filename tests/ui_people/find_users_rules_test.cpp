// The find-users dialog's decisions: what each mode sends or which message refuses it, a row's
// cells with the address masked by the viewer's level, the online-servers text and a user's home
// page.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/people/core/find_users_rules.h"
#include "ui/core/user_names.h"

namespace {

TEST(FindUsersRulesTest, EachModeSendsItsArgumentsOrRefusesAnEmptyInput) {
  struct Case {
    FindUsersMode mode;
    std::string number, nickname;
    bool send;
    uint32_t uid;
    std::string name, message;
  };
  // The mode alone picks the input that counts. The other input is filled in some cases to show
  // that it is neither sent nor able to stand in for an empty one. 4294967295 is the largest
  // 32-bit unsigned value, so the number must not pass through a signed int.
  const std::vector<Case> cases = {
      {FindUsersMode::kNumber, "10002", "bob", true, 10002, "", ""},
      {FindUsersMode::kNumber, "4294967295", "", true, 4294967295u, "", ""},
      {FindUsersMode::kNumber, "", "bob", false, 0, "", GBK("请输入对方的Vorn号")},
      {FindUsersMode::kNickname, "10002", "bob", true, 0, "bob", ""},
      {FindUsersMode::kNickname, "10002", "", false, 0, "", GBK("请输入对方的昵称")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number + "/" + c.nickname);
    const FindUsersSearch search = DecideFindUsers(c.mode, c.number, c.nickname);
    EXPECT_EQ(search.send, c.send);
    EXPECT_EQ(search.uid, UserId{c.uid});
    EXPECT_EQ(search.name, c.name);
    EXPECT_EQ(search.email, "");
    EXPECT_EQ(search.message, c.message);
    // A caption comes only with a refusal; a search that is sent leaves both caption and message
    // empty.
    EXPECT_EQ(search.caption, c.send ? "" : GBK("提示"));
  }
}

TEST(FindUsersRulesTest, RowsMaskTheAddressByTheViewersLevel) {
  UserInfoItem bob;
  bob.uid = UserId{10002};
  bob.name = "bob";
  bob.ip = "10.20.30.40";
  bob.level = 4;
  bob.state = 192;
  bob.inGateway = true;
  struct Case {
    int32_t viewer;
    std::string address;
  };
  // Shown levels 7 to 9 see three fields, 10 and above the whole address, below 7 two.
  const std::vector<Case> cases = {
      {0, "10.20.*.*"}, {5, "10.20.*.*"}, {6, "10.20.30.*"}, {8, "10.20.30.*"}, {9, "10.20.30.40"}, {16, "10.20.30.40"},
  };
  // The viewer's stored level is one below the shown one: 5 is shown as 6 and sees two fields, 6
  // as 7 and sees three, 9 as 10 and sees the whole address. The cases sit on both sides of each
  // limit.
  for (const Case& c : cases) {
    const std::vector<std::string> row = FindUsersRow(bob, c.viewer);
    // Fatal on a mismatch, because the cells are then read by fixed index.
    ASSERT_EQ(row.size(), FindUsersColumns().size());
    EXPECT_EQ(row[5], c.address) << c.viewer;
  }
  const std::vector<std::string> row = FindUsersRow(bob, 9);
  EXPECT_EQ(row[0], "10002");
  EXPECT_EQ(row[1], GBK("评论/快照"));
  EXPECT_EQ(row[2], "bob");
  EXPECT_EQ(row[3], GetLevelName(4));
  EXPECT_EQ(row[4], GBK("离开"));
  EXPECT_EQ(row[6], GBK("是"));
  bob.inGateway = false;
  bob.state = 224;
  EXPECT_EQ(FindUsersRow(bob, 9)[4], GBK("联机"));
  EXPECT_EQ(FindUsersRow(bob, 9)[6], GBK("不是"));
}

// The result list's rows are the answer's users, each drawn as the viewer's level sees him.
TEST(FindUsersRulesTest, TheListsRowsAreTheAnswersUsers) {
  UserInfoItem bob;
  bob.uid = UserId{10002};
  bob.name = "bob";
  bob.ip = "10.20.30.40";
  // A copy of bob, so the two differ only in uid and name and share the address that gets masked.
  UserInfoItem carol = bob;
  carol.uid = UserId{10003};
  carol.name = "carol";
  ListModel model;
  FoundUserRows rows(model, FoundUserColumns(), FoundUserIdOf);
  // Bob is given twice on purpose: a repeated user keeps a row of his own, so three users make
  // three rows in the order given.
  rows.Put(FoundUserRecords({bob, carol, bob}, 6));
  ASSERT_EQ(model.RowCount(), 3);
  ASSERT_EQ(model.ColumnCount(), static_cast<int>(FindUsersColumns().size()));
  EXPECT_EQ(model.Column(kFindUsersNicknameColumn).title, GBK("昵称"));
  for (int row = 0; row < 3; ++row) {
    // The expected cells come from the record's own user, so this loop ties the model's text to
    // the row rule but would not notice a wrong order; the uid check after it does that.
    const UserInfoItem& user = rows.RecordAt(row)->user;
    const std::vector<std::string> cells = FindUsersRow(user, 6);
    for (size_t column = 0; column < cells.size(); ++column)
      EXPECT_EQ(model.Text(row, static_cast<int>(column)), cells[column]) << row << " " << column;
  }
  EXPECT_EQ(rows.RecordAt(1)->user.uid, UserId{10003});
  EXPECT_EQ(model.Text(2, 5), "10.20.30.*");
}

// The nickname column gives up what the columns overrun the list by, down to its floor; the
// others keep their widths.
TEST(FindUsersRulesTest, TheNicknameColumnNarrowsSoThatEveryColumnFits) {
  struct Case {
    int client;
    int nickname;
  };
  // The other columns take 425 in all, so the nickname keeps its full 120 from 545 upwards and
  // gains nothing at 600. At 531 the overrun is 14, which leaves 106; at 485 it reaches the floor
  // of 60 and stays there at 300, where the columns no longer fit.
  for (const Case& c : {Case{600, 120}, Case{545, 120}, Case{531, 106}, Case{485, 60}, Case{300, 60}}) {
    SCOPED_TRACE(c.client);
    const std::vector<int> widths = FitFindUsersColumns(c.client);
    ASSERT_EQ(widths.size(), FindUsersColumns().size());
    for (size_t column = 0; column < widths.size(); ++column) {
      // The other widths are read from the column table, but the nickname figures above depend on
      // their sum and must be worked out again when one of them changes.
      const int expected = column == kFindUsersNicknameColumn ? c.nickname : FindUsersColumns()[column].width;
      EXPECT_EQ(widths[column], expected) << column;
    }
  }
}

TEST(FindUsersRulesTest, ColumnsCountsAndHomePages) {
  std::vector<std::string> titles;
  for (const FindUsersColumn& column : FindUsersColumns()) titles.push_back(column.title);
  // The order matters as much as the titles: a row's cells follow it, and the tests above read
  // them by position, with the address at 5.
  EXPECT_EQ(titles, (std::vector<std::string>{GBK("vorn号"), GBK("站点主页"), GBK("昵称"), GBK("级别"), GBK("状态"),
                                              " IP ", GBK("内网")}));
  // Zero is shown as unknown, not as the digit.
  EXPECT_EQ(OnlineServersText(0), GBK("未知"));
  EXPECT_EQ(OnlineServersText(37), "37");
  // Two different ids, so that swapping the arguments would show in the address.
  EXPECT_EQ(UserHomePageAddress("http://web.example/", UserId{12345}, UserId{678}),
            "http://web.example/homepage.jsp?vornid=12345&sbj=678");
}

}  // namespace
