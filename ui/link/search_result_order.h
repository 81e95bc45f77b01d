#pragma once
// The orders a search's merged files are shown in, chosen by a small code: 0 most mirrors first
// (the default), 2 by name, 3 by size, 4 by time, 7 by extension; 1, 5, 6 and any other code
// as 0. Texts compare as unsigned GBK bytes; equal keys keep their order.

#include <string>
#include <vector>

#include "ui/link/search_results.h"

enum SearchOrder : int {
  kOrderByMirrors = 0,
  kOrderByName = 2,
  kOrderBySize = 3,
  kOrderByTime = 4,
  kOrderByExtension = 7,
};

void SortSearchResults(std::vector<SearchResultItem>& items, int code);

// The text after the first dot of the name ("a.tar.gz" gives "tar.gz"); "" without a dot.
std::string GetResultExtension(const std::string& name);
