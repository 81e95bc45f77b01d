/*
 * Routes header clicks and the menus' sort commands to virtual handlers, and sorts the model's
 * rows under a sort state held by reference.
 */
#include "ui/skin/styled_list_ctrl.h"

CStyledListCtrl::CStyledListCtrl(wxWindow* parent, const SkinContext& skin, platform::Clock& clock,
                                 ListSortState& sortState, ListViewType view, wxWindowID id)
    : CSkinListCtrl(parent, skin, clock, view, id), sortState_(sortState) {
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnSortByMirrors(); }, kSortByMirrors);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnSortByName(); }, kSortByName);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnSortBySize(); }, kSortBySize);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnSortByTime(); }, kSortByTime);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnSortByType(); }, kSortByType);
}

void CStyledListCtrl::SortByColumn(int column, int kind) {
  // Rows still waiting must be in the model first, since any added after the sort would miss its
  // order.
  CompleteRows();
  SortListByColumn(Model(), sortState_, column, kind);
}

int CStyledListCtrl::GetSortKind(int) { return kSortText; }

void CStyledListCtrl::OnColumnClick(int column) { SortByColumn(column, GetSortKind(column)); }

void CStyledListCtrl::OnRowsRightClicked() {
  // Taken before the menu opens, so a command handler run from it finds this click's rows.
  selectedRows_ = Model().SelectedRows();
  ShowPopupMenu();
}
