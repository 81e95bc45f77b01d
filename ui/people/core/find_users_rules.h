#pragma once
// The find-users dialog's decisions, apart from any window: what a search by Vorn number or by
// nickname sends (or which message refuses it), the result list's columns bound to the users of
// an answer and the cells of a row (the address masked for the viewer's level), the
// online-servers text, the home page of a
// user and the messages of the empty answer and of an add-friend without a row. Texts are GBK.
//
// The masked address only decides what this list shows; it protects nothing (the service hands
// the whole address out).

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/record_list.h"
#include "ui/core/reply_records.h"

enum class FindUsersMode { kNumber = 0, kNickname = 1 };

struct FindUsersSearch {
  bool send = false;  // false: show caption and message, send nothing
  std::string caption;
  std::string message;
  UserId uid;  // BridgeFindUser's arguments
  std::string email;
  std::string name;
};
// By number: the number text read as an unsigned number, empty e-mail and name; by nickname: id
// 0, empty e-mail, the nickname. An empty input of the mode gives its message.
FindUsersSearch DecideFindUsers(FindUsersMode mode, const std::string& numberText, const std::string& nickname);

struct FindUsersColumn {
  std::string title;  // GBK
  int width;          // pixels
};
// "vorn号", "站点主页", "昵称", "级别", "状态", " IP ", "内网".
const std::vector<FindUsersColumn>& FindUsersColumns();
inline constexpr int kFindUsersHomePageColumn = 1;
inline constexpr int kFindUsersNicknameColumn = 2;
inline constexpr int kFindUsersNicknameMinWidth = 60;
// The columns' widths for a list whose rows are clientWidth pixels wide: the widths above, with
// the nickname column narrowed (to no less than kFindUsersNicknameMinWidth) by as much as they
// overrun the list, so that every column shows without scrolling where that is possible.
std::vector<int> FitFindUsersColumns(int clientWidth);

// A row's record: a user of an answer (the number-th), as a viewer of that stored level sees him.
struct FoundUserRow {
  uint32_t number = 0;
  int32_t viewerLevel = 0;
  UserInfoItem user;
};
enum class FoundUserId : uint32_t {};
using FoundUserRows = RecordList<FoundUserRow, FoundUserId>;
// The columns of FindUsersColumns, each showing its cell of a record.
FoundUserRows::Columns FoundUserColumns();
FoundUserId FoundUserIdOf(const FoundUserRow& row);
// The records of an answer's users, in its order, for a viewer of that stored level.
std::vector<FoundUserRow> FoundUserRecords(const std::vector<UserInfoItem>& users, int32_t viewerLevel);

// A cell of a user's row for a viewer of that stored level; the seven of them.
std::string FindUsersCell(const UserInfoItem& user, int32_t viewerLevel, int column);
std::vector<std::string> FindUsersRow(const UserInfoItem& user, int32_t viewerLevel);

// The decimal count, or "未知" while it is 0.
std::string OnlineServersText(uint32_t count);
// webRoot + "homepage.jsp?vornid=<uid>&sbj=<ownUid>".
std::string UserHomePageAddress(const std::string& webRoot, UserId uid, UserId ownUid);

// The box of an answer without users (caption "查找结果") and of an add-friend without a chosen
// row (caption "提示").
const std::string& NoUsersFoundCaption();
const std::string& NoUsersFoundText();
const std::string& ChooseAUserText();
