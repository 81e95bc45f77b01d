#pragma once
// CStyledListCtrl: the skinned list with column sorting, the base of the search-result,
// peer-directory and upload lists. A click on a column header sorts by that column with the
// kind the derived list names; each sort reverses the direction kept in a ListSortState that
// the program hands to all the lists sharing it. A right click remembers the selected rows and
// asks the derived list for its pop-up menu; the menus' sort commands reach the derived list's
// handlers. Its link column is column 2, and every cell takes its row's colour.
//
// What a derived list supplies: GetSortKind for each column not sorted as text, ShowPopupMenu,
// and the sort command handlers its menu offers, each sorting with SortByColumn.

#include <vector>

#include "ui/core/list_sort.h"
#include "ui/skin/skin_list_ctrl.h"

class CStyledListCtrl : public CSkinListCtrl {
 public:
  // The menu commands of the derived lists' sort items.
  enum Command : int {
    kSortByMirrors = 32820,  // "按镜像数排序"
    kSortByName = 32821,     // "按文件名排序"
    kSortBySize = 32822,     // "按文件大小排序"
    kSortByTime = 32823,     // "按发布时间排序"
    kSortByType = 32825,     // "按文件类型排序"
  };

  CStyledListCtrl(wxWindow* parent, const SkinContext& skin, platform::Clock& clock, ListSortState& sortState,
                  ListViewType view = ListViewType::kReport, wxWindowID id = wxID_ANY);

  // Sorts the rows by the column's texts: 0 text, 1 integer, 2 size (see SortListByColumn).
  void SortByColumn(int column, int kind);
  // The rows that were selected at the last right click, in increasing order.
  const std::vector<int>& GetSelectedRowsAtRightClick() const { return selectedRows_; }
  const ListSortState& SortState() const { return sortState_; }

  // The hooks of the derived lists; all but GetSortKind (text for every column) do nothing.
  virtual int GetSortKind(int column);
  virtual void ShowPopupMenu() {}
  virtual void OnSortByName() {}
  virtual void OnSortByMirrors() {}
  virtual void OnSortBySize() {}
  virtual void OnSortByTime() {}
  virtual void OnSortByType() {}

 protected:
  // A list that puts a large answer's rows in over several turns of the event loop puts in every
  // row still waiting here, before a sort orders them.
  virtual void CompleteRows() {}
  ListStyle CellStyle() const override { return ListStyle::kStyled; }
  void OnColumnClick(int column) override;
  void OnRowsRightClicked() override;

 private:
  ListSortState& sortState_;
  std::vector<int> selectedRows_;
};
