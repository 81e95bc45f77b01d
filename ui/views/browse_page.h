#pragma once
// CBrowsePage: one page of the tab strip, a child window of the strip that hosts one control
// chosen by the page kind: a peer's folder, search results or the service status (made by the
// files pages), the embedded browser (web pages and the post page) or a text. A post page
// builds a local form of its text that posts itself to "setCookie.html" under the web root.
//
// Refresh() reloads the hosted control; a repaint is wxWindow::Refresh.

#include <string>
#include <vector>

#include <wx/window.h>

#include "search/api/search_exports.h"
#include "ui/core/reply_records.h"
#include "ui/core/tab_strip_model.h"
#include "ui/link/search_results.h"
#include "ui/views/view_context.h"

class CHtmlCtrl;
class DirListPane;
class FilePagePane;
class FilePages;
class SearchResultPane;
class UploadListPane;
class wxTextCtrl;

class CBrowsePage : public wxWindow, public TabPage {
 public:
  // A page of that kind over address (kinds 0 and 2 to 5), made hidden in rect; null when its
  // control cannot be made.
  static CBrowsePage* Make(wxWindow* strip, const wxRect& rect, ViewContext& context, FilePages& pages,
                           const std::string& address, int kind);
  // A search-results page for the query.
  static CBrowsePage* MakeSearch(wxWindow* strip, const wxRect& rect, ViewContext& context, FilePages& pages,
                                 const SearchQuery& query, SearchKey key);
  ~CBrowsePage() override;

  int GetPageKind() const override { return kind_; }
  SearchKey GetSearchKey() const override { return searchKey_; }
  // The context the page was made with (what its control is built over).
  ViewContext& Context() const { return context_; }
  // The address it was opened with (the keyword for a search page).
  const std::string& GetAddress() const { return address_; }

  bool IsDirListPage() const { return kind_ == kPeerFolderPage && dirList_; }
  bool IsSearchResultPage() const { return kind_ == kSearchResultsPage && results_; }
  bool IsListPage() const { return kind_ == kServiceStatusPage && uploads_; }
  bool IsWebPage() const { return kind_ == kWebPage && browser_; }
  bool IsPostPage() const { return kind_ == kPostPage; }

  CHtmlCtrl* GetBrowser() const { return browser_; }
  DirListPane* GetDirList() const { return dirList_; }
  SearchResultPane* GetResultList() const { return results_; }
  UploadListPane* GetUploadList() const { return uploads_; }
  wxTextCtrl* GetEdit() const { return edit_; }

  void GoBack();
  void GoForward();
  void Refresh();
  void ReloadSkin();
  // The text of a text page; nothing for other pages.
  void SetText(const std::string& text);

 private:
  CBrowsePage(wxWindow* strip, const wxRect& rect, ViewContext& context, std::string address, int kind, SearchKey key);
  bool MakeControl(FilePages& pages, const SearchQuery* query);
  FilePagePane* Pane() const;
  void OnSize(wxSizeEvent& event);

  ViewContext& context_;
  const std::string address_;
  const int kind_;
  const SearchKey searchKey_;
  CHtmlCtrl* browser_ = nullptr;
  DirListPane* dirList_ = nullptr;
  SearchResultPane* results_ = nullptr;
  UploadListPane* uploads_ = nullptr;
  wxTextCtrl* edit_ = nullptr;
  wxWindow* control_ = nullptr;  // whichever of them the page holds
};
