#pragma once
// SearchFilePages: the files pages' link that makes the search results pages (a CSearchResultPage
// over a SearchRun: the query sent to every search server at once, one worker per server) and
// hands the folder pages on to the next FilePages. The answers reach the UI thread through a
// posted call; the page then copies the merged set from its run. A page that closes mid-search
// closes its run, whose late answers are dropped; nothing waits for its workers, which end by
// themselves (SearchRun), neither then nor when this goes away.

#include <functional>
#include <map>
#include <memory>

#include <wx/event.h>

#include "ui/link/search_run.h"
#include "ui/views/file_pages.h"
#include "ui/views/view_context.h"

class CSearchResultPage;

class SearchFilePages : public FilePages {
 public:
  // context: the context of a page that does not bring its own; next: makes what this does not.
  SearchFilePages(std::function<ViewContext&()> context, FilePages& next);
  ~SearchFilePages() override;

  DirListPane* MakeDirList(wxWindow* page, const std::string& address) override;
  SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) override;

  // The run of the page of key; null when that page is gone.
  SearchRun* RunOf(SearchKey key) const;

 private:
  struct Page {
    CSearchResultPage* pane = nullptr;
    std::unique_ptr<SearchRun> run;
  };
  // The context of the tab strip's page (the one it was made with), else the given one.
  ViewContext& ContextOf(wxWindow* page) const;
  // UI thread: (re)starts the search of the page of key.
  void StartSearch(SearchKey key);
  // UI thread: the page of key shows what its run has merged.
  void Deliver(SearchKey key);
  void Forget(SearchKey key);

  std::function<ViewContext&()> context_;
  FilePages& next_;
  std::map<SearchKey, SearchQuery> queries_;
  std::map<SearchKey, Page> runs_;  // UI thread only
  wxEvtHandler delivery_;           // answers reach the UI thread through it
};
