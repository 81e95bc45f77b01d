// A search's answers as a result page takes them: two servers' answers of `files` files each
// (half of them the same files, merged into one row with both sources) merged and put into the
// list's rows, against a plain copy of the same texts into a vector of rows in the same run.
// Goal: 10,000 files merged and shown in under 100 ms.
//     search_results_bench [files] [rounds]     (defaults 10000, 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/core/file_icons.h"
#include "ui/core/list_model.h"
#include "ui/link/search_merge.h"
#include "ui/link/search_result_order.h"
#include "ui/link/search_result_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Md5(int n) {
  char text[33];
  std::snprintf(text, sizeof text, "%032x", n);
  return text;
}

SearchResultSet Answer(int first, int count, int server) {
  SearchResultSet set;
  set.message = kQueryDoneMessage;
  for (int n = first; n < first + count; ++n) {
    SearchResultItem item;
    item.md5 = Md5(n);
    item.name = "file-" + std::to_string(n) + (n % 3 == 0 ? ".mp3" : n % 3 == 1 ? ".rmvb" : ".zip");
    item.size = static_cast<uint64_t>(n) * 7919 % (3ull << 30);
    item.type = n % 8;
    item.time = "2007-01-" + std::to_string(1 + n % 28);
    item.mirrorCount = 1 + n % 4;
    for (int m = 0; m < item.mirrorCount; ++m)
      item.sources.push_back("vorn://1" + std::to_string(server) + std::to_string(m) + "/share/" + item.name);
    set.total += item.mirrorCount;
    set.byMd5.emplace(item.md5, item);
  }
  for (const auto& [md5, item] : set.byMd5) set.items.push_back(item);
  SortSearchResults(set.items, kOrderByMirrors);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const SearchResultSet one = Answer(0, files / 2 + files / 4, 1);
  const SearchResultSet two = Answer(files / 2, files / 2, 2);
  double best = 1e9, bestPlain = 1e9;
  size_t rows = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    SearchResultSet merged;
    MergeResults(merged, one);
    MergeResults(merged, two);
    ListModel model;
    for (int column = 0; column < kResultColumnCount; ++column) model.InsertColumn(column, "c", 50);
    FillSearchResultRows(model, merged, FileIconIndexForName);
    best = std::min(best, Ms(Clock::now() - start));
    rows = static_cast<size_t>(model.RowCount());

    const auto plainStart = Clock::now();
    std::vector<std::vector<std::string>> plain;
    plain.reserve(merged.items.size());
    for (size_t i = 0; i < merged.items.size(); ++i) plain.push_back(SearchRowCells(merged.items[i], i));
    bestPlain = std::min(bestPlain, Ms(Clock::now() - plainStart));
  }
  std::printf("search results: %zu files from two answers merged and shown in %.1f ms (goal 100 ms)\n", rows, best);
  std::printf("reference: the same cells copied into a vector of rows in %.1f ms\n", bestPlain);
  return 0;
}
