#pragma once
// The stand-in search server: answers the search library's keyword, type and MD5 queries from
// the share listings the directory server keeps for each user, adding the "http://" and "ftp://"
// addresses the seed server knows for a file's MD5. It stands on the update web server at the
// path the server directory names for searches ("/cgi-bin/ftp_search.exe?"), as the built-in
// server directory and configuration defaults expect. The index is built again whenever the
// directory server has stored a new listing; a search itself only reads it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devnet/directory_server.h"
#include "devnet/search_index.h"
#include "devnet/seed_server.h"

// The web path of the search, without the "?" that starts its fields.
extern const char kSearchPath[];

class SearchServer {
 public:
  SearchServer(const DirectoryServer& directory, const SeedServer& seeds) : directory_(directory), seeds_(seeds) {}

  struct Answer {
    bool ok = false;   // false: the request was refused (400)
    std::string body;  // the result text, or why the request was refused
    std::string summary;
  };
  // The answer to the fields of a request (the text after "?").
  Answer Search(const std::string& fields);
  // The results of a keyword or MD5 request, at most its limit (the web search page's rows).
  std::vector<SearchResultRow> Find(const SearchRequest& request);

  // The index of the current listings (built when they changed since the last search).
  std::shared_ptr<const SearchIndex> CurrentIndex();

 private:
  SearchIndex::MoreSources SeedSources() const;

  const DirectoryServer& directory_;
  const SeedServer& seeds_;
  std::mutex lock_;  // guards the index and its generation
  uint64_t generation_ = UINT64_MAX;
  std::shared_ptr<const SearchIndex> index_;
};
