#pragma once
// The people part's dialogs around the friend file: the add-friend dialog, the mass-message
// dialog, the pop-up of a "someone added you" notice and the group dialogs. The owner of the
// program's windows (ui/app/program_windows.h) builds it before the main window and runs the page
// dialogs of these names through it; the my-network page opens the group dialogs through it.

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/people/people_context.h"
#include "ui/people/people_link.h"

class wxWindow;

class FriendDialogs {
 public:
  // link outlives this object.
  FriendDialogs(const PeopleContext& view, PeopleLink& link) : view_(view), link_(link) {}

  // The add-friend dialog, modal over parent (null for none).
  void RunAddFriend(wxWindow* parent);
  // The mass-message dialog for these users.
  void RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds);
  // The modeless pop-up of a notice; it asks for the user's information through the bridge under
  // its request id in the answer registry, and deletes itself when closed.
  void ShowPeerNotice(const std::string& caption, const std::string& notice);

  // The add-group dialog; true after OK, with the name as typed (possibly empty).
  bool RunAddGroup(wxWindow* parent, std::string& name);
  // The rename-group dialog for oldName; true after OK, with a new name that is not empty.
  bool RunRenameGroup(wxWindow* parent, const std::string& oldName, std::string& newName);

 private:
  PeopleContext view_;
  PeopleLink& link_;
};
