/*
 * Runs one MD5 query through the search client and copies what the first result holds into the
 * returned value.
 */
#include "ui/files/md5_search.h"

FoundSources SearchSourcesByMd5(CSearchClient& search, const std::string& md5, const std::string& server) {
  SearchQuery query;
  query.keyword = md5;
  query.md5 = md5;
  query.md5Search = true;
  query.searchAddress = server;
  SearchResultSet results;
  FoundSources found;
  const bool ran = search.QueryFile(query, &results);
  found.status = results.status;
  if (!ran || results.status != 0 || results.items.empty()) {
    // No result can come with status 0 too; -1 then keeps a return without found from reading as
    // success.
    if (found.status == 0) found.status = -1;
    return found;
  }
  const SearchResultItem& first = results.items.front();
  found.found = true;
  found.size = first.size;
  found.time = first.time;
  found.sources.assign(first.sources.begin(), first.sources.end());
  return found;
}
