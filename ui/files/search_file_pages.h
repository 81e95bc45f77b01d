#pragma once
// SearchFilePages: the files part's maker of the search results pages (a CSearchResultPage over a
// SearchRun: the query sent to every search server at once, one worker per server); the owner of
// the program's windows makes the tab strip's search pages through it. The answers reach the UI thread through a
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

class SearchFilePages {
 public:
  // context: the context of a page that does not bring its own.
  explicit SearchFilePages(std::function<ViewContext&()> context);
  ~SearchFilePages();
  SearchFilePages(const SearchFilePages&) = delete;
  SearchFilePages& operator=(const SearchFilePages&) = delete;

  // The results pane of the search of key, a child of page; the search starts at once.
  SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key);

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
  std::map<SearchKey, SearchQuery> queries_;
  std::map<SearchKey, Page> runs_;  // UI thread only
  wxEvtHandler delivery_;           // answers reach the UI thread through it
};
