/*
 * Holds the rules and texts for finding users: whether the input makes a search or a message, the
 * columns of the result list and their widths, the cells of one user's row, and a home page
 * address. The cells of FindUsersRow stand in the order of FindUsersColumns, so a change to one
 * needs the same change in the other.
 */
#include "ui/core/find_users_rules.h"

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
    search.uid = StringToULong(numberText);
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

std::vector<int> FitFindUsersColumns(int clientWidth) {
  std::vector<int> widths;
  int total = 0;
  for (const FindUsersColumn& column : FindUsersColumns()) {
    widths.push_back(column.width);
    total += column.width;
  }
  // The columns add up to 545. A client width of 500 is 45 too small, so the nickname column goes
  // from 120 to 75, or to its minimum if that is larger; the other columns keep their widths.
  const int over = total - clientWidth;
  // Taken after the last push_back, since growth of the vector would leave the reference dangling.
  int& nickname = widths[kFindUsersNicknameColumn];
  if (over > 0) nickname = std::max(kFindUsersNicknameMinWidth, nickname - over);
  return widths;
}

std::vector<std::string> FindUsersRow(const UserInfoItem& user, int32_t viewerLevel) {
  // The level name comes from the low 16 bits of the level alone: 0x20003 is named as level 3.
  return {std::to_string(user.uid),
          GBK("评论/快照"),
          user.name,
          GetLevelName(static_cast<int32_t>(user.level & 0xFFFF)),
          GetOnlineStateName(user.state),
          MaskAddressForLevel(viewerLevel, user.ip),
          user.inGateway ? GBK("是") : GBK("不是")};
}

// A count of 0 is shown as unknown, not as a number.
std::string OnlineServersText(uint32_t count) { return count == 0 ? GBK("未知") : std::to_string(count); }

std::string UserHomePageAddress(const std::string& webRoot, uint32_t uid, uint32_t ownUid) {
  return webRoot + "homepage.jsp?vornid=" + std::to_string(uid) + "&sbj=" + std::to_string(ownUid);
}

// The text is a static of the function, so the returned reference stays valid after the call.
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
