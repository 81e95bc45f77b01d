/*
 * Builds each people dialog on demand from the stored view and, where one is needed, the link. The
 * four modal ones are locals that run to their end inside the call, so their results must be
 * copied out before they go; the notice is opened through its own class and left on its own.
 */
#include "ui/people/friend_dialogs.h"

#include <utility>

#include "ui/people/add_friend_dlg.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/mass_message_dlg.h"
#include "ui/people/peer_info_dlg.h"
#include "ui/people/rename_group_dlg.h"

void FriendDialogs::RunAddFriend(wxWindow* parent) {
  CAddFriendDlg add(parent, view_, link_);
  add.ShowModal();
}

void FriendDialogs::RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds) {
  CMassMessageDlg dialog(parent, view_, link_, userIds);
  dialog.ShowModal();
}

bool FriendDialogs::RunAddGroup(wxWindow* parent, std::string& name) {
  CAddGroupDlg dialog(parent, view_);
  // name is written after OK alone; with any other ending the caller's string keeps its old value.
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
