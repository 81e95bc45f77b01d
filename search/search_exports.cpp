#include "search/api/search_exports.h"

#include "search/file_searcher.h"

namespace {

// The library's one searcher, made at first use and destroyed when the library is unloaded.
FileSearcher& Searcher() {
  static FileSearcher searcher;
  return searcher;
}

}  // namespace

void SetWorkDir(std::string folder) { Searcher().SetWorkDir(folder); }

void SetSearchURL(std::string url) { Searcher().SetSearchUrl(url); }

void SetSearchMD5URL(std::string url) { Searcher().SetMd5SearchUrl(url); }

SearchAnswer* QueryFile(SearchAnswer* answer, SearchQuery* query) {
  if (answer == nullptr) return nullptr;
  *answer = query != nullptr ? Searcher().Query(*query) : SearchAnswer{};
  return answer;
}

void Refresh_AD(std::string text) { Searcher().SetAdvertisement(text); }
