/*
 * Fills the shared name dialog with three hint lines and a name field holding a default name. The
 * base class is built first, so view_ is ready when the body reads the text colour from it.
 */
#include "ui/people/add_group_dlg.h"

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/views/dialog_controls.h"

CAddGroupDlg::CAddGroupDlg(wxWindow* parent, const PeopleContext& view)
    : CGroupNameDlg(parent, view, wxSize(DialogUnitsX(160), DialogUnitsY(120)), GBK(" 添加分组 ")) {
  const COLORREF colour = view_.skin.Colors()[kTextColor];
  AddDialogLabel(this, GBK("输入分组名字"), wxPoint(DialogUnitsX(12), DialogUnitsY(31)), colour);
  AddDialogLabel(this, GBK("使用鼠标将好友拖入分组"), wxPoint(DialogUnitsX(12), DialogUnitsY(40)), colour);
  AddDialogLabel(this, GBK("删除分组，好友，使用'删除'(Delete)'键"), wxPoint(DialogUnitsX(12), DialogUnitsY(50)),
                 colour);
  PlaceNameField(GBK("我的分组"), 110, true);
}
