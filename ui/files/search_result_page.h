#pragma once
// The search results page's contents: a status line over CSearchResultList, the list of the
// merged files of one search (one row per MD5, its sources the mirrors), each row bound to the
// file it shows (SearchResultRows), which its commands read. The page shows whatever
// set it is handed (ShowResults: the search's merged answers, or a set the tab strip hands it);
// each set replaces the rows, in the default order. A large set goes in a slice at a time while
// the program is idle (the rows on the screen at once), so the UI thread stays free for input
// and repaints; a newer set replaces what still waits of the last, and a sort first puts in
// every row still waiting. From the list the user downloads (one file
// through the download properties dialog, several straight into a chosen folder), opens the
// folders that hold a file (the site chooser), sorts, and opens a file's comment or
// mobile-download page inside the program.

#include <functional>
#include <string>

#include <wx/window.h>

#include "ui/files/idle_slices.h"
#include "ui/link/search_result_rows.h"
#include "ui/link/search_results.h"
#include "ui/skin/file_icon_lists.h"
#include "ui/skin/styled_list_ctrl.h"
#include "ui/views/file_pages.h"
#include "ui/views/view_context.h"

class CSearchResultList : public CStyledListCtrl {
 public:
  // The menu commands besides the sorts of CStyledListCtrl.
  enum Command : int {
    kDownloadNow = 32818,       // "立即下载"
    kProperties = 32824,        // "属性"
    kEnterRemoteFolder = 32826  // "进入远程文件夹"
  };

  // searchWord: handed to the download properties dialog.
  CSearchResultList(wxWindow* parent, ViewContext& context, std::string searchWord);

  // Replaces every row by the files of the set, in its order.
  void ShowResults(SearchResultSet results);
  // Rows of the last set still wait to be put in.
  bool RowsWaiting() const { return !waiting_.items.empty(); }
  // A slice puts this many rows in.
  static constexpr size_t kRowsPerSlice = 500;

  int GetSortKind(int column) override { return rows_.Records().SortKind(column); }
  void ShowPopupMenu() override;
  void OnSortByName() override;
  void OnSortByMirrors() override;
  void OnSortBySize() override;
  void OnSortByTime() override;
  void OnSortByType() override;

  // The commands, on the selected rows.
  void OnDownloadNow();
  void OnEnterRemoteFolder();
  // A double click (or Enter) at a column: the link columns open their page for the row under
  // the pointer; elsewhere the first selected row is downloaded, or its folder opened.
  void OnActivate(int row, int column);

  // A cell's text as the row shows it (GBK); "" out of range.
  std::string GetCellText(int row, int column) const;
  const SearchResultRows& Rows() const { return rows_; }
  // In place of the folder picker and the site chooser (tests).
  void SetFolderPicker(std::function<bool(std::string& folder)> pick) { pick_ = std::move(pick); }
  void SetFolderChooser(std::function<void(const std::vector<std::string>&)> choose) { choose_ = std::move(choose); }

 protected:
  void CompleteRows() override;

 private:
  // Puts up to count rows of the set shown in; true while rows still wait.
  bool PutRows(size_t count);
  void RunCommand(int command);
  // The records of the selected rows, in the order they show.
  std::vector<const SearchResultRecord*> SelectedRecords() const;
  void ShowProperties(const SearchResultRecord& row);
  void OpenFolderPage(const std::string& address);

  ViewContext& context_;
  const std::string searchWord_;
  SearchResultRows rows_;
  std::function<bool(std::string& folder)> pick_;
  std::function<void(const std::vector<std::string>&)> choose_;
  SearchResultSet waiting_;  // the set being put in; empty once all of it is in
  size_t nextRow_ = 0;       // its first file not in the rows yet
  IdleSlices slices_;
};

class CSearchResultPage : public wxWindow, public SearchResultPane {
 public:
  static constexpr int kStatusHeight = 22;

  // refresh: asks the search again (the page's refresh); may be empty.
  CSearchResultPage(wxWindow* page, ViewContext& context, const std::string& searchWord, std::function<void()> refresh);

  wxWindow* GetWindow() override { return this; }
  // The list shows one set of answers; there are no further pages of results to go to.
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override;
  void ReloadSkin() override;
  void ShowResults(SearchResultSet results) override;
  void ClearResults() override;

  CSearchResultList* GetList() const { return list_; }
  const std::string& StatusText() const { return status_; }

 private:
  void LayOut();
  void OnPaint(wxPaintEvent& event);

  ViewContext& context_;
  FileIconLists icons_;
  CSearchResultList* list_ = nullptr;
  std::string status_;
  std::function<void()> refresh_;
};
