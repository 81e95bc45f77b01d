/*
 * Checks how lists of upload peers become rows of a `ListModel` and which context menu commands
 * are grayed. The tests feed made-up items to `UploadRows::Update`, one kind (queued or serving)
 * at a time, and then read the model back as text or as user ids. Because an update replaces only
 * its own kind, the tests chain several updates on one model and check what survives: the other
 * kind's rows, selection, focus and sort order. The menu tests need no model, since the menu
 * depends on two flags alone.
 */
#include "ui/views/core/upload_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

UploadItem Item(uint32_t uid, const std::string& file = "a.mp3", const std::string& uploaded = "3K") {
  UploadItem item;
  item.uid = UserId{uid};
  item.ip = "10.0.0." + std::to_string(uid);
  item.fileName = file;
  item.speed = "1.50K/S";
  item.uploaded = uploaded;
  return item;
}

// Each row as "state uid file".
std::vector<std::string> Shown(const ListModel& model) {
  std::vector<std::string> rows;
  for (int row = 0; row < model.RowCount(); ++row) {
    rows.push_back(std::string(model.Text(row, 0)) + " " + std::string(model.Text(row, 1)) + " " +
                   std::string(model.Text(row, 3)));
  }
  return rows;
}

const std::string kQueued = GBK("排队");
const std::string kServed = GBK("下载");

TEST(UploadRowsTest, EachAnswerReplacesTheRowsOfItsKindInPlace) {
  ListModel model;
  UploadRows rows(model);
  ASSERT_EQ(model.ColumnCount(), 8);
  EXPECT_EQ(model.Column(1).title, GBK(" Vorn ID "));
  rows.Update({Item(7), Item(9)}, UploadRows::kQueued);
  // Peer 7 is now both queued and served and keeps a row for each, so a user id alone does not
  // identify a row.
  rows.Update({Item(7, "b.rmvb")}, UploadRows::kServing);
  EXPECT_EQ(Shown(model),
            (std::vector<std::string>{kQueued + " 7 a.mp3", kQueued + " 9 a.mp3", kServed + " 7 b.rmvb"}));
  // A queued row's size stays empty, a served row shows it.
  EXPECT_EQ(model.Text(0, 7), "");
  EXPECT_EQ(model.Text(2, 7), "3K");

  // Row 1 is peer 9. The next answer drops peer 7, so peer 9 moves up to row 0, and selection and
  // focus must follow the peer and not the row number.
  model.Select(1, true);
  model.SetFocusRow(1);
  rows.Update({Item(9, "c.txt")}, UploadRows::kQueued);
  EXPECT_EQ(Shown(model), (std::vector<std::string>{kQueued + " 9 c.txt", kServed + " 7 b.rmvb"}));
  EXPECT_EQ(rows.SelectedUids(), std::vector<UserId>{UserId{9}});
  EXPECT_EQ(model.FocusRow(), 0);
  // An empty answer empties its kind alone.
  rows.Update({}, UploadRows::kQueued);
  EXPECT_EQ(Shown(model), std::vector<std::string>{kServed + " 7 b.rmvb"});
  EXPECT_TRUE(rows.SelectedUids().empty());
}

TEST(UploadRowsTest, APeerListedTwiceHasTwoRows) {
  ListModel model;
  UploadRows rows(model);
  rows.Update({Item(5, "x"), Item(5, "y"), Item(6)}, UploadRows::kServing);
  EXPECT_EQ(Shown(model), (std::vector<std::string>{kServed + " 5 x", kServed + " 5 y", kServed + " 6 a.mp3"}));
  rows.Update({Item(5, "y2")}, UploadRows::kServing);
  EXPECT_EQ(Shown(model), std::vector<std::string>{kServed + " 5 y2"});
  // Peer 5 already has a row and keeps its place, so the new peer 6 comes after it although the
  // answer names 6 first.
  rows.Update({Item(6), Item(5, "z")}, UploadRows::kServing);
  EXPECT_EQ(rows.AllUids(), (std::vector<UserId>{UserId{5}, UserId{6}}));
}

// The ids sort as text, the state and begin time as integers; a sort holds through refreshes.
TEST(UploadRowsTest, SortsHoldThroughRefreshes) {
  ListModel model;
  UploadRows rows(model);
  EXPECT_EQ(rows.Records().SortKind(1), kSortText);
  EXPECT_EQ(rows.Records().SortKind(0), kSortInteger);
  EXPECT_EQ(rows.Records().SortKind(5), kSortInteger);
  rows.Update({Item(100), Item(20), Item(3)}, UploadRows::kServing);
  ListSortState state;
  ASSERT_TRUE(rows.Records().SortByColumn(state, 1));
  // Text order compares digit by digit, so "100" comes before "20" and "20" before "3".
  EXPECT_EQ(rows.AllUids(), (std::vector<UserId>{UserId{100}, UserId{20}, UserId{3}}));
  // No second sort is asked for: the new peer 1 must land in front by the order already set, not
  // at the end where the answer lists it.
  rows.Update({Item(100), Item(20), Item(3), Item(1)}, UploadRows::kServing);
  EXPECT_EQ(rows.AllUids(), (std::vector<UserId>{UserId{1}, UserId{100}, UserId{20}, UserId{3}}));
}

}  // namespace

namespace {

std::vector<int> GrayedItems(bool selection, bool rows) {
  std::vector<int> ids;
  const PopupMenuModel menu = UploadRows::ContextMenu(selection, rows);
  for (const MenuItem& item : menu.Items())
    if (item.kind == MenuItem::Kind::Command && item.disabled) ids.push_back(item.id);
  return ids;
}

// Without a selection the peer commands are grayed, cutting every connection only with no rows.
TEST(UploadRowsTest, TheMenuGraysPeerCommandsWithoutASelection) {
  using R = UploadRows;
  const std::vector<int> peerCommands = {R::kMessageAll, R::kSendMessage,    R::kBrowseSite, R::kAddFriend,
                                         R::kLimitSpeed, R::kKillConnection, R::kDenyUser,   R::kQueueKick,
                                         R::kQueueUp,    R::kQueueDown};
  EXPECT_TRUE(GrayedItems(true, true).empty());
  EXPECT_TRUE(GrayedItems(true, false).empty());
  EXPECT_EQ(GrayedItems(false, true), peerCommands);
  std::vector<int> all = peerCommands;
  // The expected list follows menu order, because the vectors are compared element by element;
  // cutting all connections sits between `kDenyUser` and `kQueueKick`.
  all.insert(all.begin() + 7, R::kKillAll);
  EXPECT_EQ(GrayedItems(false, false), all);
  const PopupMenuModel menu = UploadRows::ContextMenu(true, true);
  int separators = 0;
  for (const MenuItem& item : menu.Items()) separators += item.kind == MenuItem::Kind::Separator;
  EXPECT_EQ(separators, 4);
}

}  // namespace
