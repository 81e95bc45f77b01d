/*
 * Turns requests into windows that share one answers object and one friend adder: chats run
 * modeless side by side, while the find-users dialog blocks its caller until it ends.
 */
#include "ui/people/chat_window_opener.h"

#include "common/gbk_text.h"
#include "ui/people/chat_dlg.h"
#include "ui/people/find_users_dlg.h"
#include "ui/views/view_context.h"

ChatWindow* PeopleWindowOpener::OpenChat(const ViewContext& context, const ChatPeer& peer) {
  // Not a leak: the window destroys itself when closed, so the returned pointer is valid only
  // until then.
  auto* chat = new CChatDlg(context, answers_, friends_, peer);
  chat->Show();
  return chat;
}

void PeopleWindowOpener::ShowFriendNotice(const ViewContext& context, const std::string& caption,
                                          const std::string& notice) {
  notice_(context, caption, notice);
}

void PeopleWindowOpener::RunFindUsers(const ViewContext& context, wxWindow* parent) {
  CFindUsersDlg dialog(parent, context, answers_, friends_);
  dialog.ShowModal();
}

bool PeopleWindowOpener::AddFriend(UserId uid) { return friends_.AddFriend(uid, GBK("新添好友"), ""); }
