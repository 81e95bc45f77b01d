#pragma once
// FilePagesPlaceholder: the contents of the peer-folder, search-results and service-status pages
// until the files pages bring them. Each pane fills its page with the list colour of the skin
// and names what it stands for (the folder's address, the keyword, the service status); the
// status pane keeps the items it is handed, the search pane its results.

#include <string>
#include <vector>

#include "ui/views/file_pages.h"

class SkinContext;

class FilePagesPlaceholder : public FilePages {
 public:
  explicit FilePagesPlaceholder(const SkinContext& skin) : skin_(skin) {}

  DirListPane* MakeDirList(wxWindow* page, const std::string& address) override;
  SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) override;
  UploadListPane* MakeUploadList(wxWindow* page) override;

 private:
  const SkinContext& skin_;
};
