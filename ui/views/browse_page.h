#pragma once
// CBrowsePage: one page of the tab strip, a child window of the strip that hosts one control
// chosen by the page kind: a peer's folder, search results or the service status (made by the
// files pages), the embedded browser (web pages and the post page) or a text. A post page
// builds a local form of its text that posts itself to "setCookie.html" under the web root.
//
// A peer's folder page (kind 0) also shows, under its list, a status line (what the page is
// doing: asking, the number of files listed, the peer not reachable) and the peer line (who the
// peer is, from the peer's information, which it asks for by its own request id).
//
// Refresh() reloads the hosted control; a repaint is wxWindow::Refresh.

#include <string>
#include <vector>

#include <wx/window.h>

#include "search/api/search_exports.h"
#include "ui/core/reply_records.h"
#include "ui/core/tab_strip_model.h"
#include "ui/link/answer_registry.h"
#include "ui/link/search_results.h"
#include "ui/views/file_pages.h"
#include "ui/views/view_context.h"

class CHtmlCtrl;
class DirListPane;
class FilePagePane;
class FilePages;
class SearchResultPane;
class UploadListPane;
class wxTextCtrl;

class CBrowsePage : public wxWindow, public TabPage, public DirPageHost, private AnswerReceiver {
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

  // A peer's folder page: its status line and peer line (GBK).
  const std::string& StatusText() const { return status_; }
  const std::string& PeerLineText() const { return peerLine_; }
  // The request id of the peer's information.
  uint32_t AnswerId() const { return ticket_.Id(); }

  // DirPageHost.
  ViewContext& PageContext() override { return context_; }
  void SetStatusText(const std::string& text) override;
  void ShowLink(const std::string& link) override;
  void OpenInNewPage(const std::string& link) override;

 private:
  CBrowsePage(wxWindow* strip, const wxRect& rect, ViewContext& context, std::string address, int kind, SearchKey key);
  bool MakeControl(FilePages& pages, const SearchQuery* query);
  FilePagePane* Pane() const;
  void OnSize(wxSizeEvent& event);
  void OnPaint(wxPaintEvent& event);
  void LayOut();
  // A peer's folder page: asks for the peer's information.
  void RequestPeerInfo();
  void OnUserInfo(const std::vector<UserInfoItem>& users) override;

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
  std::string status_;
  std::string peerLine_;
  AnswerRegistry::Ticket ticket_;  // last: no answer comes to a page being built or gone
};
