/*
 * These functions check typed ids and group names and build or read notices, working on their
 * arguments alone with no window or stored state. NoticeFromSender writes the "[<id>]" head that
 * PeerIdOfNotice later reads.
 */
#include "ui/core/people_dialog_rules.h"

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "ui/core/friend_file.h"
#include "ui/core/number_text.h"
#include "ui/core/user_names.h"

AddFriendCheck CheckAddFriendId(const std::string& text) {
  AddFriendCheck check;
  if (text.empty()) {
    check.message = GBK("     您想加谁为好友呢？");
    return check;
  }
  // A text with no number at its start reads as 0, which lies below the range and is refused.
  const UserId uid{StringToULong(text)};
  if (!IsFriendId(uid)) {
    check.message = GBK("对方ID不正确：Vorn号是 1 到 30000000 之间的数字");
    return check;
  }
  check.accepted = true;
  check.uid = uid;
  return check;
}

std::string GroupNameProblem(const std::string& name) {
  if (name.empty() || IsStorableGroupName(name)) return {};
  return GBK("组名中不能有 <、> 或换行，请换一个组名");
}

UserId PeerIdOfNotice(const std::string& notice) {
  // The first character is skipped unchecked: "[12]x" has close at 3 and gives "12", while "[]"
  // has it at 1 and gives id 0.
  const size_t close = notice.find(']', 1);
  if (close == std::string::npos || close <= 1) return UserId();
  return UserId{StringToULong(notice.substr(1, close - 1))};
}

std::string NoticeFromSender(UserId sender, const std::string& content) {
  const std::string id = "[" + UIntToPaddedString(sender.value()) + "]";
  if (!content.empty() && content[0] == '[') {
    // From sender 1234, "[999] hi" becomes "[001234] hi"; a "[" that is never closed stays in the
    // text behind the new id.
    const size_t close = content.find(']', 1);
    if (close != std::string::npos) return id + content.substr(close + 1);
  }
  return id + " " + content;
}

PeerInfoBox MakePeerInfoBox(const UserInfoItem& user) {
  const std::string id = ToString(user.uid);
  return {GBK("用户 ") + id + GBK(" 的个人信息"), user.name + "(" + id + ")\n" + MaskIpLastTwoFields(user.ip) +
                                                      (user.inGateway ? GBK(" (内网用户)") : GBK(" (独立站点)"))};
}
