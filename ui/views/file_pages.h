#pragma once
// What the pages of the tab strip host for the kinds the files pages bring: a peer's shared
// folder (kind 0) and the results of a search (kind 1). The files pages implement these and
// the application's FilePages makes each from the part that makes it (ProgramWindows in ui/app).
// Each control is made as a child window of its page, which owns it. The service status (kind 2) is CServiceStatusPage,
// which the page makes itself.

#include <string>
#include <vector>

#include "search/api/search_exports.h"
#include "ui/core/reply_records.h"
#include "ui/core/tab_strip_model.h"
#include "ui/link/search_results.h"

class wxWindow;
struct ViewContext;

// What every hosted control offers its page.
class FilePagePane {
 public:
  virtual ~FilePagePane() = default;
  virtual wxWindow* GetWindow() = 0;
  // Navigation: the folder history, or the pages of results.
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Refresh() = 0;
  // Takes the colours of the current skin.
  virtual void ReloadSkin() = 0;
};

// A peer's folder listing.
class DirListPane : public FilePagePane {
 public:
  // The peer's information came: the row of the peer's home page, while the list is empty.
  virtual void AddHomePageRow(const std::string& /*uidText*/) {}
};

// What a peer-folder pane tells the page that holds it (CBrowsePage); MakeDirList finds it as
// the page window.
class DirPageHost {
 public:
  virtual ~DirPageHost() = default;
  virtual ViewContext& PageContext() = 0;
  // The page's status line.
  virtual void SetStatusText(const std::string& text) = 0;
  // The page's tab title and the address row show the link.
  virtual void ShowLink(const std::string& link) = 0;
  // A new peer-folder page for the link, in a tab right after this page's.
  virtual void OpenInNewPage(const std::string& link) = 0;
};

// The results of one search.
class SearchResultPane : public FilePagePane {
 public:
  virtual void ShowResults(SearchResultSet results) = 0;
  virtual void ClearResults() = 0;
};

// Who downloads from this node and who waits in its queue (the service status page).
class UploadListPane : public FilePagePane {};

class FilePages {
 public:
  virtual ~FilePages() = default;
  // Each makes its control as a child of page; null when it cannot be made.
  virtual DirListPane* MakeDirList(wxWindow* page, const std::string& address) = 0;
  // key: the search's key in the strip (CVornTab::FindPageBySearchKey, SearchLocks).
  virtual SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) = 0;
};
