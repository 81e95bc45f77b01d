/*
 * Turns a find-users query into either the arguments of a request or the text that refuses it, and
 * turns the users of an answer into list rows. FoundUserRecords wraps the users into numbered
 * records, and the columns made by FoundUserColumns compute each cell from such a record through
 * FindUsersCell. FindUsersColumns is the table they share, so its order has to agree with the
 * cases in FindUsersCell and with the column constants of the header.
 */
#include "ui/people/core/find_users_rules.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "ui/core/number_text.h"
#include "ui/core/user_names.h"

FindUsersSearch DecideFindUsers(FindUsersMode mode, const std::string& numberText, const std::string& nickname) {
  FindUsersSearch search;
  if (mode == FindUsersMode::kNumber) {
    if (numberText.empty()) {
      search.caption = GBK("提示");
      search.message = GBK("请输入对方的Vorn号");
      return search;
    }
    search.send = true;
    search.uid = UserId{StringToULong(numberText)};
    return search;
  }
  if (nickname.empty()) {
    search.caption = GBK("提示");
    search.message = GBK("请输入对方的昵称");
    return search;
  }
  search.send = true;
  search.name = nickname;
  return search;
}

const std::vector<FindUsersColumn>& FindUsersColumns() {
  static const std::vector<FindUsersColumn> columns = {
      {GBK("vorn号"), 60}, {GBK("站点主页"), 70}, {GBK("昵称"), 120}, {GBK("级别"), 100},
      {GBK("状态"), 50},   {" IP ", 105},         {GBK("内网"), 40},
  };
  return columns;
}

// The seven columns add up to 545 pixels. A list 520 wide is overrun by 25, so the nickname column
// goes from 120 to 95; for one 400 wide it would have to go below zero, so it stops at 60 and the
// row stays wider than the list.
std::vector<int> FitFindUsersColumns(int clientWidth) {
  std::vector<int> widths;
  int total = 0;
  for (const FindUsersColumn& column : FindUsersColumns()) {
    widths.push_back(column.width);
    total += column.width;
  }
  const int over = total - clientWidth;
  // This is a reference into the vector, so it is taken after the last push_back, which could move
  // the elements.
  int& nickname = widths[kFindUsersNicknameColumn];
  if (over > 0) nickname = std::max(kFindUsersNicknameMinWidth, nickname - over);
  return widths;
}

std::string FindUsersCell(const UserInfoItem& user, int32_t viewerLevel, int column) {
  switch (column) {
    case 0:
      return ToString(user.uid);
    case kFindUsersHomePageColumn:
      return GBK("评论/快照");
    case kFindUsersNicknameColumn:
      return user.name;
    case 3:
      return GetLevelName(static_cast<int32_t>(user.level & 0xFFFF));
    case 4:
      return GetOnlineStateName(user.state);
    case 5:
      return MaskAddressForLevel(viewerLevel, user.ip);
    case 6:
      return user.inGateway ? GBK("是") : GBK("不是");
    default:
      return {};
  }
}

std::vector<std::string> FindUsersRow(const UserInfoItem& user, int32_t viewerLevel) {
  std::vector<std::string> cells;
  for (size_t column = 0; column < FindUsersColumns().size(); ++column)
    cells.push_back(FindUsersCell(user, viewerLevel, static_cast<int>(column)));
  return cells;
}

FoundUserRows::Columns FoundUserColumns() {
  FoundUserRows::Columns columns;
  for (size_t i = 0; i < FindUsersColumns().size(); ++i) {
    // The lambda below keeps its own copy of the index, since it is called after this loop has
    // ended.
    const int column = static_cast<int>(i);
    columns.push_back({FindUsersColumns()[i].title, FindUsersColumns()[i].width, kSortText,
                       [column](const FoundUserRow& row) { return FindUsersCell(row.user, row.viewerLevel, column); }});
  }
  return columns;
}

FoundUserId FoundUserIdOf(const FoundUserRow& row) { return FoundUserId{row.number}; }

std::vector<FoundUserRow> FoundUserRecords(const std::vector<UserInfoItem>& users, int32_t viewerLevel) {
  std::vector<FoundUserRow> records;
  // The record count before the push becomes the number, so numbers run from 0 and two rows with
  // the same user id still differ.
  for (const UserInfoItem& user : users) records.push_back({static_cast<uint32_t>(records.size()), viewerLevel, user});
  return records;
}

std::string OnlineServersText(uint32_t count) { return count == 0 ? GBK("未知") : std::to_string(count); }

std::string UserHomePageAddress(const std::string& webRoot, UserId uid, UserId ownUid) {
  return webRoot + "homepage.jsp?vornid=" + ToString(uid) + "&sbj=" + ToString(ownUid);
}

const std::string& NoUsersFoundCaption() {
  static const std::string text = GBK("查找结果");
  return text;
}
const std::string& NoUsersFoundText() {
  static const std::string text = GBK("找不到任何用户");
  return text;
}
const std::string& ChooseAUserText() {
  static const std::string text = GBK("请选中一个用户");
  return text;
}
