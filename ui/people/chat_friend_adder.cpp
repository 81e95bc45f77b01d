/*
 * Refuses every add request with a not-built-yet box, so callers get false and nothing is stored.
 */
#include "ui/people/chat_friend_adder.h"

#include "common/gbk_text.h"
#include "ui/core/program_dialogs.h"

bool FriendAdderPlaceholder::AddFriend(UserId, const std::string&, const std::string&) {
  boxes_.ShowPlainBox(NotBuiltYetCaption(), NotBuiltYetText(GBK("“好友列表”")));
  return false;
}
