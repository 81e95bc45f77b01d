/*
 * Adds the label and an empty name field to what CGroupNameDlg provides, and stores the old name
 * only so that the opener can ask for it.
 */
#include "ui/people/rename_group_dlg.h"

#include <utility>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/views/dialog_controls.h"

CRenameGroupDlg::CRenameGroupDlg(wxWindow* parent, const PeopleContext& view, std::string oldName)
    : CGroupNameDlg(parent, view, wxSize(DialogUnitsX(153), DialogUnitsY(100)), GBK(" 修改组名 ")),
      oldName_(std::move(oldName)) {
  AddDialogLabel(this, GBK("输入新的组名"), wxPoint(DialogUnitsX(14), DialogUnitsY(31)),
                 view_.skin.Colors()[kTextColor]);
  PlaceNameField(std::string(), 70, false);
}
