#pragma once
// How a result page joins the answers of several search servers into one set: all hits with one
// MD5 are one file whose sources are the mirrors; which servers a page asks; the size bounds of
// an advanced search; and the summary line the page writes over its rows.

#include <cstdint>
#include <string>
#include <vector>

#include "search/api/search_exports.h"
#include "ui/link/search_results.h"

// Merges one server's answer into merged. An answer with status -1 changes nothing; the first
// answer with items (or any answer while merged has none) is taken whole. Later answers add their
// result count; a file already merged gets the answer's sources at the end of its own and their
// mirror count added (its name, size, type and time stay), a new file is added. The items are
// then rebuilt in MD5 order and put most mirrors first.
void MergeResults(SearchResultSet& merged, const SearchResultSet& answer);

// An advanced search's bounds are unsigned byte counts (the top one may be 2 GiB, which is
// negative as the query's signed field): the files outside minSize..maxSize (both kept) leave
// the set and from its result count; a query that is not advanced leaves it as it is.
void KeepSizeRange(const SearchQuery& query, SearchResultSet& set);

// The search servers a page asks, one worker each: the address the service reported (when it
// has reported one), then the program's list, each address once.
std::vector<std::string> SearchServerList(const std::string& reported, const std::vector<std::string>& listed);

// "共搜索到" total "条记录，相同镜像合并后的文件数为:" rows " (点击上面的 前进=> 可以得到更多搜索结果!)".
std::string SearchSummaryText(int64_t total, int64_t rows);
