#pragma once
// CAddGroupDlg: the modal dialog " 添加分组 " that asks for the name of a new friend group; it
// starts with "我的分组". It only collects the name: its opener refuses an empty name and one that
// exists, and adds the group. A name the friend file cannot hold ("<", ">", line breaks) is
// refused here with a box, and the dialog stays open.

#include <string>

#include "ui/people/group_name_dlg.h"

class CAddGroupDlg : public CGroupNameDlg {
 public:
  CAddGroupDlg(wxWindow* parent, const PeopleContext& view);

  // The name as typed when the dialog ended with OK (GBK), else "我的分组".
  const std::string& GetGroupName() const { return TakenName(); }
};
