#pragma once
// The exports of the search library (search.so), looked up by name by the desktop program. The
// library sends a file search to the search server over HTTP and writes the server's answer into
// a result file in the program folder, which the program then reads. Texts are GBK std::string
// objects, as between the program and all its libraries (one compiler and standard library).

#include <cstdint>
#include <string>

#define SEARCH_EXPORT extern "C" __attribute__((visibility("default")))

// One file search: by keyword (with a file-type filter), or by MD5 for more sources of one file.
struct SearchQuery {
  std::string keyword;
  std::string typeFilter = "|";  // a file type followed by "|" ("mp3|"), or "|" alone for every type
  int32_t typeIndex = 0;         // position in the search bar's category list (0: none)
  int32_t minSize = 0;           // the advanced search's size bounds (0 and 0 otherwise)
  int32_t maxSize = 0;
  int32_t reserved = 0;
  int32_t resultLimit = 1000;  // the most results wanted
  bool advanced = false;
  std::string md5;  // 32 hexadecimal digits: the file to find more sources of
  bool md5Search = false;
  std::string searchAddress;  // the search server to ask this time ("": the one set for the kind of search)
  int32_t last = 0;
};

// What QueryFile gives back: status 0 when there is no result (no server set, none reached, an
// error, a broken or empty answer); otherwise the result file was written and status is the
// count of results in it, or -2 when the MD5 asked for is not one.
struct SearchAnswer {
  int32_t status = 0;
  std::string resultFile;  // GBK path of the result file; "" with status 0
};

// The program folder: result files go to its "Doc" folder.
SEARCH_EXPORT void SetWorkDir(std::string folder);
// The keyword-search and MD5-search server addresses ("http://host:port/path?").
SEARCH_EXPORT void SetSearchURL(std::string url);
SEARCH_EXPORT void SetSearchMD5URL(std::string url);
// Runs the search and waits for it (at most some seconds); fills *answer and returns answer.
// Safe to call from several threads at once.
SEARCH_EXPORT SearchAnswer* QueryFile(SearchAnswer* answer, SearchQuery* query);
// The advertisement text that goes with the search being shown; remembered, nothing is shown.
SEARCH_EXPORT void Refresh_AD(std::string text);
