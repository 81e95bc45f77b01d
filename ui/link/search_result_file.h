#pragma once
// The reader of the search library's result file (layout in search/search_protocol.h): the
// results that make a usable source, merged by MD5, into a SearchResultSet.

#include <atomic>
#include <string>
#include <vector>

#include "ui/link/search_results.h"

// Reads the file into results. True with status 0 and the items in MD5 order, or true with
// status -2 and no items for a bad MD5; false with status -1 when the file cannot be read or
// holds no usable result (and false, the set untouched, when it has no "OrvikSearch" value).
// The time taken grows in step with the file's length. stop, when given, is looked at between
// two results: once it reads true the reading ends, false, with the set only partly read.
bool ReadSearchResultFile(const std::string& path, SearchResultSet& results, const std::atomic<bool>* stop = nullptr);
// The same for the file's bytes.
bool ReadSearchResultText(const std::string& text, SearchResultSet& results, const std::atomic<bool>* stop = nullptr);
