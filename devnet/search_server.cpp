/*
 * Answers search requests from an index it keeps between calls. Search parses and checks the
 * fields, Find bounds the limit and joins the index with the seed addresses, and CurrentIndex
 * rebuilds the index when the directory's generation has moved on.
 */
#include "devnet/search_server.h"

#include "search/search_protocol.h"

const char kSearchPath[] = "/cgi-bin/ftp_search.exe";

namespace {

constexpr int32_t kMostResults = 1000;

bool IsMoreSource(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("ftp://", 0) == 0; }

}  // namespace

std::shared_ptr<const SearchIndex> SearchServer::CurrentIndex() {
  std::lock_guard<std::mutex> guard(lock_);
  // Read before the listings, so one stored during the build leaves an older number here and
  // causes another rebuild. Callers share ownership, so a running search keeps its index when a
  // newer one replaces it.
  const uint64_t generation = directory_.Generation();
  if (index_ == nullptr || generation != generation_) {
    auto index = std::make_shared<SearchIndex>();
    for (const auto& [uid, listing] : directory_.Listings()) index->AddListing(uid, listing.site);
    index_ = std::move(index);
    generation_ = generation;
  }
  return index_;
}

SearchIndex::MoreSources SearchServer::SeedSources() const {
  SearchIndex::MoreSources more;
  for (const DevnetSeed& seed : seeds_.Seeds()) {
    if (!IsMd5Text(seed.md5)) continue;
    // Folded because the index looks sources up by lower-case MD5.
    std::vector<std::string>& urls = more[FoldGbkCase(seed.md5)];
    for (const std::string& url : seed.urls)
      if (IsMoreSource(url)) urls.push_back(url);
  }
  return more;
}

std::vector<SearchResultRow> SearchServer::Find(const SearchRequest& request) {
  SearchRequest bounded = request;
  // Limits such as 0, -5 or 5000 all become 1000; the index itself would return nothing for 0.
  if (bounded.limit <= 0 || bounded.limit > kMostResults) bounded.limit = kMostResults;
  return CurrentIndex()->Find(bounded, SeedSources());
}

SearchServer::Answer SearchServer::Search(const std::string& fields) {
  Answer answer;
  SearchRequest request;
  if (!ParseRequestFields(fields, request, answer.body)) {
    answer.summary = "refused: " + answer.body;
    return answer;
  }
  answer.ok = true;
  // A malformed MD5 still counts as an answered request: ok stays true and the body carries the
  // message.
  if (request.byMd5 && !IsMd5Text(request.md5)) {
    answer.body = MakeBadMd5Text(request.md5);
    answer.summary = "bad MD5";
    return answer;
  }
  const std::vector<SearchResultRow> rows = Find(request);
  answer.body = MakeResultText(rows);
  answer.summary = std::to_string(rows.size()) + " results of " + std::to_string(CurrentIndex()->Files()) +
                   " files for " + (request.byMd5 ? "MD5 " + request.md5 : "\"" + request.keyword + "\"");
  return answer;
}
