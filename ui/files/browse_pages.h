#pragma once
// BrowsePages: the files part's link in the chain of the tab strip's page makers. It makes the
// peer-directory panes (CDirListPane) itself, over the context of the page that hosts them, and
// hands the search-results panes on to the next maker it was built with.

#include <string>

#include "ui/views/file_pages.h"

class BrowsePages : public FilePages {
 public:
  // next: makes what this link does not; it outlives this.
  explicit BrowsePages(FilePages& next) : next_(next) {}

  // Null when page is no page that hosts a folder (DirPageHost).
  DirListPane* MakeDirList(wxWindow* page, const std::string& address) override;
  SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) override {
    return next_.MakeSearchResults(page, query, key);
  }

 private:
  FilePages& next_;
};
