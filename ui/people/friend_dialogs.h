#pragma once
// The people part's dialogs as the rest of the program opens them. FriendDialogs is the part's
// PageDialogs: it runs the add-friend dialog (ProgramDialog::AddFriend), the mass-message
// dialog and the pop-up of a "someone added you" notice itself and hands every other dialog to
// the opener of the other parts (next). The my-network page opens the group dialogs through it.
// The owner of the program's windows (ui/app/program_windows.h) builds it before the main window.

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/people/people_context.h"
#include "ui/people/people_link.h"
#include "ui/views/page_dialogs.h"

class FriendDialogs : public PageDialogs {
 public:
  // All outlive this object; next may be null (the other parts' dialogs do not open).
  FriendDialogs(const PeopleContext& view, PeopleLink& link, PageDialogs* next)
      : view_(view), link_(link), next_(next) {}

  void RunDialog(ProgramDialog dialog, wxWindow* parent) override;
  bool RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) override;
  void RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds) override;
  void ShowDownloadProperties(const DownloadPropertiesRequest& request) override;
  // The modeless pop-up of a notice; it asks for the user's information through the bridge under
  // its request id in the answer registry, and deletes itself when closed.
  void ShowPeerNotice(const std::string& caption, const std::string& notice) override;

  // The add-group dialog; true after OK, with the name as typed (possibly empty).
  bool RunAddGroup(wxWindow* parent, std::string& name);
  // The rename-group dialog for oldName; true after OK, with a new name that is not empty.
  bool RunRenameGroup(wxWindow* parent, const std::string& oldName, std::string& newName);

 private:
  PeopleContext view_;
  PeopleLink& link_;
  PageDialogs* next_;
};
