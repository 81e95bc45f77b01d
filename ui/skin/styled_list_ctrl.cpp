#include "ui/skin/styled_list_ctrl.h"

#include "ui/core/list_link_paths.h"

CStyledListCtrl::CStyledListCtrl(wxWindow* parent, const SkinContext& skin, platform::Clock& clock,
                                 ListSortState& sortState, DownloadPropertiesOpener& downloadProperties,
                                 ListViewType view, wxWindowID id)
    : CSkinListCtrl(parent, skin, clock, view, id), sortState_(sortState), downloadProperties_(downloadProperties) {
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

void CStyledListCtrl::InitScrollBars() {
  CSkinListCtrl::InitScrollBars();
  InitColumns();
}

void CStyledListCtrl::SortByColumn(int column, int kind) {
  CompleteRows();
  SortListByColumn(Model(), sortState_, column, kind);
}

std::string CStyledListCtrl::NormalizeVornLink(const std::string& link) { return ::NormalizeVornLink(link); }

bool CStyledListCtrl::ParseLinkPath(const std::string& link, std::string& peer, std::string& folder) {
  return ::ParseLinkPath(link, peer, folder);
}

void CStyledListCtrl::ShowDownloadPropertiesDlg(const DownloadPropertiesRequest& request) {
  downloadProperties_.ShowDownloadProperties(request);
}

int CStyledListCtrl::GetSortKind(int) { return kSortText; }

void CStyledListCtrl::OnColumnClick(int column) { SortByColumn(column, GetSortKind(column)); }

void CStyledListCtrl::OnRowsRightClicked() {
  selectedRows_ = Model().SelectedRows();
  ShowPopupMenu();
}
