/*
 * Combines search answers and prepares what a result page shows. In a set, byMd5 is the master and
 * items a sorted copy of it, so each change to the map is carried over to the list. The total
 * counts hits, mirrors included, while fileCount counts distinct files.
 */
#include "ui/link/search_merge.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "ui/link/search_result_order.h"

void MergeResults(SearchResultSet& merged, const SearchResultSet& answer) {
  if (answer.status == -1) return;
  if (merged.items.empty() && merged.byMd5.empty()) {
    merged = answer;
    return;
  }
  merged.total += answer.total;
  for (const auto& [md5, item] : answer.byMd5) {
    auto found = merged.byMd5.find(md5);
    if (found == merged.byMd5.end()) {
      merged.byMd5.emplace(md5, item);
      continue;
    }
    SearchResultItem& kept = found->second;
    // Sources are appended without comparison, so an address that two servers report stays twice.
    // A file with 2 mirrors that gains 3 ends with 5.
    kept.sources.insert(kept.sources.end(), item.sources.begin(), item.sources.end());
    kept.mirrorCount += item.mirrorCount;
  }
  // The items are separate copies that miss the changes made to the map above, so they are built
  // anew.
  merged.items.clear();
  merged.items.reserve(merged.byMd5.size());
  for (const auto& [md5, item] : merged.byMd5) merged.items.push_back(item);
  SortSearchResults(merged.items, kOrderByMirrors);
}

void KeepSizeRange(const SearchQuery& query, SearchResultSet& set) {
  if (!query.advanced) return;
  // The step through uint32_t matters: -2147483648 becomes 2147483648, where a direct cast to 64
  // bits would extend the sign into a huge bound.
  const uint64_t low = static_cast<uint32_t>(query.minSize);
  const uint64_t high = static_cast<uint32_t>(query.maxSize);
  const auto outside = [&](const SearchResultItem& item) { return item.size < low || item.size > high; };
  int64_t dropped = 0;
  for (auto it = set.byMd5.begin(); it != set.byMd5.end();) {
    if (!outside(it->second)) {
      ++it;
      continue;
    }
    // The total counts hits, so a dropped file takes all its mirrors along: 10 hits less a file
    // with 3 leave 7.
    dropped += it->second.mirrorCount;
    it = set.byMd5.erase(it);
  }
  // The total is the number the server reported and may be smaller than the mirrors dropped, hence
  // the floor at 0.
  set.total = static_cast<int32_t>(std::max<int64_t>(0, set.total - dropped));
  set.fileCount = static_cast<int32_t>(set.byMd5.size());
  // Removing in place keeps the order of the remaining rows, so no new sort is needed.
  set.items.erase(std::remove_if(set.items.begin(), set.items.end(), outside), set.items.end());
}

std::vector<std::string> SearchServerList(const std::string& reported, const std::vector<std::string>& listed) {
  std::vector<std::string> servers;
  // Skips empty addresses and exact repeats; the first occurrence sets the place, so reported B
  // with listed A, B gives B, A.
  const auto add = [&](const std::string& address) {
    if (!address.empty() && std::find(servers.begin(), servers.end(), address) == servers.end())
      servers.push_back(address);
  };
  add(reported);
  for (const std::string& address : listed) add(address);
  return servers;
}

std::string SearchSummaryText(int64_t total, int64_t rows) {
  return GBK("共搜索到") + std::to_string(total) + GBK("条记录，相同镜像合并后的文件数为:") + std::to_string(rows) +
         GBK(" (点击上面的 前进=> 可以得到更多搜索结果!)");
}
