#include "ui/people/friend_dialogs.h"

#include <utility>

#include "ui/people/add_friend_dlg.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/mass_message_dlg.h"
#include "ui/people/peer_info_dlg.h"
#include "ui/people/rename_group_dlg.h"

void FriendDialogs::RunDialog(ProgramDialog dialog, wxWindow* parent) {
  if (dialog != ProgramDialog::AddFriend) {
    if (next_) next_->RunDialog(dialog, parent);
    return;
  }
  CAddFriendDlg add(parent, view_, link_);
  add.ShowModal();
}

bool FriendDialogs::RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) {
  return next_ && next_->RunAdvancedSearch(parent, minSize, maxSize);
}

void FriendDialogs::ShowDownloadProperties(const DownloadPropertiesRequest& request) {
  if (next_) next_->ShowDownloadProperties(request);
}

void FriendDialogs::RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds) {
  CMassMessageDlg dialog(parent, view_, link_, userIds);
  dialog.ShowModal();
}

bool FriendDialogs::RunAddGroup(wxWindow* parent, std::string& name) {
  CAddGroupDlg dialog(parent, view_);
  if (dialog.ShowModal() != wxID_OK) return false;
  name = dialog.GetGroupName();
  return true;
}

bool FriendDialogs::RunRenameGroup(wxWindow* parent, const std::string& oldName, std::string& newName) {
  CRenameGroupDlg dialog(parent, view_, oldName);
  if (dialog.ShowModal() != wxID_OK) return false;
  newName = dialog.NewName();
  return true;
}

void FriendDialogs::ShowPeerNotice(const std::string& caption, const std::string& notice) {
  CPeerInfoDlg::Open(view_, link_, caption, notice);
}
