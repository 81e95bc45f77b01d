#pragma once
// The decisions of the small people dialogs, apart from their windows: the id typed into the
// add-friend dialog, a group name typed into the add-group and rename-group dialogs, the other
// user's id in a "someone added you" notice, and the box that shows a user's information.

#include <cstdint>
#include <string>

#include "common/user_id.h"
#include "ui/core/reply_records.h"

struct AddFriendCheck {
  bool accepted = false;
  UserId uid;
  std::string message;  // why it was refused (GBK); "" when accepted
};
// An empty text is refused with "     您想加谁为好友呢？"; a number outside the ids the service takes
// (1..30,000,000) with a message naming the range.
AddFriendCheck CheckAddFriendId(const std::string& text);

// "" when the friend file can hold a group of that name (or the name is empty, which the dialogs
// leave to their openers); otherwise the message the dialog shows.
std::string GroupNameProblem(const std::string& name);

// The other user's id in a notice "[<id>]...": the text between the first character and the first
// "]" after it, as a number; 0 without a "]" or with nothing before it.
UserId PeerIdOfNotice(const std::string& notice);
// A "someone added you" notice as the program keeps, shows and logs it: the content whose leading
// "[<id>]" names the user the message came from, whatever id the content wrote (it is the
// sender's text); a content without one gets it in front, followed by a blank. The id has at least
// six digits, as the service writes it. So the pop-up looks up and adds the sender.
std::string NoticeFromSender(UserId sender, const std::string& content);

struct PeerInfoBox {
  std::string caption;  // "用户 <id> 的个人信息"
  std::string text;     // "<nickname>(<id>)\n<address, last two fields hidden> (内网用户)|(独立站点)"
};
PeerInfoBox MakePeerInfoBox(const UserInfoItem& user);
