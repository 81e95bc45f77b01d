#pragma once
// PeopleWindowOpener: the people part's PeopleOpener. It makes the chat windows and the
// find-users dialog over the answers by request id and the friend file's adder it is handed, and
// shows a "someone added you" notice through the pop-up it is handed.

#include <functional>
#include <string>

#include "common/user_id.h"
#include "ui/people/chat_friend_adder.h"
#include "ui/people/chat_answers.h"
#include "ui/views/people_opener.h"

class PeopleWindowOpener : public PeopleOpener {
 public:
  using NoticePopup = std::function<void(const ViewContext&, const std::string& caption, const std::string& notice)>;

  // answers and friends outlive this object; notice: the pop-up.
  PeopleWindowOpener(PeopleAnswers& answers, FriendAdder& friends, NoticePopup notice)
      : answers_(answers), friends_(friends), notice_(std::move(notice)) {}

  ChatWindow* OpenChat(const ViewContext& context, const ChatPeer& peer) override;
  void ShowFriendNotice(const ViewContext& context, const std::string& caption, const std::string& notice) override;
  void RunFindUsers(const ViewContext& context, wxWindow* parent) override;
  bool AddFriend(UserId uid) override;

 private:
  PeopleAnswers& answers_;
  FriendAdder& friends_;
  NoticePopup notice_;
};
