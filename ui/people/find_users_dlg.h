#pragma once
// CFindUsersDlg: the modal dialog " 查找在线用户/添加好友 " in which the user looks for other users
// by Vorn number or by nickname, or asks for a handful of random online users, and sees them in
// a list with their level, state and (as far as the user's own level shows it) their address.
// From the list he adds a user as a friend, opens a user's shared folders (a double click) or
// the user's home page (a double click on "评论/快照"). The answers come back by the dialog's
// request id (PeopleAnswers); while the dialog is open the application's find-users window is
// that id, and it is cleared when the dialog closes.

#include <memory>
#include <string>
#include <vector>

#include <wx/stattext.h>

#include "ui/people/core/find_users_rules.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_check_box.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/skin_list_ctrl.h"
#include "ui/people/chat_friend_adder.h"
#include "ui/people/chat_answers.h"
#include "ui/views/view_context.h"

class CFindUsersDlg : public CSkinDialog, private PeopleAnswerReceiver {
 public:
  CFindUsersDlg(wxWindow* parent, const ViewContext& context, PeopleAnswers& answers, FriendAdder& friends);
  ~CFindUsersDlg() override;

  // The controls' commands.
  void ChooseMode(FindUsersMode mode);
  void Find();
  void FindRandomUsers();
  void AddSelectedFriend();
  // A double click on the list at a client point of the list.
  void OpenUserAt(const wxPoint& point);
  // An answer's users in the list (none: the list stays and a message says so).
  void ShowUsers(const std::vector<UserInfoItem>& users);

  FindUsersMode Mode() const { return mode_; }
  uint32_t RequestId() const { return answers_ ? answers_->Id() : 0; }
  CSkinListCtrl* List() const { return list_; }
  // The record of the row at an index; null for none.
  const FoundUserRow* UserAt(int row) const { return users_ ? users_->RecordAt(row) : nullptr; }
  CSkinEdit* NumberField() const { return number_; }
  CSkinEdit* NicknameField() const { return nickname_; }
  CSkinCheckBox* NumberChoice() const { return byNumber_; }
  CSkinCheckBox* NicknameChoice() const { return byNickname_; }
  CColorButton* FindButton() const { return find_; }
  CColorButton* AddFriendButton() const { return addFriend_; }
  CColorButton* RandomButton() const { return random_; }
  CColorButton* CancelButton() const { return cancel_; }
  wxStaticText* SearchingText() const { return searching_; }
  wxStaticText* HintText() const { return hint_; }
  wxStaticText* OnlineServers() const { return onlineServers_; }

 private:
  void OnUserInfo(const std::vector<UserInfoItem>& users) override { ShowUsers(users); }
  void OnFoundUsers(const std::vector<UserInfoItem>& users) override { ShowUsers(users); }
  void StartSearching();
  void MakeControls();
  void LayOutList();
  int ColumnAt(int x) const;

  const ViewContext& context_;
  FriendAdder& friends_;
  std::unique_ptr<PeopleAnswers::Registration> answers_;
  FindUsersMode mode_ = FindUsersMode::kNumber;

  CSkinBitmap findOut_, findIn_, addFriendOut_, addFriendIn_, randomOut_, randomIn_, cancelOut_, cancelIn_;
  CSkinCheckBox* byNumber_ = nullptr;
  CSkinCheckBox* byNickname_ = nullptr;
  CSkinEdit* number_ = nullptr;
  CSkinEdit* nickname_ = nullptr;
  CSkinListCtrl* list_ = nullptr;
  std::unique_ptr<FoundUserRows> users_;  // the list's rows
  CColorButton* find_ = nullptr;
  CColorButton* addFriend_ = nullptr;
  CColorButton* random_ = nullptr;
  CColorButton* cancel_ = nullptr;
  wxStaticText* onlineServers_ = nullptr;
  wxStaticText* downloading_ = nullptr;
  wxStaticText* searching_ = nullptr;
  wxStaticText* hint_ = nullptr;
};
