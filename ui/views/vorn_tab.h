#pragma once
// CVornTab: the page strip of the right pane: a row of tabs (CCloseTabCtrl, painted here) over a
// framed area in which one page is shown at a time. It opens pages for peer folders, search
// results, web addresses, text and the service status, closes a tab on a right click or a double
// click, and lets other parts find pages and rename tabs. The order of the pages and which one
// is shown follow TabStripModel's rules; the list of pages is guarded so that a search worker
// may look a page up by its search key from its own thread (FindPageBySearchKey, holding the
// key's lock from SearchLocks()).
//
// Refresh() reloads the page shown; a repaint of the strip is wxWindow::Refresh.

#include <memory>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/window.h>

#include "search/api/search_exports.h"
#include "ui/core/reply_records.h"
#include "ui/core/tab_strip_model.h"
#include "ui/link/search_results.h"
#include "ui/views/view_context.h"

class CBrowsePage;
class CCloseTabCtrl;
class CRightView;
class FilePages;

class CVornTab : public wxWindow {
 public:
  static constexpr int kTabCtrlId = 101;
  static constexpr int kBarHeight = 18;
  static constexpr int kMaxTabWidth = 172;
  static constexpr int kFrameWidth = 2;
  static constexpr int kWidthReserve = 5;

  // pages: makes the files pages' contents (peer folder, search results, service status).
  CVornTab(wxWindow* parent, const wxRect& rect, ViewContext& context, FilePages& pages);
  ~CVornTab() override;

  // The skin's colours for the tabs, the frame and the tab texts.
  void ApplySkinColors();
  // ApplySkinColors, then every page's skin.
  void ReloadSkin();

  // Opens a page of that kind at the end of the row and shows it (a post page, kind 5, stays
  // hidden and is closed by the next page opened); null when its window cannot be made, which
  // leaves no tab. A peer folder, web or text page opened already with that address is shown
  // instead (answered) and no tab is added.
  CBrowsePage* OpenPage(const std::string& address, int kind);
  // Opens a search-results page titled with the query's keyword.
  CBrowsePage* OpenSearchPage(SearchQuery query);
  // Opens a page right after tab index and shows it; answers its tab index, -1 when index is
  // not a tab or the page cannot be made.
  int InsertPage(int index, const std::string& address, int kind);
  // Closes that tab (out of range: nothing); the following tab, else the preceding one, is
  // shown next; the last one closed brings the right view back to its home page.
  void ClosePage(int index);

  // Opens the service status page when it is not open, shows it, shows the download pane and
  // asks the service for both upload states.
  void ShowServiceStatus();
  // A fresh upload list (kind 0) or queue list (kind 1) for the status page while it is shown.

  int FindPageIndex(const CBrowsePage* page) const;
  // Any thread: the page of that search, null when none. Hold the key's lock from SearchLocks()
  // while using the page: a search page is deleted only under it.
  CBrowsePage* FindPageBySearchKey(SearchKey key) const;
  SearchLockTable& SearchLocks() { return *searchLocks_; }
  std::shared_ptr<SearchLockTable> SharedSearchLocks() const { return searchLocks_; }

  void SetPageTitle(int index, const std::string& text);
  // The tab text, at most 63 bytes; "" out of range.
  std::string GetPageTitle(int index) const;
  // The text of the text page at index (nothing for other pages).
  void SetPageText(int index, const std::string& text);
  int GetPageCount() const;
  CBrowsePage* GetActivePage() const;
  // null out of range.
  CBrowsePage* GetPage(int index) const;
  // The index of the page opened with exactly this address; -1 when none.
  int FindPageByAddress(const std::string& address) const;
  // The search page at index: its results emptied, or shown from a result set.
  void ClearPageResults(int index);
  void ShowPageResults(int index, SearchResultSet results);

  // Navigation of the page shown.
  void GoBack();
  void GoForward();
  void Refresh();

  // Selects the tab at a valid index and records it as the previous selection.
  void SetCurPage(int index);
  // Gives every tab the width the row allows for count tabs (at most 172); false with no tab
  // or a count below 1.
  bool FitTabWidths(int count);
  bool FitTabWidths();

  CCloseTabCtrl* GetTabCtrl() const { return tabCtrl_; }
  // Where page windows sit.
  wxRect PageInnerRect() const { return pageInner_; }

 private:
  // Makes a page window (hidden) of that kind; null when it cannot be made.
  CBrowsePage* MakePage(const std::string& address, int kind);
  CBrowsePage* MakeSearchPage(const SearchQuery& query, SearchKey key);
  // The strip's parent when it is the right view.
  CRightView* RightView() const;
  void SetAddressText(const std::string& text);
  void ShowDownloadPane(bool show);
  // Shows the page that became active and tells the right view about a peer folder.
  void ReportPage(CBrowsePage* page);
  void PlacePage(CBrowsePage* page);
  void RepaintRow();
  // Closes the post page when it is the active page (the next page opened replaces it).
  void ClosePostPage();
  // Puts page at tab index, selects its tab and makes it the active page; show: hides the page
  // shown so far and shows this one.
  void AddPage(int index, CBrowsePage* page, const std::string& title, bool show);

  void OnSize(wxSizeEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnSelChange(wxCommandEvent& event);
  // The page of that tab becomes the page shown, as when the user clicks its tab.
  void SelectPage(int index);
  void OnCloseClick(wxCommandEvent& event);
  void LayOut();
  void PaintRow(CCloseTabCtrl& row, wxDC& dc);
  void PaintOutline(wxDC& dc);

  ViewContext& context_;
  FilePages& filePages_;
  std::shared_ptr<SearchLockTable> searchLocks_;
  TabStripModel model_;
  CCloseTabCtrl* tabCtrl_ = nullptr;
  SearchKey nextSearchKey_ = 1;

  COLORREF back_ = 0, unselTop_ = 0, unselBottom_ = 0, selTop_ = 0, header_ = 0, unselBorder_ = 0;
  wxRect tabBar_, pageArea_, pageInner_, leftMargin_;
  wxFont textFont_, selectedFont_;
};
