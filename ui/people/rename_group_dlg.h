#pragma once
// CRenameGroupDlg: the modal dialog " 修改组名 " that asks for a new name of a friend group. It
// starts empty and only collects the name; OK does nothing while the field is empty, and a name
// the friend file cannot hold is refused with a box. The opener renames the group.

#include <string>

#include "ui/people/group_name_dlg.h"

class CRenameGroupDlg : public CGroupNameDlg {
 public:
  CRenameGroupDlg(wxWindow* parent, const PeopleContext& view, std::string oldName);

  const std::string& OldName() const { return oldName_; }
  // The new name when the dialog ended with OK (GBK).
  const std::string& NewName() const { return TakenName(); }

 private:
  const std::string oldName_;
};
