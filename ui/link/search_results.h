#pragma once
// The records of a file search as the program shows them: one item per distinct file (all
// results with the same MD5 merged), and the set a search fills.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SearchResultItem {
  std::string name;
  std::string md5;
  uint64_t size = 0;
  int32_t type = 0;         // 0 to 255; 128 a folder
  int32_t mirrorCount = 0;  // the results merged into this item
  std::string time;
  std::vector<std::string> sources;  // one source URL per merged result
};

struct SearchResultSet {
  int32_t status = 0;  // 0 results read, -1 no result, -2 the MD5 asked for is bad
  std::string message;
  int32_t total = 0;                              // "ResultNum" of the result file
  int32_t firstId = 0;                            // "FirstResultID"
  int32_t fileCount = 0;                          // distinct files after merging
  std::map<std::string, SearchResultItem> byMd5;  // used while reading
  std::vector<SearchResultItem> items;            // what the result list shows
};

// The messages of a result set.
inline constexpr char kQueryDoneMessage[] = "Query Files Successfully.";
inline constexpr char kNoResultMessage[] = "No Query Result.";
inline constexpr char kNoResultAfterReadingMessage[] = "No Qurry Result.";
inline constexpr char kBadMd5Message[] = "Bad file md5.";
